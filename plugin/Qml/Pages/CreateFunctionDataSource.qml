// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0
import "../Delegates"

// A function text: plain text with text functions, HTML tags, non-printable characters and
// field references, written with the catalogue on the left and the fields on the right, and
// previewed live as the controller evaluates it.
WizardPage {
    id: createFunctionDataSource

    dialogTitle: qsTr("Create A Function Data Source")
    buttonAcceptEnabled: false
    dataSourceType: FieldmateController.sourceTypes.byKey.function.name

    readonly property string previewMarker: "!!!###HXFUNCTIONDATASOURCE###!!!"

    function initialize(allFields, functionString, previewString) {
        otherFields.clear()
        var fields = allFields ? allFields : []
        for (var i = 0; i < fields.length; ++i)
            otherFields.append({ "fieldName": String(fields[i]) })
        functionField.text = functionString ? String(functionString) : ""
        previewField.text = (previewString === undefined || previewString === null)
                ? "" : String(previewString)
        buttonAcceptEnabled = functionField.text.trim().length > 0
    }

    function saveValues() {
        return [functionField.text]
    }

    function fillCatalogue() {
        functionTypesModel.clear()
        var lists = FieldmateController.getFunctionsTypes()
        if (!lists || lists.length < 3) {
            console.warn("CreateFunctionDataSource: the function catalogue is incomplete")
            return
        }
        var i
        var textFunctions = lists[0]
        for (i = 0; i + 1 < textFunctions.length; i += 2)
            functionTypesModel.append({ "functionName": textFunctions[i], "functionType": 0,
                                        "description": textFunctions[i + 1], "html": "",
                                        "nonprintable": "" })
        var htmlFunctions = lists[1]
        for (i = 0; i + 2 < htmlFunctions.length; i += 3)
            functionTypesModel.append({ "functionName": htmlFunctions[i], "functionType": 1,
                                        "description": htmlFunctions[i + 2],
                                        "html": htmlFunctions[i + 1], "nonprintable": "" })
        var nonPrintables = lists[2]
        for (i = 0; i + 2 < nonPrintables.length; i += 3)
            functionTypesModel.append({ "functionName": nonPrintables[i], "functionType": 2,
                                        "description": nonPrintables[i + 2], "html": "",
                                        "nonprintable": nonPrintables[i + 1] })
    }

    // Splices text in at the cursor and puts the cursor cursorOffset characters after the
    // old cursor position.
    function insertAndMoveCursor(text, cursorOffset) {
        var position = functionField.cursorPosition
        functionField.insert(position, text)
        functionField.cursorPosition = position + cursorOffset
    }

    function insertFunction(functionType, functionName, html, nonprintable) {
        functionField.forceActiveFocus()
        switch (functionType) {
        case 0:
            insertAndMoveCursor(functionName + "()", functionName.length + 1)
            break
        case 1:
            insertAndMoveCursor("<" + html + ">" + "</" + html + ">", html.length + 2)
            break
        case 2:
            insertAndMoveCursor(nonprintable, 1)
            break
        }
    }

    function insertField(fieldName) {
        functionField.forceActiveFocus()
        functionField.insert(functionField.cursorPosition, "<<" + fieldName + ">>")
        functionField.cursorPosition = functionField.length
    }

    function functionTextChanged() {
        buttonAcceptEnabled = functionField.text.trim().length > 0
        if (buttonAcceptEnabled) {
            var processed = FieldmateController.getNewFunctionProcessed(functionField.text)
            previewField.text = (processed === undefined || processed === null)
                    ? "" : String(processed)
        } else {
            previewField.text = ""
        }
    }

    width: 760
    height: 392

    Component.onCompleted: fillCatalogue()

    ListModel {
        id: functionTypesModel
    }

    ListModel {
        id: otherFields
    }

    Rectangle {
        anchors.fill: parent
        color: HxColorPalette.grey.lighten2
    }

    Item {
        id: leftHalf

        anchors.top: parent.top
        anchors.topMargin: -8
        anchors.bottom: bottomBlock.top
        anchors.bottomMargin: 6
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.right: parent.horizontalCenter
        anchors.rightMargin: 5

        Text {
            id: functionsTitle

            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Choose Function")
            font.pixelSize: 20
            horizontalAlignment: Text.AlignHCenter
        }

        Rectangle {
            id: functionsPanel

            anchors.top: functionsTitle.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 10
            radius: 8
            color: HxColorPalette.grey.lighten3

            ListView {
                id: functionsListView

                objectName: "functionsListView"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 6
                anchors.topMargin: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: functionTypesModel

                ScrollBar.vertical: ScrollBar {
                    x: 327
                    policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: FunctionChoiceDelegate {
                    id: functionRow

                    objectName: "functionRow_" + functionName
                    width: functionsPanel.width - 32
                    functionName: model.functionName
                    functionType: model.functionType
                    description: model.description
                    html: model.html
                    nonprintable: model.nonprintable
                    onShowFunctionInfo: functionRow.forceActiveFocus()
                    onInsertFunction: createFunctionDataSource.insertFunction(
                                          functionRow.functionType, functionRow.functionName,
                                          functionRow.html, functionRow.nonprintable)
                }
            }
        }
    }

    Item {
        id: rightHalf

        anchors.top: parent.top
        anchors.topMargin: -8
        anchors.bottom: bottomBlock.top
        anchors.bottomMargin: 6
        anchors.left: parent.horizontalCenter
        anchors.leftMargin: 5
        anchors.right: parent.right
        anchors.rightMargin: 6

        Text {
            id: fieldsTitle

            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Data Source Fields")
            font.pixelSize: 20
            horizontalAlignment: Text.AlignHCenter
        }

        Rectangle {
            id: fieldsPanel

            anchors.top: fieldsTitle.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 10
            radius: 8
            color: HxColorPalette.grey.lighten3

            ListView {
                id: fieldsListView

                objectName: "fieldsListView"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 6
                anchors.topMargin: 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: otherFields

                ScrollBar.vertical: ScrollBar {
                    x: 327
                    policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: FunctionFieldDelegate {
                    id: fieldRow

                    objectName: "fieldRow_" + fieldName
                    width: fieldsPanel.width - 32
                    fieldName: model.fieldName
                    onInsertField: createFunctionDataSource.insertField(fieldRow.fieldName)
                }
            }
        }
    }

    GridLayout {
        id: bottomBlock

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: 100
        rows: 2
        columns: 2
        rowSpacing: 6
        columnSpacing: 0

        Text {
            Layout.preferredWidth: 120
            Layout.preferredHeight: 50
            text: qsTr("Function:")
            font.family: "_AirVello"
            font.pixelSize: 20
            font.bold: true
            color: HxColorPalette.black.base
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }

        Rectangle {
            id: functionBox

            Layout.fillWidth: true
            Layout.preferredHeight: 50
            radius: 8
            clip: true
            color: HxColorPalette.grey.lighten4
            border.width: 2
            border.color: functionField.activeFocus ? HxColorPalette.orange.darken3
                                                    : HxColorPalette.black.base

            Flickable {
                id: functionFlickable

                anchors.fill: parent
                anchors.margins: 2
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ScrollBar.vertical: ScrollBar {
                    policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                TextArea.flickable: TextArea {
                    id: functionField

                    objectName: "functionField"
                    wrapMode: TextEdit.WrapAnywhere
                    readOnly: false
                    font.family: "_AirVello"
                    font.pixelSize: 16
                    selectByMouse: true
                    selectionColor: HxColorPalette.deepOrange.lighten4
                    selectedTextColor: "black"
                    background: null
                    onTextChanged: createFunctionDataSource.functionTextChanged()
                }
            }
        }

        Text {
            Layout.preferredWidth: 120
            Layout.preferredHeight: 40
            text: qsTr("Preview:")
            font.family: "_AirVello"
            font.pixelSize: 20
            font.bold: true
            color: HxColorPalette.black.base
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }

        Rectangle {
            id: previewBox

            Layout.fillWidth: true
            Layout.preferredHeight: 40
            radius: 8
            clip: true
            color: HxColorPalette.grey.lighten4

            Flickable {
                anchors.fill: parent
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ScrollBar.vertical: ScrollBar {
                    policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                TextArea.flickable: TextArea {
                    id: previewField

                    objectName: "previewField"
                    readOnly: true
                    textFormat: TextEdit.RichText
                    wrapMode: TextEdit.WrapAnywhere
                    font.family: "_AirVello"
                    font.pixelSize: 16
                    background: null
                    onTextChanged: {
                        // The assignment changes the text again; the second pass finds nothing.
                        if (text.indexOf(createFunctionDataSource.previewMarker) >= 0)
                            text = text.split(createFunctionDataSource.previewMarker).join("")
                    }
                }
            }
        }
    }
}
