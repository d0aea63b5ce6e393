// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The sequence page's preview and settings, and the date and time page's lists.
WizardTestCase {
    id: testCase

    name: "SequenceAndDateTimePages"

    function openPage(topEntry, pageName) {
        openAdd()
        pickComboEntry(part("topComboBox", page("chooseDataSourceOption")), topEntry)
        press("buttonAccept")
        var shown = page(pageName)
        verify(shown.visible)
        return shown
    }

    function previewRowCount(sequencePage) {
        var rows = part("previewRows", sequencePage)
        var count = 0
        for (var i = 0; i < rows.children.length; ++i) {
            if (rows.children[i].objectName.indexOf("previewRow") === 0)
                ++count
        }
        return count
    }

    function addedSource(before) {
        tryVerify(function() { return newSources(before).length === 1 })
        return newSources(before)[0]
    }

    function test_sequence_preview_data() {
        return [
            { tag: "defaults", values: [1, 999, 1, 0, "", ""], rows: 10,
              shown: { 0: "1", 9: "10" } },
            { tag: "three values", values: [5, 7, 1, 0, "", ""], rows: 3,
              shown: { 0: "5", 1: "6", 2: "7" } },
            { tag: "step two", values: [1, 6, 2, 0, "", ""], rows: 3,
              shown: { 0: "1", 1: "3", 2: "5" } },
            { tag: "end below start", values: [10, 5, 1, 0, "", ""], rows: 1,
              shown: { 0: "10" } },
            { tag: "step zero", values: [3, 9, 0, 0, "", ""], rows: 10,
              shown: { 0: "3", 9: "3" } },
            { tag: "step zero, end just below start", values: [5, 4, 0, 0, "", ""], rows: 1,
              shown: { 0: "5" } },
            { tag: "zero pad 3", values: [7, 9, 1, 3, "", ""], rows: 3,
              shown: { 0: "007", 2: "009" } },
            { tag: "zero pad 9", values: [7, 9, 1, 9, "", ""], rows: 3, shown: { 0: "00..07" } },
            { tag: "zero pad 1", values: [7, 9, 1, 1, "", ""], rows: 3, shown: { 0: "7" } },
            { tag: "zero pad 3, wider values", values: [98, 120, 1, 3, "", ""], rows: 10,
              shown: { 0: "098", 2: "100" } },
            { tag: "long prefix", values: [1, 3, 1, 0, "ABCDE", ""], rows: 3,
              shown: { 0: "AB..E1" } },
            { tag: "long suffix", values: [1, 3, 1, 0, "", "VWXYZ"], rows: 3,
              shown: { 0: "1V..YZ" } },
            { tag: "four-character prefix", values: [1, 3, 1, 0, "ABCD", "-x"], rows: 3,
              shown: { 2: "ABCD3-x" } },
            { tag: "widest preview", values: [99990, 99999, 1, 15, "ABCDEFG", "VWXYZ"], rows: 10,
              shown: { 0: "AB..G00..099990V..YZ", 9: "AB..G00..099999V..YZ" }, wide: true }
        ]
    }

    function test_sequence_preview(data) {
        var sequencePage = openPage(1, "createSequenceDataSource")
        part("startSpinBox", sequencePage).value = data.values[0]
        part("endSpinBox", sequencePage).value = data.values[1]
        part("stepSpinBox", sequencePage).value = data.values[2]
        part("zeroPadSpinBox", sequencePage).value = data.values[3]
        part("prefixField", sequencePage).text = data.values[4]
        part("suffixField", sequencePage).text = data.values[5]
        tryCompare(sequencePage, "modelCountValue", data.rows)
        compare(previewRowCount(sequencePage), data.rows)
        for (var row in data.shown) {
            var rowItem = part("previewRow" + row, sequencePage)
            compare(rowItem.indexText, String(parseInt(row, 10) + 1))
            compare(rowItem.valueText, data.shown[row])
        }
        // Short previews keep the split near the middle of the frame; a wide one moves it
        // left, and the line and the columns follow it.
        compare(sequencePage.rightSideCenter, data.wide ? sequencePage.wideCenter
                                                        : sequencePage.normalCenter - 4)
        compare(part("previewSplitLine", sequencePage).x, sequencePage.rightSideCenter)
        compare(part("previewRow0", sequencePage).children[1].x, sequencePage.rightSideCenter)
        press("buttonCancel")
    }

    function test_sequence_controls_keep_their_ranges() {
        var sequencePage = openPage(1, "createSequenceDataSource")
        sequencePage.initialize(["123456", "-3", "150", "100", "", ""])
        compare(sequencePage.saveValues(), ["99999", "0", "99", "99", "", ""])
        press("buttonCancel")
    }

    function test_sequence_done_data() {
        return [
            { tag: "unchanged", set: null, properties: ["1", "999", "1", "0", "", ""] },
            { tag: "changed", set: [5, 7, 2, 3, "P-", "-S"],
              properties: ["5", "7", "2", "3", "P-", "-S"] }
        ]
    }

    function test_sequence_done(data) {
        var before = sourceNames()
        var sequencePage = openPage(1, "createSequenceDataSource")
        if (data.set) {
            part("startSpinBox", sequencePage).value = data.set[0]
            part("endSpinBox", sequencePage).value = data.set[1]
            part("stepSpinBox", sequencePage).value = data.set[2]
            part("zeroPadSpinBox", sequencePage).value = data.set[3]
            part("prefixField", sequencePage).text = data.set[4]
            part("suffixField", sequencePage).text = data.set[5]
        }
        press("buttonAccept")
        var added = addedSource(before)
        compare(added.type, "SequenceDatasource")
        compare(added.properties, data.properties)
    }

    function test_sequence_starts_afresh_after_previous() {
        var sequencePage = openPage(1, "createSequenceDataSource")
        part("startSpinBox", sequencePage).value = 40
        press("buttonPrevious")
        press("buttonAccept")
        compare(sequencePage.saveValues(), ["1", "999", "1", "0", "", ""])
        press("buttonCancel")
    }

    function test_datetime_new_source() {
        var dateTimePage = openPage(3, "createDateTimeDataSource")
        var dates = part("dateListView", dateTimePage)
        var times = part("timeListView", dateTimePage)
        compare(dates.count, 10)
        compare(times.count, 10)
        compare(dates.currentIndex, 0)
        compare(times.currentIndex, 0)
        compare(dates.currentItem.displayString, "None")
        compare(times.currentItem.displayString, "None")
        verify(dates.currentItem.isHighlighted)
        verify(acceptButton().enabled)
        // Rows show the current date or time in their own pattern.
        dates.positionViewAtIndex(4, ListView.Contain)
        var now = new Date()
        compare(dates.itemAtIndex(4).displayString, now.toLocaleDateString(Qt.locale(), "MM/dd/yy"))
        press("buttonCancel")
    }

    function test_datetime_done_data() {
        return [
            { tag: "at once", date: -1, time: -1, properties: ["", ""] },
            { tag: "MM/dd/yy and HH:mm", date: 4, time: 7, properties: ["MM/dd/yy", "HH:mm"] },
            { tag: "last rows", date: 9, time: 9, properties: ["dddd, MMMM d, yyyy", "mm:ss"] },
            { tag: "date only", date: 1, time: -1, properties: ["yyyy-MM-dd", ""] }
        ]
    }

    function test_datetime_done(data) {
        var before = sourceNames()
        var dateTimePage = openPage(3, "createDateTimeDataSource")
        var lists = [[part("dateListView", dateTimePage), data.date],
                     [part("timeListView", dateTimePage), data.time]]
        for (var i = 0; i < lists.length; ++i) {
            if (lists[i][1] < 0)
                continue
            var list = lists[i][0]
            list.positionViewAtIndex(lists[i][1], ListView.Contain)
            mouseClick(list.itemAtIndex(lists[i][1]))
            compare(list.currentIndex, lists[i][1])
        }
        press("buttonAccept")
        var added = addedSource(before)
        compare(added.type, "SystemDatasource")
        compare(added.properties, data.properties)
    }

    function test_datetime_initialize_data() {
        return [
            { tag: "none and none", positions: [0, 0], date: 0, time: 0, enabled: true },
            { tag: "both set", positions: [4, 7], date: 4, time: 7, enabled: true },
            { tag: "no date row", positions: [-1, 3], date: -1, time: 3, enabled: false },
            { tag: "no time row", positions: [2, -1], date: 2, time: -1, enabled: false },
            { tag: "neither", positions: [-1, -1], date: -1, time: -1, enabled: false },
            { tag: "time format without a row", positions: [1, 12], date: 1, time: -1,
              enabled: false }
        ]
    }

    function test_datetime_initialize(data) {
        var dateTimePage = openPage(3, "createDateTimeDataSource")
        dateTimePage.initialize(data.positions)
        var dates = part("dateListView", dateTimePage)
        var times = part("timeListView", dateTimePage)
        compare(dates.currentIndex, data.date)
        compare(times.currentIndex, data.time)
        compare(acceptButton().enabled, data.enabled)
        if (!data.enabled) {
            // Picking the missing row enables Done.
            var list = data.date < 0 ? dates : times
            mouseClick(list.itemAtIndex(5))
            if (data.date < 0 && data.time < 0)
                mouseClick(times.itemAtIndex(5))
            verify(acceptButton().enabled)
        }
        press("buttonCancel")
    }
}
