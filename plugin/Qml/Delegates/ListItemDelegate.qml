// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// A row of a selection list in the wizard pages; the list makes the clicked row current.
Rectangle {
    id: listItem

    property string displayString: ""
    property bool isHighlighted: ListView.isCurrentItem

    signal mouseSelection(int mouseSelectedIndex)

    width: 300
    height: 33
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    radius: 8
    color: isHighlighted ? HxColorPalette.orange.darken3 : "transparent"

    Text {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        text: listItem.displayString
        font.family: "_AirVello"
        font.pixelSize: 18
        color: listItem.isHighlighted ? HxColorPalette.white.base : HxColorPalette.black.base
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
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
