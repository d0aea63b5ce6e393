// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0

// One data-source field that a function may refer to, with its insert button.
Item {
    id: functionFieldDelegate

    property string fieldName: ""

    signal insertField(string fieldName)

    height: 40

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.right: insertButton.left
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        text: functionFieldDelegate.fieldName
        font.pixelSize: 16
        color: HxColorPalette.black.base
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    HxGeneralButton {
        id: insertButton

        objectName: "insertButton"
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        padding: 0
        textItem.text: HxIconPalette.addIcon
        textItem.font.family: HxIconPalette.fontName
        buttonColor: HxColorPalette.orange.darken3
        onClicked: functionFieldDelegate.insertField(functionFieldDelegate.fieldName)
    }
}
