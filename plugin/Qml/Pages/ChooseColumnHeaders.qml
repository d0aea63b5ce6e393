// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0

// Header row and sheet of a spreadsheet file (any file type whose rows have a header switch:
// CSV, workbooks). The first page fills dataSourceType, fileNameSelected and sheetList; a sheet
// is offered exactly when sheetList is not empty. For a file whose format was detected (a CSV
// file: FieldmateController.dataFiles.format holds its delimiter) the page also offers the
// delimiter and the encoding, pre-set to what was found, with a preview of the first rows read
// with the current choices; the header switch starts on when the first row looks like names.
// For a workbook or an OpenDocument spreadsheet the preview shows the first rows of the chosen
// sheet, and choosing a sheet sets the header switch to what its first row looks like.
WizardPage {
    id: chooseColumnHeaders

    dialogTitle: qsTr("Spreadsheet Options")

    property string fileNameSelected: ""
    property var sheetList: []
    property int dialogHeight: 535
    readonly property bool hasSheet: sheetList.length > 0
    // The validated file has a text format to choose (set by initialize()).
    property bool isCsv: false
    // The validated file is a workbook or an OpenDocument spreadsheet: its sheets' rows are
    // previewed (set by initialize()).
    property bool isSheetFile: false
    readonly property bool showsPreview: isCsv || isSheetFile
    // The property words of the delimiters, in the order of delimiterComboBox, and of the
    // encodings (encodingComboBox shows the words themselves).
    readonly property var delimiterWords: ["comma", "semicolon", "tab", "pipe"]
    property var encodingWords: ["UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252"]
    // The rows the preview shows, each a list of texts.
    property var previewRows: []
    property int previewColumnCount: 0
    // Whether the first row of the sheet previewed looks like column names.
    property bool sheetWithHeaders: false
    readonly property int previewRowCount: 6
    readonly property int previewCellHeight: 22

    function initialize() {
        sheetComboBox.model = sheetList
        if (hasSheet) {
            sheetComboBox.currentIndex = 0
            dialogHeight = 500
        } else {
            sheetComboBox.currentIndex = -1
            dialogHeight = 420
        }
        previewRows = []
        previewColumnCount = 0
        // What the probe found: the header switch's first position (CSV files, workbooks and
        // spreadsheet documents), and for a CSV file its delimiter and encoding.
        var found = FieldmateController.dataFiles.format
        var types = FieldmateController.sourceTypes.byKey
        isCsv = found.delimiter !== undefined
        isSheetFile = !isCsv && (dataSourceType === types.xlsx.name
                                 || dataSourceType === types.ods.name)
        checkCheck.active = found.withHeaders === true
        if (isSheetFile) {
            dialogHeight = hasSheet ? 540 : 490
            refreshPreview()
            checkCheck.active = sheetWithHeaders
        }
        if (isCsv) {
            if (found.encodings !== undefined)
                encodingWords = found.encodings
            encodingComboBox.model = encodingWords
            delimiterComboBox.currentIndex = Math.max(0, delimiterWords.indexOf(found.delimiter))
            encodingComboBox.currentIndex = Math.max(0, encodingWords.indexOf(found.encoding))
            dialogHeight = 535
            refreshPreview()
        }
    }

    function delimiterWord() {
        return delimiterWords[Math.max(0, delimiterComboBox.currentIndex)]
    }

    function encodingWord() {
        return encodingWords[Math.max(0, encodingComboBox.currentIndex)]
    }

    // Reads the first rows again with the current choices (delimiter and encoding, or sheet).
    function refreshPreview() {
        var files = FieldmateController.dataFiles
        var rows = []
        if (isCsv) {
            rows = files.csvPreview(fileNameSelected, delimiterWord(), encodingWord(),
                                    previewRowCount)
        } else if (isSheetFile) {
            var sheet = files.sheetPreview(fileNameSelected,
                                           hasSheet ? sheetComboBox.currentText : "",
                                           previewRowCount)
            rows = sheet.rows
            sheetWithHeaders = sheet.withHeaders
        }
        var columns = 0
        for (var i = 0; i < rows.length; ++i)
            columns = Math.max(columns, rows[i].length)
        previewColumnCount = columns
        previewRows = rows
    }

    function saveValues() {
        var values = [fileNameSelected, checkCheck.active ? "true" : "false"]
        if (hasSheet)
            values.push(sheetComboBox.currentText)
        if (isCsv)
            values.push(delimiterWord(), encodingWord())
        return values
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 8
        radius: 8
        color: HxColorPalette.grey.lighten3

        GridLayout {
            anchors.centerIn: parent
            rows: 6
            columns: 2
            rowSpacing: chooseColumnHeaders.showsPreview ? 10 : 30
            columnSpacing: 20

            Text {
                Layout.row: 0
                Layout.column: 0
                Layout.columnSpan: 2
                Layout.preferredHeight: chooseColumnHeaders.showsPreview ? 30 : 50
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
                Layout.minimumHeight: chooseColumnHeaders.showsPreview ? 40 : 60
                Layout.maximumHeight: 80
                Layout.preferredHeight: chooseColumnHeaders.showsPreview ? 40 : 60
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
                // Another sheet: its rows, and the header switch as its first row suggests.
                onActivated: {
                    chooseColumnHeaders.refreshPreview()
                    checkCheck.active = chooseColumnHeaders.sheetWithHeaders
                }
            }

            // Within its row, 40 high (two lines): a longer text (another language) takes a
            // smaller font, down to 11 px, instead of running into the Delimiter row.
            Text {
                objectName: "headerSwitchLabel"
                Layout.row: 3
                Layout.column: 0
                Layout.preferredWidth: 180
                Layout.preferredHeight: 40
                Layout.maximumHeight: 40
                text: qsTr("First row contains column headers")
                font.family: "_AirVello"
                font.pixelSize: 16
                font.bold: true
                color: HxColorPalette.grey.darken3
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                fontSizeMode: Text.Fit
                minimumPixelSize: 11
            }

            HxGeneralPillSwitch {
                id: checkCheck

                objectName: "checkCheck"
                accessibleName: qsTr("First row contains column headers")
                Layout.row: 3
                Layout.column: 1
                Layout.preferredWidth: 52
                Layout.preferredHeight: 32
                active: false
            }

            Text {
                Layout.row: 4
                Layout.column: 0
                Layout.preferredWidth: 180
                Layout.preferredHeight: 36
                visible: chooseColumnHeaders.isCsv
                text: qsTr("Delimiter:")
                font.family: "_AirVello"
                font.pixelSize: 16
                font.bold: true
                color: HxColorPalette.grey.darken3
                verticalAlignment: Text.AlignVCenter
            }

            RowLayout {
                Layout.row: 4
                Layout.column: 1
                Layout.preferredWidth: 460
                Layout.preferredHeight: 36
                visible: chooseColumnHeaders.isCsv
                spacing: 12

                HxGeneralComboBox {
                    id: delimiterComboBox

                    objectName: "delimiterComboBox"
                    Layout.preferredWidth: 170
                    Layout.preferredHeight: 36
                    selectionAlignment: Qt.AlignLeft
                    font.pixelSize: 14
                    model: [qsTr("Comma ,"), qsTr("Semicolon ;"), qsTr("Tab"), qsTr("Pipe |")]
                    onActivated: chooseColumnHeaders.refreshPreview()
                }

                Text {
                    Layout.preferredHeight: 36
                    text: qsTr("Encoding:")
                    font.family: "_AirVello"
                    font.pixelSize: 16
                    font.bold: true
                    color: HxColorPalette.grey.darken3
                    verticalAlignment: Text.AlignVCenter
                }

                HxGeneralComboBox {
                    id: encodingComboBox

                    objectName: "encodingComboBox"
                    Layout.fillWidth: true
                    font.pixelSize: 14
                    Layout.preferredHeight: 36
                    selectionAlignment: Qt.AlignLeft
                    onActivated: chooseColumnHeaders.refreshPreview()
                }
            }

            // The first rows as the source will read them (of the chosen sheet for a
            // workbook); the first one bold while it is taken for the column names. Tall
            // enough for all of them and, below the last, the horizontal scroll bar.
            Rectangle {
                Layout.row: 5
                Layout.column: 0
                Layout.columnSpan: 2
                Layout.preferredWidth: 660
                Layout.preferredHeight: chooseColumnHeaders.previewRowCount
                                        * chooseColumnHeaders.previewCellHeight
                                        + 2 * previewList.anchors.margins
                                        + previewHorizontalBar.height
                visible: chooseColumnHeaders.showsPreview
                color: HxColorPalette.white.base
                border.color: HxColorPalette.grey.base
                border.width: 1
                radius: 4
                clip: true

                Text {
                    objectName: "csvPreviewEmpty"
                    anchors.centerIn: parent
                    visible: chooseColumnHeaders.previewRows.length === 0
                    text: qsTr("No rows to preview")
                    font.family: "_AirVello"
                    font.pixelSize: 14
                    color: HxColorPalette.grey.darken3
                }

                ListView {
                    id: previewList

                    objectName: "csvPreview"
                    anchors.fill: parent
                    anchors.margins: 4
                    model: chooseColumnHeaders.previewRows
                    contentWidth: Math.max(width, chooseColumnHeaders.previewColumnCount * 121)
                    flickableDirection: Flickable.HorizontalAndVerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
                    ScrollBar.horizontal: ScrollBar {
                        id: previewHorizontalBar
                        objectName: "csvPreviewHorizontalBar"
                        policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    }
                    // The bar lies below the rows, not over the last one.
                    bottomMargin: previewHorizontalBar.height

                    delegate: Row {
                        id: previewRow

                        readonly property var cells: modelData
                        readonly property bool isHeader: index === 0 && checkCheck.active

                        objectName: "csvPreviewRow" + index
                        spacing: 1

                        Repeater {
                            model: previewRow.cells

                            Rectangle {
                                width: 120
                                height: chooseColumnHeaders.previewCellHeight
                                color: previewRow.isHeader ? HxColorPalette.grey.lighten2
                                                           : HxColorPalette.white.base
                                border.color: HxColorPalette.grey.lighten1
                                border.width: 1

                                Text {
                                    anchors.fill: parent
                                    anchors.leftMargin: 4
                                    anchors.rightMargin: 4
                                    text: modelData
                                    font.family: "_AirVello"
                                    font.pixelSize: 13
                                    font.bold: previewRow.isHeader
                                    color: HxColorPalette.black.base
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
