// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.2

// An open dialog owns the keyboard and the pointer: Tab and Shift+Tab stay inside it, nothing
// behind it can be pressed, Escape closes it as its Cancel does, Enter presses its default
// button, and the keyboard goes back where it was when it closes.
WindowTestCase {
    name: "ModalDialogs"

    function focused() {
        return window.Window.activeFocusItem
    }

    function isInside(item, ancestor) {
        for (var current = item; current; current = current.parent) {
            if (current === ancestor)
                return true
        }
        return false
    }

    // Opens a dialog the way the window does; returns the dialog.
    function openDialog(which) {
        if (which === "wizard") {
            child("addButton").clicked()
            return child("createDataSourceDialog")
        }
        if (which === "rename") {
            comboIcon("rename", "Products")
            return child("renameDataSourceDialog")
        }
        if (which === "delete") {
            comboIcon("delete", "Products")
            return child("deleteMessageDialog")
        }
        if (which === "file") {
            var files = child("editFileName")
            files.visible = true
            return files
        }
        if (which === "missing") {
            var missing = child("fileFieldsMissingDialog")
            missing.ask("Products", "other.csv", ["Name"])
            return missing
        }
        var message = child("fileEditErrorMessageDialog")
        message.visible = true
        return message
    }

    // Puts the keyboard on the search field, where a user would have it before a dialog.
    function focusSearch() {
        var search = child("dataSourceSearchField")
        search.forceActiveFocus()
        tryVerify(function() { return isInside(focused(), search) })
        return focused()
    }

    function test_keyboardStaysInside_data() {
        return [
            { tag: "create wizard", which: "wizard" },
            { tag: "rename dialog", which: "rename" },
            { tag: "delete dialog", which: "delete" },
            { tag: "file dialog", which: "file" },
            { tag: "fields missing question", which: "missing" },
            { tag: "message box, one button", which: "message", single: true }
        ]
    }

    function test_keyboardStaysInside(data) {
        var before = focusSearch()
        var dialog = openDialog(data.which)
        verify(dialog.visible)
        tryVerify(function() { return isInside(focused(), dialog) },
                  1000, "the dialog does not take the keyboard")
        var reached = []
        for (var i = 0; i < 30; ++i) {
            keyClick(Qt.Key_Tab, i % 3 == 2 ? Qt.ShiftModifier : Qt.NoModifier)
            verify(isInside(focused(), dialog),
                   "Tab left the dialog for " + focused() + " after " + reached.join(", "))
            reached.push(focused().objectName || String(focused()))
        }
        // Tab moves (the dialog has controls of its own to go through).
        if (!data.single)
            verify(reached.filter(function(name, index) { return reached.indexOf(name) === index })
                       .length > 1, "Tab reaches only " + reached[0])
        // Nothing behind can be pressed: the main buttons and the combo are out of reach.
        verify(!child("mainCancelButton").enabled)
        verify(!child("addButton").enabled)
        var cancelBehind = centreOf(child("mainCancelButton"))
        mouseClick(window, cancelBehind.x, cancelBehind.y)
        verify(dialog.visible)
        keyClick(Qt.Key_Escape)
        verify(!dialog.visible, "Escape does not close the dialog")
        tryVerify(function() { return focused() === before },
                  1000, "the keyboard does not come back to the search field")
        verify(child("mainCancelButton").enabled)
    }

    function test_escapeFromAControlInsideTheWizard() {
        var add = child("addButton")
        add.forceActiveFocus(Qt.TabFocusReason)
        var dialog = openDialog("wizard")
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Tab)
        verify(isInside(focused(), dialog))
        keyClick(Qt.Key_Escape)
        verify(!dialog.visible)
        // The orange add button has the keyboard again, with its ring.
        tryVerify(function() { return focused() === add })
        verify(add.visualFocus, "the add button shows no focus ring")
    }

    function test_enterPressesTheDefault_data() {
        return [
            { tag: "rename renames", which: "rename", sourceLeft: "Prod", hidden: true },
            { tag: "delete disconnects", which: "delete", sourceLeft: "", hidden: true },
            { tag: "a message closes", which: "message", sourceLeft: "Products", hidden: true },
            // Nothing is chosen on the wizard's first page: Next is disabled, Enter does
            // nothing.
            { tag: "the wizard waits", which: "wizard", sourceLeft: "Products", hidden: false }
        ]
    }

    function test_enterPressesTheDefault(data) {
        var dialog = openDialog(data.which)
        tryVerify(function() { return isInside(focused(), dialog) })
        if (data.which === "rename") {
            for (var i = 0; i < 4; ++i)
                keyClick(Qt.Key_Backspace)
            compare(child("newNameTextBox").text, "Prod")
        }
        keyClick(Qt.Key_Return)
        compare(dialog.visible, !data.hidden)
        var names = FieldmateController.dataSourceInfo.map(function(s) {
            return s.dataSourceName })
        if (data.sourceLeft !== "")
            verify(names.indexOf(data.sourceLeft) >= 0, names.join(", "))
        else
            verify(names.indexOf("Products") < 0, names.join(", "))
        if (!data.hidden)
            keyClick(Qt.Key_Escape)
    }

    // A dialog closed by the pointer shields the window for one double-click interval (the
    // second click of a double click must not reach what lay under the dialog's button); one
    // closed from the keyboard does not, and the next click, however quick, goes through.
    function test_clickShieldOnlyAfterAPointerClose_data() {
        return [
            { tag: "wizard, Escape", which: "wizard", close: "escape", shielded: false },
            { tag: "rename, Escape", which: "rename", close: "escape", shielded: false },
            { tag: "delete, Escape", which: "delete", close: "escape", shielded: false },
            { tag: "message, Return", which: "message", close: "return", shielded: false },
            { tag: "rename, Space on Cancel", which: "rename", close: "space",
              button: "renameCancelButton", shielded: false },
            { tag: "wizard, click on Cancel", which: "wizard", close: "click",
              button: "buttonCancel", shielded: true },
            { tag: "rename, click on Cancel", which: "rename", close: "click",
              button: "renameCancelButton", shielded: true }
        ]
    }

    function test_clickShieldOnlyAfterAPointerClose(data) {
        var shield = child("clickShield")
        var dialog = openDialog(data.which)
        tryVerify(function() { return isInside(focused(), dialog) })
        if (data.close === "escape") {
            keyClick(Qt.Key_Escape)
        } else if (data.close === "return") {
            keyClick(Qt.Key_Return)
        } else if (data.close === "space") {
            findChild(dialog, data.button).forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
        } else {
            mouseClick(findChild(dialog, data.button))
        }
        verify(!dialog.visible)
        compare(shield.enabled, data.shielded)

        // A click at once on the connected row's remove icon.
        var remove = findChild(fieldRow("selFieldsListView", "Name"), "fieldRemoveIcon")
        mouseClick(remove)
        compare(rows("selFieldsListView").length, data.shielded ? 1 : 0)
        if (data.shielded) {
            // The shield goes by itself; then the icon answers.
            tryVerify(function() { return !shield.enabled })
            mouseClick(remove)
            compare(rows("selFieldsListView").length, 0)
        }
    }

    // A dialog opened from the filter list's icon lies over the field row under the pointer.
    // When it closes, the row shows its highlight only if the pointer is still on it, and
    // the highlight follows the pointer again from then on.
    function test_rowHoverAfterADialog_data() {
        return [
            { tag: "rename, pointer leaves", icon: 0, dialog: "renameDataSourceDialog",
              leaves: true },
            { tag: "file change, pointer leaves", icon: 1, dialog: "editFileName", leaves: true },
            { tag: "delete, pointer leaves", icon: 2, dialog: "deleteMessageDialog",
              leaves: true },
            { tag: "rename, pointer stays", icon: 0, dialog: "renameDataSourceDialog",
              leaves: false },
            { tag: "file change, pointer stays", icon: 1, dialog: "editFileName", leaves: false }
        ]
    }

    function test_rowHoverAfterADialog(data) {
        var row = fieldRow("selFieldsListView", "Name")
        var combo = child("dataSourcesComboBox")
        mouseClick(combo)
        tryVerify(function() { return combo.popup.opened })
        var list = combo.popup.contentItem
        list.forceLayout()
        tryVerify(function() { return list.itemAtIndex(1) !== null })
        var icon = centreOf(list.itemAtIndex(1).iconAt(data.icon))
        var rowBox = row.mapToItem(window, 0, 0)
        verify(icon.y > rowBox.y && icon.y < rowBox.y + row.height,
               "the entry's icon does not lie over the row")
        mouseMove(window, icon.x, icon.y)
        mouseClick(window, icon.x, icon.y)
        var dialog = child(data.dialog)
        verify(dialog.visible)
        // Covered, the row points at nothing.
        verify(!row.pointsAtPartners, "the covered row shows its highlight")
        var rest = data.leaves ? centreOf(child("mainOkButton")) : icon
        if (data.leaves)
            mouseMove(window, rest.x, rest.y)
        keyClick(Qt.Key_Escape)
        verify(!dialog.visible)
        if (data.leaves) {
            // The window's hover after the close may come with a frame: wait for it, then
            // the row must still be dark.
            waitForRendering(window)
            verify(!row.pointsAtPartners, "the highlight stuck on the row the pointer left")
        } else {
            tryVerify(function() { return row.pointsAtPartners },
                      1000, "the row under the pointer shows no highlight")
        }
        // Over the row and off it again, the highlight follows.
        var over = centreOf(row)
        mouseMove(window, over.x, over.y)
        tryVerify(function() { return row.pointsAtPartners })
        var off = centreOf(child("mainOkButton"))
        mouseMove(window, off.x, off.y)
        tryVerify(function() { return !row.pointsAtPartners })
    }

    // Space presses the focused button; Enter stays the dialog's default, also after the
    // keyboard went to another button (Choose File in the wizard, Cancel here).
    function test_spaceOnTheFocusedButtonEnterOnTheDefault_data() {
        return [
            { tag: "Space on Cancel cancels", key: Qt.Key_Space, renamed: false },
            { tag: "Enter on Cancel renames", key: Qt.Key_Enter, renamed: true }
        ]
    }

    function test_spaceOnTheFocusedButtonEnterOnTheDefault(data) {
        var dialog = openDialog("rename")
        for (var i = 0; i < 4; ++i)
            keyClick(Qt.Key_Backspace)
        child("renameCancelButton").forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        verify(!dialog.visible)
        var names = FieldmateController.dataSourceInfo.map(function(s) {
            return s.dataSourceName })
        compare(names.indexOf("Prod") >= 0, data.renamed, names.join(", "))
    }

    // A box over the wizard (its file browser) owns the keyboard in turn; closing it gives the
    // keyboard back to the wizard, not to the window behind.
    function test_nestedFileBrowser() {
        var wizard = openDialog("wizard")
        var choose = child("chooseFileButton")
        choose.forceActiveFocus(Qt.TabFocusReason)
        choose.clicked()
        var browser = findChild(wizard, "fileDialog")
        verify(browser.visible)
        tryVerify(function() { return isInside(focused(), browser) })
        for (var i = 0; i < 20; ++i) {
            keyClick(Qt.Key_Tab)
            verify(isInside(focused(), browser), "Tab left the file browser: " + focused())
        }
        keyClick(Qt.Key_Escape)
        verify(!browser.visible)
        verify(wizard.visible, "one Escape closes only the topmost dialog")
        tryVerify(function() { return focused() === choose })
        keyClick(Qt.Key_Escape)
        verify(!wizard.visible)
    }
}
