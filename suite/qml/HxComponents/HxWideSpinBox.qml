// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// A wide integer spin box: minus and plus buttons at the two ends and an editable number in the
// middle, with a caption (`titleText`) drawn just above it. `value` stays within `from` to `to`
// whether it is stepped, typed or assigned (a text of digits is accepted as its number).
SpinBox {
    id: control

    property string titleText: ""

    implicitWidth: 250
    implicitHeight: 35
    editable: true
    from: 0
    to: 99999
    font.family: "_AirVello"
    font.pixelSize: 16
    leftPadding: down.indicator.width + 4
    rightPadding: up.indicator.width + 4

    // Plain digits: a sequence number or a count reads "12000", never "12,000".
    textFromValue: function(value) { return value.toString() }
    valueFromText: function(text) {
        var number = parseInt(text, 10)
        return isNaN(number) ? control.value : number
    }

    validator: IntValidator {
        bottom: Math.min(control.from, control.to)
        top: Math.max(control.from, control.to)
    }

    contentItem: TextInput {
        objectName: "valueInput"
        z: 2
        text: control.displayText
        font: control.font
        color: control.enabled ? HxColorPalette.black.base : HxColorPalette.grey.darken1
        selectionColor: HxColorPalette.deepOrange.lighten4
        selectedTextColor: HxColorPalette.black.base
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        validator: control.validator
        inputMethodHints: Qt.ImhDigitsOnly
        selectByMouse: true
    }

    down.indicator: Rectangle {
        objectName: "downIndicator"
        x: 0
        height: control.height
        implicitWidth: 40
        implicitHeight: 35
        radius: 6
        color: !control.down.indicator.enabled ? HxColorPalette.grey.lighten2
             : control.down.pressed ? HxColorPalette.orange.darken3 : HxColorPalette.blueGrey.darken2
        Text {
            anchors.centerIn: parent
            text: HxIconPalette.minusIcon
            font.family: HxIconPalette.fontName
            font.pixelSize: 22
            color: HxColorPalette.white.base
        }
    }

    up.indicator: Rectangle {
        objectName: "upIndicator"
        x: control.width - width
        height: control.height
        implicitWidth: 40
        implicitHeight: 35
        radius: 6
        color: !control.up.indicator.enabled ? HxColorPalette.grey.lighten2
             : control.up.pressed ? HxColorPalette.orange.darken3 : HxColorPalette.blueGrey.darken2
        Text {
            anchors.centerIn: parent
            text: HxIconPalette.addIcon
            font.family: HxIconPalette.fontName
            font.pixelSize: 22
            color: HxColorPalette.white.base
        }
    }

    background: Rectangle {
        implicitWidth: 250
        implicitHeight: 35
        radius: 6
        color: HxColorPalette.white.base
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? HxColorPalette.orange.darken3 : HxColorPalette.grey.lighten1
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
