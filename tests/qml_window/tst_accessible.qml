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
}
