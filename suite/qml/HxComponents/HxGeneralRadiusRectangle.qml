// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12

// A rectangle that rounds exactly the corners whose flag is true (all flags start false).
// It is built from pieces that never overlap, so translucent colours stay even. Children
// declared by a user lie above the fill. Only the rounded corners are pieces of their own; a
// square corner is part of the band along its edge, so a rectangle with no rounded corner
// (a row's colour swatch, say) is three plain rectangles.
Item {
    id: root

    property color color: "white"
    property real radius: 0
    property bool topLeftRadius: false
    property bool topRightRadius: false
    property bool bottomLeftRadius: false
    property bool bottomRightRadius: false

    readonly property real _r: Math.max(0, Math.min(radius, width / 2, height / 2))

    // The middle, then the bands above and below it between the rounded corners.
    Rectangle {
        y: root._r
        width: root.width
        height: root.height - 2 * root._r
        color: root.color
    }
    Rectangle {
        x: root.topLeftRadius ? root._r : 0
        width: root.width - x - (root.topRightRadius ? root._r : 0)
        height: root._r
        color: root.color
    }
    Rectangle {
        x: root.bottomLeftRadius ? root._r : 0
        y: root.height - root._r
        width: root.width - x - (root.bottomRightRadius ? root._r : 0)
        height: root._r
        color: root.color
    }

    // Each rounded corner: a quarter of a circle, cut from a rounded square by a clip.
    Repeater {
        model: {
            var corners = []
            if (root.topLeftRadius)
                corners.push([false, false])
            if (root.topRightRadius)
                corners.push([true, false])
            if (root.bottomLeftRadius)
                corners.push([false, true])
            if (root.bottomRightRadius)
                corners.push([true, true])
            return corners
        }
        delegate: Item {
            x: modelData[0] ? root.width - root._r : 0
            y: modelData[1] ? root.height - root._r : 0
            width: root._r
            height: root._r
            clip: true

            Rectangle {
                x: modelData[0] ? -root._r : 0
                y: modelData[1] ? -root._r : 0
                width: 2 * root._r
                height: 2 * root._r
                radius: root._r
                color: root.color
            }
        }
    }
}
