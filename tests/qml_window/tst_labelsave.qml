// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// Saving from the stand-alone setting, through the real window: the header's note before OK,
// and what the window does when OK cannot write the label (it comes back with the changes and
// says why; a copy keeps the work).
WindowTestCase {
    id: labelSaveTest
    name: "LabelSave"

    // Each test opens the setting it needs.
    function init() {}

    function open(which) {
        verify(windowFixture.reset(which), windowFixture.error())
        window = createTemporaryObject(windowComponent, host())
        verify(window, "the window could not be created")
        tryVerify(function() { return child("selFieldsListView").count > 0 })
    }

    function test_headerSaysWhetherOkSaves_data() {
        return [
            { tag: "without --save", which: "no-save",
              note: "Changes are not saved: started without --save" },
            { tag: "with --save", which: "save", note: "" }
        ]
    }

    function test_headerSaysWhetherOkSaves(data) {
        open(data.which)
        var note = child("saveNotice")
        compare(note.text, data.note)
        compare(note.visible, data.note !== "")
    }

    function test_changedOnDiskKeepsTheWindowAndOffersACopy() {
        open("save")
        FieldmateController.newPairCreated(0, 4, "Price")
        verify(windowFixture.changeLabelOnDisk())
        var before = windowFixture.fileText(windowFixture.labelPath())
        mouseClick(child("mainOkButton"))

        var dialog = child("labelSaveDialog")
        tryCompare(dialog, "visible", true)
        // OK hid the window; the report brings it back, with the connection still made.
        verify(window.visible)
        compare(dialog.dialogTitleText, "Label Changed on Disk")
        verify(dialog.dialogDescriptionText.indexOf("changed by another program") >= 0,
               dialog.dialogDescriptionText)
        verify(window.havePopup)
        tryVerify(function() { return canvasRecord(4) && canvasRecord(4).dataSourceField === "Price" })
        compare(windowFixture.fileText(windowFixture.labelPath()), before)

        mouseClick(findChild(dialog, "confirmButton"))
        tryCompare(dialog, "dialogTitleText", "Changes Saved to a Copy")
        verify(dialog.visible)
        var copy = windowFixture.labelPath().replace(/\.json$/, "-changes.json")
        verify(dialog.dialogDescriptionText.indexOf(copy) >= 0, dialog.dialogDescriptionText)
        var written = JSON.parse(windowFixture.fileText(copy))
        var linked = written.items.filter(function(item) { return item.id === 4 })[0]
        compare(linked.datasourceField, "Price")
        compare(windowFixture.fileText(windowFixture.labelPath()), before)
    }

    function test_backReturnsToTheWindow() {
        open("save")
        FieldmateController.newPairCreated(0, 4, "Price")
        verify(windowFixture.changeLabelOnDisk())
        mouseClick(child("mainOkButton"))
        var dialog = child("labelSaveDialog")
        tryCompare(dialog, "visible", true)
        mouseClick(findChild(dialog, "cancelButton"))
        compare(dialog.visible, false)
        verify(window.visible)
        verify(FieldmateController.labelSave.unsavedChanges)
        compare(child("saveNotice").text,
                "Changes are not saved yet: the last save did not write the label")
    }
}
