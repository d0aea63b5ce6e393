// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2
import librariesqml.HxFieldmate 1.0

// The connector window with its wizard, and the steps a user takes in the wizard. Each test
// starts from the label as the fixture built it: init() undoes whatever the previous test
// added or edited, through the controller's own Reset.
TestCase {
    id: wizardTestCase

    property Item container: mainContainer
    property Item dialog: null

    // The pages, by the names they carry in the dialog.
    function page(name) {
        return findChild(dialog, name)
    }

    function part(name, within) {
        var found = findChild(within ? within : dialog, name)
        verify(found !== null, "no item " + name)
        return found
    }

    // First object below root for which accept(object) is true, depth first.
    function findWhere(root, accept) {
        if (!root)
            return null
        if (accept(root))
            return root
        var lists = [root.children, root.resources]
        for (var l = 0; l < lists.length; ++l) {
            var list = lists[l]
            if (!list)
                continue
            for (var i = 0; i < list.length; ++i) {
                var found = findWhere(list[i], accept)
                if (found)
                    return found
            }
        }
        return null
    }

    // The window's message box with this title.
    function messageBox(title) {
        return findWhere(container, function(o) {
            return o.dialogTitleText !== undefined && o.dialogTitleText === title
                    && o.cancelButtonText !== undefined
        })
    }

    // What the window's add button does.
    function openAdd() {
        dialog.initializeAdd()
        dialog.visible = true
        tryCompare(dialog, "visible", true)
    }

    // The window's own add button, pressed as a user would (once the window takes presses
    // again after the last dialog closed).
    function openAddWithButton() {
        var addButton = findChild(findChild(container, "leftSideContainer"), "addButton")
        verify(addButton !== null, "the window has no add button")
        tryVerify(function() { return reachable(addButton) }, 2000, "the add button is covered")
        mouseClick(addButton)
        tryCompare(dialog, "visible", true)
    }

    // Whether item and everything it lies in have been laid out since they last changed (a
    // row of buttons places a button that just appeared before the next frame).
    function laidOut(item) {
        for (var up = item; up; up = up.parent) {
            if (isPolishScheduled(up))
                return false
        }
        return true
    }

    // A press as a user's: on the button where it is shown, so a click right after a page
    // changed does not land where the button was before the row made room for another.
    function press(buttonName) {
        var button = part(buttonName)
        verify(button.visible, buttonName + " is hidden")
        verify(button.enabled, buttonName + " is disabled")
        tryVerify(function() { return laidOut(button) }, 5000, buttonName + " is not laid out")
        mouseClick(button)
    }

    function acceptButton() {
        return part("buttonAccept")
    }

    // A user's choice in a drop-down: open it and click the entry.
    function pickComboEntry(combo, index) {
        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        var list = combo.popup.contentItem
        tryVerify(function() { return list.count > index }, 1000, "no combo entry " + index)
        list.positionViewAtIndex(index, ListView.Contain)
        tryVerify(function() { return list.itemAtIndex(index) !== null }, 1000,
                  "combo entry " + index + " not shown")
        var entry = list.itemAtIndex(index)

        mouseClick(entry)
        tryCompare(combo.popup, "visible", false)
        compare(combo.currentIndex, index)
    }

    // A file accepted in the first page's in-window file dialog.
    function chooseFile(fileName) {
        var first = page("chooseDataSourceOption")
        mouseClick(part("chooseFileButton", first))
        var fileDialog = part("fileDialog", first)
        tryCompare(fileDialog, "visible", true)
        var path = fixture.path(fileName)
        fileDialog.fileToOpen = path
        fileDialog.fileSelected(path)
        fileDialog.visible = false
    }

    // Whether a press at the centre of item would reach it (or something inside it).
    function reachable(item) {
        var window = container.parent
        while (window.parent)
            window = window.parent
        var point = item.mapToItem(window, item.width / 2, item.height / 2)
        var target = window
        var x = point.x
        var y = point.y
        for (;;) {
            var child = target.childAt(x, y)
            if (!child)
                break
            var inner = target.mapToItem(child, x, y)
            x = inner.x
            y = inner.y
            target = child
        }
        for (var up = target; up; up = up.parent) {
            if (up === item)
                return true
        }
        return false
    }

    function sourceNames() {
        return fixture.workingSources().map(function(s) { return s.name })
    }

    function newSources(before) {
        return fixture.workingSources().filter(function(s) {
            return before.indexOf(s.name) < 0
        })
    }

    function init() {
        container.visible = true
        dialog.visible = false
        FieldmateController.restoreInfo()
        tryCompare(dialog, "visible", false)
    }

    function initTestCase() {
        dialog = findChild(container, "createDataSourceDialog")
        verify(dialog !== null, "the window holds no create dialog")
    }

    when: windowShown
    // A test case is invisible by default; this one holds the window under test.
    visible: true
    width: 1024
    height: 560

    FieldmateMainContainer {
        id: mainContainer
    }
}
