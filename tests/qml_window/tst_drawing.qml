// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Window 2.2
import QtTest 1.2

// Drawing faults: shadows under their faces, long titles elided, scroll bars shown whenever a
// list can scroll and hidden from the start while it cannot, the rename dialog's error in its
// cell, the delete icon against its box.
WindowTestCase {
    name: "Drawing"

    // The shadow of a face is its child drawn below it (negative z), never over it.
    function verifyShadowUnder(face) {
        var found = false
        for (var i = 0; i < face.children.length; ++i) {
            var part = face.children[i]
            if (String(part).indexOf("HxGeneralDropShadow") === 0) {
                found = true
                verify(part.z < 0, "the shadow of " + face + " is drawn over it")
            }
        }
        verify(found, "no shadow in " + face)
    }

    function test_shadowsUnderTheFaces() {
        verifyShadowUnder(window.floatingItem)
        verifyShadowUnder(child("renameDataSourceDialog"))
    }

    function test_longWizardTitleElides() {
        var wizard = child("createDataSourceDialog")
        wizard.initializeEdit("Colours", FieldmateController.getDataSourceType("Colours"))
        wizard.visible = true
        var title = findChild(wizard, "dialogTitleText")
        wizard.wizardPage.dialogTitle = "Edit the Text List Data Source: " + "A very long name ".repeat(8)
        verify(title.truncated, "the title is not elided")
        var right = title.mapToItem(wizard, title.width, 0).x
        verify(right <= wizard.width, "the title runs out of the dialog")
        keyClick(Qt.Key_Escape)
    }

    function test_renameErrorFitsItsCell_data() {
        return [
            { tag: "too short", text: "ab" },
            { tag: "duplicate", text: "Inventory" }
        ]
    }

    function test_renameErrorFitsItsCell(data) {
        comboIcon("rename", "Products")
        child("newNameTextBox").text = data.text
        var error = child("errorMessage")
        verify(error.text !== "")
        verify(error.contentHeight <= error.height + 0.5, "error text two lines high")
        verify(error.contentWidth <= error.width + 0.5, "error text wider than its cell")
        keyClick(Qt.Key_Escape)
    }

    function test_deleteIconHasABackdrop() {
        comboIcon("delete", "Products")
        var dialog = child("deleteMessageDialog")
        var backdrop = findChild(dialog, "dialogIconBackdrop")
        verify(backdrop.visible)
        verify(!Qt.colorEqual(backdrop.color, findChild(dialog, "dialogIcon").color))
        keyClick(Qt.Key_Escape)
    }

    // Long names that differ only at their end still look different: the field rows cut them
    // in the middle, and show the whole names while hovered or focused.
    function test_longNamesCutInTheMiddle_data() {
        var stem = "Customer_Shipping_Address_of_the_Sales_Order_Line_"
        return [
            { tag: "field names", file: "orders.csv", first: stem + "1", second: stem + "2",
              part: "rowFieldName" },
            { tag: "source names", file: "one.csv", second_file: "two.csv",
              names: [stem + "1", stem + "2"], first: "Field", second: "Field",
              part: "rowSourceName" }
        ]
    }

    function test_longNamesCutInTheMiddle(data) {
        var files = data.second_file ? [data.file, data.second_file] : [data.file]
        var header = data.second_file ? data.first : data.first + "," + data.second
        for (var f = 0; f < files.length; ++f) {
            var path = windowFixture.writeLabelFolderFile(files[f], header + "\nx,y\n")
            verify(path !== "", windowFixture.error())
            FieldmateController.addNewDataSource("CsvDatasource", [path, "true"])
            if (data.names) {
                FieldmateController.renameDataSource(
                            FieldmateController.dataSourceInfo[
                                FieldmateController.dataSourceInfo.length - 1].dataSourceName,
                            data.names[f])
            }
        }
        var rowsOf = []
        tryVerify(function() {
            rowsOf = rows("fieldsListView").filter(function(r) {
                return r.field === data.first || r.field === data.second
            })
            return rowsOf.length === 2
        })
        // Each row scrolled into view and given the keyboard, as Tab would.
        var texts = []
        var delegates = []
        for (var i = 0; i < 2; ++i) {
            verify(window.focusFieldRow(rowsOf[i].dataSourceId, rowsOf[i].field))
            var row = window.Window.activeFocusItem
            verify(row && row.rowFieldName === rowsOf[i].field)
            delegates.push(row)
            texts.push(findChild(row, data.part))
        }
        verify(texts[0].truncated && texts[1].truncated, "the names fit: nothing to show")
        waitForRendering(window)
        verify(itemPicture.grab(texts[0]))
        verify(!itemPicture.looksLike(texts[1]), "the two cut names look the same")
        // The whole names, shown while the row has the keyboard.
        tryVerify(function() { return delegates[1].ToolTip.visible })
        compare(delegates[1].ToolTip.text, rowsOf[1].source + "\n" + rowsOf[1].field)
    }

    // Many fields: the field area can scroll, and its bar shows without moving it.
    function test_scrollBarShowsWhenTheListCanScroll() {
        var flick = child("flickr")
        var bar = flick.ScrollBar.vertical
        verify(bar)
        var canScroll = flick.contentHeight > flick.height
        compare(bar.policy === ScrollBar.AlwaysOn, canScroll)
        FieldmateController.addNewDataSource(FieldmateController.sourceTypes.byKey.sequence.name,
                                             ["1", "999", "1", "0", "", ""])
        for (var i = 0; i < 3; ++i)
            FieldmateController.addNewDataSource(
                        FieldmateController.sourceTypes.byKey.sequence.name,
                        ["1", "999", "1", "0", "", ""])
        tryVerify(function() { return flick.contentHeight > flick.height })
        compare(bar.policy, ScrollBar.AlwaysOn)
        verify(bar.visible)
    }

    // A bar the picture does not need is hidden from the start: it never shows while the
    // window lays itself out and then fades out (a flash, and frames drawn for nothing).
    function test_unneededScrollBarsStayHidden() {
        var flick = child("flickImage")
        var bars = [flick.ScrollBar.vertical, flick.ScrollBar.horizontal]
        for (var i = 0; i < bars.length; ++i) {
            compare(bars[i].policy, ScrollBar.AsNeeded)
            compare(bars[i].contentItem.opacity, 0)
        }
    }
}
