// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The rename dialog, the delete confirmation and the fatal message.
WindowTestCase {
    name: "Dialogs"

    function sourceNames() {
        var names = []
        var sources = FieldmateController.dataSourceInfo
        for (var i = 0; i < sources.length; ++i)
            names.push(sources[i].dataSourceName)
        return names
    }

    function openRename(name) {
        comboIcon("rename", name)
        var dialog = child("renameDataSourceDialog")
        verify(dialog.visible)
        return dialog
    }

    function newNameField() {
        var field = child("newNameTextBox")
        field.forceActiveFocus()
        verify(field.activeFocus)
        field.cursorPosition = field.text.length
        return field
    }

    function test_renameOpensWithTheName() {
        var dialog = openRename("Products")
        compare(child("oldNameTextBox").text, "Products")
        compare(child("newNameTextBox").text, "Products")
        verify(child("renameButton").enabled)
        compare(child("errorMessage").text, "")
        // The names the new one must not take: the other sources' combo entries.
        compare(dialog.nameList, ["Inventory", "Colours"])
    }

    function test_renameStates_data() {
        return [
            { tag: "three characters", text: "Pro", state: "SHORT", enabled: false,
              error: "Name too short" },
            { tag: "four characters, fewer than the expression's six", text: "Prod",
              state: "NORMAL", enabled: true, error: "" },
            { tag: "another source's name", text: "Inventory", state: "DUPLICATE",
              enabled: false, error: "Name already exists" },
            { tag: "another letter case", text: "inventory", state: "NORMAL", enabled: true,
              error: "" },
            { tag: "blanks do not count", text: "  Inventory ", state: "DUPLICATE",
              enabled: false, error: "Name already exists" },
            { tag: "blanks around three characters", text: "  abc  ", state: "SHORT",
              enabled: false, error: "Name too short" },
            { tag: "unchanged name", text: "Products", state: "NORMAL", enabled: true,
              error: "" }
        ]
    }

    function test_renameStates(data) {
        var dialog = openRename("Products")
        child("newNameTextBox").text = data.text
        compare(dialog.state, data.state)
        compare(child("renameButton").enabled, data.enabled)
        compare(child("errorMessage").text, data.error)
    }

    function test_renameByTyping() {
        var dialog = openRename("Products")
        var field = newNameField()
        for (var i = 0; i < 5; ++i)
            keyClick(Qt.Key_Backspace)
        compare(field.text, "Pro")
        compare(dialog.state, "SHORT")
        verify(!child("renameButton").enabled)
        keyClick(Qt.Key_D)
        compare(field.text, "Prod")
        verify(child("renameButton").enabled)
    }

    function test_refusedCharacters_data() {
        return [
            { tag: "exclamation mark", key: Qt.Key_Exclam, text: "!" },
            { tag: "slash", key: Qt.Key_Slash, text: "/" },
            { tag: "full stop", key: Qt.Key_Period, text: "." }
        ]
    }

    function test_refusedCharacters(data) {
        openRename("Products")
        var field = newNameField()
        keyClick(data.key)
        compare(field.text, "Products")
        // What the expression allows can be typed.
        keyClick(Qt.Key_Minus)
        keyClick(Qt.Key_Underscore)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_7)
        compare(field.text, "Products-_ 7")
    }

    function test_thirtyCharactersAtMost() {
        openRename("Products")
        var field = newNameField()
        field.text = "abcdefghijklmnopqrstuvwxyz0123"
        compare(field.text.length, 30)
        field.cursorPosition = 30
        keyClick(Qt.Key_X)
        compare(field.text, "abcdefghijklmnopqrstuvwxyz0123")
    }

    // A name of the full thirty characters shows whole in both fields, with room for the
    // error text under the new one.
    function test_renameFieldsShowAWholeName_data() {
        return [
            { tag: "words and underscores", name: "Customer_Shipping_Address_Ln_1" },
            { tag: "letters and digits", name: "abcdefghijklmnopqrstuvwxyz0123" },
            { tag: "capitals and blanks", name: "PRODUCT PRICES AND STOCK 2027X" }
        ]
    }

    function test_renameFieldsShowAWholeName(data) {
        compare(data.name.length, 30)
        var dialog = openRename("Products")
        var fields = [child("oldNameTextBox"), newNameField()]
        fields[0].text = data.name
        fields[1].text = data.name
        for (var i = 0; i < fields.length; ++i) {
            var field = fields[i]
            var room = field.width - field.leftPadding - field.rightPadding
            verify(field.contentWidth <= room,
                   field.objectName + ": the name is " + field.contentWidth + " wide in "
                   + room)
            var box = field.mapToItem(dialog, 0, 0)
            verify(box.x >= 0 && box.x + field.width <= dialog.width,
                   field.objectName + " leaves the dialog")
        }
        compare(child("errorMessage").width, fields[1].width)
    }

    function test_renameSendsTheTrimmedName() {
        var dialog = openRename("Inventory")
        child("newNameTextBox").text = "  Stock list  "
        mouseClick(child("renameButton"))
        verify(!dialog.visible)
        compare(sourceNames(), ["Products", "Pictures", "Stock list", "Colours"])
        compare(comboEntries(), [allText, "Products", "Stock list", "Colours"])
        // Renaming reaches the label's data-source model at once.
        compare(windowFixture.labelSourceNames(), ["Products", "Pictures", "Stock list", "Colours"])
    }

    function test_renameFollowedByTheFilter_data() {
        return [
            { tag: "the filtered source", filter: "Inventory", filterAfter: "Stock list",
              index: 2, fields: ["Lot", "Quantity"] },
            { tag: "another source than the filtered one", filter: "Colours",
              filterAfter: "Colours", index: 3, fields: ["Colours"] }
        ]
    }

    function test_renameFollowedByTheFilter(data) {
        chooseFilter(data.filter)
        openRename("Inventory")
        child("newNameTextBox").text = "Stock list"
        mouseClick(child("renameButton"))
        // The filter still shows the source it showed, under its new name.
        compare(window.comboSelectedText, data.filterAfter)
        var combo = child("dataSourcesComboBox")
        compare(combo.currentIndex, data.index)
        compare(combo.currentText, data.filterAfter)
        compare(fieldNames("fieldsListView"), data.fields)
    }

    function test_renameCancelChangesNothing() {
        var dialog = openRename("Inventory")
        child("newNameTextBox").text = "Stock list"
        mouseClick(child("renameCancelButton"))
        verify(!dialog.visible)
        compare(sourceNames(), ["Products", "Pictures", "Inventory", "Colours"])
    }

    function test_deleteConfirmation() {
        comboIcon("delete", "Inventory")
        var dialog = child("deleteMessageDialog")
        verify(dialog.visible)
        compare(dialog.dialogTitleText, "Disconnect Data Source ?")
        compare(dialog.dialogSecondLineText, "Inventory")
        compare(dialog.confirmButtonText, "Disconnect")
        verify(window.havePopup)
    }

    function test_delete_data() {
        return [
            { tag: "the filtered source", filter: "Inventory", confirm: true, filterAfter: "All Datasources",
              names: ["Products", "Pictures", "Colours"] },
            { tag: "another source than the filtered one", filter: "Colours", confirm: true,
              filterAfter: "Colours", names: ["Products", "Pictures", "Colours"] },
            { tag: "cancelled", filter: "Inventory", confirm: false, filterAfter: "Inventory",
              names: ["Products", "Pictures", "Inventory", "Colours"] }
        ]
    }

    function test_delete(data) {
        chooseFilter(data.filter)
        comboIcon("delete", "Inventory")
        var dialog = child("deleteMessageDialog")
        mouseClick(findChild(dialog, data.confirm ? "confirmButton" : "cancelButton"))
        verify(!dialog.visible)
        compare(window.comboSelectedText, data.filterAfter)
        compare(sourceNames(), data.names)
        compare(comboEntries().indexOf("Inventory") >= 0, !data.confirm)
        if (data.confirm && data.filterAfter === allText) {
            compare(child("dataSourcesComboBox").currentIndex, 0)
            compare(fieldNames("fieldsListView"), ["Price", "Barcode", "Pictures", "Colours"])
        }
        // The label keeps the source until OK.
        compare(windowFixture.labelSourceNames().length, 4)
    }

    function test_repointLackingAConnectedField_data() {
        return [
            { tag: "use the file", confirm: true, source: -1, fields: ["Title", "Price", "Barcode"] },
            { tag: "cancelled", confirm: false, source: 0, fields: ["Name", "Price", "Barcode"] }
        ]
    }

    function test_repointLackingAConnectedField(data) {
        // Item 3 is connected to Products/Name; the new file calls that column Title.
        FieldmateController.dataSourceFileModified("Products", windowFixture.labelFolder() + "/retitled.csv")
        var dialog = child("fileFieldsMissingDialog")
        verify(dialog.visible)
        verify(window.havePopup)
        compare(dialog.dialogTitleText, "Fields Missing in the File")
        compare(dialog.dialogSecondLineText, "Name")
        mouseClick(findChild(dialog, data.confirm ? "confirmButton" : "cancelButton"))
        verify(!dialog.visible)
        var item
        var items = FieldmateController.qmlCanvasInfo
        for (var i = 0; i < items.length; ++i) {
            if (items[i].itemId === 3)
                item = items[i]
        }
        compare(item.dataSourceId, data.source)
        var names = []
        var fields = FieldmateController.dataSourceInfo[0].dataSourceFields
        for (var f = 0; f < fields.length; ++f)
            names.push(fields[f].fieldName)
        compare(names, data.fields)
    }

    function test_fatalMessageWhenNothingCanBeConnected() {
        // A label whose only item is a frame, which cannot be connected.
        verify(windowFixture.reset("frame-only"), windowFixture.error())
        var spy = createTemporaryObject(completeSpyComponent, null)
        window = createTemporaryObject(windowComponent, host())
        var dialog = child("errorMessageDialog")
        verify(dialog.visible)
        verify(window.havePopup)
        verify(child("grayOutRectangle").visible)
        verify(!dialog.confirmButtonVisible)
        verify(!dialog.xButtonVisible)
        compare(dialog.dialogTitleText, "Unable to Create Connections")
        mouseClick(findChild(dialog, "cancelButton"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], false)
        verify(!window.visible)
    }

    Component {
        id: completeSpyComponent
        SignalSpy {
            target: FieldmateController
            signalName: "fieldmateComplete"
        }
    }
}
