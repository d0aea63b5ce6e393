// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// The suite's push button: a rounded face in `buttonColor` with a centred white text.
// `textItem` is the text element itself, so users can show a glyph instead of a word
// (textItem.text, textItem.font.family) or change the weight (textItem.font.bold).
Button {
    id: control

    property color buttonColor: HxColorPalette.blueGrey.darken2
    readonly property alias textItem: label

    implicitWidth: 160
    implicitHeight: 40
    padding: 4
    font.family: "_AirVello"
    font.pixelSize: 18

    Accessible.role: Accessible.Button
    Accessible.name: text
    // Space presses a focused button (the control's own key). Enter and Return are left to
    // the dialog around it, which presses its default button.

    contentItem: Text {
        id: label
        text: control.text
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.bold: control.font.bold
        font.italic: control.font.italic
        color: HxColorPalette.white.base
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 40
        radius: 8
        color: !control.enabled ? HxColorPalette.grey.lighten1
             : control.down ? Qt.darker(control.buttonColor, 1.25)
             : control.hovered ? Qt.lighter(control.buttonColor, 1.1)
             : control.buttonColor
        border.width: control.visualFocus ? 2 : 0
        border.color: HxColorPalette.white.base

        // The focus ring: a dark outline around the face and a light line inside it, so it
        // shows on every button colour and every background.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: HxColorPalette.blueGrey.darken4
            visible: control.visualFocus
        }
    }
}
