// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// Editing the four editable kinds from the edit icon of the window's filter combo: the page
// is filled from the controller and Done edits the source in place.
WizardTestCase {
    id: testCase

    name: "WizardEdit"

    function filterCombo() {
        var combo = findWhere(container, function(o) {
            return o.comboIconClicked !== undefined && typeof o._iconClicked === "function"
        })
        verify(combo !== null, "the window has no filter combo")
        return combo
    }

    // The edit icon of the combo entry with this text.
    function editFromCombo(name) {
        var combo = filterCombo()
        verify(combo.model.indexOf(name) > 0, name + " is not in the combo")
        combo._iconClicked(name, 1)
        tryCompare(dialog, "visible", true)
    }

    function pickRow(list, index) {
        list.positionViewAtIndex(index, ListView.Contain)
        tryVerify(function() { return list.itemAtIndex(index) !== null })
        mouseClick(list.itemAtIndex(index))
        compare(list.currentIndex, index)
    }

    function test_edit_data() {
        return [
            { tag: "sequence", name: "Serials", page: "createSequenceDataSource",
              title: "Edit the Sequence Data Source: Serials",
              properties: ["5", "60", "5", "3", "SN", "X"] },
            { tag: "date and time", name: "Clock", page: "createDateTimeDataSource",
              title: "Edit the Date & Time Data Source: Clock",
              properties: ["yyyy-MM-dd", "HH:mm"] },
            { tag: "text list", name: "Colours", page: "createTextListDataSource",
              title: "Edit the Text List Data Source: Colours",
              properties: ["red", "green", "blue", "cyan"] },
            { tag: "function", name: "Greeting", page: "createFunctionDataSource",
              title: "Edit the Function Data Source: Greeting",
              properties: ["Hello there"] }
        ]
    }

    function test_edit(data) {
        var before = fixture.workingSources()
        var labelCount = fixture.labelSourceCount()
        var source = fixture.workingSource(data.name)
        editFromCombo(data.name)
        var editPage = page(data.page)
        verify(editPage.visible)
        compare(dialog.wizardPage, editPage)
        compare(part("dialogTitleText").text, data.title)
        compare(part("buttonPrevious").visible, false)
        compare(part("rectPageButtons").width, 355)
        compare(acceptButton().text, "Done")

        // The page shows what the controller holds, then the user changes one thing.
        switch (data.tag) {
        case "sequence":
            compare(editPage.saveValues(), ["5", "50", "5", "3", "SN", "X"])
            compare(part("prefixField", editPage).text, "SN")
            part("endSpinBox", editPage).value = 60
            break
        case "date and time":
            compare(part("dateListView", editPage).currentIndex, 4)
            compare(part("timeListView", editPage).currentIndex, 7)
            verify(acceptButton().enabled)
            pickRow(part("dateListView", editPage), 1)
            break
        case "text list":
            compare(part("textListView", editPage).count, 3)
            compare(part("textListView", editPage).currentIndex, 2)
            press("addButton")
            var text = "cyan"
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
            keyClick(Qt.Key_Return)
            break
        case "function":
            var field = part("functionField", editPage)
            compare(field.text, "Hello")
            verify(acceptButton().enabled)
            var preview = part("previewField", editPage)
            verify(preview.getText(0, preview.length).indexOf("Hello") >= 0)
            field.cursorPosition = field.length
            field.forceActiveFocus()
            var more = " there"
            for (var j = 0; j < more.length; ++j)
                keyClick(more.charAt(j))
            break
        }

        press("buttonAccept")
        verify(!dialog.visible)
        tryCompare(fixture.workingSource(data.name), "properties", data.properties)
        compare(fixture.workingSource(data.name).id, source.id)
        compare(fixture.workingSources().length, before.length)
        compare(fixture.labelSourceCount(), labelCount)
    }

    function test_edit_cancel_changes_nothing() {
        var before = fixture.workingSources()
        editFromCombo("Serials")
        part("endSpinBox", page("createSequenceDataSource")).value = 77
        press("buttonCancel")
        verify(!dialog.visible)
        wait(0)
        compare(fixture.workingSources(), before)
    }

    function test_edit_time_format_without_a_row() {
        editFromCombo("Stopwatch")
        var editPage = page("createDateTimeDataSource")
        compare(part("dateListView", editPage).currentIndex, 1)
        compare(part("timeListView", editPage).currentIndex, -1)
        verify(!acceptButton().enabled)
        pickRow(part("timeListView", editPage), 3)
        verify(acceptButton().enabled)
        press("buttonAccept")
        tryCompare(fixture.workingSource("Stopwatch"), "properties", ["yyyy-MM-dd", "HH:mm:ss"])
    }

    function test_add_after_edit_starts_on_the_first_page() {
        editFromCombo("Colours")
        press("buttonCancel")
        openAdd()
        verify(page("chooseDataSourceOption").visible)
        verify(!page("createTextListDataSource").visible)
        compare(part("rectPageButtons").width, 355)
        compare(part("dialogTitleText").text, "Choose Data Source Option")
        pickComboEntry(part("topComboBox", page("chooseDataSourceOption")), 2)
        press("buttonAccept")
        compare(part("dialogTitleText").text, "Create a Text List Data Source")
        compare(part("textListView", page("createTextListDataSource")).count, 0)
        // A new list needs an entry, whatever the edit before allowed.
        compare(acceptButton().enabled, false)
        verify(part("buttonPrevious").visible)
        press("buttonCancel")
    }

    // An edited text list may lose all its entries: Done stays enabled and sends none.
    function test_edit_text_list_to_empty() {
        editFromCombo("Colours")
        var editPage = page("createTextListDataSource")
        var list = part("textListView", editPage)
        compare(list.count, 3)
        while (list.count > 0) {
            tryVerify(function() { return list.itemAtIndex(0) !== null })
            mouseClick(findChild(list.itemAtIndex(0), "removeIcon"))
        }
        verify(acceptButton().enabled)
        press("buttonAccept")
        tryCompare(fixture.workingSource("Colours"), "properties", [])
    }
}
