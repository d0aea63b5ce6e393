// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12

// A soft shadow around a rectangle of this item's own size and place, drawn with stacked
// translucent rectangles (effects based on shaders draw nothing offscreen or in the software
// renderer). Put it under the rectangle it belongs to. `shadowSpread` is how far the shadow
// reaches beyond the edges, `shadowDepth` how far it falls downwards.
Item {
    id: root

    property int shadowSpread: 4
    property int shadowDepth: 2
    property color shadowColor: "black"
    property real shadowRadius: 8
    // Darkness at the rectangle's edge.
    property real shadowStrength: 0.35

    Repeater {
        model: Math.max(0, root.shadowSpread)
        delegate: Rectangle {
            readonly property int grow: index + 1
            x: -grow
            y: -grow + root.shadowDepth
            width: root.width + 2 * grow
            height: root.height + 2 * grow
            radius: root.shadowRadius + grow
            color: root.shadowColor
            opacity: root.shadowStrength / Math.max(1, root.shadowSpread)
        }
    }
}
