// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import librariesqml.HxComponents 1.0

// The close cross of a module's header. `simple` shows only the white cross, for dark headers;
// otherwise the cross sits on a round light face.
Rectangle {
    id: root

    property bool simple: false
    property int iconFontSize: 24
    readonly property alias pressed: mouseArea.pressed

    signal closeButtonClicked()

    implicitWidth: 32
    implicitHeight: 32
    radius: Math.min(width, height) / 2
    color: simple ? (mouseArea.containsMouse ? Qt.rgba(1, 1, 1, 0.15) : "transparent")
                  : (mouseArea.pressed ? HxColorPalette.grey.lighten1 : HxColorPalette.grey.lighten3)
    border.width: simple ? 0 : 1
    border.color: HxColorPalette.grey.base

    // A button to the keyboard and to a screen reader: Tab reaches it, Space, Enter and Return
    // press it.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Close")
    Accessible.onPressAction: closeButtonClicked()
    Keys.onSpacePressed: closeButtonClicked()
    Keys.onReturnPressed: closeButtonClicked()
    Keys.onEnterPressed: closeButtonClicked()

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: HxColorPalette.orange.lighten2
        visible: root.activeFocus
    }

    Text {
        anchors.centerIn: parent
        text: HxIconPalette.xIcon
        font.family: HxIconPalette.fontName
        font.pixelSize: root.iconFontSize
        color: root.simple ? (mouseArea.pressed ? HxColorPalette.grey.lighten1 : HxColorPalette.white.base)
                           : (mouseArea.pressed ? HxColorPalette.red.darken3 : HxColorPalette.grey.darken3)
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.closeButtonClicked()
    }
}
