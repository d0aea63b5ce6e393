// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import librariesqml.HxComponents 1.0

// A glyph of the icon font on a rectangle. The glyph takes `originalColor` exactly, so users can
// recolour it at any moment (for instance while it is pressed). Child items declared by a user
// lie above the icon's own mouse area and take its presses.
Rectangle {
    id: root

    property string iconSource: ""
    property color originalColor: HxColorPalette.black.base
    property color backgroundColor: "transparent"
    // The icon sits on a dark background: its hover highlight lightens instead of darkening.
    property bool darkMode: false
    property alias font: glyph.font
    readonly property alias pressed: mouseArea.pressed
    readonly property alias hovered: mouseArea.containsMouse
    property alias cursorShape: mouseArea.cursorShape

    // What a screen reader says for the icon; an icon with a name is a button to it.
    property string accessibleName: ""
    // A Tab stop of its own (icons inside a row that takes the keyboard itself are not).
    property bool keyboardFocusable: false

    signal iconClicked()
    signal iconPressed()
    signal iconReleased()

    implicitWidth: 30
    implicitHeight: 30
    color: backgroundColor
    radius: 4
    opacity: enabled ? 1.0 : 0.5

    activeFocusOnTab: keyboardFocusable
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.onPressAction: iconClicked()
    Keys.onSpacePressed: iconClicked()
    Keys.onReturnPressed: iconClicked()
    Keys.onEnterPressed: iconClicked()

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        radius: parent.radius
        color: "transparent"
        border.width: 2
        border.color: root.darkMode ? HxColorPalette.white.base : HxColorPalette.blueGrey.darken4
        visible: root.activeFocus
    }

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: root.darkMode ? HxColorPalette.white.base : HxColorPalette.black.base
        opacity: mouseArea.containsMouse ? (root.darkMode ? 0.15 : 0.08) : 0
    }

    Text {
        id: glyph
        anchors.centerIn: parent
        text: root.iconSource
        color: root.originalColor
        font.family: HxIconPalette.fontName
        font.pixelSize: 24
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.iconClicked()
        onPressed: root.iconPressed()
        onReleased: root.iconReleased()
        onCanceled: root.iconReleased()
    }
}
