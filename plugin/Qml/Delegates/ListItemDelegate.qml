// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// A row of a selection list in the wizard pages; the list makes the clicked row current.
Rectangle {
    id: listItem

    property string displayString: ""
    // A second, smaller text at the row's right end (the date and time lists show each
    // entry's pattern there, so that entries that look alike today can be told apart).
    property string detailString: ""
    property bool isHighlighted: ListView.isCurrentItem

    signal mouseSelection(int mouseSelectedIndex)

    width: 300
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    radius: 8
    color: isHighlighted ? HxColorPalette.orange.darken3 : "transparent"

    // The detail stands at the right end of the row where both fit side by side, otherwise
    // below the text, which keeps the whole of both readable.
    readonly property bool detailBeside: detailString === ""
        || label.implicitWidth + detail.implicitWidth + 3 * 10 <= width

    height: detailBeside ? 33 : 27 + detail.implicitHeight

    Text {
        id: label

        objectName: "listItemText"
        x: 10
        width: (listItem.detailBeside && detail.visible ? detail.x : listItem.width) - 10 - x
        height: listItem.detailBeside ? listItem.height : 28
        text: listItem.displayString
        font.family: "_AirVello"
        font.pixelSize: 18
        color: listItem.isHighlighted ? HxColorPalette.white.base : HxColorPalette.black.base
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    Text {
        id: detail

        objectName: "listItemDetail"
        x: listItem.detailBeside ? listItem.width - 10 - width : 10
        y: listItem.detailBeside ? 0 : 25
        width: Math.min(implicitWidth, listItem.width - 20)
        height: listItem.detailBeside ? listItem.height : implicitHeight
        visible: text !== ""
        text: listItem.detailString
        font.family: "_AirVello"
        font.pixelSize: 14
        color: listItem.isHighlighted ? HxColorPalette.white.base : HxColorPalette.grey.darken2
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            if (!listItem.isHighlighted)
                listItem.mouseSelection(index)
        }
    }
}
