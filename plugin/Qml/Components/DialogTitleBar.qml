// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import librariesqml.HxComponents 1.0

// The title bar of the window's own dialogs (the wizard, the rename dialog): a dark strip
// across the top with rounded upper corners and the title in white.
HxGeneralRadiusRectangle {
    property alias title: titleText.text
    /// objectName of the title's text, for tests that read it.
    property string titleObjectName: ""

    anchors.top: parent.top
    anchors.left: parent.left
    anchors.right: parent.right
    height: 50
    radius: 6
    topLeftRadius: true
    topRightRadius: true
    bottomLeftRadius: false
    bottomRightRadius: false
    color: HxColorPalette.blueGrey.darken3

    Text {
        id: titleText

        objectName: titleObjectName
        anchors.left: parent.left
        anchors.leftMargin: 15
        anchors.right: parent.right
        anchors.rightMargin: 15
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 24
        color: HxColorPalette.white.base
        // A long source name must not run out of the dialog.
        elide: Text.ElideRight
    }
}
