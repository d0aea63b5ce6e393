// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// A combo box whose entries carry three icons: rename, edit and delete. A click on an icon sets
// `comboText` to the entry's text and `comboIconClicked` to true, emits renameItem, modifyItem or
// deleteItem and closes the list without changing the current entry. A press on an entry's text
// sets `comboIconClicked` to false before the box emits `activated`.
HxGeneralComboBox {
    id: control

    property string comboText: ""
    property bool comboIconClicked: false
    // Entries before this index show no icons; 0 gives every entry its icons.
    property int firstIconIndex: 0

    signal renameItem()
    signal modifyItem()
    signal deleteItem()

    function _iconClicked(text, which) {
        comboText = text
        comboIconClicked = true
        if (which === 0)
            renameItem()
        else if (which === 1)
            modifyItem()
        else
            deleteItem()
        popup.close()
    }

    // The icons from the keyboard: F2 renames, Ctrl+E edits, Delete deletes the highlighted
    // entry of the open list, or the shown entry of the closed box. Any other key is a choice
    // of an entry's text.
    Keys.onPressed: {
        var which = event.key === Qt.Key_F2 ? 0
                  : (event.key === Qt.Key_E && (event.modifiers & Qt.ControlModifier)) ? 1
                  : event.key === Qt.Key_Delete ? 2 : -1
        var index = popup.visible ? highlightedIndex : currentIndex
        if (which >= 0 && index >= firstIconIndex && index >= 0 && index < count) {
            _iconClicked(textAt(index), which)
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

        width: control.width
        height: 40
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
    }
}
