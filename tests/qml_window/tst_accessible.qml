// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.2

// Every control the keyboard reaches is named and has a role for a screen reader, in the
// window and in each dialog; the glyph buttons made of a rectangle are buttons.
WindowTestCase {
    name: "Accessible"

    function focused() {
        return window.Window.activeFocusItem
    }

    // Walks the Tab chain once round from the current item; returns the stops that lack a
    // name or a role.
    function unnamedStops(rounds) {
        var missing = []
        var first = null
        for (var i = 0; i < rounds; ++i) {
            keyClick(Qt.Key_Tab)
            var item = focused()
            if (item === first)
                break
            if (!first)
                first = item
            var info = item.Accessible
            if (!info || info.name === "" || info.role === Accessible.NoRole)
                missing.push(String(item) + " '" + (info ? info.name : "") + "'")
        }
        return missing
    }

    function test_namedAndRoles_data() {
        return [
            { tag: "the window", open: "" },
            { tag: "create wizard", open: "wizard" },
            { tag: "rename dialog", open: "rename" },
            { tag: "delete dialog", open: "delete" },
            { tag: "file dialog", open: "file" }
        ]
    }

    function test_namedAndRoles(data) {
        // As with a screen reader about: the drop targets are named only then.
        child("dropTargetLayer").accessibleCrosses = true
        FieldmateController.newPairCreated(0, 4, "Price")
        if (data.open === "wizard") {
            child("addButton").clicked()
        } else if (data.open === "rename") {
            comboIcon("rename", "Products")
        } else if (data.open === "delete") {
            comboIcon("delete", "Products")
        } else if (data.open === "file") {
            child("editFileName").visible = true
        } else {
            child("addButton").forceActiveFocus(Qt.TabFocusReason)
        }
        var missing = unnamedStops(60)
        compare(missing, [], missing.join("\n"))
    }

    // Space on a glyph button made of a rectangle presses it.
    function test_glyphButtonsPressWithTheKeyboard() {
        var close = child("headerCloseButton")
        compare(close.Accessible.role, Accessible.Button)
        var search = child("dataSourceSearchField")
        var button = findChild(search, "searchButton")
        compare(button.Accessible.role, Accessible.Button)
        verify(button.activeFocusOnTab)
        var spy = Qt.createQmlObject('import QtTest 1.2; SignalSpy { signalName: "iconClicked" }',
                                     window)
        spy.target = button
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(spy.count, 1)
        keyClick(Qt.Key_Return)
        compare(spy.count, 2)
        spy.destroy()
    }

    // The drawn cross of a chip is a named button for a screen reader, made in each connected
    // target while one is about (the layer follows QAccessible's activation).
    // A drop target is a graphic while free and a button named after its connection.
    function test_dropTargetsNamedAndRoles() {
        child("dropTargetLayer").accessibleCrosses = true
        compare(dropTarget(5).Accessible.role, Accessible.Graphic)
        compare(dropTarget(5).Accessible.name, "Free item")
        compare(dropTarget(3).Accessible.role, Accessible.Button)
        compare(dropTarget(3).Accessible.name, "Products Name")
        FieldmateController.newPairCreated(0, 5, "Price")
        compare(dropTarget(5).Accessible.role, Accessible.Button)
        compare(dropTarget(5).Accessible.name, "Products Price")
    }

    function test_chipCrossIsAButtonForAScreenReader() {
        verify(findChild(dropTarget(3), "itemRemoveIcon") === null)
        var layer = child("dropTargetLayer")
        layer.accessibleCrosses = true
        // The connected targets take a cross at once, and one connected later its own.
        verify(findChild(dropTarget(3), "itemRemoveIcon") !== null, "no cross once one is about")
        FieldmateController.newPairCreated(0, 4, "Price")
        verify(findChild(dropTarget(4), "itemRemoveIcon") !== null, "no cross on a new chip")
        var target = dropTarget(3)
        var cross = findChild(target, "itemRemoveIcon")
        layer.accessibleCrosses = false
        verify(cross !== null, "no accessible cross while a screen reader is about")
        compare(cross.Accessible.role, Accessible.Button)
        compare(cross.Accessible.name, "Remove the connection")
        compare(Qt.rect(cross.x, cross.y, cross.width, cross.height), target.removeIconRect)
        verify(findChild(dropTarget(5), "itemRemoveIcon") === null, "a free item has no cross")
    }
}
