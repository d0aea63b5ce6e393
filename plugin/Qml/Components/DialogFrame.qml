// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import librariesqml.HxComponents 1.0

// The frame of the window's own dialogs (the wizard, the rename dialog): the rounded face, the
// drop shadow under it, the title bar across the top, the content between the title bar and
// the button row, and the button row at the lower right. A dialog declares only its content
// (the default property) and its button row (`buttons`). Keyboard ownership and the click shield
// stay with the window, which wires them the same way for every dialog it shows.
Rectangle {
    id: dialogFrame

    property alias title: titleBar.title
    /// objectName of the title's text, for tests that read it.
    property alias titleObjectName: titleBar.titleObjectName
    /// The area the content fills; its objectName is the dialog's to choose.
    readonly property alias contentArea: contentArea
    property alias contentObjectName: contentArea.objectName
    property real contentMargins: 12
    default property alias content: contentArea.data
    /// The button row sits at the lower right, `buttonRowMargin` in from the edges and
    /// `buttonRowHeight` high; the content ends `contentMargins` above it. The row itself goes
    /// into `buttons`, whose items are placed over the whole face.
    property real buttonRowHeight: 48
    property real buttonRowMargin: 5
    property alias buttons: buttonLayer.data

    // Escape from anywhere inside the frame asks to close; the dialog decides what closing
    // means (cancel, with whatever clean-up its page needs).
    signal closeRequested()

    Keys.onEscapePressed: closeRequested()

    radius: 6
    color: HxColorPalette.grey.lighten2

    HxGeneralDropShadow {
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        // Under the face, not over it.
        z: -1
    }

    DialogTitleBar {
        id: titleBar
    }

    Item {
        id: contentArea

        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: dialogFrame.contentMargins
        anchors.bottomMargin: dialogFrame.buttonRowMargin + dialogFrame.buttonRowHeight
                              + dialogFrame.contentMargins
    }

    Item {
        id: buttonLayer

        anchors.fill: parent
    }
}
