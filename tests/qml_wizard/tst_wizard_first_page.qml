// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The first page, the routing of Next, the lists sent on Done, Previous, Cancel, refused files
// and the one-call guarantee, observed in the controller's working copy.
WizardTestCase {
    id: testCase

    name: "WizardFirstPage"

    function firstPage() {
        return page("chooseDataSourceOption")
    }

    // choice: "top:n", "middle:n", "file:name" or "escape" (Choose File, then Escape in the
    // file browser).
    function makeChoice(choice) {
        var parts = choice.split(":")
        if (parts[0] === "escape") {
            mouseClick(part("chooseFileButton", firstPage()))
            var fileDialog = part("fileDialog", firstPage())
            tryCompare(fileDialog, "visible", true)
            keyClick(Qt.Key_Escape)
            tryCompare(fileDialog, "visible", false)
        } else if (parts[0] === "file")
            chooseFile(parts[1])
        else
            pickComboEntry(part(parts[0] + "ComboBox", firstPage()), parseInt(parts[1], 10))
    }

    function test_opening_state() {
        openAddWithButton()
        var first = firstPage()
        verify(first.visible)
        compare(part("dialogTitleText").text, "Choose Data Source Option")
        compare(part("topComboBox", first).currentIndex, 0)
        compare(part("middleComboBox", first).currentIndex, 0)
        compare(part("topComboBox", first).currentText, "-- Choose Option --")
        compare(part("middleComboBox", first).currentText, "-- Choose Option --")
        compare(part("fileNameText", first).text, "")
        compare(acceptButton().enabled, false)
        compare(acceptButton().text, "Next >")
        compare(part("buttonPrevious").visible, false)
        compare(part("rectPageButtons").width, 355)
        compare(dialog.height, 535)
        // The file types of the registry, in its order, under the fixed words.
        compare(part("fileDialog", first).applicationFileFilters,
                "All Files (*.db, *.csv, *.xlsx, *.ods) + Databases (*.db) + "
                + "Spreadsheets (*.csv, *.xlsx, *.ods)")
    }

    function test_opening_resets_earlier_choices() {
        openAdd()
        makeChoice("file:products.csv")
        makeChoice("middle:2")
        press("buttonCancel")
        openAddWithButton()
        var first = firstPage()
        verify(first.visible)
        compare(dialog.wizardPage, first)
        compare(part("topComboBox", first).currentIndex, 0)
        compare(part("middleComboBox", first).currentIndex, 0)
        compare(part("fileNameText", first).text, "")
        compare(acceptButton().enabled, false)
        compare(acceptButton().text, "Next >")
    }

    function test_choices_data() {
        return [
            { tag: "Chemicals then Sequence", choices: ["middle:2", "top:1"], top: 1, middle: 0,
              type: "1", enabled: true, text: "Next >", file: "" },
            { tag: "Sequence then Chemicals", choices: ["top:1", "middle:2"], top: 0, middle: 2,
              type: "2", enabled: true, text: "Add", file: "" },
            { tag: "Sequence then back to the first entry", choices: ["top:1", "top:0"], top: 0,
              middle: 0, type: "", enabled: false, text: "Next >", file: "" },
            { tag: "ArcFlash then back to the first entry", choices: ["middle:1", "middle:0"],
              top: 0, middle: 0, type: "", enabled: false, text: "Next >", file: "" },
            { tag: "CSV file", choices: ["file:products.csv"], top: 0, middle: 0,
              type: "CsvDatasource", enabled: true, text: "Next >",
              file: "File Name:  products.csv" },
            { tag: "CSV file then DSN", choices: ["file:products.csv", "top:5"], top: 5, middle: 0,
              type: "5", enabled: true, text: "Next >", file: "" },
            { tag: "NFPA then a one-table database", choices: ["middle:3", "file:onetable.db"],
              top: 0, middle: 0, type: "SqliteDatasource", enabled: true, text: "Add",
              file: "File Name:  onetable.db" },
            { tag: "standard database file", choices: ["file:arcflash.db"], top: 0, middle: 0,
              type: "ArcFlashDatasource", enabled: true, text: "Add",
              file: "File Name:  arcflash.db" },
            { tag: "Text List then a multi-table database", choices: ["top:2", "file:multi.db"],
              top: 0, middle: 0, type: "SqliteDatasource", enabled: true, text: "Next >",
              file: "File Name:  multi.db" },
            // The file browser closed without a file: the button follows what is chosen.
            { tag: "Chemicals, then the file browser closed", choices: ["middle:2", "escape"],
              top: 0, middle: 0, type: "", enabled: false, text: "Next >", file: "" },
            { tag: "Sequence, then the file browser closed", choices: ["top:1", "escape"],
              top: 0, middle: 0, type: "", enabled: false, text: "Next >", file: "" },
            { tag: "CSV file, then the file browser closed",
              choices: ["file:products.csv", "escape"], top: 0, middle: 0,
              type: "CsvDatasource", enabled: true, text: "Next >",
              file: "File Name:  products.csv" },
            { tag: "CSV file, Sequence, then the file browser closed",
              choices: ["file:products.csv", "top:1", "escape"], top: 0, middle: 0, type: "",
              enabled: false, text: "Next >", file: "" }
        ]
    }

    function test_choices(data) {
        openAdd()
        for (var i = 0; i < data.choices.length; ++i)
            makeChoice(data.choices[i])
        var first = firstPage()
        compare(part("topComboBox", first).currentIndex, data.top)
        compare(part("middleComboBox", first).currentIndex, data.middle)
        compare(first.dataSourceType, data.type)
        compare(acceptButton().enabled, data.enabled)
        compare(acceptButton().text, data.text)
        compare(part("fileNameText", first).text, data.file)
        // The first page stays the one shown until Next.
        verify(first.visible)
        compare(part("dialogTitleText").text, "Choose Data Source Option")
        // Nothing chosen: even a Next that got through leads to no page.
        if (!data.enabled) {
            dialog.acceptPressed()
            verify(first.visible)
            compare(dialog.wizardPage, first)
        }
    }

    function test_choose_file_resets_the_combos() {
        openAdd()
        makeChoice("middle:2")
        var first = firstPage()
        mouseClick(part("chooseFileButton", first))
        var fileDialog = part("fileDialog", first)
        tryCompare(fileDialog, "visible", true)
        compare(part("topComboBox", first).currentIndex, 0)
        compare(part("middleComboBox", first).currentIndex, 0)
        compare(acceptButton().text, "Next >")
        fileDialog.visible = false
    }

    function test_next_routing_data() {
        return [
            { tag: "Sequence", choice: "top:1", page: "createSequenceDataSource",
              title: "Create a Sequence Data Source", height: 535 },
            { tag: "Text List", choice: "top:2", page: "createTextListDataSource",
              title: "Create a Text List Data Source", height: 535 },
            { tag: "Date & Time", choice: "top:3", page: "createDateTimeDataSource",
              title: "Create a Date & Time Data Source", height: 535 },
            { tag: "Function", choice: "top:4", page: "createFunctionDataSource",
              title: "Create A Function Data Source", height: 535 },
            { tag: "DSN", choice: "top:5", page: "createDsnDataSource",
              title: "Create a Data Source Name Connection", height: 535 },
            { tag: "multi-table database", choice: "file:multi.db", page: "chooseTables",
              title: "Select the Table From the Database", height: 535 },
            { tag: "CSV", choice: "file:products.csv", page: "chooseColumnHeaders",
              title: "Spreadsheet Options", height: 535 },
            { tag: "one-sheet workbook", choice: "file:single.xlsx", page: "chooseColumnHeaders",
              title: "Spreadsheet Options", height: 490 },
            { tag: "three-sheet workbook", choice: "file:three.xlsx", page: "chooseColumnHeaders",
              title: "Spreadsheet Options", height: 540 }
        ]
    }

    function test_next_routing(data) {
        openAdd()
        makeChoice(data.choice)
        // The later page is not shown before Next.
        verify(!page(data.page).visible)
        press("buttonAccept")
        var next = page(data.page)
        verify(next.visible)
        verify(!firstPage().visible)
        compare(dialog.wizardPage, next)
        compare(part("dialogTitleText").text, data.title)
        verify(part("buttonPrevious").visible)
        compare(part("buttonPrevious").text, "< Previous")
        compare(part("rectPageButtons").width, 550)
        compare(acceptButton().text, "Done")
        compare(dialog.height, data.height)
        // The path fields show the chosen file and take no typing.
        var pathField = findChild(next, "filePathField")
        if (pathField) {
            compare(pathField.text, firstPage().fileNameSelected)
            verify(pathField.readOnly)
        }
    }

    function test_spreadsheet_page_content_data() {
        return [
            { tag: "CSV", file: "products.csv", sheetShown: false, sheet: "", headers: true },
            // Pre-set for workbooks whose first row looks like names.
            { tag: "one sheet", file: "single.xlsx", sheetShown: false, sheet: "", headers: true },
            { tag: "three sheets", file: "three.xlsx", sheetShown: true, sheet: "Alpha", headers: true },
            // Pre-set for a spreadsheet document whose first row looks like names.
            { tag: "spreadsheet document", file: "products.ods", sheetShown: true,
              sheet: "Products", headers: true }
        ]
    }

    function test_spreadsheet_page_content(data) {
        openAdd()
        makeChoice("file:" + data.file)
        press("buttonAccept")
        var sheetPage = page("chooseColumnHeaders")
        var combo = part("sheetComboBox", sheetPage)
        compare(combo.visible, data.sheetShown)
        if (data.sheetShown)
            compare(combo.currentText, data.sheet)
        compare(part("checkCheck", sheetPage).active, data.headers)
        compare(part("delimiterComboBox", sheetPage).visible, data.file === "products.csv")
        compare(part("filePathField", sheetPage).text, fixture.path(data.file))
        verify(part("filePathField", sheetPage).readOnly)
    }

    // A click gives the table list the keys; moving with them keeps the columns in step.
    function test_table_page_keyboard() {
        openAdd()
        makeChoice("file:multi.db")
        press("buttonAccept")
        var tablesPage = page("chooseTables")
        var tables = part("tablesListView", tablesPage)
        compare(tablesPage.columnList, ["id", "name"])
        mouseClick(tables.itemAtIndex(1))
        compare(tables.currentIndex, 1)
        compare(tablesPage.columnList, ["number", "customer", "total"])
        verify(tables.activeFocus)
        keyClick(Qt.Key_Up)
        compare(tables.currentIndex, 0)
        compare(tablesPage.columnList, ["id", "name"])
        compare(part("columnsListView", tablesPage).count, 2)
        compare(tablesPage.saveValues(), [fixture.path("multi.db"), "customers"])
        press("buttonCancel")
    }

    // action on the later page: "", "table:<name>", "headers", "sheet:<index>".
    function test_properties_sent_data() {
        var standard = "/usr/share/data/Corvanta/databases/"
        return [
            { tag: "ArcFlash", choice: "middle:1", action: "", type: "ArcFlashDatasource",
              properties: [standard + "Arc_Flash/afl.db"] },
            { tag: "Chemicals", choice: "middle:2", action: "", type: "GhsDatasource",
              properties: [standard + "GHS/chemicals"] },
            { tag: "NFPA / RTK", choice: "middle:3", action: "", type: "NfpaDatasource",
              properties: [standard + "NFPA/nfpa.db"] },
            { tag: "standard database file", choice: "file:arcflash.db", action: "",
              type: "ArcFlashDatasource", properties: ["@arcflash.db"] },
            { tag: "one-table database", choice: "file:onetable.db", action: "",
              type: "SqliteDatasource", properties: ["@onetable.db", "stock"],
              fields: ["sku", "qty"] },
            { tag: "table page, second table", choice: "file:multi.db", action: "table:orders",
              type: "SqliteDatasource", properties: ["@multi.db", "orders"],
              fields: ["number", "customer", "total"] },
            { tag: "table page, first table", choice: "file:multi.db", action: "",
              type: "SqliteDatasource", properties: ["@multi.db", "customers"],
              fields: ["id", "name"] },
            { tag: "CSV with headers (pre-set)", choice: "file:products.csv", action: "",
              type: "CsvDatasource", properties: ["@products.csv", "true", "comma", "UTF-8"],
              fields: ["Code", "Product", "Price"] },
            { tag: "CSV without headers", choice: "file:plain.csv", action: "",
              type: "CsvDatasource", properties: ["@plain.csv", "false", "comma", "UTF-8"] },
            { tag: "CSV with the header switch turned on", choice: "file:plain.csv", action: "headers",
              type: "CsvDatasource", properties: ["@plain.csv", "true", "comma", "UTF-8"],
              fields: ["1", "Valve", "10"] },
            { tag: "one-sheet workbook (headers pre-set)", choice: "file:single.xlsx", action: "",
              type: "XlsxDatasource", properties: ["@single.xlsx", "true", "Parts"],
              fields: ["Code", "Parts Name"] },
            { tag: "three sheets, first", choice: "file:three.xlsx", action: "",
              type: "XlsxDatasource", properties: ["@three.xlsx", "true", "Alpha"],
              fields: ["Code", "Alpha Name"] },
            { tag: "three sheets, third with the header switch turned off",
              choice: "file:three.xlsx", action: "sheet:2", type: "XlsxDatasource",
              properties: ["@three.xlsx", "false", "Gamma"], fields: ["Column 1", "Column 2"] },
            { tag: "spreadsheet document, first sheet", choice: "file:products.ods", action: "",
              type: "OdsDatasource", properties: ["@products.ods", "true", "Products"],
              fields: ["Code", "Name", "Price", "Added", "Share", "Total"] }
        ]
    }

    function test_properties_sent(data) {
        var before = sourceNames()
        openAdd()
        makeChoice(data.choice)
        if (acceptButton().text === "Next >") {
            press("buttonAccept")
            if (data.action.indexOf("table:") === 0) {
                var tableName = data.action.substring(6)
                var list = part("tablesListView", page("chooseTables"))
                var row = null
                for (var r = 0; r < list.count; ++r) {
                    var candidate = list.itemAtIndex(r)
                    if (candidate && candidate.displayString === tableName)
                        row = candidate
                }
                verify(row !== null, "no table " + tableName)
                mouseClick(row)
                tryVerify(function() {
                    return part("columnsListView", page("chooseTables")).count === data.fields.length
                })
            } else if (data.action.indexOf("sheet:") === 0) {
                var sheetPage = page("chooseColumnHeaders")
                pickComboEntry(part("sheetComboBox", sheetPage), parseInt(data.action.substring(6), 10))
                var switchBefore = part("checkCheck", sheetPage).active
                mouseClick(part("checkCheck", sheetPage))
                compare(part("checkCheck", sheetPage).active, !switchBefore)
            } else if (data.action === "headers") {
                var headerPage = page("chooseColumnHeaders")
                mouseClick(part("checkCheck", headerPage))
                verify(part("checkCheck", headerPage).active)
            }
        }
        press("buttonAccept")
        verify(!dialog.visible)
        tryVerify(function() { return newSources(before).length === 1 })
        var added = newSources(before)[0]
        compare(added.type, data.type)
        var expected = data.properties.map(function(p) {
            return p.charAt(0) === "@" ? fixture.path(p.substring(1)) : p
        })
        compare(added.properties, expected)
        if (data.fields !== undefined)
            compare(added.fields, data.fields)
    }

    function test_previous_keeps_choices_data() {
        return [
            { tag: "Sequence", choice: "top:1", top: 1, file: "" },
            { tag: "DSN", choice: "top:5", top: 5, file: "" },
            { tag: "three-sheet workbook", choice: "file:three.xlsx", top: 0,
              file: "File Name:  three.xlsx" },
            { tag: "CSV", choice: "file:products.csv", top: 0, file: "File Name:  products.csv" },
            { tag: "tables", choice: "file:multi.db", top: 0, file: "File Name:  multi.db" }
        ]
    }

    function test_previous_keeps_choices(data) {
        openAdd()
        makeChoice(data.choice)
        var typeChosen = firstPage().dataSourceType
        press("buttonAccept")
        var later = dialog.wizardPage
        press("buttonPrevious")
        var first = firstPage()
        verify(first.visible)
        verify(!later.visible)
        compare(dialog.wizardPage, first)
        compare(dialog.height, 535)
        compare(part("topComboBox", first).currentIndex, data.top)
        compare(part("middleComboBox", first).currentIndex, 0)
        compare(part("fileNameText", first).text, data.file)
        compare(first.dataSourceType, typeChosen)
        compare(acceptButton().text, "Next >")
        verify(acceptButton().enabled)
        compare(part("buttonPrevious").visible, false)
        compare(part("rectPageButtons").width, 355)
        compare(part("dialogTitleText").text, "Choose Data Source Option")
    }

    function test_cancel_sends_nothing_data() {
        return [
            { tag: "first page after Chemicals", choice: "middle:2", next: false },
            { tag: "first page after a database file", choice: "file:onetable.db", next: false },
            { tag: "sequence page", choice: "top:1", next: true },
            { tag: "table page", choice: "file:multi.db", next: true },
            { tag: "spreadsheet page", choice: "file:three.xlsx", next: true }
        ]
    }

    function test_cancel_sends_nothing(data) {
        var before = fixture.workingSources()
        var labelCount = fixture.labelSourceCount()
        openAdd()
        makeChoice(data.choice)
        if (data.next)
            press("buttonAccept")
        press("buttonCancel")
        verify(!dialog.visible)
        wait(0)
        compare(fixture.workingSources(), before)
        compare(fixture.labelSourceCount(), labelCount)
    }

    function test_refused_file_data() {
        return [
            { tag: "broken workbook", file: "broken.xlsx", cause: "Not a workbook" },
            { tag: "text file tried as a database", file: "notes.txt", cause: "Not a database" },
            { tag: "empty CSV file", file: "empty.csv", cause: "Empty file" },
            { tag: "picture renamed .csv", file: "picture.csv", cause: "Not text" },
            { tag: "malformed CSV", file: "broken.csv", cause: "Not well-formed CSV near line 2" },
            // Placeholders in the name are the name's own.
            { tag: "name with %1 and %2", file: "empty 100%2 of %1.csv", cause: "Empty file" },
            { tag: "long name", file: "Customer_Shipping_Addresses_Exported_From_The_Old_System_2026.csv",
              cause: "Not text" }
        ]
    }

    function test_refused_file(data) {
        openAdd()
        makeChoice("file:products.csv")
        verify(acceptButton().enabled)
        makeChoice("file:" + data.file)
        var message = part("dbErrorMessageDialog")
        tryCompare(message, "visible", true)
        verify(part("dbGrayOutRectangle").visible)
        compare(message.dialogTitleText, "Data Source Selection Failed")
        compare(message.dialogDescriptionText, "Unable to open the selected file.\n" + data.cause)
        // The file it is about is named below, shown in the message whole (it wraps).
        compare(message.dialogSecondLineText, data.file)
        var named = findChild(message, "dialogSecondLine")
        verify(named !== null)
        compare(named.text, data.file)
        verify(named.visible)
        verify(named.width > 0 && named.contentWidth <= named.width + 0.5)
        compare(named.truncated, false)
        compare(message.confirmButtonVisible, false)
        compare(message.xButtonVisible, false)
        var first = firstPage()
        compare(first.dataSourceType, "")
        compare(first.fileNameSelected, "")
        compare(part("fileNameText", first).text, "")
        compare(acceptButton().enabled, false)
        mouseClick(part("cancelButton", message))
        tryCompare(message, "visible", false)
        compare(part("dbGrayOutRectangle").visible, false)
        verify(dialog.visible)
    }

    function test_double_press_makes_one_call_data() {
        return [
            { tag: "Add on Chemicals", choice: "middle:2", next: false },
            { tag: "Add on a one-table database", choice: "file:onetable.db", next: false },
            { tag: "Done on the sequence page", choice: "top:1", next: true },
            { tag: "Done on the spreadsheet page", choice: "file:products.csv", next: true }
        ]
    }

    // The first press hides the dialog before the controller is called, so the button can no
    // longer be reached by a second press; the controller's rebuild shows the dialog hidden.
    property var visibleDuringCall: []

    Connections {
        target: FieldmateController

        // The window's first build also rebuilds the list, before there is a dialog to watch.
        function onDataSourceInfoUpdated() {
            if (testCase.dialog)
                testCase.visibleDuringCall.push(testCase.dialog.visible)
        }
    }

    function test_double_press_makes_one_call(data) {
        var before = sourceNames()
        openAdd()
        makeChoice(data.choice)
        if (data.next)
            press("buttonAccept")
        var button = acceptButton()
        verify(reachable(button))
        visibleDuringCall = []
        mouseClick(button)
        verify(!dialog.visible)
        verify(!reachable(button))
        tryVerify(function() { return newSources(before).length >= 1 })
        compare(newSources(before).length, 1)
        compare(visibleDuringCall, [false])
        // The second press of the double click lands where the button was: on the window's
        // OK / Reset / Cancel row, which must not take it.
        mouseClick(button)
        verify(container.visible)
        compare(newSources(before).length, 1)
    }
}
