// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// A search box: a text field with a search button. Typing alone searches nothing; the button,
// or Return in the field, emits searchButtonClicked so the user of the box can filter by
// `textFieldValue`.
Rectangle {
    id: root

    property alias placeholderValue: field.placeholderText
    property alias textFieldValue: field.text
    readonly property alias textField: field

    signal searchButtonClicked()

    implicitWidth: 284
    implicitHeight: 36
    radius: 6
    color: HxColorPalette.white.base
    border.width: field.activeFocus ? 2 : 1
    border.color: field.activeFocus ? HxColorPalette.orange.darken3 : HxColorPalette.grey.lighten1

    TextField {
        id: field
        objectName: "searchField"
        Accessible.role: Accessible.EditableText
        Accessible.name: placeholderText !== "" ? placeholderText : qsTr("Search")
        anchors.left: parent.left
        anchors.right: searchButton.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 4
        height: parent.height - 4
        selectByMouse: true
        font.family: "_AirVello"
        font.pixelSize: 16
        color: HxColorPalette.black.base
        placeholderTextColor: HxColorPalette.grey.base
        selectionColor: HxColorPalette.deepOrange.lighten4
        selectedTextColor: HxColorPalette.black.base
        background: Item {}
        onAccepted: root.searchButtonClicked()
    }

    HxGeneralIcon {
        id: searchButton
        objectName: "searchButton"
        accessibleName: qsTr("Search")
        keyboardFocusable: true
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        iconSource: HxIconPalette.searchIcon
        font.pixelSize: 22
        originalColor: pressed ? HxColorPalette.orange.darken3 : HxColorPalette.grey.darken2
        onIconClicked: root.searchButtonClicked()
    }
}
