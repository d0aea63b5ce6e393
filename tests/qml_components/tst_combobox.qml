// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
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

    // Boxes for long lists and long entries.
    HxGeneralComboBox {
        id: listCombo
        x: 300
        y: 60
        width: 236
        height: 36
        selectionAlignment: Text.AlignLeft
    }

    HxGeneralComboIconBox {
        id: listIconCombo
        x: 10
        y: 60
        width: 236
        height: 36
        selectionAlignment: Text.AlignLeft
        firstIconIndex: 1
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
            listCombo.popup.close()
            listIconCombo.popup.close()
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

        // Twelve entries, each as long as a source name may be (thirty characters).
        function longNames(count) {
            var names = ["All Datasources"]
            for (var i = 1; i < count; ++i)
                names.push("Customer_Shipping_Address_L" + (i < 10 ? "0" + i : i) + "x")
            return names
        }

        // A list longer than the box shows shows its scroll bar as it opens, and whole
        // entries only; the filter's list is wide enough for a thirty-character name beside
        // its icons.
        function test_openListShowsScrollBarAndWholeEntries_data() {
            return [
                { tag: "icons, twelve long names", box: listIconCombo, entries: longNames(12),
                  scrolls: true },
                { tag: "icons, three long names", box: listIconCombo, entries: longNames(3),
                  scrolls: false },
                { tag: "icons, short names", box: listIconCombo,
                  entries: ["All Datasources", "Pumps", "Valves"], scrolls: false },
                { tag: "texts, twelve", box: listCombo,
                  entries: ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"],
                  scrolls: true }
            ]
        }

        function test_openListShowsScrollBarAndWholeEntries(data) {
            var box = data.box
            box.model = data.entries
            box.currentIndex = 0
            mouseClick(box)
            tryCompare(box.popup, "opened", true)
            var list = box.popup.contentItem
            var bar = findChild(box.popup, "comboListScrollBar")
            verify(bar !== null, "the list has no scroll bar")
            compare(bar.size < 1.0, data.scrolls)
            if (data.scrolls) {
                // Shown before anything scrolled, and whole entries to the list's foot.
                compare(bar.policy, ScrollBar.AlwaysOn)
                tryVerify(function() { return bar.visible && bar.contentItem.opacity > 0.5 })
                compare(list.height % box.entryHeight, 0)
                compare(list.height / box.entryHeight, box.shownEntries)
            } else {
                compare(list.height, data.entries.length * box.entryHeight)
            }
            verify(box.popup.width >= box.width)
            for (var i = 0; i < Math.min(data.entries.length, box.shownEntries); ++i) {
                tryVerify(function() { return list.itemAtIndex(i) !== null })
                var entry = list.itemAtIndex(i)
                var text = findChild(entry, "entryText") || entry.contentItem
                verify(!text.truncated, "entry " + i + " is cut: " + text.text)
                compare(entry.width, list.width - (data.scrolls ? bar.width : 0),
                       "entry " + i + " is not as wide as the list beside its scroll bar")
                var icon = entry.iconAt ? entry.iconAt(2) : null
                if (icon && icon.visible) {
                    var right = icon.mapToItem(list, icon.width, 0).x
                    verify(right <= entry.width + 0.5, "the delete icon leaves the entry")
                }
            }
            box.popup.close()
            tryCompare(box.popup, "visible", false)
        }
    }
}
