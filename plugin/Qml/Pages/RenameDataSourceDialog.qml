// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import librariesqml.HxComponents 1.0
import "../Components"

// Renames a data source. The new name may not be shorter than four characters once trimmed
// and may not repeat another source's name (exact comparison, letter case included).
DialogFrame {
    id: renameDialog

    property var nameList: []
    // Where the keyboard goes when the dialog shows.
    readonly property Item keyboardStart: newNameTextBox
    readonly property string trimName: newNameTextBox.text.trim()
    readonly property int nameLength: trimName.length

    function initialize(dataSourceName) {
        oldNameTextBox.text = dataSourceName
        newNameTextBox.text = dataSourceName
        newNameTextBox.forceActiveFocus()
    }

    function rename() {
        if (!okButton.enabled)
            return
        var oldName = oldNameTextBox.text
        renameDialog.visible = false
        // A filter naming the old name would match no source any more: the combo would show
        // "All Datasources" over empty lists. It follows the source to its new name, before
        // the controller's new lists rebuild the window.
        if (giantWindowFillItem.comboSelectedText === oldName)
            giantWindowFillItem.comboSelectedText = trimName
        FieldmateController.renameDataSource(oldName, trimName)
    }

    function cancel() {
        renameDialog.visible = false
    }

    // Wide enough for a name of the full thirty characters in its field.
    width: 680
    height: 335

    title: qsTr("Rename the Data Source")
    contentMargins: 24

    // From anywhere in the dialog: Escape cancels, Enter or Return rename when allowed.
    onCloseRequested: cancel()
    Keys.onReturnPressed: rename()
    Keys.onEnterPressed: rename()
    // "SHORT" wins over "DUPLICATE" when both apply.
    state: nameLength < 4 ? "SHORT" : (nameList.indexOf(trimName) >= 0 ? "DUPLICATE" : "NORMAL")

    states: [
        State {
            name: "SHORT"
            PropertyChanges { target: okButton; enabled: false }
            PropertyChanges { target: errorMessage; text: qsTr("Name too short") }
        },
        State {
            name: "DUPLICATE"
            PropertyChanges { target: okButton; enabled: false }
            PropertyChanges { target: errorMessage; text: qsTr("Name already exists") }
        },
        State {
            name: "NORMAL"
            PropertyChanges { target: okButton; enabled: true }
            PropertyChanges { target: errorMessage; text: "" }
        }
    ]

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 8
        color: HxColorPalette.grey.lighten3

        // The labels take what they need, the name fields the rest of the row.
        GridLayout {
            anchors.centerIn: parent
            width: parent.width - 2 * 16
            rows: 3
            columns: 2
            rowSpacing: 20
            columnSpacing: 30

            Text {
                Layout.row: 0
                Layout.column: 0
                Layout.preferredHeight: 40
                text: qsTr("Current name:")
                font.family: "_AirVello"
                font.pixelSize: 20
                font.bold: true
                color: HxColorPalette.grey.darken3
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
            }

            HxTextField {
                id: oldNameTextBox
                objectName: "oldNameTextBox"
                Accessible.name: qsTr("Current name:")
                Layout.row: 0
                Layout.column: 1
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                readOnly: true
                font.pixelSize: 20
                borderWidth: 2
                backgroundColor: "transparent"
            }

            Item {
                Layout.row: 1
                Layout.column: 0
                Layout.preferredWidth: newNameLabel.implicitWidth
                Layout.preferredHeight: 60

                Text {
                    id: newNameLabel
                    anchors.top: parent.top
                    anchors.left: parent.left
                    height: 40
                    text: qsTr("New name:")
                    font.family: "_AirVello"
                    font.pixelSize: 20
                    font.bold: true
                    color: HxColorPalette.grey.darken3
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Item {
                Layout.row: 1
                Layout.column: 1
                Layout.fillWidth: true
                Layout.preferredHeight: 60

                HxTextField {
                    id: newNameTextBox
                    objectName: "newNameTextBox"
                    Accessible.name: qsTr("New name:")
                    x: 0
                    y: 0
                    width: parent.width
                    height: 40
                    font.pixelSize: 20
                    borderWidth: 2
                    selectByMouse: true
                    // Only these characters can be typed, and no more than thirty of them; a
                    // shorter text stays editable (the dialog's own rule is four).
                    validator: RegExpValidator { regExp: /[A-Za-z0-9_ \-]{6,30}/ }
                    Keys.onReturnPressed: renameDialog.rename()
                    Keys.onEnterPressed: renameDialog.rename()
                    Keys.onEscapePressed: renameDialog.cancel()
                }

                Text {
                    id: errorMessage
                    objectName: "errorMessage"
                    x: 0
                    y: 40
                    width: parent.width
                    height: 20
                    text: ""
                    font.family: "_AirVello"
                    font.pixelSize: 16
                    font.bold: false
                    color: HxColorPalette.red.darken3
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    // One line in its cell, 20 high: a longer text (another language) gets a
                    // smaller font rather than a second line over the buttons.
                    wrapMode: Text.NoWrap
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10
                    elide: Text.ElideRight
                }
            }
        }
    }

    buttons: Rectangle {
        id: buttonRow
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: renameDialog.buttonRowMargin
        width: 355
        height: renameDialog.buttonRowHeight
        radius: 8
        color: HxColorPalette.grey.lighten2

        RowLayout {
            anchors.fill: parent
            spacing: 0

            HxGeneralButton {
                id: okButton
                objectName: "renameButton"
                Layout.preferredWidth: 160
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignCenter
                text: qsTr("Rename")
                onClicked: renameDialog.rename()
            }

            HxGeneralButton {
                id: cancelButton
                objectName: "renameCancelButton"
                Layout.preferredWidth: 160
                Layout.preferredHeight: 40
                Layout.alignment: Qt.AlignCenter
                text: qsTr("Cancel")
                onClicked: renameDialog.cancel()
            }
        }
    }
}
