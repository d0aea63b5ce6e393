// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// Connections on screen at once never share a colour while the palette has unused entries,
// and a hovered or focused row or card shows its partners.
WindowTestCase {
    name: "ConnectionColours"

    function sourceId(name) {
        var sources = FieldmateController.dataSourceInfo
        for (var i = 0; i < sources.length; ++i) {
            if (sources[i].dataSourceName === name)
                return sources[i].dataSourceId
        }
        fail("no source " + name)
    }

    function visibleColours() {
        var items = FieldmateController.qmlCanvasInfo
        var colours = []
        for (var i = 0; i < items.length; ++i) {
            if (items[i].dataSourceName !== "")
                colours.push(items[i].selectionColor)
        }
        return colours
    }

    function verifyDistinct(what) {
        var colours = visibleColours()
        for (var i = 0; i < colours.length; ++i)
            verify(colours.indexOf(colours[i]) === i,
                   what + ": " + colours[i] + " twice in " + colours.join(", "))
    }

    function test_distinct_data() {
        return [
            { tag: "two made one after the other", cycles: 0, reset: false },
            // Every connection made takes the next colour, also one removed again: after a
            // round of the palette the first colours come round while still on screen.
            { tag: "after a round of the palette", cycles: 66, reset: false },
            { tag: "after a round and a half", cycles: 100, reset: false },
            { tag: "after Reset", cycles: 5, reset: true }
        ]
    }

    function test_distinct(data) {
        var products = sourceId("Products")
        for (var i = 0; i < data.cycles; ++i) {
            FieldmateController.newPairCreated(products, 4, "Price")
            FieldmateController.newPairRemoved(products, 4, "Price")
        }
        if (data.reset)
            window.resetSignal()
        FieldmateController.newPairCreated(products, 4, "Price")
        verifyDistinct("first")
        FieldmateController.newPairCreated(sourceId("Inventory"), 5,
                                           fieldNames("fieldsListView").filter(function(f) {
                                               return f !== "Barcode" && f !== "Lot" })[0]
                                           || "Lot")
        FieldmateController.newPairCreated(products, 6, "Barcode")
        compare(visibleColours().length, 4)
        verifyDistinct("four")
        // The rows show the same colours as their cards.
        var price = rows("selFieldsListView").filter(function(r) { return r.field === "Price" })[0]
        compare(price.colors, [canvasRecord(4).selectionColor])
    }

    function test_rowAndCardShowEachOther_data() {
        return [
            { tag: "pointer on the row", from: "row", by: "hover" },
            { tag: "keyboard on the row", from: "row", by: "focus" },
            { tag: "pointer on the card", from: "card", by: "hover" },
            { tag: "keyboard on the card", from: "card", by: "focus" }
        ]
    }

    function test_rowAndCardShowEachOther(data) {
        var products = sourceId("Products")
        FieldmateController.newPairCreated(products, 5, "Name")
        FieldmateController.newPairCreated(products, 4, "Price")
        var row = fieldRow("selFieldsListView", "Name")
        var card = dropTarget(3)
        if (data.by === "hover") {
            var at = data.from === "row" ? centreOf(row) : centreOfRect(card, card.chipRect)
            mouseMove(window, at.x, at.y)
        } else {
            (data.from === "row" ? row : card).forceActiveFocus(Qt.TabFocusReason)
        }
        tryVerify(function() { return row.partnerShown && card.partnerShown })
        // Both cards of the field show, and nothing of the other connection.
        verify(dropTarget(5).partnerShown)
        verify(!dropTarget(4).partnerShown)
        verify(!fieldRow("selFieldsListView", "Price").partnerShown)
        // Away from it, nothing shows.
        if (data.by === "hover")
            mouseMove(window, 2, window.height - 2)
        else
            child("dataSourceSearchField").forceActiveFocus()
        tryVerify(function() { return !card.partnerShown && !row.partnerShown })
    }
}
