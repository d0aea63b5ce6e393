// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2
import librariesqml.HxComponents 1.0

Item {
    id: root
    width: 600
    height: 500

    property var iconEvents: []
    property var activatedEvents: []

    HxGeneralComboBox {
        id: combo
        x: 10
        y: 10
        width: 236
        height: 36
        selectionAlignment: Text.AlignLeft
        model: ["Sheet1", "Sheet2", "Sheet3"]
        currentIndex: -1
    }

    HxGeneralComboIconBox {
        id: iconCombo
        x: 300
        y: 10
        width: 236
        height: 36
        selectionAlignment: Text.AlignLeft
        model: ["All Datasources", "Pumps", "Valves"]
        onRenameItem: root.iconEvents.push(["rename", comboText, comboIconClicked])
        onModifyItem: root.iconEvents.push(["modify", comboText, comboIconClicked])
        onDeleteItem: root.iconEvents.push(["delete", comboText, comboIconClicked])
        onActivated: root.activatedEvents.push([currentText, comboIconClicked])
    }

    SignalSpy { id: activatedSpy; target: combo; signalName: "activated" }

    TestCase {
        name: "ComboBoxes"
        when: windowShown

        function shownText(box) { return findChild(box, "selectionText").text }

        function openAndGetEntry(box, index) {
            mouseClick(box)
            tryCompare(box.popup, "opened", true)
            var list = box.popup.contentItem
            tryVerify(function() { return list.itemAtIndex(index) !== null })
            return list.itemAtIndex(index)
        }

        function init() {
            root.iconEvents = []
            root.activatedEvents = []
            activatedSpy.clear()
            iconCombo.popup.close()
            combo.popup.close()
            iconCombo.currentIndex = 0
        }

        function test_minusOneShowsNoEntry() {
            combo.model = ["Sheet1", "Sheet2", "Sheet3"]
            combo.currentIndex = -1
            compare(combo.currentText, "")
            compare(shownText(combo), "")
            combo.currentIndex = 1
            compare(shownText(combo), "Sheet2")
            combo.currentIndex = -1
            compare(shownText(combo), "")
        }

        function test_replacedModelShownAfterModelAndIndexAreSet() {
            combo.model = ["a", "b", "c"]
            combo.currentIndex = 2
            compare(combo.currentText, "c")
            compare(shownText(combo), "c")
            combo.model = []
            combo.currentIndex = -1
            compare(shownText(combo), "")
            compare(combo.count, 0)
        }

        function test_activatedOnlyOnUserChoice() {
            combo.model = ["Sheet1", "Sheet2", "Sheet3"]
            combo.currentIndex = 0
            compare(activatedSpy.count, 0)
            var entry = openAndGetEntry(combo, 2)
            mouseClick(entry)
            compare(activatedSpy.count, 1)
            compare(activatedSpy.signalArguments[0][0], 2)
            compare(combo.currentText, "Sheet3")
        }

        function test_iconsEmitWithEntryText_data() {
            return [
                { tag: "rename", icon: "renameIcon", index: 1, expected: ["rename", "Pumps", true] },
                { tag: "modify", icon: "modifyIcon", index: 2, expected: ["modify", "Valves", true] },
                { tag: "delete", icon: "deleteIcon", index: 1, expected: ["delete", "Pumps", true] }
            ]
        }

        function test_iconsEmitWithEntryText(data) {
            var entry = openAndGetEntry(iconCombo, data.index)
            var icon = findChild(entry, data.icon)
            verify(icon, data.icon)
            verify(icon.visible)
            mouseClick(icon)
            compare(root.iconEvents, [data.expected])
            compare(root.activatedEvents, [], "an icon click is not a choice")
            compare(iconCombo.currentIndex, 0)
            tryCompare(iconCombo.popup, "visible", false)
        }

        function test_entryTextClickActivatesWithoutIconFlag() {
            // An icon click first leaves the flag true; the following text click must clear it.
            var entry = openAndGetEntry(iconCombo, 1)
            mouseClick(findChild(entry, "deleteIcon"))
            verify(iconCombo.comboIconClicked)

            entry = openAndGetEntry(iconCombo, 2)
            mouseClick(findChild(entry, "entryText"))
            compare(root.activatedEvents, [["Valves", false]])
            compare(iconCombo.currentText, "Valves")
            compare(root.iconEvents.length, 1)
        }
    }
}
