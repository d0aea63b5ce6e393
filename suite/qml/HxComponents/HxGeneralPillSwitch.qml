// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// An on/off switch shaped as a pill with a sliding knob. `active` is its state; a click or a
// drag of the knob toggles it, and users may set it at any time.
Item {
    id: root

    property alias active: toggle.checked
    // What a screen reader says for the switch.
    property string accessibleName: ""

    implicitWidth: 52
    implicitHeight: 32

    Switch {
        id: toggle
        objectName: "pillToggle"
        Accessible.name: root.accessibleName
        Accessible.role: Accessible.CheckBox
        anchors.fill: parent
        padding: 0

        indicator: Rectangle {
            width: toggle.width
            height: toggle.height
            radius: height / 2
            color: toggle.checked ? HxColorPalette.orange.darken3 : HxColorPalette.grey.lighten1
            border.width: toggle.visualFocus ? 2 : 0
            border.color: HxColorPalette.orange.lighten2

            Rectangle {
                readonly property real inset: 3
                x: toggle.checked ? parent.width - width - inset : inset
                y: inset
                width: parent.height - 2 * inset
                height: width
                radius: width / 2
                color: toggle.down ? HxColorPalette.grey.lighten3 : HxColorPalette.white.base
                Behavior on x { NumberAnimation { duration: 100 } }
            }
        }
        contentItem: Item {}
    }
}
