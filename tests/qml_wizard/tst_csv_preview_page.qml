// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The CSV choices on the spreadsheet page: the delimiter and encoding the controller detected,
// the header switch pre-set from the first row, the preview of the first rows read with the
// current choices, and the choices stored as the new source's properties.
WizardTestCase {
    id: testCase

    name: "CsvPreviewPage"

    function openCsv(fileName) {
        openAdd()
        chooseFile(fileName)
        tryCompare(acceptButton(), "enabled", true)
        press("buttonAccept")
        var headerPage = page("chooseColumnHeaders")
        tryCompare(headerPage, "visible", true)
        return headerPage
    }

    // The texts of one preview row, cell by cell.
    function previewRow(headerPage, row) {
        var list = part("csvPreview", headerPage)
        tryVerify(function() { return list.itemAtIndex(row) !== null }, 1000, "no preview row " + row)
        var item = list.itemAtIndex(row)
        var texts = []
        for (var i = 0; i < item.children.length; ++i) {
            var cell = item.children[i]
            if (cell.children.length > 0 && cell.children[0].text !== undefined)
                texts.push(cell.children[0].text)
        }
        return texts
    }

    function test_detected_choices_data() {
        return [
            { tag: "semicolons in Windows-1252", file: "export.csv", delimiter: 1,
              encoding: "Windows-1252", headers: true, rows: 3,
              first: ["Artikel", "Gr\u00f6\u00dfe", "Preis"], second: ["Ventil", "DN 50", "12,50"] },
            { tag: "commas in UTF-8", file: "products.csv", delimiter: 0, encoding: "UTF-8",
              headers: true, rows: 3, first: ["Code", "Product", "Price"], second: ["1", "Valve", "10"] },
            { tag: "pipes, numbers in the first row", file: "numbers.csv", delimiter: 3,
              encoding: "UTF-8", headers: false, rows: 2, first: ["1", "2"], second: ["3", "4"] }
        ]
    }

    function test_detected_choices(data) {
        var headerPage = openCsv(data.file)
        compare(dialog.height, 535)
        compare(part("delimiterComboBox", headerPage).currentIndex, data.delimiter)
        compare(part("encodingComboBox", headerPage).currentText, data.encoding)
        compare(part("checkCheck", headerPage).active, data.headers)
        compare(part("csvPreview", headerPage).count, data.rows)
        compare(previewRow(headerPage, 0), data.first)
        compare(previewRow(headerPage, 1), data.second)
        compare(part("csvPreviewEmpty", headerPage).visible, false)

        var before = sourceNames()
        press("buttonAccept")
        tryVerify(function() { return newSources(before).length === 1 })
        var added = newSources(before)[0]
        compare(added.type, "CsvDatasource")
        compare(added.properties, [fixture.path(data.file), data.headers ? "true" : "false",
                                   headerPage.delimiterWords[data.delimiter], data.encoding])
        if (data.headers)
            compare(added.fields, data.first)
    }

    // Another delimiter or encoding reads the preview again, and the source takes the choice.
    function test_changed_choices() {
        var headerPage = openCsv("export.csv")
        pickComboEntry(part("delimiterComboBox", headerPage), 0)
        compare(part("csvPreview", headerPage).count, 3)
        compare(previewRow(headerPage, 0), ["Artikel;Gr\u00f6\u00dfe;Preis"])
        pickComboEntry(part("delimiterComboBox", headerPage), 1)
        var encodings = part("encodingComboBox", headerPage)
        pickComboEntry(encodings, 0)
        compare(encodings.currentText, "UTF-8")
        // The Windows-1252 bytes are no UTF-8.
        var first = previewRow(headerPage, 0)
        compare(first.length, 3)
        verify(first[1] !== "Gr\u00f6\u00dfe", first[1])
        pickComboEntry(encodings, 3)
        compare(previewRow(headerPage, 0)[1], "Gr\u00f6\u00dfe")

        mouseClick(part("checkCheck", headerPage))
        compare(part("checkCheck", headerPage).active, false)
        var before = sourceNames()
        press("buttonAccept")
        tryVerify(function() { return newSources(before).length === 1 })
        var added = newSources(before)[0]
        compare(added.properties, [fixture.path("export.csv"), "false", "semicolon", "Windows-1252"])
        compare(added.fields, ["Column 1", "Column 2", "Column 3"])
    }

    // However many columns, the preview shows all its rows, with the horizontal scroll bar
    // (when the columns do not fit) below the last one, not over it.
    function test_preview_shows_every_row_data() {
        return [
            { tag: "more columns than fit", file: "wide.csv", bar: true },
            { tag: "three columns", file: "tall.csv", bar: false }
        ]
    }

    function test_preview_shows_every_row(data) {
        var headerPage = openCsv(data.file)
        var list = part("csvPreview", headerPage)
        compare(list.count, headerPage.previewRowCount)
        var bar = part("csvPreviewHorizontalBar", headerPage)
        // The bar is needed exactly when the columns do not fit.
        tryVerify(function() { return (bar.size < 1.0) === data.bar })
        compare(list.contentY, list.originY)
        var bottom = data.bar ? bar.mapToItem(list, 0, 0).y : list.height
        for (var row = 0; row < list.count; ++row) {
            tryVerify(function() { return list.itemAtIndex(row) !== null }, 1000,
                      "no preview row " + row)
            var item = list.itemAtIndex(row)
            var top = item.mapToItem(list, 0, 0).y
            verify(top >= 0 && top + item.height <= bottom,
                   "row " + row + " lies at " + top + ".." + (top + item.height)
                   + ", the rows' room ends at " + bottom)
        }
        // Nothing is left to scroll to downwards.
        verify(list.contentHeight + list.bottomMargin <= list.height,
               "the preview scrolls: " + list.contentHeight + " + " + list.bottomMargin
               + " in " + list.height)
    }

    // The header switch's label stays in its row, above the Delimiter row, in any language
    // (the German one is long; run by qml_wizard_tst_csv_preview_page_de).
    function test_header_switch_label_keeps_its_row() {
        var headerPage = openCsv("wide.csv")
        var label = part("headerSwitchLabel", headerPage)
        var delimiter = part("delimiterComboBox", headerPage)
        verify(label.lineCount <= 2, label.lineCount + " lines: " + label.text)
        verify(!label.truncated, label.text)
        verify(label.contentHeight <= label.height + 0.5,
               "the text is " + label.contentHeight + " high in " + label.height)
        // Once the page is laid out, the text ends above the Delimiter row.
        function gap() {
            var textBottom = label.mapToItem(headerPage, 0,
                                             (label.height + label.contentHeight) / 2).y
            return delimiter.mapToItem(headerPage, 0, 0).y - textBottom
        }
        tryVerify(function() { return gap() >= 4 }, 1000,
                  "the label ends " + -gap() + " px below the Delimiter row's top")
        verify(label.contentWidth <= label.width + 0.5,
               "the text is " + label.contentWidth + " wide in " + label.width)
    }
}
