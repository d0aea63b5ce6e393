// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// "Check All Records" beside the record bar, through the real window and controller: the
// check runs on its worker thread, lists every record an item cannot draw (here an EAN-13
// barcode fed by product names) and shows a problem's record on the picture when chosen.
WindowTestCase {
    id: recordCheckTest
    name: "RecordCheck"

    function init() {
        verify(windowFixture.reset("records"), windowFixture.error())
        window = createTemporaryObject(windowComponent, host())
        verify(window, "the window could not be created")
        tryVerify(function() { return child("selFieldsListView").count > 0 })
    }

    function check() {
        return FieldmateController.livePicture.recordCheck
    }

    function runCheck() {
        mouseClick(child("checkAllRecordsButton"))
        tryCompare(child("recordCheckPanel"), "opened", true)
        tryCompare(check(), "done", true)
        compare(check().running, false)
    }

    function test_listsEveryBadRecord_data() {
        return [
            { tag: "record 1", index: 0, record: 1, name: "Oat Porridge" },
            { tag: "record 2", index: 1, record: 2, name: "Honey" },
            { tag: "record 3", index: 2, record: 3, name: "Oat Porridge" }
        ]
    }

    function test_listsEveryBadRecord(data) {
        runCheck()
        compare(check().cancelled, false)
        compare(check().total, 3)
        compare(check().checked, 3)
        var problems = check().problems
        compare(problems.length, 3)
        compare(check().problemCount, 3)
        var problem = problems[data.index]
        compare(problem.record, data.record)
        compare(problem.itemId, 8)
        compare(problem.source, "Products")
        compare(problem.field, "Name")
        compare(problem.cause, "EAN-13 takes 12 or 13 digits, not \"" + data.name + "\"")
        compare(problem.line, "record " + data.record + ": item 8 (Products.Name): "
                + problem.cause)
        compare(child("recordCheckSummary").text, "3 problems in 3 records")

        // Choosing a problem shows its record, with the record bar on.
        var list = child("recordCheckList")
        tryCompare(list, "count", 3)
        var row = findChild(list, "recordCheckProblem" + data.index)
        verify(row, "no row " + data.index)
        mouseClick(row)
        tryCompare(FieldmateController.livePicture, "recordsShown", true)
        tryCompare(FieldmateController.livePicture, "recordNumber", data.record)
        compare(FieldmateController.livePicture.shownValue(8), data.name)
        compare(child("recordNumberField").text, String(data.record))
    }

    // A relinked item is checked as the working copy links it, before OK.
    function test_followsTheWorkingCopy() {
        FieldmateController.newPairCreated(4, 8, "Numbers")
        runCheck()
        var problems = check().problems
        compare(problems.length, 3)
        compare(problems[0].source, "Numbers")
        compare(problems[0].cause, "EAN-13 takes 12 or 13 digits, not \"No. 01\"")
    }

    // Cancel stops the run; the panel says how far it came and closes with its button.
    function test_cancelAndClose() {
        mouseClick(child("checkAllRecordsButton"))
        tryCompare(child("recordCheckPanel"), "opened", true)
        check().cancel()
        tryCompare(check(), "running", false)
        verify(check().done)
        verify(check().checked <= check().total)
        var cancelButton = child("recordCheckCancelButton")
        tryCompare(cancelButton, "text", "Close")
        mouseClick(cancelButton)
        tryCompare(child("recordCheckPanel"), "opened", false)
        // A new run goes to the end.
        runCheck()
        compare(check().cancelled, false)
        compare(check().problems.length, 3)
    }
}
