// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12

// A rectangle that rounds exactly the corners whose flag is true (all flags start false).
// It is built from pieces that never overlap, so translucent colours stay even. Children
// declared by a user lie above the fill.
Item {
    id: root

    property color color: "white"
    property real radius: 0
    property bool topLeftRadius: false
    property bool topRightRadius: false
    property bool bottomLeftRadius: false
    property bool bottomRightRadius: false

    readonly property real _r: Math.max(0, Math.min(radius, width / 2, height / 2))

    // Middle band, full width.
    Rectangle {
        y: root._r
        width: root.width
        height: root.height - 2 * root._r
        color: root.color
    }
    // Top and bottom bands between the corners.
    Rectangle {
        x: root._r
        width: root.width - 2 * root._r
        height: root._r
        color: root.color
    }
    Rectangle {
        x: root._r
        y: root.height - root._r
        width: root.width - 2 * root._r
        height: root._r
        color: root.color
    }

    Repeater {
        // [rounded, right side, bottom side] for the four corners.
        model: [
            [root.topLeftRadius, false, false],
            [root.topRightRadius, true, false],
            [root.bottomLeftRadius, false, true],
            [root.bottomRightRadius, true, true]
        ]
        delegate: Item {
            x: modelData[1] ? root.width - root._r : 0
            y: modelData[2] ? root.height - root._r : 0
            width: root._r
            height: root._r
            clip: modelData[0]

            Rectangle {
                x: modelData[0] && modelData[1] ? -root._r : 0
                y: modelData[0] && modelData[2] ? -root._r : 0
                width: modelData[0] ? 2 * root._r : root._r
                height: modelData[0] ? 2 * root._r : root._r
                radius: modelData[0] ? root._r : 0
                color: root.color
            }
        }
    }
}
