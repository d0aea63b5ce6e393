// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The record bar under the picture, through the real window and controller: the switch, the
// steps and the number field show each record's values from every kind of source on the
// picture; off, the label as designed.
WindowTestCase {
    id: recordBarTest
    name: "RecordBar"

    function init() {
        verify(windowFixture.reset("records"), windowFixture.error())
        window = createTemporaryObject(windowComponent, host())
        verify(window, "the window could not be created")
        tryVerify(function() { return child("selFieldsListView").count > 0 })
    }

    function live() {
        return FieldmateController.livePicture
    }

    function switchOn() {
        mouseClick(child("recordValuesSwitch"))
        tryCompare(live(), "recordsShown", true)
        tryCompare(child("recordCountText"), "text", "of 3")
        compare(child("recordNumberField").text, "1")
    }

    function expectedValues(record) {
        var products = ["Oat Porridge", "Honey"]
        var colours = ["red", "green"]
        var name = products[(record - 1) % 2]
        return {
            1: name,                                   // CSV
            2: "LOT-1",                                // SQLite, one row for every record
            3: colours[(record - 1) % 2],              // text list
            4: "No. 0" + record,                       // sequence
            5: Qt.formatDate(new Date(), "yyyy-MM-dd"), // date and time: now
            6: "Hello " + name,                        // function
            7: windowFixture.labelFolder() + "/pictures/red.png" // image folder
        }
    }

    function test_stepsShowRecordValues_data() {
        return [
            { tag: "record 1", record: 1 },
            { tag: "record 2 by next", record: 2 },
            { tag: "record 3 by next twice", record: 3 }
        ]
    }

    function test_stepsShowRecordValues(data) {
        switchOn()
        for (var i = 1; i < data.record; ++i)
            mouseClick(child("nextRecordButton"))
        tryCompare(child("recordNumberField"), "text", String(data.record))
        var expected = expectedValues(data.record)
        for (var itemId in expected)
            compare(live().shownValue(Number(itemId)), expected[itemId], "item " + itemId)
        compare(child("nextRecordButton").enabled, data.record < 3)
        compare(child("previousRecordButton").enabled, data.record > 1)
    }

    function test_numberFieldAndEnds() {
        switchOn()
        var field = child("recordNumberField")
        mouseClick(field)
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_3)
        keyClick(Qt.Key_Return)
        tryCompare(live(), "recordNumber", 3)
        compare(live().shownValue(4), "No. 03")
        mouseClick(child("firstRecordButton"))
        tryCompare(field, "text", "1")
        compare(live().shownValue(1), "Oat Porridge")
        mouseClick(child("lastRecordButton"))
        tryCompare(field, "text", "3")
        // A number beyond the last record shows the last one.
        mouseClick(field)
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_9)
        keyClick(Qt.Key_Return)
        compare(live().recordNumber, 3)
        compare(field.text, "3")
    }

    function test_offShowsTheLabelAsDesigned() {
        compare(live().recordsShown, false)
        compare(live().shownValue(1), "<<Name>>")
        compare(child("nextRecordButton").enabled, false)
        compare(child("recordCountText").text, "")
        switchOn()
        compare(live().shownValue(1), "Oat Porridge")
        mouseClick(child("recordValuesSwitch"))
        tryCompare(live(), "recordsShown", false)
        compare(live().shownValue(1), "<<Name>>")
        compare(live().shownValue(7), "<<Pictures>>")
    }

    // Zoomed in, a record step redraws the picture and keeps the zoom.
    function test_stepKeepsZoom() {
        var right = child("rightSideContainer")
        right.imageScale = 2
        right.zooming(Qt.point(0, 0))
        compare(right.oldImageScale, 2)
        switchOn()
        mouseClick(child("nextRecordButton"))
        tryCompare(child("recordNumberField"), "text", "2")
        compare(right.imageScale, 2)
        compare(windowFixture.scaleFactorX(), 2 * windowFixture.baseScaleFactorX())
    }
}
