// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.2
import ".."

// Run at QT_SCALE_FACTOR 1, 1.25, 1.5 and 2: the drop targets lie on the items of the picture.
// Each item's box is taken from the label (where the item lies on the canvas, and where the
// picture is shown), not from the targets; the grabbed window shows each outline round that
// box, the picture's own drawing of the item inside it, the chip's swatch where the chip is,
// and a dragged field lights and connects the item under the pointer.
WindowTestCase {
    name: "TargetsOnItems"

    readonly property var items: [3, 4, 5, 6]

    function layer() {
        return child("dropTargetLayer")
    }

    // The item's box in the window's coordinates, from the label.
    function itemBox(itemId) {
        var share = windowFixture.itemShare(itemId)
        verify(share.width > 0, "no item " + itemId)
        var image = child("shownCanvasImage")
        var origin = image.mapToItem(window, 0, 0)
        return Qt.rect(origin.x + share.x * image.width, origin.y + share.y * image.height,
                       share.width * image.width, share.height * image.height)
    }

    // The window as the screen shows it: at its device pixel ratio.
    function grab() {
        waitForRendering(window)
        verify(itemPicture.grabScaled(window, Screen.devicePixelRatio), "no picture of the window")
    }

    // The bounding box of the pixels of exactly this colour within box grown by margin, in
    // the window's coordinates; null when there are none.
    function boxOfColour(box, margin, colour) {
        var found = itemPicture.boxOfColour(Qt.rect(box.x - margin, box.y - margin,
                                                    box.width + 2 * margin,
                                                    box.height + 2 * margin), colour)
        return found.width > 0 ? found : null
    }

    function describeRect(r) {
        return r ? "(" + r.x.toFixed(2) + ", " + r.y.toFixed(2) + ", " + r.width.toFixed(2)
                   + " x " + r.height.toFixed(2) + ")" : "none"
    }

    // The outline is centred on the item's edge: half its stroke lies outside.
    function verifyOutlineRound(box, colour, stroke, what) {
        var drawn = boxOfColour(box, 6, colour)
        var half = stroke / 2
        var expected = Qt.rect(box.x - half, box.y - half, box.width + stroke,
                               box.height + stroke)
        // Whole device pixels, and a dash may end short of a corner by its gap.
        var slack = 1.5
        verify(drawn !== null, what + ": no outline near the item at " + describeRect(box))
        verify(Math.abs(drawn.x - expected.x) <= slack
               && Math.abs(drawn.y - expected.y) <= slack
               && Math.abs(drawn.x + drawn.width - expected.x - expected.width) <= slack
               && Math.abs(drawn.y + drawn.height - expected.y - expected.height) <= slack,
               what + ": outline drawn at " + describeRect(drawn) + ", the item's outline lies at "
               + describeRect(expected))
    }

    // The targets' own places (where they take drops and the pointer) are the items' boxes.
    function test_hitAreasOnTheItems_data() {
        return items.map(function(id) { return { tag: "item " + id, itemId: id } })
    }

    function test_hitAreasOnTheItems(data) {
        var box = itemBox(data.itemId)
        var target = dropTarget(data.itemId)
        var placed = target.mapToItem(window, 0, 0, target.width, target.height)
        var tolerance = 0.5
        verify(Math.abs(placed.x - box.x) <= tolerance && Math.abs(placed.y - box.y) <= tolerance
               && Math.abs(placed.width - box.width) <= tolerance
               && Math.abs(placed.height - box.height) <= tolerance,
               "target at " + describeRect(placed) + ", item at " + describeRect(box))
    }

    function test_outlinesOnTheItems_data() {
        return items.map(function(id) { return { tag: "item " + id, itemId: id } })
    }

    // Each outline lies round its item, and the picture draws the item's text inside it.
    function test_outlinesOnTheItems(data) {
        grab()
        var box = itemBox(data.itemId)
        verifyOutlineRound(box, layer().outlineColor, 2, "item " + data.itemId)
        var ink = boxOfColour(Qt.rect(box.x + 2, box.y + 2, box.width - 4, box.height - 4),
                              0, Qt.rgba(0, 0, 0, 1))
        verify(ink !== null, "the picture draws no text inside " + describeRect(box))
    }

    // The chip of the connected item: its swatch, in the connection's colour, at the item's
    // top-left corner.
    function test_chipOnItsItem() {
        var target = dropTarget(3)
        verify(!target.isFree)
        var box = itemBox(3)
        var chip = target.chipRect
        grab()
        var swatch = boxOfColour(Qt.rect(box.x, box.y, chip.width, chip.height), 2,
                                 target.selectionColor)
        verify(swatch !== null, "no swatch on item 3 at " + describeRect(box))
        verify(Math.abs(swatch.x - box.x) <= 1 && Math.abs(swatch.y - (box.y + chip.y)) <= 1,
               "swatch at " + describeRect(swatch) + ", item at " + describeRect(box))
        verify(Math.abs(swatch.height - chip.height) <= 1, describeRect(swatch))
    }

    function test_dropLightsAndConnectsTheItemUnderThePointer_data() {
        return [
            { tag: "item 4", itemId: 4 },
            { tag: "item 5", itemId: 5 },
            { tag: "turned item 6", itemId: 6 }
        ]
    }

    // The field is dragged onto the centre of the item's box as the picture shows it: that
    // item is lit, its outline round it, and the drop connects it.
    function test_dropLightsAndConnectsTheItemUnderThePointer(data) {
        var box = itemBox(data.itemId)
        dragField("fieldsListView", "Price", box.x + box.width / 2, box.y + box.height / 2,
                  function() {
                      tryVerify(function() { return dropTarget(data.itemId).highlighted })
                      grab()
                      verifyOutlineRound(box, layer().emphasizedOutlineColor, 3,
                                         "lit item " + data.itemId)
                  })
        tryVerify(function() {
            var record = canvasRecord(data.itemId)
            return record && record.dataSourceField === "Price"
        }, 2000, "the drop did not connect item " + data.itemId)
        var others = items.filter(function(id) { return id !== data.itemId && id !== 3 })
        for (var i = 0; i < others.length; ++i)
            compare(canvasRecord(others[i]).dataSourceField, "", "item " + others[i])
    }
}
