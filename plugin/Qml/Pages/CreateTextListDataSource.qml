// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0
import "../Delegates"

// A fixed list of texts. At most one row is in edit mode; while it is, the other rows and
// the add button are disabled. Return on a new entry stores it and opens the next one, so that
// a list is typed entry after entry; Return or Escape on that next entry while it is still
// empty ends adding. Done can be pressed whenever there is an entry (also while one is typed,
// which it then stores), and on an empty list only when an existing source is edited.
WizardPage {
    id: createTextListDataSource

    dialogTitle: qsTr("Create Text List Data Source")
    dataSourceType: FieldmateController.sourceTypes.byKey.textList.name
    buttonAcceptEnabled: listOfStringsModel.count > 0 || emptyListAllowed

    // Whether Done may send an empty list (editing a source, whose entries may all be removed).
    property bool emptyListAllowed: false
    // The row in edit mode that is a new entry (-1: none, or an existing entry is modified),
    // and whether Return on the entry before opened it rather than "+".
    property int newRow: -1
    property bool newRowContinues: false

    function initialize(texts, allowEmptyList) {
        listOfStringsModel.clear()
        newRow = -1
        emptyListAllowed = allowEmptyList === true
        applyEditMode(-1, false)
        var list = texts ? texts : []
        for (var i = 0; i < list.length; ++i)
            listOfStringsModel.append({ "textEntry": String(list[i]), "isEditing": false,
                                        "isEnabled": true })
        textListView.currentIndex = listOfStringsModel.count - 1
    }

    // The row in edit mode, or -1.
    function editedRow() {
        for (var i = 0; i < listOfStringsModel.count; ++i) {
            if (listOfStringsModel.get(i).isEditing)
                return i
        }
        return -1
    }

    function entryAt(row) {
        var item = textListView.itemAtIndex(row)
        return item ? item.entry : null
    }

    function saveValues() {
        // What is being typed counts, as Return would store it; an empty entry that Return
        // opened after the last one is no entry.
        var row = editedRow()
        if (row >= 0) {
            var entry = entryAt(row)
            var typed = entry ? entry.textField.text : listOfStringsModel.get(row).textEntry
            if (row === newRow && newRowContinues && typed === "")
                dropNewRow(row)
            else
                listOfStringsModel.setProperty(row, "textEntry", typed)
        }
        var texts = []
        for (var i = 0; i < listOfStringsModel.count; ++i) {
            texts.push(listOfStringsModel.get(i).textEntry)
            setEditing(i, false)
        }
        newRow = -1
        return texts
    }

    // Leaves edit mode without storing what was typed (Previous and Cancel).
    function canceling() {
        if (addButton.enabled)
            return
        var row = editedRow()
        if (row < 0)
            return
        if (row === newRow && newRowContinues)
            dropNewRow(row)
        else
            setEditing(row, false)
        newRow = -1
    }

    function setEnableProperty(exceptedIndex, enabledValue) {
        for (var i = 0; i < listOfStringsModel.count; ++i) {
            if (i !== exceptedIndex)
                listOfStringsModel.setProperty(i, "isEnabled", enabledValue)
        }
    }

    function applyEditMode(row, editing) {
        addButton.enabled = !editing
        setEnableProperty(row, !editing)
    }

    // Every change of a row's isEditing goes through here, so the page follows it.
    function setEditing(row, editing) {
        if (listOfStringsModel.get(row).isEditing === editing)
            return
        listOfStringsModel.setProperty(row, "isEditing", editing)
        applyEditMode(row, editing)
    }

    function openNewRow(continues) {
        listOfStringsModel.append({ "textEntry": "", "isEditing": false, "isEnabled": true })
        var row = listOfStringsModel.count - 1
        newRow = row
        newRowContinues = continues
        textListView.currentIndex = row
        textListView.positionViewAtEnd()
        setEditing(row, true)
    }

    function addEntry() {
        openNewRow(false)
    }

    // The entry Return opened and nothing was typed into: it goes, and so does edit mode.
    function dropNewRow(row) {
        setEditing(row, false)
        listOfStringsModel.remove(row)
        newRow = -1
        textListView.currentIndex = listOfStringsModel.count - 1
    }

    // Out of edit mode the keyboard goes on where the user is: to "+" after adding, to the
    // entry's edit icon after modifying it; never to the read-only field.
    function focusAfterEdit(row, wasNew) {
        var entry = wasNew ? null : entryAt(row)
        if (entry)
            entry.focusEditIcon()
        else
            addButton.forceActiveFocus(Qt.TabFocusReason)
    }

    function editEntry(row, entry) {
        textListView.currentIndex = row
        entry.watermarkTextString = qsTr("Press Enter to Modify")
        newRow = -1
        setEditing(row, true)
    }

    function storeEntry(row, text) {
        var wasNew = row === newRow
        if (wasNew && newRowContinues && text === "") {
            dropNewRow(row)
            focusAfterEdit(row, true)
            return
        }
        listOfStringsModel.setProperty(row, "textEntry", text)
        textListView.currentIndex = row
        newRow = -1
        setEditing(row, false)
        if (wasNew && text !== "")
            openNewRow(true)
        else
            focusAfterEdit(row, wasNew)
    }

    function dropEntryEdit(row) {
        var wasNew = row === newRow
        if (wasNew && newRowContinues) {
            dropNewRow(row)
        } else {
            textListView.currentIndex = row
            newRow = -1
            setEditing(row, false)
        }
        focusAfterEdit(row, wasNew)
    }

    function removeEntry(row) {
        listOfStringsModel.remove(row)
        textListView.currentIndex = row < listOfStringsModel.count ? row
                                                                   : listOfStringsModel.count - 1
    }

    function moveEntry(from, to) {
        if (from < 0 || to < 0 || from === to || from >= listOfStringsModel.count
                || to >= listOfStringsModel.count)
            return
        listOfStringsModel.move(from, to, 1)
    }

    width: 760
    height: 392

    ListModel {
        id: listOfStringsModel
    }

    Rectangle {
        anchors.fill: parent
        color: HxColorPalette.grey.lighten2
    }

    Text {
        id: dataTitle

        x: 8
        y: 8
        text: qsTr("Data:")
        font.pixelSize: 18
        horizontalAlignment: Text.AlignLeft
    }

    ListView {
        id: textListView

        objectName: "textListView"
        anchors.top: dataTitle.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 16
        height: Math.min(36 * count, createTextListDataSource.height - 68)
        spacing: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: listOfStringsModel

        ScrollBar.vertical: ScrollBar {
            policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        delegate: Item {
            id: textListRow

            objectName: "textListRow" + index
            readonly property alias entry: entry
            width: textListView.width - 16
            height: 32
            z: entry.dragging ? 100 : 0

            TextListDelegate {
                id: entry

                objectName: "textListDelegate"
                width: textListRow.width
                enabled: isEnabled
                editingState: isEditing
                visualIndex: index
                entryText: textEntry
                onEditClicked: createTextListDataSource.editEntry(index, entry)
                onRemoveClicked: createTextListDataSource.removeEntry(index)
                onTextStored: createTextListDataSource.storeEntry(index, storedText)
                onEditDropped: createTextListDataSource.dropEntryEdit(index)
            }

            DropArea {
                anchors.fill: parent
                onDropped: createTextListDataSource.moveEntry(drag.source.visualIndex, index)
            }
        }
    }

    HxGeneralButton {
        id: addButton

        objectName: "addButton"
        anchors.top: textListView.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 56
        height: 32
        text: "+"
        textItem.font.bold: true
        buttonColor: HxColorPalette.orange.darken2
        onClicked: createTextListDataSource.addEntry()
    }
}
