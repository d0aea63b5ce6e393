// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The text-list page's editing, the function page's insertion and preview, and the DSN page
// against the fixture's real ODBC data source names.
WizardTestCase {
    id: testCase

    name: "TextListFunctionDsnPages"

    readonly property string marker: "!!!###HXFUNCTIONDATASOURCE###!!!"

    function openPage(topEntry, pageName) {
        openAdd()
        pickComboEntry(part("topComboBox", page("chooseDataSourceOption")), topEntry)
        press("buttonAccept")
        var shown = page(pageName)
        verify(shown.visible)
        return shown
    }

    function addedSource(before) {
        tryVerify(function() { return newSources(before).length === 1 })
        return newSources(before)[0]
    }

    // Text list helpers.
    function row(listPage, index) {
        var list = part("textListView", listPage)
        list.positionViewAtIndex(index, ListView.Contain)
        tryVerify(function() { return list.itemAtIndex(index) !== null })
        return findChild(list.itemAtIndex(index), "textListDelegate")
    }

    function typeEntry(listPage, text, key) {
        var entryField = part("entryField", row(listPage, part("textListView", listPage).currentIndex))
        tryVerify(function() { return entryField.activeFocus })
        entryField.selectAll()
        keyClick(Qt.Key_Delete)
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
        keyClick(key)
    }

    // Types an entry as a user adds one: into the entry that Return on the one before has
    // opened, or, when none is open, into a new one made with "+".
    function addEntry(listPage, text, key) {
        if (editedRow(listPage) < 0)
            press("addButton")
        typeEntry(listPage, text, key === undefined ? Qt.Key_Return : key)
    }

    // The row in edit mode, or -1.
    function editedRow(listPage) {
        var list = part("textListView", listPage)
        for (var i = 0; i < list.count; ++i) {
            if (row(listPage, i).editingState)
                return i
        }
        return -1
    }

    // Escape on the empty entry that Return opened after the last one: adding ends.
    function endAdding(listPage) {
        var open = editedRow(listPage)
        verify(open >= 0, "no entry is open")
        compare(part("entryField", row(listPage, open)).text, "")
        keyClick(Qt.Key_Escape)
        compare(editedRow(listPage), -1)
    }

    function entries(listPage) {
        var list = part("textListView", listPage)
        var texts = []
        for (var i = 0; i < list.count; ++i)
            texts.push(row(listPage, i).entryText)
        return texts
    }

    // Keyboard runs on a new list: "+" is clicked, then only keys. Return on a new entry
    // stores it and opens the next; Return or Escape on that next one, still empty, ends
    // adding. Done is enabled whenever there is an entry and takes what is being typed.
    function test_textlist_keyboard_data() {
        return [
            { tag: "one after another", keys: ["Small", Qt.Key_Return, "Medium", Qt.Key_Return,
                                               "Large", Qt.Key_Return],
              entries: ["Small", "Medium", "Large", ""], open: 3, done: ["Small", "Medium", "Large"] },
            { tag: "Return on the next entry ends adding",
              keys: ["Small", Qt.Key_Return, "Medium", Qt.Key_Return, Qt.Key_Return],
              entries: ["Small", "Medium"], open: -1, done: ["Small", "Medium"] },
            { tag: "Escape on the next entry ends adding",
              keys: ["Small", Qt.Key_Return, Qt.Key_Escape],
              entries: ["Small"], open: -1, done: ["Small"] },
            { tag: "Done takes what is typed", keys: ["Small", Qt.Key_Return, "Medium"],
              entries: ["Small", ""], open: 1, done: ["Small", "Medium"] },
            { tag: "Done on the first entry typed", keys: ["Small"],
              entries: [""], open: 0, done: ["Small"] },
            // "+" then Escape or Return keeps the empty entry, which Done sends.
            { tag: "+ then Escape", keys: [Qt.Key_Escape], entries: [""], open: -1, done: [""] },
            { tag: "+ then Return", keys: [Qt.Key_Return], entries: [""], open: -1, done: [""] },
            { tag: "typed then Escape", keys: ["junk", Qt.Key_Escape], entries: [""], open: -1,
              done: [""] }
        ]
    }

    function test_textlist_keyboard(data) {
        var before = sourceNames()
        var listPage = openPage(2, "createTextListDataSource")
        // Nothing to add yet.
        compare(acceptButton().enabled, false)
        press("addButton")
        verify(acceptButton().enabled)
        for (var k = 0; k < data.keys.length; ++k) {
            var key = data.keys[k]
            if (typeof key === "string") {
                var field = part("entryField", row(listPage, editedRow(listPage)))
                tryVerify(function() { return field.activeFocus })
                for (var c = 0; c < key.length; ++c)
                    keyClick(key.charAt(c))
            } else {
                keyClick(key)
            }
        }
        compare(entries(listPage), data.entries)
        compare(editedRow(listPage), data.open)
        var addButton = part("addButton", listPage)
        compare(addButton.enabled, data.open < 0)
        if (data.open >= 0) {
            // Typing goes on in the open entry, which has the keyboard.
            var open = part("entryField", row(listPage, data.open))
            verify(open.activeFocus)
            compare(part("watermarkText", row(listPage, data.open)).text, "Press Enter to Add")
        } else {
            // The keyboard is on "+", shown there; no read-only entry keeps a focus ring.
            verify(addButton.activeFocus)
            verify(part("focusRing", addButton).visible)
            for (var i = 0; i < data.entries.length; ++i) {
                var entryField = part("entryField", row(listPage, i))
                verify(!entryField.activeFocus, "entry " + i)
                verify(!part("focusRing", entryField).visible, "entry " + i)
            }
        }
        verify(acceptButton().enabled)
        press("buttonAccept")
        var added = addedSource(before)
        compare(added.type, "TextListDatasource")
        compare(added.properties, data.done)
    }

    // After adding ends on "+", Return there goes to Done: a whole list from the keyboard.
    function test_textlist_return_after_adding_is_done() {
        var before = sourceNames()
        var listPage = openPage(2, "createTextListDataSource")
        press("addButton")
        var words = ["Small", "Medium", "Large", ""]
        for (var w = 0; w < words.length; ++w) {
            for (var c = 0; c < words[w].length; ++c)
                keyClick(words[w].charAt(c))
            keyClick(Qt.Key_Return)
        }
        verify(part("addButton", listPage).activeFocus)
        keyClick(Qt.Key_Return)
        compare(addedSource(before).properties, ["Small", "Medium", "Large"])
    }

    function test_textlist_add_and_escape() {
        var before = sourceNames()
        var listPage = openPage(2, "createTextListDataSource")
        compare(part("textListView", listPage).count, 0)
        addEntry(listPage, "apple")
        endAdding(listPage)
        // Escape on an entry made with "+" keeps the entry, empty.
        addEntry(listPage, "junk", Qt.Key_Escape)
        compare(entries(listPage), ["apple", ""])
        verify(part("addButton", listPage).enabled)
        verify(acceptButton().enabled)
        press("buttonAccept")
        var added = addedSource(before)
        compare(added.type, "TextListDatasource")
        compare(added.properties, ["apple", ""])
    }

    function test_textlist_edit_mode_disables_the_rest() {
        var listPage = openPage(2, "createTextListDataSource")
        addEntry(listPage, "one")
        addEntry(listPage, "two")
        endAdding(listPage)
        var second = row(listPage, 1)
        mouseClick(part("editIcon", second))
        verify(second.editingState)
        compare(part("watermarkText", second).text, "Press Enter to Modify")
        verify(part("watermarkText", second).visible)
        verify(!part("editIcon", second).visible)
        verify(!part("dragIcon", second).visible)
        verify(!row(listPage, 0).enabled)
        verify(second.enabled)
        verify(!part("addButton", listPage).enabled)
        // Done stays enabled: it would store what is typed.
        verify(acceptButton().enabled)
        typeEntry(listPage, "deux", Qt.Key_Return)
        // Modifying opens no next entry; the keyboard goes to the entry's edit icon.
        compare(entries(listPage), ["one", "deux"])
        compare(editedRow(listPage), -1)
        verify(part("editIcon", row(listPage, 1)).activeFocus)
        verify(row(listPage, 0).enabled)
        verify(part("addButton", listPage).enabled)
        verify(acceptButton().enabled)
        // Escape while modifying an entry drops what was typed.
        mouseClick(part("editIcon", row(listPage, 0)))
        typeEntry(listPage, "uno", Qt.Key_Escape)
        compare(entries(listPage), ["one", "deux"])
        compare(part("entryField", row(listPage, 0)).text, "one")
        verify(part("editIcon", row(listPage, 0)).activeFocus)
        verify(!part("focusRing", part("entryField", row(listPage, 0))).visible)
        verify(part("addButton", listPage).enabled)
        // A new entry says it is added, not modified.
        press("addButton")
        compare(part("watermarkText", row(listPage, 2)).text, "Press Enter to Add")
        press("buttonCancel")
    }

    // Done while an entry is modified stores what is typed.
    function test_textlist_done_while_modifying() {
        var before = sourceNames()
        var listPage = openPage(2, "createTextListDataSource")
        addEntry(listPage, "one")
        addEntry(listPage, "two")
        endAdding(listPage)
        mouseClick(part("editIcon", row(listPage, 0)))
        var field = part("entryField", row(listPage, 0))
        tryVerify(function() { return field.activeFocus })
        field.selectAll()
        keyClick(Qt.Key_Delete)
        keyClick("u")
        keyClick("n")
        keyClick("o")
        press("buttonAccept")
        compare(addedSource(before).properties, ["uno", "two"])
    }

    function test_textlist_remove() {
        var listPage = openPage(2, "createTextListDataSource")
        addEntry(listPage, "a")
        addEntry(listPage, "b")
        addEntry(listPage, "c")
        endAdding(listPage)
        mouseClick(part("removeIcon", row(listPage, 1)))
        compare(entries(listPage), ["a", "c"])
        compare(part("textListView", listPage).currentIndex, 1)
        mouseClick(part("removeIcon", row(listPage, 1)))
        compare(entries(listPage), ["a"])
        compare(part("textListView", listPage).currentIndex, 0)
        // Removing the last entry leaves nothing to add.
        mouseClick(part("removeIcon", row(listPage, 0)))
        compare(entries(listPage), [])
        compare(acceptButton().enabled, false)
        press("buttonCancel")
    }

    function test_textlist_cancel_during_edit() {
        var before = fixture.workingSources()
        var listPage = openPage(2, "createTextListDataSource")
        addEntry(listPage, "kept")
        // Typed into the next entry, which Return opened.
        keyClick("x")
        press("buttonCancel")
        verify(!dialog.visible)
        compare(fixture.workingSources(), before)
        listPage = openPage(2, "createTextListDataSource")
        compare(part("textListView", listPage).count, 0)
        verify(part("addButton", listPage).enabled)
        compare(acceptButton().enabled, false)
        press("buttonCancel")
    }

    function test_textlist_previous_during_edit() {
        var listPage = openPage(2, "createTextListDataSource")
        press("addButton")
        keyClick("x")
        press("buttonPrevious")
        verify(page("chooseDataSourceOption").visible)
        verify(part("addButton", listPage).enabled)
        press("buttonAccept")
        verify(listPage.visible)
        compare(part("textListView", listPage).count, 0)
        compare(acceptButton().enabled, false)
        press("buttonCancel")
    }

    function test_textlist_drag_reorders() {
        var before = sourceNames()
        var listPage = openPage(2, "createTextListDataSource")
        addEntry(listPage, "first")
        addEntry(listPage, "second")
        addEntry(listPage, "third")
        endAdding(listPage)
        var handle = part("dragMouseArea", row(listPage, 2))
        var target = row(listPage, 0)
        var start = handle.mapToItem(listPage, handle.width / 2, handle.height / 2)
        var end = target.mapToItem(listPage, target.width / 2, 2)
        mousePress(handle, handle.width / 2, handle.height / 2)
        var steps = 8
        for (var i = 1; i <= steps; ++i) {
            var y = start.y + (end.y - start.y) * i / steps
            var local = listPage.mapToItem(handle, start.x, y)
            mouseMove(handle, local.x, local.y)
        }
        var last = listPage.mapToItem(handle, start.x, end.y)
        mouseRelease(handle, last.x, last.y)
        compare(entries(listPage), ["third", "first", "second"])
        compare(row(listPage, 0).y, 0)
        press("buttonAccept")
        compare(addedSource(before).properties, ["third", "first", "second"])
    }

    // Function page helpers.
    function functionField(functionPage) {
        return part("functionField", functionPage)
    }

    function previewText(functionPage) {
        var preview = part("previewField", functionPage)
        return preview.getText(0, preview.length)
    }

    // The first catalogue row of a kind, made visible.
    function functionRowOfKind(functionPage, kind) {
        var list = part("functionsListView", functionPage)
        for (var i = 0; i < list.count; ++i) {
            list.positionViewAtIndex(i, ListView.Contain)
            var item = list.itemAtIndex(i)
            if (item && item.functionType === kind)
                return item
        }
        return null
    }

    function test_function_catalogue() {
        var functionPage = openPage(4, "createFunctionDataSource")
        var lists = FieldmateController.getFunctionsTypes()
        var expected = lists[0].length / 2 + lists[1].length / 3 + lists[2].length / 3
        compare(part("functionsListView", functionPage).count, expected)
        compare(part("fieldsListView", functionPage).count,
                FieldmateController.getFunctionFields().length)
        verify(!acceptButton().enabled)
        compare(functionField(functionPage).text, "")
        press("buttonCancel")
    }

    function test_function_insertion_data() {
        return [
            { tag: "text function", kind: 0 },
            { tag: "HTML function", kind: 1 },
            { tag: "non-printable", kind: 2 },
            { tag: "field", kind: -1 }
        ]
    }

    function test_function_insertion(data) {
        var functionPage = openPage(4, "createFunctionDataSource")
        var field = functionField(functionPage)
        field.text = "AB"
        field.cursorPosition = 1
        var expectedText
        var expectedCursor
        var button
        if (data.kind >= 0) {
            var functionRow = functionRowOfKind(functionPage, data.kind)
            verify(functionRow !== null, "no function of kind " + data.kind)
            button = part("insertButton", functionRow)
            if (data.kind === 0) {
                expectedText = "A" + functionRow.functionName + "()B"
                expectedCursor = 1 + functionRow.functionName.length + 1
            } else if (data.kind === 1) {
                expectedText = "A<" + functionRow.html + "></" + functionRow.html + ">B"
                expectedCursor = 1 + functionRow.html.length + 2
            } else {
                expectedText = "A" + functionRow.nonprintable + "B"
                expectedCursor = 2
            }
        } else {
            var fields = part("fieldsListView", functionPage)
            verify(fields.count > 0, "the label offers no field")
            var fieldRow = fields.itemAtIndex(0)
            button = part("insertButton", fieldRow)
            expectedText = "A<<" + fieldRow.fieldName + ">>B"
            expectedCursor = expectedText.length
        }
        mouseClick(button)
        compare(field.text, expectedText)
        compare(field.cursorPosition, expectedCursor)
        verify(field.activeFocus)
        verify(acceptButton().enabled)
        press("buttonCancel")
    }

    function test_function_blank_and_preview() {
        var functionPage = openPage(4, "createFunctionDataSource")
        var field = functionField(functionPage)
        field.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(field.text, " ")
        verify(!acceptButton().enabled)
        compare(previewText(functionPage), "")
        keyClick("H")
        keyClick("i")
        verify(acceptButton().enabled)
        verify(previewText(functionPage).indexOf("Hi") >= 0, previewText(functionPage))
        field.text = ""
        verify(!acceptButton().enabled)
        compare(previewText(functionPage), "")
        press("buttonCancel")
    }

    function test_function_marker_removed() {
        var functionPage = openPage(4, "createFunctionDataSource")
        functionPage.initialize([], "x", "one" + marker + "two" + marker + "three")
        compare(previewText(functionPage), "onetwothree")
        verify(acceptButton().enabled)
        press("buttonCancel")
    }

    function test_function_description_bubbles() {
        var functionPage = openPage(4, "createFunctionDataSource")
        var list = part("functionsListView", functionPage)
        verify(list.count >= 2)
        var first = list.itemAtIndex(0)
        var second = list.itemAtIndex(1)
        mouseClick(part("infoIcon", first))
        verify(part("functionDesc", first).visible)
        compare(part("descriptionText", first).text, first.description)
        mouseClick(part("infoIcon", second))
        verify(!part("functionDesc", first).visible)
        verify(part("functionDesc", second).visible)
        mouseClick(part("infoIcon", second))
        verify(!part("functionDesc", second).visible)
        mouseClick(part("infoIcon", first))
        verify(part("functionDesc", first).visible)
        mouseClick(part("insertButton", first))
        verify(!part("functionDesc", first).visible)
        press("buttonCancel")
    }

    function test_function_done() {
        var before = sourceNames()
        var functionPage = openPage(4, "createFunctionDataSource")
        var field = functionField(functionPage)
        field.forceActiveFocus()
        var text = "Total: "
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
        mouseClick(part("insertButton", part("fieldsListView", functionPage).itemAtIndex(0)))
        var sent = field.text
        press("buttonAccept")
        var added = addedSource(before)
        compare(added.type, "FunctionDatasource")
        compare(added.properties, [sent])
    }

    // DSN page.
    function pickDsn(dsnPage, name) {
        var combo = part("selectDsnComboBox", dsnPage)
        var index = combo.model.indexOf(name)
        verify(index > 0, "no DSN " + name + " in " + combo.model)
        pickComboEntry(combo, index)
    }

    function test_dsn_page_opens_reset() {
        var dsnPage = openPage(5, "createDsnDataSource")
        var combo = part("selectDsnComboBox", dsnPage)
        compare(combo.model[0], "None")
        verify(combo.model.indexOf("WizardMachines") > 0)
        // The description stays inside its panel whatever the font makes of its lines.
        var description = part("dsnDescription", dsnPage)
        verify(description.y + description.height <= part("dsnTopPanel", dsnPage).height)
        pickDsn(dsnPage, "WizardMachines")
        compare(part("dsnTablesListView", dsnPage).count, 1)
        verify(acceptButton().enabled)
        press("buttonPrevious")
        press("buttonAccept")
        compare(combo.currentIndex, 0)
        compare(combo.currentText, "None")
        compare(part("dsnTablesListView", dsnPage).count, 0)
        verify(!acceptButton().enabled)
        press("buttonCancel")
    }

    function test_dsn_none_empties_the_tables() {
        var dsnPage = openPage(5, "createDsnDataSource")
        pickDsn(dsnPage, "WizardMachines")
        var tables = part("dsnTablesListView", dsnPage)
        compare(tables.count, 1)
        compare(tables.currentIndex, 0)
        compare(tables.currentItem.displayString, "machines")
        pickComboEntry(part("selectDsnComboBox", dsnPage), 0)
        compare(tables.count, 0)
        verify(!acceptButton().enabled)
        press("buttonCancel")
    }

    function test_dsn_without_tables_is_refused() {
        var before = fixture.workingSources()
        var dsnPage = openPage(5, "createDsnDataSource")
        pickDsn(dsnPage, "WizardEmpty")
        compare(part("dsnTablesListView", dsnPage).count, 0)
        verify(acceptButton().enabled)
        press("buttonAccept")
        verify(!dialog.visible)
        var refusal = messageBox("Data Source Creation Failed")
        verify(refusal !== null)
        tryCompare(refusal, "visible", true)
        // The only deferred call is the timer's: nothing is pending and nothing was added.
        verify(!part("dsnTimer").running)
        verify(!messageBox("Please Wait").visible)
        compare(fixture.workingSources(), before)
        mouseClick(part("cancelButton", refusal))
        tryCompare(refusal, "visible", false)
    }

    function test_dsn_full_add() {
        var before = sourceNames()
        var dsnPage = openPage(5, "createDsnDataSource")
        pickDsn(dsnPage, "WizardMachines")
        var waitBox = messageBox("Please Wait")
        verify(waitBox !== null)
        mouseClick(acceptButton())
        verify(!dialog.visible)
        // The box is up before the call, which comes from the timer.
        verify(waitBox.visible)
        compare(newSources(before).length, 0)
        tryVerify(function() { return newSources(before).length === 1 }, 5000)
        var added = newSources(before)[0]
        compare(added.type, "DsnDatasource")
        compare(added.properties, ["WizardMachines", "machines"])
        tryVerify(function() {
            return fixture.workingSource(added.name).fields.join(",") === "serial,model,site"
        }, 10000)
        tryCompare(waitBox, "visible", false, 10000)
        compare(newSources(before).length, 1)
    }
}
