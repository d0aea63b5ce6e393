// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// An edit made in the wizard reaches the label at once; the window's OK keeps it and the
// window's Cancel undoes it. Observed in the label's own data-source model.
WizardTestCase {
    id: testCase

    name: "WizardCommit"

    // The host's part before every showing: repaint, which rebuilds the working copy.
    function init() {
        FieldmateController.updateInfoOnShow()
        container.visible = true
        dialog.visible = false
        tryCompare(dialog, "visible", false)
    }

    function test_edit_then_close_data() {
        var rows = []
        var kinds = [
            { kind: "sequence", name: "Serials", key: "End" },
            { kind: "date and time", name: "Clock", key: "DateFormat" },
            { kind: "text list", name: "Colours", key: "TextList" },
            { kind: "function", name: "Greeting", key: "Function" }
        ]
        var closings = ["mainCancelButton", "mainOkButton"]
        for (var c = 0; c < closings.length; ++c) {
            for (var k = 0; k < kinds.length; ++k) {
                rows.push({ tag: kinds[k].kind + ", " + closings[c], kind: kinds[k].kind,
                            name: kinds[k].name, key: kinds[k].key, closing: closings[c] })
            }
        }
        return rows
    }

    function test_edit_then_close(data) {
        var id = fixture.workingSource(data.name).id
        var before = fixture.labelProperty(id, data.key)
        verify(before !== "", data.key + " of " + data.name + " is empty")

        var combo = findWhere(container, function(o) {
            return o.comboIconClicked !== undefined && typeof o._iconClicked === "function"
        })
        verify(combo !== null, "the window has no filter combo")
        combo._iconClicked(data.name, 1)
        tryCompare(dialog, "visible", true)
        var editPage = dialog.wizardPage

        switch (data.kind) {
        case "sequence":
            var end = part("endSpinBox", editPage)
            end.value = end.value + 1
            break
        case "date and time":
            var dates = part("dateListView", editPage)
            var row = dates.currentIndex === 1 ? 2 : 1
            dates.positionViewAtIndex(row, ListView.Contain)
            mouseClick(dates.itemAtIndex(row))
            break
        case "text list":
            press("addButton")
            keyClick("z")
            keyClick(Qt.Key_Return)
            break
        case "function":
            var field = part("functionField", editPage)
            field.cursorPosition = field.length
            field.forceActiveFocus()
            keyClick("!")
            break
        }
        press("buttonAccept")
        verify(!dialog.visible)
        tryVerify(function() { return fixture.labelProperty(id, data.key) !== before })
        var edited = fixture.labelProperty(id, data.key)

        var closing = findChild(container, data.closing)
        verify(closing !== null, "no " + data.closing)
        tryVerify(function() { return reachable(closing) }, 2000,
                  data.closing + " cannot be pressed")
        mouseClick(closing)
        verify(!container.visible)
        compare(fixture.labelProperty(id, data.key),
                data.closing === "mainOkButton" ? edited : before)
    }
}
