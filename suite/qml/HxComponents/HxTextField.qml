// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// The suite's single-line text field. `titleText` is a caption drawn just above the field
// (within 25 pixels); the field itself is a Qt Quick Controls text field, so validators,
// keyboard focus and attached Keys handlers work as usual.
TextField {
    id: control
    Accessible.role: Accessible.EditableText

    property string titleText: ""
    property int borderWidth: 1
    property color borderColor: HxColorPalette.grey.lighten1
    property color backgroundColor: HxColorPalette.white.base

    implicitWidth: 250
    implicitHeight: 35
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    font.family: "_AirVello"
    font.pixelSize: 16
    color: HxColorPalette.black.base
    selectionColor: HxColorPalette.deepOrange.lighten4
    selectedTextColor: HxColorPalette.black.base
    placeholderTextColor: HxColorPalette.grey.base
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        implicitWidth: 250
        implicitHeight: 35
        radius: 6
        color: control.backgroundColor
        border.width: control.borderWidth
        border.color: control.borderColor

        // The focus ring, outside the field's own border (which users colour for errors).
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: HxColorPalette.orange.darken3
            visible: control.activeFocus
        }
    }

    Text {
        objectName: "titleText"
        visible: text.length > 0
        anchors.left: parent.left
        anchors.bottom: parent.top
        anchors.bottomMargin: 3
        height: 20
        width: parent.width
        text: control.titleText
        font.family: "_AirVello"
        font.pixelSize: 15
        font.bold: true
        color: HxColorPalette.grey.darken3
        verticalAlignment: Text.AlignBottom
        elide: Text.ElideRight
    }
}
