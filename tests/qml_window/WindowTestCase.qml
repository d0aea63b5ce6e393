// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.2
import librariesqml.HxFieldmate 1.0

// Base of the window tests: every test gets a fresh label, controller and window, created
// through the module's type as a host creates it.
TestCase {
    id: testCase

    property var window: null
    readonly property Component windowComponent: windowComponentId
    readonly property string allText: "All Datasources"

    // A test file's own preparation, run after the window is up.
    function prepare() {}

    function init() {
        verify(windowFixture.reset(), windowFixture.error())
        window = createTemporaryObject(windowComponentId, host())
        verify(window, "the window could not be created")
        // The picture is fitted and the lists are built when the window is complete.
        tryVerify(function() { return child("selFieldsListView").count > 0 })
        testCase.prepare()
    }

    // A TestCase is never visible itself, so windows live on the scene's content item.
    function host() {
        return testCase.Window.window.contentItem
    }

    function child(name) {
        var found = findChild(window, name)
        verify(found, "no item named " + name)
        return found
    }

    // The rows of one field list as plain objects.
    function rows(listName) {
        var model = child(listName).model
        var result = []
        for (var i = 0; i < model.count; ++i) {
            var row = model.get(i)
            var colors = []
            for (var k = 0; k < row.selectionColors.colors.length; ++k)
                colors.push(row.selectionColors.colors[k])
            result.push({ source: row.dataSourceName, field: row.fieldName, itemId: row.itemId,
                          colors: colors, dataSourceId: row.dataSourceId })
        }
        return result
    }

    function fieldNames(listName) {
        return rows(listName).map(function(r) { return r.field })
    }

    function comboEntries() {
        var entries = []
        for (var i = 0; i < window.comboModel.length; ++i)
            entries.push(window.comboModel[i])
        return entries
    }

    function canvasRecord(itemId) {
        var items = FieldmateController.qmlCanvasInfo
        for (var i = 0; i < items.length; ++i) {
            if (items[i].itemId === itemId)
                return items[i]
        }
        return null
    }

    // The delegate of a field list's row; the row lies within the visible field area.
    function fieldRow(listName, fieldName) {
        var list = child(listName)
        var all = rows(listName)
        for (var i = 0; i < all.length; ++i) {
            if (all[i].field === fieldName) {
                // Delegates are made when the list lays itself out.
                list.forceLayout()
                tryVerify(function() { return list.itemAtIndex(i) !== null },
                          1000, "row " + fieldName + " has no delegate")
                var row = list.itemAtIndex(i)
                return row
            }
        }
        fail("no row " + fieldName + " in " + listName)
    }

    // Chooses a filter entry as the user's click on its text does.
    function chooseFilter(name) {
        var combo = child("dataSourcesComboBox")
        var index = comboEntries().indexOf(name)
        verify(index >= 0, "no combo entry " + name)
        combo.comboIconClicked = false
        combo.currentIndex = index
        combo.activated(index)
    }

    // A click on one of an entry's icons: "rename", "modify" or "delete".
    function comboIcon(which, name) {
        var combo = child("dataSourcesComboBox")
        combo.comboText = name
        combo.comboIconClicked = true
        if (which === "rename")
            combo.renameItem()
        else if (which === "modify")
            combo.modifyItem()
        else
            combo.deleteItem()
    }

    function search(text) {
        var field = child("dataSourceSearchField")
        field.textFieldValue = text
        field.searchButtonClicked()
    }

    // Drags a field row's handle with the mouse to a point given in the window's coordinates.
    function dragField(listName, fieldName, targetX, targetY, beforeRelease) {
        var row = fieldRow(listName, fieldName)
        var handle = findChild(row, "fieldDragHandle")
        verify(handle)
        var start = handle.mapToItem(window, handle.width / 2, handle.height / 2)
        mousePress(window, start.x, start.y)
        // The card slides under the pointer first.
        tryCompare(window.floatingItem, "x", 165)
        verify(window.floatingItem.visible)
        var pointer = Qt.point(start.x, start.y)
        var steps = 8
        for (var i = 1; i <= steps; ++i) {
            pointer = Qt.point(start.x + (targetX - start.x) * i / steps,
                               start.y + (targetY - start.y) * i / steps)
            mouseMove(window, pointer.x, pointer.y, -1, Qt.LeftButton)
        }
        // The card keeps its offset to the pointer (and lags by the drag threshold); a few
        // corrections bring its hot spot onto the target.
        var card = window.floatingItem
        for (var j = 0; j < 6; ++j) {
            var hot = card.mapToItem(window, card.Drag.hotSpot.x, card.Drag.hotSpot.y)
            var dx = targetX - hot.x
            var dy = targetY - hot.y
            if (Math.abs(dx) < 1 && Math.abs(dy) < 1)
                break
            pointer = Qt.point(pointer.x + dx, pointer.y + dy)
            mouseMove(window, pointer.x, pointer.y, -1, Qt.LeftButton)
        }
        if (beforeRelease)
            beforeRelease()
        mouseRelease(window, pointer.x, pointer.y, Qt.LeftButton)
    }

    // The drop target of a data-aware item. Rebuilt models leave replaced delegates around
    // until their deferred deletion, so the live ones are taken from the repeater.
    function dropTarget(itemId) {
        var repeater = child("dropTargets")
        for (var i = 0; i < repeater.count; ++i) {
            var target = repeater.itemAt(i)
            if (target && target.objectName === "dropTarget" + itemId)
                return target
        }
        fail("no drop target for item " + itemId)
    }

    function centreOf(item) {
        return item.mapToItem(window, item.width / 2, item.height / 2)
    }

    // A part of a drop target's chip (its chipRect, chipTextRect or removeIconRect): its box
    // and its centre in the window.
    function boxOf(target, rect) {
        return target.mapToItem(window, rect.x, rect.y, rect.width, rect.height)
    }
    function centreOfRect(target, rect) {
        return target.mapToItem(window, rect.x + rect.width / 2, rect.y + rect.height / 2)
    }

    when: windowShown
    width: 1015
    height: 550

    Component {
        id: windowComponentId
        FieldmateMainContainer {}
    }
}
