// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// The suite's drop-down list of texts. It behaves like a Qt Quick Controls combo box: with
// currentIndex -1 it shows no entry, and assigning a new model resets the current index, so
// users set `model` and then `currentIndex`. `activated` follows a user's choice only.
ComboBox {
    id: control
    Accessible.role: Accessible.ComboBox

    // Horizontal alignment of the text shown in the closed box.
    property int selectionAlignment: Text.AlignHCenter
    // The open list: as wide as the box unless told otherwise (it may be wider, never
    // narrower), its entries this high, and at most this many of them shown at once; a longer
    // list shows its scroll bar from the start.
    property real popupWidth: width
    property int entryHeight: 36
    property int shownEntries: 8

    implicitWidth: 240
    implicitHeight: 36
    font.family: "_AirVello"
    font.pixelSize: 16

    delegate: ItemDelegate {
        width: ListView.view ? ListView.view.entryWidth : control.width
        height: control.entryHeight
        highlighted: control.highlightedIndex === index
        contentItem: Text {
            text: modelData
            font: control.font
            color: HxColorPalette.black.base
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: parent.highlighted ? HxColorPalette.grey.lighten2
                 : control.currentIndex === index ? HxColorPalette.orange.lighten4
                 : HxColorPalette.white.base
        }
    }

    indicator: Text {
        x: control.width - width - 6
        y: (control.height - height) / 2
        text: HxIconPalette.dropDownIcon
        font.family: HxIconPalette.fontName
        font.pixelSize: 24
        color: control.enabled ? HxColorPalette.grey.darken3 : HxColorPalette.grey.base
        rotation: control.popup.visible ? 180 : 0
    }

    contentItem: Text {
        objectName: "selectionText"
        leftPadding: 10
        rightPadding: control.indicator.width + 10
        text: control.displayText
        font: control.font
        color: control.enabled ? HxColorPalette.black.base : HxColorPalette.grey.darken1
        horizontalAlignment: control.selectionAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 240
        implicitHeight: 36
        radius: 6
        color: HxColorPalette.white.base
        border.width: control.visualFocus || control.popup.visible ? 2 : 1
        border.color: control.visualFocus || control.popup.visible ? HxColorPalette.orange.darken3
                                                                   : HxColorPalette.grey.lighten1
    }

    popup: Popup {
        y: control.height + 2
        width: Math.max(control.width, control.popupWidth)
        implicitHeight: Math.min(contentItem.implicitHeight + 2,
                                 control.entryHeight * control.shownEntries + 2)
        padding: 1

        contentItem: ListView {
            // The entries' width: the scroll bar, when shown, lies beside them.
            readonly property real entryWidth: width - (listBar.size < 1.0 ? listBar.width : 0)

            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                id: listBar
                objectName: "comboListScrollBar"
                policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
        }

        background: Rectangle {
            radius: 6
            color: HxColorPalette.white.base
            border.width: 1
            border.color: HxColorPalette.grey.lighten1
        }
    }
}
