// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The spreadsheet page for workbooks and OpenDocument spreadsheets: a preview of the first
// rows of the chosen sheet, the header switch pre-set from that sheet's first row (again when
// another sheet is chosen), and the choice stored as the new source's properties.
WizardTestCase {
    id: testCase

    name: "SheetPreviewPage"

    function openSheetFile(fileName) {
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

    // sheet: the entry chosen in the sheet list (-1: the file has one sheet, no list).
    function test_sheet_preview_data() {
        return [
            { tag: "workbook with headers", file: "single.xlsx", type: "XlsxDatasource",
              sheet: -1, sheetName: "Parts", headers: true, rows: 3,
              first: ["Code", "Parts Name"], second: ["101", "Valve"] },
            { tag: "workbook without headers", file: "counts.xlsx", type: "XlsxDatasource",
              sheet: 0, sheetName: "Counts", headers: false, rows: 2,
              first: ["1", "Valve", "10"], second: ["2", "Pump", "20"] },
            { tag: "workbook, second sheet with headers", file: "counts.xlsx",
              type: "XlsxDatasource", sheet: 1, sheetName: "Named", headers: true, rows: 2,
              first: ["Code", "Product"], second: ["101", "Hose"] },
            { tag: "spreadsheet document with headers", file: "products.ods",
              type: "OdsDatasource", sheet: 0, sheetName: "Products", headers: true, rows: 6,
              first: ["Code", "Name", "Price", "Added", "Share", "Total"],
              second: ["A-1", "Tea", "1,234.50", "2024-03-01", "12.5%", "2,469.00"] },
            { tag: "spreadsheet document without headers", file: "counts.ods",
              type: "OdsDatasource", sheet: 0, sheetName: "Counts", headers: false, rows: 2,
              first: ["1", "Valve", "10"], second: ["2", "Pump", "20"] },
            { tag: "spreadsheet document, second sheet with headers", file: "counts.ods",
              type: "OdsDatasource", sheet: 1, sheetName: "Named", headers: true, rows: 2,
              first: ["Code", "Product"], second: ["101", "Hose"] }
        ]
    }

    function test_sheet_preview(data) {
        var headerPage = openSheetFile(data.file)
        var combo = part("sheetComboBox", headerPage)
        var list = part("csvPreview", headerPage)
        compare(combo.visible, data.sheet >= 0)
        compare(part("delimiterComboBox", headerPage).visible, false)
        tryVerify(function() { return laidOut(list) && list.visible })
        if (data.sheet > 0) {
            // The first sheet's switch position first, then the chosen sheet's.
            compare(part("checkCheck", headerPage).active, !data.headers)
            pickComboEntry(combo, data.sheet)
        }
        if (data.sheet >= 0)
            compare(combo.currentText, data.sheetName)
        compare(part("checkCheck", headerPage).active, data.headers)
        tryCompare(list, "count", data.rows)
        compare(previewRow(headerPage, 0), data.first)
        compare(previewRow(headerPage, 1), data.second)
        compare(part("csvPreviewEmpty", headerPage).visible, false)
        // The whole preview lies above the page's buttons.
        var bottom = list.mapToItem(null, 0, list.height).y
        var buttons = acceptButton().mapToItem(null, 0, 0).y
        verify(bottom <= buttons, "the preview ends at " + bottom + ", the buttons begin at " + buttons)

        var before = sourceNames()
        press("buttonAccept")
        tryVerify(function() { return newSources(before).length === 1 })
        var added = newSources(before)[0]
        compare(added.type, data.type)
        compare(added.properties, [fixture.path(data.file), data.headers ? "true" : "false",
                                   data.sheetName])
        if (data.headers)
            compare(added.fields, data.first)
    }

    // Choosing a sheet again follows that sheet's first row, whatever the switch was set to.
    function test_switch_follows_each_sheet() {
        var headerPage = openSheetFile("counts.xlsx")
        var combo = part("sheetComboBox", headerPage)
        var headers = part("checkCheck", headerPage)
        compare(headers.active, false)
        mouseClick(headers)
        verify(headers.active)
        pickComboEntry(combo, 1)
        verify(headers.active)
        compare(previewRow(headerPage, 0), ["Code", "Product"])
        pickComboEntry(combo, 0)
        compare(headers.active, false)
        compare(previewRow(headerPage, 0), ["1", "Valve", "10"])
        press("buttonCancel")
    }
}
