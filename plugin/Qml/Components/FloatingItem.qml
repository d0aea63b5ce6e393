// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// The card that follows the pointer while a field is dragged onto the picture. Its Drag is
// active exactly while it is visible; drop targets read the field from Drag.source.
Rectangle {
    id: floatingCard

    property int floatingDataSourceId: -1
    property string floatingDataSourceName: ""
    property string floatingFieldName: ""

    // Where the card's left edge lies once it has slid under the pointer.
    readonly property real slideEndX: 165
    // Where the hot spot lies on the card while it slides under the pointer.
    readonly property point slideHotSpot: Qt.point(100, 16)
    // Once the drag moves, the card hangs beside the pointer, this far from it, so that it
    // does not cover the item under the pointer and the outline that item shows.
    readonly property real asideGap: 14

    width: 200
    height: 42
    radius: 8
    color: HxColorPalette.grey.lighten3
    visible: false
    state: visible ? "startDrag" : "invisible"

    Drag.active: visible
    Drag.source: floatingCard
    Drag.hotSpot.x: slideHotSpot.x
    Drag.hotSpot.y: slideHotSpot.y
    // See-through while it is over an item that takes the field: the lit outline shows.
    readonly property bool overFreeItem: Drag.target !== null && Drag.target.highlighted === true
    opacity: overFreeItem ? 0.45 : 1

    onVisibleChanged: {
        if (!visible) {
            Drag.hotSpot.x = slideHotSpot.x
            Drag.hotSpot.y = slideHotSpot.y
        }
    }

    // Puts the card beside the point (hotX, hotY) of its parent, below and right of it, or
    // above or left of it where the parent ends, and makes that point the hot spot: the drop
    // still lands where the pointer is.
    function placeBeside(hotX, hotY) {
        var area = parent
        var right = hotX + asideGap + width <= area.width
        var below = hotY + asideGap + height <= area.height
        var cardX = right ? hotX + asideGap : hotX - asideGap - width
        var cardY = below ? hotY + asideGap : hotY - asideGap - height
        Drag.hotSpot.x = hotX - cardX
        Drag.hotSpot.y = hotY - cardY
        x = cardX
        y = cardY
    }

    states: [
        State {
            name: "invisible"
        },
        State {
            name: "startDrag"
            // Puts the card's centre under the pointer on the handle at the row's right end.
            PropertyChanges { target: floatingCard; x: floatingCard.slideEndX }
        }
    ]
    // Ends the slide at once: the pointer moves the card from now on.
    function finishSlide() {
        if (slideIn.running)
            slideIn.stop()
    }

    transitions: Transition {
        from: "invisible"
        to: "startDrag"
        NumberAnimation { id: slideIn; properties: "x"; duration: 20 }
    }

    HxGeneralDropShadow {
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        // Under the face, not over it.
        z: -1
        shadowSpread: 6
        shadowDepth: 1
    }

    HxGeneralRadiusRectangle {
        id: upperHalf
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: parent.height / 2
        color: HxColorPalette.grey.accent3
        radius: 8
        topLeftRadius: true
        topRightRadius: true
        bottomLeftRadius: false
        bottomRightRadius: false

        SourceNameText {
            text: floatingCard.floatingDataSourceName
        }
    }

    Text {
        anchors.top: upperHalf.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 2
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: 8
        text: floatingCard.floatingFieldName
        font.pixelSize: 14
        color: HxColorPalette.black.base
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.ClosedHandCursor
    }
}
