// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// One entry of the text-list page. The page owns the model; the entry shows one row, edits
// its text in place and can be dragged by its handle onto another row.
Rectangle {
    id: textListDelegate

    property bool editingState: false
    property int visualIndex: -1
    property string watermarkTextString: qsTr("Press Enter to Add")
    property string entryText: ""
    readonly property bool dragging: dragMouseArea.drag.active
    readonly property alias textField: entryField

    signal editClicked()
    signal removeClicked()
    signal textStored(string storedText)
    signal editDropped()

    // The keyboard goes to the edit icon (out of edit mode, where the icons show).
    function focusEditIcon() {
        editIcon.forceActiveFocus()
    }

    function applyEditingState(editing) {
        if (editing) {
            entryField.forceActiveFocus()
        } else {
            // Leaving edit mode without Return drops what was typed.
            entryField.text = Qt.binding(function() { return textListDelegate.entryText })
        }
    }

    x: 4
    height: 32
    z: dragging ? 100 : 0
    color: editingState ? HxColorPalette.white.base : HxColorPalette.grey.lighten3
    radius: editingState ? 6 : 8
    border.width: editingState ? 1 : 0
    border.color: editingState ? HxColorPalette.black.base : "transparent"

    Drag.active: dragMouseArea.drag.active
    Drag.source: textListDelegate
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: 6

    onEditingStateChanged: applyEditingState(editingState)
    Component.onCompleted: {
        if (editingState)
            applyEditingState(true)
    }

    HxGeneralDropShadow {
        anchors.fill: parent
        visible: textListDelegate.dragging
        shadowSpread: 6
        shadowDepth: 1
        z: -1
    }

    HxTextField {
        id: entryField

        objectName: "entryField"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: iconRow.left
        anchors.verticalCenter: parent.verticalCenter
        height: 30
        z: 1
        text: textListDelegate.entryText
        readOnly: !textListDelegate.editingState
        selectByMouse: textListDelegate.editingState
        activeFocusOnPress: textListDelegate.editingState
        borderColor: "transparent"
        backgroundColor: "transparent"

        Keys.onReturnPressed: {
            if (textListDelegate.editingState)
                textListDelegate.textStored(entryField.text)
        }
        Keys.onEnterPressed: {
            if (textListDelegate.editingState)
                textListDelegate.textStored(entryField.text)
        }
        Keys.onEscapePressed: {
            if (textListDelegate.editingState) {
                entryField.text = Qt.binding(function() { return textListDelegate.entryText })
                textListDelegate.editDropped()
            }
        }
    }

    Text {
        objectName: "watermarkText"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: textListDelegate.editingState
        text: textListDelegate.watermarkTextString
        font.pixelSize: 16
        font.italic: true
        color: HxColorPalette.grey.lighten1
    }

    Row {
        id: iconRow

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: !textListDelegate.editingState
        width: visible ? implicitWidth : 0

        HxGeneralIcon {
            id: editIcon

            objectName: "editIcon"
            accessibleName: qsTr("Edit")
            keyboardFocusable: true
            width: 42
            height: 32
            iconSource: HxIconPalette.editPencilNoLineIcon
            font.pixelSize: 24
            backgroundColor: "transparent"
            originalColor: textListDelegate.enabled ? HxColorPalette.grey.darken2
                                                    : HxColorPalette.grey.base
            onIconClicked: textListDelegate.editClicked()
        }

        HxGeneralIcon {
            id: removeIcon

            objectName: "removeIcon"
            accessibleName: qsTr("Remove")
            keyboardFocusable: true
            width: 42
            height: 32
            iconSource: HxIconPalette.xIcon
            font.pixelSize: 24
            backgroundColor: "transparent"
            originalColor: pressed ? HxColorPalette.red.base
                                   : (textListDelegate.enabled ? HxColorPalette.grey.darken2
                                                               : HxColorPalette.grey.base)
            onIconClicked: textListDelegate.removeClicked()
        }

        HxGeneralIcon {
            id: dragIcon

            objectName: "dragIcon"
            accessibleName: qsTr("Move")
            width: 42
            height: 32
            iconSource: HxIconPalette.dragIcon
            backgroundColor: "transparent"
            originalColor: dragMouseArea.pressed ? HxColorPalette.orange.darken3
                                                 : (textListDelegate.enabled ? HxColorPalette.grey.darken2
                                                                             : HxColorPalette.grey.base)

            MouseArea {
                id: dragMouseArea

                objectName: "dragMouseArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                drag.target: textListDelegate
                drag.axis: Drag.YAxis
                onReleased: {
                    if (textListDelegate.Drag.active)
                        textListDelegate.Drag.drop()
                    textListDelegate.y = 0
                }
                onCanceled: textListDelegate.y = 0
            }
        }
    }
}
