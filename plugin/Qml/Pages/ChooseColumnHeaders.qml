import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0

// Header row and sheet of a CSV or XLSX file. The first page fills dataSourceType,
// fileNameSelected and sheetList; a sheet is offered exactly when sheetList is not empty.
WizardPage {
    id: chooseColumnHeaders

    dialogTitle: qsTr("Spreadsheet Options")

    property string fileNameSelected: ""
    property var sheetList: []
    property int dialogHeight: 535
    readonly property bool hasSheet: sheetList.length > 0

    function initialize() {
        sheetComboBox.model = sheetList
        if (hasSheet) {
            sheetComboBox.currentIndex = 0
            dialogHeight = 500
        } else {
            sheetComboBox.currentIndex = -1
            dialogHeight = 420
        }
        checkCheck.active = false
    }

    function saveValues() {
        var values = [fileNameSelected, checkCheck.active ? "true" : "false"]
        if (hasSheet)
            values.push(sheetComboBox.currentText)
        return values
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 8
        radius: 8
        color: HxColorPalette.grey.lighten3

        GridLayout {
            anchors.centerIn: parent
            rows: 4
            columns: 2
            rowSpacing: 30
            columnSpacing: 20

            Text {
                Layout.row: 0
                Layout.column: 0
                Layout.columnSpan: 2
                Layout.preferredHeight: 50
                text: qsTr("Additional options for the selected data source:")
                font.family: "_AirVello"
                font.pixelSize: 20
                font.bold: true
                color: HxColorPalette.black.base
                verticalAlignment: Text.AlignVCenter
            }

            Text {
                Layout.row: 1
                Layout.column: 0
                Layout.preferredWidth: 180
                Layout.preferredHeight: 40
                text: qsTr("File Path:")
                font.family: "_AirVello"
                font.pixelSize: 16
                font.bold: true
                color: HxColorPalette.grey.darken3
                verticalAlignment: Text.AlignVCenter
            }

            HxTextField {
                objectName: "filePathField"
                Layout.row: 1
                Layout.column: 1
                Layout.preferredWidth: 460
                Layout.minimumHeight: 60
                Layout.maximumHeight: 80
                Layout.preferredHeight: 60
                text: chooseColumnHeaders.fileNameSelected
                readOnly: true
                borderWidth: 2
                backgroundColor: "transparent"
                wrapMode: Text.WordWrap
            }

            Text {
                Layout.row: 2
                Layout.column: 0
                Layout.preferredWidth: 180
                Layout.preferredHeight: 40
                visible: chooseColumnHeaders.hasSheet
                text: qsTr("Select Sheet:")
                font.family: "_AirVello"
                font.pixelSize: 16
                font.bold: true
                color: HxColorPalette.grey.darken3
                verticalAlignment: Text.AlignVCenter
            }

            HxGeneralComboBox {
                id: sheetComboBox

                objectName: "sheetComboBox"
                Layout.row: 2
                Layout.column: 1
                Layout.preferredWidth: 460
                Layout.preferredHeight: 40
                visible: chooseColumnHeaders.hasSheet
                selectionAlignment: Qt.AlignLeft
            }

            Text {
                Layout.row: 3
                Layout.column: 0
                Layout.preferredWidth: 180
                Layout.preferredHeight: 40
                text: qsTr("First row contains column headers")
                font.family: "_AirVello"
                font.pixelSize: 16
                font.bold: true
                color: HxColorPalette.grey.darken3
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
            }

            HxGeneralPillSwitch {
                id: checkCheck

                objectName: "checkCheck"
                Layout.row: 3
                Layout.column: 1
                Layout.preferredWidth: 52
                Layout.preferredHeight: 32
                active: false
            }
        }
    }
}
