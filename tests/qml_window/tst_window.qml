// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The connector window's lists, filter, search and its ways out (OK, Reset, Cancel, close).
WindowTestCase {
    name: "Window"

    SignalSpy {
        id: completeSpy
        target: FieldmateController
        signalName: "fieldmateComplete"
    }

    function prepare() {
        completeSpy.clear()
    }

    function test_initialLists() {
        // The image folder has no entry; every other source has, in the controller's order.
        compare(comboEntries(), [allText, "Products", "Inventory", "Colours"])
        compare(child("dataSourcesComboBox").currentIndex, 0)

        var connected = rows("selFieldsListView")
        compare(connected.length, 1)
        compare(connected[0].source, "Products")
        compare(connected[0].field, "Name")
        compare(connected[0].itemId, 3)
        // The row's one swatch has the colour the picture shows on item 3.
        compare(connected[0].colors, [canvasRecord(3).selectionColor])
        verify(/^#[0-9A-Fa-f]{6}$/.test(connected[0].colors[0]))

        // "All Datasources" lists the image folder's field too.
        compare(fieldNames("fieldsListView"),
                ["Price", "Barcode", "Pictures", "Lot", "Quantity", "Colours"])
        verify(child("listSeparator").visible)
        compare(child("fieldsListView").y, child("listSeparator").y + 11)
    }

    function test_embeddedBackdrop() {
        verify(window.isEmbedded)
        var backdrop = null
        for (var i = 0; i < window.children.length; ++i) {
            if (window.children[i].z === -147)
                backdrop = window.children[i]
        }
        verify(backdrop)
        fuzzyCompare(backdrop.opacity, 0.3, 1e-9)
    }

    function test_filter_data() {
        return [
            { tag: "one source", filter: "Inventory", index: 2, connected: [],
              unconnected: ["Lot", "Quantity"] },
            { tag: "source with a connection", filter: "Products", index: 1,
              connected: ["Name"], unconnected: ["Price", "Barcode"] },
            { tag: "last source", filter: "Colours", index: 3, connected: [],
              unconnected: ["Colours"] },
            { tag: "all again", filter: "All Datasources", index: 0, connected: ["Name"],
              unconnected: ["Price", "Barcode", "Pictures", "Lot", "Quantity", "Colours"] }
        ]
    }

    function test_filter(data) {
        chooseFilter("Inventory")
        chooseFilter(data.filter)
        compare(window.comboSelectedText, data.filter)
        // The current entry is the filtered source's, although the image folder stands
        // before it in the controller's list without an entry.
        compare(child("dataSourcesComboBox").currentIndex, data.index)
        compare(fieldNames("selFieldsListView"), data.connected)
        compare(fieldNames("fieldsListView"), data.unconnected)
        compare(child("listSeparator").visible,
                data.connected.length > 0 && data.unconnected.length > 0)
    }

    function test_search_data() {
        return [
            { tag: "lower case", text: "nam", connected: ["Name"], unconnected: [] },
            { tag: "upper case", text: "NAM", connected: ["Name"], unconnected: [] },
            { tag: "inner text", text: "ame", connected: ["Name"], unconnected: [] },
            { tag: "several sources", text: "o", connected: [],
              unconnected: ["Barcode", "Lot", "Colours"] },
            { tag: "a source name is not searched", text: "inventory", connected: [],
              unconnected: [] },
            { tag: "empty text lists all", text: "", connected: ["Name"],
              unconnected: ["Price", "Barcode", "Pictures", "Lot", "Quantity", "Colours"] }
        ]
    }

    function test_search(data) {
        var field = child("dataSourceSearchField")
        field.textFieldValue = data.text
        // Typing alone filters nothing.
        compare(fieldNames("fieldsListView").length, 6)
        field.searchButtonClicked()
        compare(window.searchFieldText, data.text.toLowerCase())
        compare(fieldNames("selFieldsListView"), data.connected)
        compare(fieldNames("fieldsListView"), data.unconnected)
    }

    function test_searchWithinFilter() {
        chooseFilter("Products")
        search("A")
        compare(fieldNames("selFieldsListView"), ["Name"])
        compare(fieldNames("fieldsListView"), ["Barcode"])
        // The search stays when the filter changes.
        chooseFilter(allText)
        compare(fieldNames("fieldsListView"), ["Barcode", "Quantity"])
    }

    function test_fieldRemoveIcon() {
        var row = fieldRow("selFieldsListView", "Name")
        var removeIcon = findChild(row, "fieldRemoveIcon")
        verify(removeIcon.visible)
        mouseClick(removeIcon)
        compare(canvasRecord(3).dataSourceName, "")
        compare(rows("selFieldsListView").length, 0)
        compare(fieldNames("fieldsListView"),
                ["Name", "Price", "Barcode", "Pictures", "Lot", "Quantity", "Colours"])
        verify(!child("listSeparator").visible)
        // Unconnected rows offer no remove icon.
        verify(!findChild(fieldRow("fieldsListView", "Name"), "fieldRemoveIcon").visible)
    }

    // With every item connected, no two cards cover each other (each stays inside its item),
    // neither on the tests' label nor where items are stacked on the label itself nor where
    // the items are zoomed out too small for a card's text, and a card's text stays inside its
    // card, cut at the end (the whole connection is its tooltip).
    function test_cardsDoNotOverlap_data() {
        return [
            { tag: "neighbours", label: "", zoom: 1 },
            { tag: "stacked", label: "stacked", zoom: 1 },
            { tag: "tiny items", label: "", zoom: 0.08 },
            // The window draws these at once: the outlines of items far larger than the
            // picture cost what it shows, and a chip shows no more of a name than fits.
            { tag: "an item 1e15 wide and a stamp 1e300 in size", label: "huge-items", zoom: 1 },
            { tag: "names of a million characters", label: "long-names", zoom: 1 }
        ]
    }

    function test_cardsDoNotOverlap(data) {
        if (data.label !== "") {
            verify(windowFixture.reset(data.label), windowFixture.error())
            window = createTemporaryObject(windowComponent, host())
            verify(window, "the window could not be created")
            tryVerify(function() {
                return child("fieldsListView").count + child("selFieldsListView").count > 0
            })
            waitForRendering(window)
        }
        var items = FieldmateController.qmlCanvasInfo
        var free = rows("fieldsListView")
        var f = 0
        for (var i = 0; i < items.length && f < free.length; ++i) {
            if (items[i].dataSourceName === "")
                FieldmateController.newPairCreated(free[f].dataSourceId, items[i].itemId,
                                                   free[f++].field)
        }
        if (data.zoom !== 1)
            FieldmateController.updateZoomedItems(data.zoom)
        items = FieldmateController.qmlCanvasInfo
        var cards = []
        for (var k = 0; k < items.length; ++k) {
            var target = dropTarget(items[k].itemId)
            verify(!target.isFree && target.chipRect.width > 0,
                   "item " + items[k].itemId + " shows no card")
            // Bounding boxes in the window, so rotated items count as drawn.
            var box = boxOf(target, target.chipRect)
            var itemBox = target.mapToItem(window, 0, 0, target.width, target.height)
            verify(box.x >= itemBox.x - 0.5 && box.y >= itemBox.y - 0.5
                   && box.x + box.width <= itemBox.x + itemBox.width + 0.5
                   && box.y + box.height <= itemBox.y + itemBox.height + 0.5,
                   "the card of item " + items[k].itemId + " leaves its item")
            if (target.chipTextShown) {
                var textBox = boxOf(target, target.chipTextRect)
                verify(textBox.x >= box.x - 0.5 && textBox.x + textBox.width <= box.x + box.width + 0.5,
                       "the text of item " + items[k].itemId + " runs out of its card")
            }
            cards.push({ id: items[k].itemId, x: box.x, y: box.y, w: box.width, h: box.height,
                         item: itemBox, target: target })
        }
        verify(cards.length >= (data.label === "" || data.label === "stacked" ? 4 : 1))
        for (var a = 0; a < cards.length; ++a) {
            for (var b = a + 1; b < cards.length; ++b) {
                var p = cards[a], q = cards[b]
                verify(p.x + p.w <= q.x + 0.5 || q.x + q.w <= p.x + 0.5
                       || p.y + p.h <= q.y + 0.5 || q.y + q.h <= p.y + 0.5,
                       "the cards of items " + p.id + " and " + q.id + " overlap")
            }
        }
        // The full text; where it does not fit, the field's name alone, cut in its middle if
        // need be (the field tells one source's connections apart); a name of more than 160
        // characters keeps its first 80 and its last 79.
        function shortened(name) {
            return name.length <= 160 ? name
                                      : name.slice(0, 80) + "\u2026" + name.slice(name.length - 79)
        }
        var chip = cards[0].target
        compare(chip.chipText, shortened(canvasRecord(cards[0].id).dataSourceName) + ": "
                               + shortened(canvasRecord(cards[0].id).dataSourceField))
        if (chip.chipTextTruncated && chip.chipTextShown) {
            var field = shortened(canvasRecord(cards[0].id).dataSourceField)
            var shown = chip.shownChipText
            var cut = shown.indexOf("\u2026")
            if (shown !== field) {
                verify(cut > 0, "'" + shown + "' is neither the field nor a cut of it")
                compare(field.indexOf(shown.slice(0, cut)), 0)
                compare(field.slice(field.length - (shown.length - cut - 1)), shown.slice(cut + 1))
            }
        }
    }

    // A chip too narrow for "Source: Field" keeps the field's name, the part that tells the
    // connections of one source apart: whole where it fits, else cut in its middle.
    function test_narrowChipKeepsTheField_data() {
        return [
            { tag: "the field fits", field: "Price", zoom: 0.5 },
            { tag: "the field cut in its middle", field: "Barcode", zoom: 0.4 }
        ]
    }

    function test_narrowChipKeepsTheField(data) {
        FieldmateController.newPairCreated(0, 5, data.field)
        FieldmateController.updateZoomedItems(data.zoom)
        var chip = dropTarget(5)
        tryVerify(function() { return !chip.isFree })
        chip = dropTarget(5)
        verify(chip.chipTextTruncated, "'" + chip.shownChipText + "' in " + chip.width + " px")
        verify(chip.chipTextShown, "no text in a chip " + chip.width + " px wide")
        var shown = chip.shownChipText
        if (shown !== data.field) {
            var cut = shown.indexOf("\u2026")
            verify(cut > 0, "'" + shown + "' is neither the field nor a cut of it")
            compare(data.field.indexOf(shown.slice(0, cut)), 0)
            verify(data.field.slice(data.field.length - (shown.length - cut - 1))
                   === shown.slice(cut + 1), shown)
        }
    }

    // The launcher's window opened where the connector fits shows no scroll bar and has
    // nothing left to animate once drawn. A bar shown for the moment the window was being made
    // faded out afterwards, redrawing the window for about 0.65 s after it was ready.
    function test_openedWindowHasNoFadingBar() {
        verify(windowFixture.reset("no-save"), windowFixture.error())
        var component = Qt.createComponent(Qt.resolvedUrl("../../launcher/main.qml"))
        compare(component.status, Component.Ready, component.errorString())
        var appWindow = createTemporaryObject(component, null,
                                              { screenRoom: Qt.size(1920, 1080) })
        verify(appWindow)
        waitForRendering(appWindow.contentItem)
        var names = ["connectorHorizontalBar", "connectorVerticalBar"]
        for (var i = 0; i < names.length; ++i) {
            var bar = findChild(appWindow.contentItem, names[i])
            verify(bar, "no " + names[i])
            verify(!bar.visible, names[i] + " is shown in a window of " + appWindow.width
                   + " x " + appWindow.height)
            var fades = bar.contentItem.transitions
            verify(fades.length > 0, names[i] + " has no fade to look at")
            for (var j = 0; j < fades.length; ++j)
                verify(!fades[j].running, names[i] + " is fading out in a window just opened")
        }
    }

    // The launcher's window on a screen with room for it: the connector's size is its
    // minimum, its title names the label file, and a larger window gives the field list and the picture the room, with the
    // drop targets scaled along and the working copy kept.
    function test_windowGrows() {
        verify(windowFixture.reset("no-save"), windowFixture.error())
        var component = Qt.createComponent(Qt.resolvedUrl("../../launcher/main.qml"))
        compare(component.status, Component.Ready, component.errorString())
        var appWindow = createTemporaryObject(component, null,
                                              { screenRoom: Qt.size(1920, 1080) })
        verify(appWindow)
        compare(appWindow.minimumWidth, 1024)
        compare(appWindow.minimumHeight, 550)
        verify(appWindow.height >= 550, "the window is " + appWindow.height + " high")
        var labelName = windowFixture.labelPath().replace(/^.*\//, "")
        compare(appWindow.title, labelName + " \u2014 Fieldmate")
        var connector = findChild(appWindow, "connector")
        var flickr = findChild(connector, "flickr")
        var picture = findChild(connector, "paintedCanvasImage")
        var cancel = findChild(connector, "mainCancelButton")
        var close = findChild(connector, "headerCloseButton")
        tryVerify(function() { return picture.width > 0 })
        compare(flickr.height, 386)
        // A pending connection survives the refit.
        var free = rows("fieldsListView")[0]
        var freeItem = -1
        var items = FieldmateController.qmlCanvasInfo
        for (var i = 0; i < items.length; ++i) {
            if (items[i].dataSourceName === "") {
                freeItem = items[i].itemId
                break
            }
        }
        verify(freeItem >= 0)
        FieldmateController.newPairCreated(free.dataSourceId, freeItem, free.field)
        var smallPicture = picture.width
        var smallTarget = canvasRecord(freeItem).width

        appWindow.width = 1400
        appWindow.height = 900
        tryVerify(function() { return picture.width > smallPicture * 1.2 }, 2000,
                  "the picture stays " + picture.width + " wide")
        compare(flickr.height, 386 + 900 - 550)
        var ratio = picture.width / smallPicture
        tryVerify(function() { return Math.abs(canvasRecord(freeItem).width - smallTarget * ratio) < 1 })
        compare(canvasRecord(freeItem).dataSourceName, free.source)
        // Everything lies inside the window.
        for (var k = 0; k < 2; ++k) {
            var control = [cancel, close][k]
            var corner = control.mapToItem(appWindow.contentItem, control.width, control.height)
            verify(corner.x <= appWindow.width && corner.y <= appWindow.height,
                   control.objectName + " ends at " + corner.x + ", " + corner.y)
        }
        // Back at the least size the picture fits as it did.
        appWindow.width = 1024
        appWindow.height = 550
        tryVerify(function() { return Math.abs(picture.width - smallPicture) < 1 })
        tryVerify(function() { return Math.abs(canvasRecord(freeItem).width - smallTarget) < 1 })
    }

    // A long field list makes row delegates only for the rows the field area shows, and
    // makes the others as it scrolls to them.
    function test_longListMakesVisibleRowsOnly() {
        var names = []
        for (var c = 0; c < 600; ++c)
            names.push("Column" + c)
        var path = windowFixture.writeLabelFolderFile("wide.csv", names.join(",") + "\n"
                                                      + names.join(",") + "\n")
        verify(path !== "", windowFixture.error())
        FieldmateController.addNewDataSource("CsvDatasource", [path, "true"])
        var list = child("fieldsListView")
        tryVerify(function() { return list.count > 600 })
        var flickr = child("flickr")
        function madeRows() {
            var made = 0
            var rows = list.contentItem.children
            for (var i = 0; i < rows.length; ++i)
                made += rows[i].visible && rows[i].height > 0 ? 1 : 0
            return made
        }
        list.forceLayout()
        verify(madeRows() > 0)
        verify(madeRows() < 30, madeRows() + " row delegates for a field area of "
                                + flickr.height + " pixels")
        // At the bottom the last row is there to be dragged, the first one is not.
        flickr.contentY = flickr.contentHeight - flickr.height
        tryVerify(function() { return list.itemAtIndex(list.count - 1) !== null })
        verify(list.itemAtIndex(0) === null || !list.itemAtIndex(0).visible)
        verify(madeRows() < 30)
        compare(fieldRow("fieldsListView", "Column599").visible, true)
        // The search still filters the whole list.
        search("column59")
        compare(fieldNames("fieldsListView"), ["Column59", "Column590", "Column591", "Column592",
                                               "Column593", "Column594", "Column595", "Column596",
                                               "Column597", "Column598", "Column599"])
    }

    function test_scrollKeptAcrossRebuilds() {
        // Three more sources make the field lists longer than their area.
        for (var n = 0; n < 3; ++n)
            FieldmateController.addNewDataSource("SequenceDatasource", ["1", "9", "1", "0", "", ""])
        var flickr = child("flickr")
        verify(flickr.contentHeight > flickr.height + 40, "the field lists must be scrollable")
        flickr.contentY = 40
        // A connection made from further down the list rebuilds both lists.
        var free = rows("fieldsListView")[0]
        var items = FieldmateController.qmlCanvasInfo
        var freeItem = -1
        for (var i = 0; i < items.length; ++i) {
            if (items[i].dataSourceName === "") {
                freeItem = items[i].itemId
                break
            }
        }
        verify(freeItem >= 0, "the label needs a free item")
        FieldmateController.newPairCreated(free.dataSourceId, freeItem, free.field)
        compare(canvasRecord(freeItem).dataSourceName, free.source)
        compare(flickr.contentY, 40)
        // Another filter shows other fields: the area starts at the top again.
        chooseFilter("Products")
        compare(flickr.contentY, 0)
    }

    function test_reset_data() {
        return [
            { tag: "nothing changed, filter and search set", change: false },
            { tag: "a connection removed", change: true }
        ]
    }

    function test_reset(data) {
        if (data.change)
            mouseClick(findChild(fieldRow("selFieldsListView", "Name"), "fieldRemoveIcon"))
        chooseFilter("Inventory")
        search("lot")
        compare(fieldNames("fieldsListView"), ["Lot"])

        mouseClick(child("mainResetButton"))
        verify(window.visible)
        compare(window.comboSelectedText, allText)
        compare(window.searchFieldText, "")
        compare(child("dataSourceSearchField").textFieldValue, "")
        compare(child("dataSourcesComboBox").currentIndex, 0)
        // Either way the whole, original view is back.
        compare(fieldNames("selFieldsListView"), ["Name"])
        compare(fieldNames("fieldsListView"),
                ["Price", "Barcode", "Pictures", "Lot", "Quantity", "Colours"])
        compare(canvasRecord(3).dataSourceName, "Products")
        compare(completeSpy.count, 0)
    }

    function test_close_data() {
        return [
            { tag: "OK after a change", button: "mainOkButton", change: true, accepted: true,
              link: [-1, ""] },
            { tag: "OK without a change", button: "mainOkButton", change: false,
              accepted: false, link: [0, "Name"] },
            { tag: "Cancel after a change", button: "mainCancelButton", change: true,
              accepted: false, link: [0, "Name"] },
            { tag: "header close after a change", button: "headerCloseButton", change: true,
              accepted: false, link: [0, "Name"] }
        ]
    }

    function test_close(data) {
        if (data.change)
            mouseClick(findChild(fieldRow("selFieldsListView", "Name"), "fieldRemoveIcon"))
        chooseFilter("Products")
        search("na")

        var button = child(data.button)
        if (data.button === "headerCloseButton")
            button.closeButtonClicked()
        else
            mouseClick(button)

        verify(!window.visible)
        compare(completeSpy.count, 1)
        compare(completeSpy.signalArguments[0][0], data.accepted)
        // Only OK writes the connection to the label's item.
        compare(windowFixture.itemLink(3), data.link)
        compare(window.comboSelectedText, allText)
        compare(window.searchFieldText, "")
        compare(child("dataSourceSearchField").textFieldValue, "")
    }

    function test_showAgain() {
        mouseClick(child("mainCancelButton"))
        verify(!window.visible)
        windowFixture.showAgain()
        verify(window.visible)
        tryCompare(child("selFieldsListView"), "count", 1)
        compare(fieldNames("fieldsListView").length, 6)
    }

    function test_popupsGrayOut() {
        var grayOut = child("grayOutRectangle")
        verify(!grayOut.visible)
        verify(child("flickr").interactive)
        comboIcon("rename", "Products")
        verify(window.havePopup)
        verify(grayOut.visible)
        verify(!child("flickr").interactive)
        child("renameDataSourceDialog").visible = false
        verify(!grayOut.visible)
    }

    function test_editFileBasedSource_data() {
        return [
            { tag: "csv", name: "Products", filter: "Spreadsheets (*.csv)" },
            { tag: "sqlite", name: "Inventory", filter: "Databases (*.db)" }
        ]
    }

    function test_editFileBasedSource(data) {
        // The tests run as on the embedded device: the window's own file dialog opens.
        verify(window.isEmbedded)
        comboIcon("modify", data.name)
        var dialog = child("editFileName")
        verify(dialog.visible)
        compare(dialog.dialogTitle, "Edit the Path of the Data Source " + data.name)
        compare(dialog.applicationFileFilters, data.filter)
        compare(dialog.initialPath, FieldmateController.getDataSourceDirectory(data.name))
        compare(window.dataSourceEditingName, data.name)
        dialog.cancel()
        compare(window.dataSourceEditingName, "")
    }

    // Without a better folder the file dialogs open where the label file is; a host's label
    // that the controller knows no file of leaves them to the last folder used or home.
    function test_fileDialogsStartInTheLabelFolder_data() {
        return [
            { tag: "host's label", session: "", labelFile: false },
            { tag: "label file", session: "no-save", labelFile: true }
        ]
    }

    function test_fileDialogsStartInTheLabelFolder(data) {
        if (data.session !== "") {
            verify(windowFixture.reset(data.session), windowFixture.error())
            window = createTemporaryObject(windowComponent, host())
            verify(window, "the window could not be created")
        }
        var folder = data.labelFile ? windowFixture.labelPath().replace(/\/[^\/]*$/, "") : ""
        compare(FieldmateController.folders.label, folder)
        compare(child("editFileName").defaultFolder, folder)
    }

    function test_editedFileDoesNotFit() {
        comboIcon("modify", "Products")
        var dialog = child("editFileName")
        // A file of another shape: the controller refuses it and the window says so.
        dialog.fileSelected(windowFixture.labelFolder() + "/stock.db")
        verify(child("fileEditErrorMessageDialog").visible)
        compare(child("fileEditErrorMessageDialog").dialogTitleText, "Data Source Edit Failed")
    }

    function test_editGeneratedSourceOpensWizard() {
        comboIcon("modify", "Colours")
        var wizard = child("createDataSourceDialog")
        verify(wizard.visible)
        verify(wizard.editing)
        compare(wizard.editingDataSourceName, "Colours")
        verify(!child("editFileName").visible)
    }

    function test_addButtonOpensWizard() {
        mouseClick(child("addButton"))
        var wizard = child("createDataSourceDialog")
        verify(wizard.visible)
        verify(!wizard.editing)
    }

    // The part of `item` that lies over `under`, as a rectangle in the window's coordinates.
    function overlap(item, under) {
        var a = item.mapToItem(window, 0, 0)
        var b = under.mapToItem(window, 0, 0)
        var left = Math.max(a.x, b.x)
        var top = Math.max(a.y, b.y)
        var right = Math.min(a.x + item.width, b.x + under.width)
        var bottom = Math.min(a.y + item.height, b.y + under.height)
        return Qt.rect(left, top, right - left, bottom - top)
    }

    function test_secondQuickClickStaysInTheDialog() {
        // The wizard's Cancel lies partly over the window's Reset: the first of two quick
        // clicks closes the wizard, the second must not reach Reset and undo the session.
        mouseClick(findChild(fieldRow("selFieldsListView", "Name"), "fieldRemoveIcon"))
        compare(rows("selFieldsListView").length, 0)
        mouseClick(child("addButton"))
        var wizard = child("createDataSourceDialog")
        verify(wizard.visible)
        var both = overlap(findChild(wizard, "buttonCancel"), child("mainResetButton"))
        verify(both.width > 4 && both.height > 4, "the wizard's Cancel does not cover Reset")
        var x = both.x + both.width / 2
        var y = both.y + both.height / 2

        // Two quick clicks, as a hand makes them; the second lands where the wizard was.
        mouseClick(window, x, y)
        mouseClick(window, x, y)
        verify(!wizard.visible)
        verify(window.visible)
        compare(rows("selFieldsListView").length, 0)
        // Once the double-click interval has passed, the window's buttons answer again.
        tryVerify(function() { return !child("clickShield").enabled })
        mouseClick(window, x, y)
        compare(fieldNames("selFieldsListView"), ["Name"])
        compare(completeSpy.count, 0)
    }

    function test_iconsWithoutIconClickDoNothing() {
        var combo = child("dataSourcesComboBox")
        combo.comboText = "Products"
        combo.comboIconClicked = false
        combo.renameItem()
        combo.deleteItem()
        verify(!window.havePopup)
    }
}
