// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// A combo box whose entries carry three icons: rename, edit and delete. A click on an icon sets
// `comboText` to the entry's text and `comboIconClicked` to true, emits renameItem, modifyItem or
// deleteItem and closes the list without changing the current entry. A press on an entry's text
// sets `comboIconClicked` to false before the box emits `activated`.
//
// The keyboard reaches the icons in the open list: Tab goes from the highlighted entry to its
// rename, edit and delete icons and back to the entry, Shift+Tab the other way round; Space,
// Enter and Return press the focused icon, Up and Down move to the same icon of the entry above
// or below (to the entry itself when that one has no icons), Escape closes the list. Tab on an
// entry without icons leaves the box as usual. F2, Ctrl+E and Delete work as well (below).
HxGeneralComboBox {
    id: control

    property string comboText: ""
    property bool comboIconClicked: false
    // Entries before this index show no icons; 0 gives every entry its icons.
    property int firstIconIndex: 0
    // The open list is as wide as its longest entry and the icons need, from the box's own
    // width up to this.
    property real maximumPopupWidth: 480
    readonly property real _iconsWidth: 3 * 28 + 2 * 2

    FontMetrics {
        id: entryMetrics
        font: control.font
    }

    popupWidth: {
        var widest = 0
        var entries = control.model ? control.model : []
        for (var i = 0; i < entries.length; ++i)
            widest = Math.max(widest, entryMetrics.advanceWidth(String(entries[i])))
        // The entry's padding on both sides, the gap before the icons, the list's border and
        // its scroll bar.
        var needed = Math.ceil(widest) + _iconsWidth + 2 * 12 + 4 + 2 + 12
        return Math.min(maximumPopupWidth, Math.max(control.width, needed))
    }
    entryHeight: 40

    signal renameItem()
    signal modifyItem()
    signal deleteItem()

    function _iconClicked(text, which) {
        comboText = text
        comboIconClicked = true
        // The keyboard leaves the closing list first, so that a dialog opened by the signal
        // takes it from the box and gives it back to the box when it closes.
        if (popup.activeFocus)
            control.forceActiveFocus(Qt.TabFocusReason)
        if (which === 0)
            renameItem()
        else if (which === 1)
            modifyItem()
        else
            deleteItem()
        popup.close()
    }

    // F2 renames, Ctrl+E edits, Delete deletes the highlighted entry of the open list, or the
    // shown entry of the closed box. Returns whether the key was one of them.
    function _iconShortcut(event) {
        var which = event.key === Qt.Key_F2 ? 0
                  : (event.key === Qt.Key_E && (event.modifiers & Qt.ControlModifier)) ? 1
                  : event.key === Qt.Key_Delete ? 2 : -1
        var index = popup.visible ? highlightedIndex : currentIndex
        if (which >= 0 && index >= firstIconIndex && index >= 0 && index < count) {
            _iconClicked(textAt(index), which)
            return true
        }
        return false
    }

    // Gives the keyboard to icon `which` (0 rename, 1 edit, 2 delete) of the highlighted entry
    // of the open list; -1, or an entry without icons, gives it to the box.
    function _focusIcon(which) {
        var list = popup.contentItem
        var index = highlightedIndex
        if (which >= 0 && popup.visible && list && index >= firstIconIndex && index < count) {
            // A list that has just opened (or just moved its highlight) lays its entries out
            // before its next frame; a key pressed before that would find no entry yet.
            if (list.forceLayout)
                list.forceLayout()
            list.positionViewAtIndex(index, ListView.Contain)
            var entry = list.itemAtIndex(index)
            var icon = entry ? entry.iconAt(which) : null
            if (icon) {
                icon.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
        control.forceActiveFocus(Qt.TabFocusReason)
    }

    // A key on a focused icon of the open list (see the top of this file).
    function _iconKey(event, which) {
        var backwards = event.key === Qt.Key_Backtab
                || (event.key === Qt.Key_Tab && (event.modifiers & Qt.ShiftModifier))
        if (backwards)
            _focusIcon(which - 1)
        else if (event.key === Qt.Key_Tab)
            _focusIcon(which < 2 ? which + 1 : -1)
        else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            if (event.key === Qt.Key_Up)
                decrementCurrentIndex()
            else
                incrementCurrentIndex()
            _focusIcon(which)
        } else if (event.key === Qt.Key_Escape) {
            control.forceActiveFocus(Qt.TabFocusReason)
            popup.close()
        } else if (!_iconShortcut(event)) {
            event.accepted = false
            return
        }
        event.accepted = true
    }

    // Any key that is no icon's is a choice of an entry's text; Tab and Shift+Tab in the open
    // list go to the highlighted entry's icons.
    Keys.onPressed: {
        if (_iconShortcut(event)) {
            event.accepted = true
            return
        }
        var tab = event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
        if (tab && popup.visible && highlightedIndex >= firstIconIndex
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
            var backwards = event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier)
            _focusIcon(backwards ? 2 : 0)
            event.accepted = true
            return
        }
        comboIconClicked = false
        event.accepted = false
    }

    delegate: ItemDelegate {
        id: entry

        readonly property string entryText: modelData
        readonly property bool showIcons: index >= control.firstIconIndex

        function iconAt(which) {
            return showIcons ? iconRepeater.itemAt(which) : null
        }

        width: ListView.view ? ListView.view.entryWidth : control.popupWidth
        height: control.entryHeight
        highlighted: control.highlightedIndex === index
        onPressed: control.comboIconClicked = false

        contentItem: Item {
            Text {
                objectName: "entryText"
                anchors.left: parent.left
                anchors.right: icons.visible ? icons.left : parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: entry.entryText
                font: control.font
                color: HxColorPalette.black.base
                elide: Text.ElideRight
            }
            Row {
                id: icons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                visible: entry.showIcons

                Repeater {
                    id: iconRepeater
                    model: [
                        { name: "renameIcon", glyph: HxIconPalette.renameIcon, label: qsTr("Rename") },
                        { name: "modifyIcon", glyph: HxIconPalette.editPencilNoLineIcon, label: qsTr("Edit") },
                        { name: "deleteIcon", glyph: HxIconPalette.deleteIcon, label: qsTr("Delete") }
                    ]
                    delegate: HxGeneralIcon {
                        objectName: modelData.name
                        accessibleName: modelData.label + " " + entry.entryText
                        width: 28
                        height: 28
                        iconSource: modelData.glyph
                        font.pixelSize: 20
                        originalColor: pressed ? HxColorPalette.orange.darken3 : HxColorPalette.grey.darken2
                        onIconClicked: control._iconClicked(entry.entryText, index)
                        Keys.onPressed: control._iconKey(event, index)
                    }
                }
            }
        }
        background: Rectangle {
            color: entry.highlighted ? HxColorPalette.grey.lighten2
                 : control.currentIndex === index ? HxColorPalette.orange.lighten4
                 : HxColorPalette.white.base
        }
    }

    Connections {
        target: control.popup
        function onAboutToShow() { control.comboIconClicked = false }
        // A list closed while one of its icons had the keyboard (a click elsewhere, the
        // list's own Escape) gives it back to the box, with its focus ring: the keyboard
        // was in use.
        function onAboutToHide() {
            if (control.popup.activeFocus)
                control.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
