// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.2
import librariesqml.HxComponents 1.0

// Connecting by drag and drop, disconnecting on the picture, and the zoom.
WindowTestCase {
    name: "DragAndDrop"

    SignalSpy {
        id: canvasSpy
        target: FieldmateController
        signalName: "qmlCanvasInfoUpdated"
    }
    SignalSpy {
        id: sourcesSpy
        target: FieldmateController
        signalName: "dataSourceInfoUpdated"
    }

    function prepare() {
        canvasSpy.clear()
        sourcesSpy.clear()
    }

    // A point of the picture given in canvas units, in the window's coordinates.
    function canvasPoint(canvasX, canvasY) {
        var scale = windowFixture.scaleFactorX()
        return child("paintedCanvasImage").mapToItem(window, canvasX * scale, canvasY * scale)
    }

    function rowOf(listName, fieldName) {
        var all = rows(listName)
        for (var i = 0; i < all.length; ++i) {
            if (all[i].field === fieldName)
                return all[i]
        }
        return null
    }

    function test_dropOnFreeItemConnects() {
        var target = centreOf(dropTarget(4))
        dragField("fieldsListView", "Price", target.x, target.y)

        // The controller paired them ...
        var record = canvasRecord(4)
        compare(record.dataSourceName, "Products")
        compare(record.dataSourceField, "Price")
        verify(/^#[0-9A-Fa-f]{6}$/.test(record.selectionColor))
        verify(record.selectionColor !== canvasRecord(3).selectionColor)

        // ... and both sides show the connection in its colour.
        var target = dropTarget(4)
        verify(!target.isFree)
        verify(target.chipRect.width > 0)
        verify(Qt.colorEqual(target.selectionColor, record.selectionColor))
        var row = rowOf("selFieldsListView", "Price")
        verify(row, "Price did not move to the connected fields")
        compare(row.itemId, 4)
        compare(row.colors, [record.selectionColor])
        verify(rowOf("fieldsListView", "Price") === null)

        // The drag is over.
        verify(!window.floatingItem.visible)
        compare(child("fieldsListView").model.count + child("selFieldsListView").model.count, 7)
        // Nothing reached the label yet.
        compare(windowFixture.itemLink(4), [-1, ""])
    }

    // The free item with the highest score(centre in the window).
    function freeItemTowards(score) {
        var items = FieldmateController.qmlCanvasInfo
        var best = -1, bestScore = -1e9
        for (var i = 0; i < items.length; ++i) {
            if (items[i].dataSourceName !== "")
                continue
            var centre = centreOf(dropTarget(items[i].itemId))
            var value = score(centre)
            if (value > bestScore) {
                bestScore = value
                best = items[i].itemId
            }
        }
        verify(best >= 0, "no free item")
        return best
    }

    // While a field is dragged over a free item, the card hangs beside the pointer (on the
    // other side where the window ends) and lets the item's lit outline show through; the
    // drop still lands on the item under the pointer.
    function test_cardLeavesTheLitItemInView_data() {
        return [
            { tag: "an item in the middle", towards: "middle" },
            { tag: "the item nearest the right edge: the card on the left",
              towards: "right" }
        ]
    }

    function test_cardLeavesTheLitItemInView(data) {
        var itemId = data.towards === "middle" ? 4
                   : freeItemTowards(function(c) { return c.x })
        var target = dropTarget(itemId)
        var point = centreOf(target)
        var card = window.floatingItem
        dragField("fieldsListView", "Price", point.x, point.y, function() {
            tryVerify(function() { return target.highlighted }, 1000, "the item is not lit")
            var face = card.mapToItem(window, 0, 0)
            var hot = card.mapToItem(window, card.Drag.hotSpot.x, card.Drag.hotSpot.y)
            verify(Math.abs(hot.x - point.x) < 1 && Math.abs(hot.y - point.y) < 1,
                   "the hot spot lies at " + hot.x + ", " + hot.y)
            // The card keeps off the pointer's point by its gap, and stays in the window.
            var gapX = Math.max(face.x - point.x, point.x - (face.x + card.width))
            var gapY = Math.max(face.y - point.y, point.y - (face.y + card.height))
            verify(gapX >= card.asideGap - 1 && gapY >= card.asideGap - 1,
                   "the card lies at " + face.x + ", " + face.y + " over the pointer at "
                   + point.x + ", " + point.y)
            verify(face.x >= 0 && face.x + card.width <= window.width
                   && face.y >= 0 && face.y + card.height <= window.height,
                   "the card leaves the window: " + face.x + ", " + face.y)
            verify(card.opacity < 0.5, "the card hides the lit outline, opacity " + card.opacity)
        })
        compare(canvasRecord(itemId).dataSourceField, "Price")
        verify(!card.visible)
    }

    // On a busy machine the pointer can move before the card's slide under it has run; the
    // card must still end up under the pointer, not where it lay before the slide.
    function test_dragMovingAtOnceStaysUnderPointer() {
        var target = centreOf(dropTarget(4))
        var handle = findChild(fieldRow("fieldsListView", "Price"), "fieldDragHandle")
        var start = handle.mapToItem(window, handle.width / 2, handle.height / 2)
        var card = window.floatingItem
        mousePress(window, start.x, start.y)
        for (var i = 1; i <= 4; ++i)
            mouseMove(window, start.x + (target.x - start.x) * i / 4,
                      start.y + (target.y - start.y) * i / 4, -1, Qt.LeftButton)
        // Let the slide's time pass: it must not pull the card back to where it started.
        wait(50)
        for (var j = 1; j <= 3; ++j)
            mouseMove(window, target.x + j, target.y, -1, Qt.LeftButton)
        var hot = card.mapToItem(window, card.Drag.hotSpot.x, card.Drag.hotSpot.y)
        verify(Math.abs(hot.x - target.x) < 30 && Math.abs(hot.y - target.y) < 30,
               "the card lies at " + hot.x + ", " + hot.y + ", the pointer at " + target.x + ", " + target.y)
        mouseRelease(window, target.x + 3, target.y, Qt.LeftButton)
        compare(canvasRecord(4).dataSourceField, "Price")
    }

    function test_connectedFieldTakesFurtherItems() {
        var target = centreOf(dropTarget(5))
        dragField("selFieldsListView", "Name", target.x, target.y)
        var row = rowOf("selFieldsListView", "Name")
        // One swatch per connection, in the order they were made; the row names the last item.
        compare(row.colors, [canvasRecord(3).selectionColor, canvasRecord(5).selectionColor])
        compare(row.itemId, 5)

        // The row's remove icon takes the latest connection first.
        mouseClick(findChild(fieldRow("selFieldsListView", "Name"), "fieldRemoveIcon"))
        compare(canvasRecord(5).dataSourceName, "")
        compare(canvasRecord(3).dataSourceName, "Products")
        compare(rowOf("selFieldsListView", "Name").colors, [canvasRecord(3).selectionColor])
    }

    function test_rotatedItemTakesDropsOverItsTurnedArea() {
        // Item 6 (60 x 20 at 190, 10) is turned by 90 degrees about its top-left corner, so it
        // covers 170..190 by 10..70; its unturned rectangle would lie outside the canvas.
        var target = canvasPoint(180, 55)
        dragField("fieldsListView", "Lot", target.x, target.y)
        compare(canvasRecord(6).dataSourceName, "Inventory")
        compare(canvasRecord(6).dataSourceField, "Lot")
    }

    function test_dropChangesNothing_data() {
        return [
            { tag: "on a connected item", onItem: 3 },
            { tag: "on the empty picture", onItem: -1 }
        ]
    }

    function test_dropChangesNothing(data) {
        var point = data.onItem >= 0 ? centreOf(dropTarget(data.onItem))
                                     : canvasPoint(50, 90)
        var highlightedWhileOver = false
        dragField("fieldsListView", "Barcode", point.x, point.y, function() {
            if (data.onItem >= 0) {
                var target = dropTarget(data.onItem)
                tryVerify(function() { return target.containsDrag })
                highlightedWhileOver = target.highlighted
            }
            verify(window.floatingItem.visible)
        })
        verify(!highlightedWhileOver, "a connected item must not be highlighted")
        compare(canvasSpy.count, 0)
        compare(sourcesSpy.count, 0)
        compare(canvasRecord(3).dataSourceField, "Name")
        verify(rowOf("fieldsListView", "Barcode") !== null)
        verify(!window.floatingItem.visible)
        // The row's overlay is gone again.
        verify(!child("fieldsListView").model.get(1).isDragging)
    }

    function test_freeItemHighlightedWhileOver() {
        var target = dropTarget(4)
        var point = centreOf(target)
        var highlighted = false
        dragField("fieldsListView", "Price", point.x, point.y, function() {
            // Drag moves reach the drop areas through the event queue.
            tryVerify(function() { return target.containsDrag })
            highlighted = target.highlighted
        })
        verify(highlighted)
    }

    function pinchOutOn(item) {
        var touch = touchEvent(item)
        touch.press(0, item, 200, 200).press(1, item, 300, 200).commit()
        touch.move(0, item, 180, 200).move(1, item, 320, 200).commit()
        touch.move(0, item, 150, 200).move(1, item, 350, 200).commit()
        touch.move(0, item, 120, 200).move(1, item, 380, 200).commit()
        touch.release(0, item, 120, 200).release(1, item, 380, 200).commit()
    }

    function test_pinchZooms() {
        var right = child("rightSideContainer")
        pinchOutOn(child("flickImage"))
        verify(right.imageScale > 1.2)
        compare(right.oldImageScale, right.imageScale)
        fuzzyCompare(windowFixture.scaleFactorX(), windowFixture.baseScaleFactorX() * right.imageScale,
                     1e-9)
    }

    function test_pinchEndsRunningDrag() {
        var row = fieldRow("fieldsListView", "Quantity")
        var handle = findChild(row, "fieldDragHandle")
        mousePress(handle, handle.width / 2, handle.height / 2)
        verify(window.floatingItem.visible)
        verify(child("fieldsListView").model.get(4).isDragging)

        pinchOutOn(child("flickImage"))
        verify(!window.floatingItem.visible)
        verify(!child("fieldsListView").model.get(4).isDragging)
        verify(!window.dragMustStop)
        mouseRelease(handle, handle.width / 2, handle.height / 2)
        // The card dropped where it was, over the field list: nothing was paired.
        compare(sourcesSpy.count, 0)
    }

    function test_cardRemoveIconDisconnects() {
        var layer = child("dropTargetLayer")
        var target = dropTarget(3)
        compare(layer.drawnChips, 1)
        var cross = centreOfRect(target, target.removeIconRect)
        mouseMove(window, cross.x, cross.y)
        tryVerify(function() { return target.removeHovered })
        mouseClick(window, cross.x, cross.y)
        compare(canvasRecord(3).dataSourceName, "")
        verify(dropTarget(3).isFree)
        compare(rows("selFieldsListView").length, 0)
        verify(rowOf("fieldsListView", "Name") !== null)
        // The rebuilt drop targets leave no outline or chip of the old ones on the picture.
        compare(layer.drawnTargets, child("dropTargets").count)
        compare(layer.drawnChips, 0)
    }

    // A change that keeps the item list's length reaches the targets in place: the same target
    // takes its row's new connection or place, and the others stay as they were.
    function test_targetsFollowTheirRowsInPlace_data() {
        return [
            { tag: "connect", item: 5, free: false, field: "Price", scale: 1 },
            { tag: "disconnect", item: 3, free: true, field: "", scale: 1 },
            { tag: "zoom", item: 3, free: false, field: "Name", scale: 2 }
        ]
    }

    function test_targetsFollowTheirRowsInPlace(data) {
        var layer = child("dropTargetLayer")
        var target = dropTarget(data.item)
        var other = dropTarget(data.item === 3 ? 5 : 3)
        var before = Qt.rect(target.x, target.y, target.width, target.height)
        var targets = child("dropTargets").count
        if (data.tag === "connect")
            FieldmateController.newPairCreated(0, data.item, data.field)
        else if (data.tag === "disconnect")
            FieldmateController.newPairRemoved(0, data.item, "Name")
        else
            FieldmateController.updateZoomedItems(data.scale)
        verify(dropTarget(data.item) === target, "the target was made anew")
        verify(dropTarget(other.itemId) === other, "another target was made anew")
        compare(target.isFree, data.free)
        compare(target.fieldName, data.field)
        compare(target.activeFocusOnTab, !data.free)
        compare(target.x, before.x * data.scale)
        compare(target.width, before.width * data.scale)
        compare(canvasRecord(data.item).posX, target.x)
        compare(layer.drawnTargets, targets)
        compare(layer.drawnChips, data.free ? 0 : (data.tag === "connect" ? 2 : 1))
    }

    // While record values are shown, a chip at rest is only its swatch, so that the value under
    // it can be read; hovered, it shows whole.
    function test_chipsMakeWayForValues() {
        var picture = child("flickImage")
        var layer = child("dropTargetLayer")
        var chip = dropTarget(3)
        child("recordValuesSwitch").active = true
        tryVerify(function() { return layer.valuesShown })
        waitForRendering(window)
        // The chip but its swatch and the item's outline along its top, in the picture's
        // coordinates.
        var face = chip.mapToItem(picture, chip.chipRect.x + 8, chip.chipRect.y + 3,
                                  chip.chipRect.width - 10, chip.chipRect.height - 5)
        var swatch = chip.mapToItem(picture, 2, chip.chipRect.y + chip.chipRect.height / 2)
        verify(itemPicture.grab(picture))
        verify(Qt.colorEqual(itemPicture.pixel(swatch.x, swatch.y), chip.selectionColor),
               String(itemPicture.pixel(swatch.x, swatch.y)))
        // Where the face was, the picture itself: as drawn without the layer.
        var painting = findChild(layer, "dropTargetPainting")
        painting.visible = false
        waitForRendering(window)
        var same = itemPicture.looksLike(picture, face)
        painting.visible = true
        verify(same, "the chip covers the value at rest")
        // Hovered, the chip shows whole again.
        var centre = centreOfRect(chip, chip.chipRect)
        mouseMove(window, centre.x, centre.y)
        tryVerify(function() { return chip.hovered })
        waitForRendering(window)
        verify(itemPicture.grab(picture))
        painting.visible = false
        waitForRendering(window)
        same = itemPicture.looksLike(picture, face)
        painting.visible = true
        verify(!same, "the hovered chip is not drawn")
        child("recordValuesSwitch").active = false
    }

    // What the picture shows of its targets: each free item's dashed outline (grey, orange
    // while a field is over it), and each connected item's chip with its swatch in the
    // connection's colour, text and cross.
    function test_targetsAreDrawn() {
        var picture = child("flickImage")
        var free = dropTarget(4)
        var connected = dropTarget(3)
        var corner = free.mapToItem(picture, 0, 0)
        var swatch = connected.mapToItem(picture, 2, connected.chipRect.y
                                                     + connected.chipRect.height / 2)
        var text = connected.mapToItem(picture, connected.chipTextRect.x,
                                       connected.chipTextRect.y, connected.chipTextRect.width,
                                       connected.chipTextRect.height)
        verify(itemPicture.grab(picture))
        // The first dash runs on from the corner along the top edge, centred on it: grey on
        // the edge, the picture's white three pixels above it.
        var edge = Qt.point(Math.floor(corner.x + 4), Math.floor(corner.y))
        verify(Qt.colorEqual(itemPicture.pixel(edge.x, edge.y), HxColorPalette.grey.darken2),
               String(itemPicture.pixel(edge.x, edge.y)))
        verify(Qt.colorEqual(itemPicture.pixel(edge.x, edge.y - 3), "white"))
        verify(Qt.colorEqual(itemPicture.pixel(swatch.x, swatch.y), canvasRecord(3).selectionColor),
               String(itemPicture.pixel(swatch.x, swatch.y)))
        // The chip's text: dark pixels on the light face.
        var dark = 0
        for (var x = text.x; x < text.x + text.width; ++x) {
            var p = itemPicture.pixel(x, text.y + text.height / 2)
            dark += p.r < 0.4 && p.g < 0.4 && p.b < 0.4 ? 1 : 0
        }
        verify(connected.chipTextShown)
        verify(dark > 3, "no text drawn in the chip")

        // A field over the free item: its outline turns orange and wider.
        var at = centreOf(free)
        dragField("fieldsListView", "Price", at.x, at.y, function() {
            tryVerify(function() { return free.highlighted })
            verify(itemPicture.grab(picture))
            verify(Qt.colorEqual(itemPicture.pixel(edge.x, edge.y), HxColorPalette.orange.darken2),
                   String(itemPicture.pixel(edge.x, edge.y)))
        })
        verify(!dropTarget(4).isFree)
    }

    // Hovered, a chip whose text is cut short or not shown tells the whole connection in its
    // tooltip (made on the first hover); a chip that shows all of it has none to tell.
    function test_chipTooltip_data() {
        return [
            { tag: "no room for the text", zoom: 0.08, tip: true },
            { tag: "text shown whole", zoom: 4, tip: false }
        ]
    }

    function test_chipTooltip(data) {
        FieldmateController.updateZoomedItems(data.zoom)
        var target = dropTarget(3)
        compare(target.chipTextShown && !target.chipTextTruncated, !data.tip)
        var tipLoader = findChild(child("dropTargetLayer"), "connectionTipLoader")
        verify(tipLoader.item === null)
        var at = centreOfRect(target, target.chipRect)
        mouseMove(window, at.x, at.y)
        tryVerify(function() { return tipLoader.item !== null })
        var tip = tipLoader.item
        if (data.tip) {
            tryVerify(function() { return tip.visible })
            compare(tip.text, "Products: Name")
        } else {
            // Past the tip's delay, none is shown.
            wait(tip.delay + 200)
            verify(!tip.visible)
        }
        mouseMove(window, 2, window.height - 2)
        tryVerify(function() { return !tip.visible })
    }

    // An item too small for the first characters of its chip's text (a big label's items at
    // fit zoom) gets only the colour swatch: no cross beside no text, the item's own content
    // shows. The whole item then answers the pointer for its chip (the tooltip names the
    // connection, the field's row lights up), and Delete on the focused card removes it.
    function test_tinyItemChipIsItsSwatch_data() {
        return [
            { tag: "zoomed far out", zoom: 0.1, swatchOnly: true },
            { tag: "at fit zoom", zoom: 1, swatchOnly: false }
        ]
    }

    function test_tinyItemChipIsItsSwatch(data) {
        FieldmateController.updateZoomedItems(data.zoom)
        var target = dropTarget(3)
        verify(!target.isFree)
        compare(target.removeIconRect.width > 0, !data.swatchOnly)
        compare(target.chipTextShown, !data.swatchOnly)
        if (!data.swatchOnly) {
            // The cross lies in the chip, after the text.
            verify(target.removeIconRect.x >= target.chipTextRect.x + target.chipTextRect.width)
            verify(target.removeIconRect.x + target.removeIconRect.width
                   <= target.chipRect.x + target.chipRect.width + 0.5)
            return
        }
        verify(target.chipRect.width > 0 && target.chipRect.width <= 6,
               "the chip is " + target.chipRect.width + " wide")
        verify(target.chipRect.height > 0)

        // Off the swatch, on the item: the chip's tooltip and the row.
        var row = fieldRow("selFieldsListView", "Name")
        var at = target.mapToItem(window, target.width * 0.8, target.height / 2)
        verify(at.x > boxOf(target, target.chipRect).x + target.chipRect.width)
        mouseMove(window, at.x, at.y)
        tryVerify(function() { return target.hovered })
        tryVerify(function() { return row.partnerShown }, 1000, "the row does not light up")
        var tipLoader = findChild(child("dropTargetLayer"), "connectionTipLoader")
        tryVerify(function() { return tipLoader.item !== null && tipLoader.item.visible })
        compare(tipLoader.item.text, "Products: Name")
        mouseMove(window, 2, window.height - 2)
        tryVerify(function() { return !target.hovered })

        target.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Delete)
        tryVerify(function() { return canvasRecord(3).dataSourceName === "" })
    }

    function test_wheelZoom_data() {
        return [
            { tag: "one notch in", deltas: [120], scale: 1.1, calls: 1 },
            { tag: "two notches out", deltas: [-120, -120], scale: 0.8, calls: 2 },
            { tag: "never below 0.8", deltas: [-600], scale: 0.8, calls: 1 },
            { tag: "never above 4", deltas: [2400, 2400], scale: 4, calls: 2 },
            { tag: "0.01 is too small", deltas: [12], scale: 1, calls: 0 },
            { tag: "small steps add up", deltas: [6, 6, 6], scale: 1.015, calls: 1 }
        ]
    }

    function test_wheelZoom(data) {
        var right = child("rightSideContainer")
        var base = windowFixture.baseScaleFactorX()
        var zoomSpy = canvasSpy
        zoomSpy.clear()
        for (var i = 0; i < data.deltas.length; ++i)
            mouseWheel(child("flickImage"), 100, 100, 0, data.deltas[i])
        compare(zoomSpy.count, data.calls)
        fuzzyCompare(right.oldImageScale, data.scale, 1e-9)
        fuzzyCompare(windowFixture.scaleFactorX(), base * data.scale, 1e-9)
        fuzzyCompare(child("flickImage").contentWidth, right.imagePaintedWidth * data.scale, 1e-6)
        // The drop targets follow the zoom.
        var target = dropTarget(4)
        fuzzyCompare(target.x, 10 * base * data.scale, 1e-6)
        fuzzyCompare(target.width, 80 * base * data.scale, 1e-6)
    }

    function test_pictureUpdateResetsZoom() {
        var right = child("rightSideContainer")
        var paintedWidth = right.imagePaintedWidth
        var base = windowFixture.baseScaleFactorX()
        mouseWheel(child("flickImage"), 100, 100, 0, 600)
        fuzzyCompare(right.imageScale, 1.5, 1e-9)
        windowFixture.showAgain()
        compare(right.imageScale, 1)
        compare(right.oldImageScale, 1)
        compare(right.imagePaintedWidth, paintedWidth)
        fuzzyCompare(windowFixture.scaleFactorX(), base, 1e-9)
        fuzzyCompare(child("flickImage").contentWidth, paintedWidth, 1e-6)
        fuzzyCompare(dropTarget(4).width, 80 * base, 1e-6)
    }

    function test_pictureFitsTheRightArea() {
        var right = child("rightSideContainer")
        // The label is 200 x 100 canvas units; the area is narrower than 2 : 1, so its width
        // decides.
        verify(right.width / right.height < 2)
        fuzzyCompare(right.imagePaintedWidth, right.width, 1e-6)
        fuzzyCompare(right.imagePaintedHeight, right.width / 2, 1e-6)
        compare(child("paintedCanvasImage").sourceSize.width, 800)
        compare(child("paintedCanvasImage").sourceSize.height, 400)
    }
}
