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
}
