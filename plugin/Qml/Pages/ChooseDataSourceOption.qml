// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0
import "../Components"

// First page of the wizard: a kind of source to create, a standard database, or a file.
// dataSourceType is "" (nothing chosen), "1".."5" for the first combo, "1".."3" for the
// second combo, or the type string of a validated file; chosenType is always the type string
// of what is chosen ("" for nothing), so the dialog never reads a combo index.
WizardPage {
    id: chooseDataSourceOption

    dialogTitle: qsTr("Choose Data Source Option")
    buttonAcceptEnabled: false
    buttonAcceptDone: false
    buttonAcceptText: buttonAcceptDone ? qsTr("Add") : qsTr("Next") + " >"
    buttonPrevVisible: false

    property string fileNameSelected: ""
    readonly property bool fileDialogOpen: fileDialog.visible
    property string chosenType: ""

    // The type strings behind the entries of the two combos, in their order (entry 0 is the
    // "Choose Option" prompt).
    readonly property var createdTypes: {
        var types = FieldmateController.sourceTypes.byKey
        return ["", types.sequence.name, types.textList.name, types.system.name,
                types.function.name, types.dsn.name]
    }
    readonly property var standardTypes: {
        var types = FieldmateController.sourceTypes.byKey
        return ["", types.arcFlash.name, types.ghs.name, types.nfpa.name]
    }

    // The registry's file patterns ("*.db") of a filter group, every group when empty, in the
    // registry's order and each once.
    function patterns(group) {
        var types = FieldmateController.sourceTypes.byKey
        var keys = Object.keys(types).sort(function (a, b) {
            return types[a].order - types[b].order
        })
        var found = []
        for (var i = 0; i < keys.length; ++i) {
            var type = types[keys[i]]
            var pattern = "*." + type.filterSuffix
            if (type.filterSuffix && (group === "" || type.filterGroup === group)
                    && found.indexOf(pattern) < 0)
                found.push(pattern)
        }
        return found
    }

    // The pages and the message this page fills when a file is validated; set by the dialog.
    property Item tablesPage: null
    property Item spreadsheetPage: null
    property Item fileErrorDialog: null

    // The window's isEmbedded when the page lives in the window, else the suite's flag.
    readonly property bool embedded: typeof isEmbedded !== "undefined"
                                     ? isEmbedded : HxQmlCommonDefines.isEmbedded

    readonly property int panelWidth: width - 16
    readonly property int panelHeight: height / 3 - 16

    function initialize() {
        dataSourceType = ""
        chosenType = ""
        fileNameSelected = ""
        buttonAcceptEnabled = false
        buttonAcceptDone = false
        topComboBox.currentIndex = 0
        middleComboBox.currentIndex = 0
        fileNameText.text = ""
    }

    function topComboActivated(index) {
        if (index <= 0) {
            dataSourceType = ""
            chosenType = ""
            buttonAcceptEnabled = false
            buttonAcceptDone = false
            return
        }
        dataSourceType = String(index)
        chosenType = createdTypes[index]
        buttonAcceptEnabled = true
        buttonAcceptDone = false
        middleComboBox.currentIndex = 0
        fileNameSelected = ""
        fileNameText.text = ""
    }

    function middleComboActivated(index) {
        if (index <= 0) {
            dataSourceType = ""
            chosenType = ""
            buttonAcceptEnabled = false
            buttonAcceptDone = false
            return
        }
        dataSourceType = String(index)
        chosenType = standardTypes[index]
        buttonAcceptEnabled = true
        buttonAcceptDone = true
        topComboBox.currentIndex = 0
        fileNameSelected = ""
        fileNameText.text = ""
    }

    // The combos go back to their prompt: until a file is validated, what is chosen is the
    // file chosen before, or nothing (the button follows the choice).
    function chooseFilePressed() {
        topComboBox.currentIndex = 0
        middleComboBox.currentIndex = 0
        if (fileNameSelected === "") {
            dataSourceType = ""
            chosenType = ""
            buttonAcceptEnabled = false
            buttonAcceptDone = false
        }
        if (embedded)
            fileDialog.visible = true
        else
            FieldmateController.addWithWindowsFileDialog()
    }

    function fileValidated(validatedFileName, shortFileName, validatedDataSourceType, databaseTables) {
        if (validatedDataSourceType === "") {
            if (fileErrorDialog) {
                // The cause goes on a second line: empty file, not text, not a database, ...
                var problem = FieldmateController.dataFiles.problemText
                fileErrorDialog.dialogDescriptionText = qsTr("Unable to open the selected file.")
                        + (problem !== "" ? "\n" + problem : "")
                // The file it is about, in bold below, as the delete question names its source.
                fileErrorDialog.dialogSecondLineText = shortFileName !== "" ? shortFileName
                                                                            : validatedFileName
                fileErrorDialog.visible = true
            }
            dataSourceType = ""
            chosenType = ""
            fileNameSelected = ""
            fileNameText.text = ""
            buttonAcceptEnabled = false
            return
        }

        var tables = databaseTables ? databaseTables : []
        dataSourceType = validatedDataSourceType
        chosenType = validatedDataSourceType
        fileNameSelected = validatedFileName
        fileNameText.text = qsTr("File Name:  ") + shortFileName
        buttonAcceptEnabled = true

        var types = FieldmateController.sourceTypes.byKey
        if (standardTypes.indexOf(validatedDataSourceType) > 0) {
            buttonAcceptDone = true
        } else if (validatedDataSourceType === types.sqlite.name) {
            if (tables.length === 0) {
                buttonAcceptDone = true
            } else {
                buttonAcceptDone = false
                if (tablesPage) {
                    tablesPage.fileNameSelected = validatedFileName
                    tablesPage.tableList = tables
                }
            }
        } else {
            buttonAcceptDone = false
            if (spreadsheetPage) {
                spreadsheetPage.sheetList = tables
                spreadsheetPage.fileNameSelected = validatedFileName
                spreadsheetPage.dataSourceType = validatedDataSourceType
            }
        }
    }

    Connections {
        target: FieldmateController

        function onFileSourceValidated(validatedFileName, shortFileName, validatedDataSourceType,
                                       databaseTables) {
            chooseDataSourceOption.fileValidated(validatedFileName, shortFileName,
                                                 validatedDataSourceType, databaseTables)
        }
    }

    Rectangle {
        id: topPanel

        enabled: !fileDialog.visible
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 8
        width: chooseDataSourceOption.panelWidth
        height: chooseDataSourceOption.panelHeight
        radius: 8
        color: HxColorPalette.grey.lighten3

        Text {
            id: topTitle

            x: 8
            y: 8
            text: qsTr("Create Data Source")
            font.pixelSize: 20
            font.bold: true
        }

        Text {
            id: topDescription

            x: 8
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: (topTitle.y + topTitle.height) / 2
            width: parent.width - 315 - 20
            text: qsTr("Create a \"Date & Time\", \"Sequence\", \"Text List\", \"Function\",  or \"DSN\" (Data Source Name) data source.")
            font.family: "_AirVello"
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }

        HxGeneralComboBox {
            id: topComboBox

            objectName: "topComboBox"
            Accessible.name: qsTr("Data source to create")
            x: 415
            y: topDescription.y
            width: 315
            selectionAlignment: Qt.AlignLeft
            model: [qsTr("-- Choose Option --"), qsTr("Sequence"), qsTr("Text List"),
                qsTr("Date & Time"), qsTr("Function"), "DSN"]
            onActivated: chooseDataSourceOption.topComboActivated(currentIndex)
        }
    }

    Rectangle {
        id: middlePanel

        enabled: !fileDialog.visible
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 8
        width: chooseDataSourceOption.panelWidth
        height: chooseDataSourceOption.panelHeight
        radius: 8
        color: HxColorPalette.grey.lighten3

        Text {
            id: middleTitle

            x: 8
            y: 8
            text: qsTr("Add Existing Database")
            font.pixelSize: 20
            font.bold: true
        }

        Text {
            id: middleDescription

            x: 8
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: (middleTitle.y + middleTitle.height) / 2
            width: parent.width - 315 - 20
            text: qsTr("Add an \"ArcFlash\", \"Chemicals\", or \"NFPA/RTK\" database created by Markwell to use as data source.")
            font.family: "_AirVello"
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }

        HxGeneralComboBox {
            id: middleComboBox

            objectName: "middleComboBox"
            Accessible.name: qsTr("Standard database")
            x: 415
            y: middleDescription.y
            width: 315
            selectionAlignment: Qt.AlignLeft
            model: ["-- " + qsTr("Choose Option") + " --", qsTr("ArcFlash"), qsTr("Chemicals"),
                qsTr("NFPA / RTK")]
            onActivated: chooseDataSourceOption.middleComboActivated(currentIndex)
        }
    }

    Rectangle {
        id: bottomPanel

        enabled: !fileDialog.visible
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.margins: 8
        width: chooseDataSourceOption.panelWidth
        height: chooseDataSourceOption.panelHeight
        radius: 8
        color: HxColorPalette.grey.lighten3

        Text {
            x: 8
            y: 8
            text: qsTr("Select A File As Data Source")
            font.pixelSize: 20
            font.bold: true
        }

        Text {
            x: 8
            y: parent.height / 2
            width: parent.width - 315 - 20
            text: qsTr("Choose the file to use as a data source.")
            font.family: "_AirVello"
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }

        Item {
            x: 415
            anchors.verticalCenter: parent.verticalCenter
            width: 315
            height: 80

            HxGeneralButton {
                id: chooseFileButton

                objectName: "chooseFileButton"
                anchors.top: parent.top
                width: 160
                height: 40
                text: qsTr("Choose File")
                onClicked: chooseDataSourceOption.chooseFilePressed()
            }

            Text {
                id: fileNameText

                objectName: "fileNameText"
                anchors.top: chooseFileButton.bottom
                width: parent.width
                text: ""
                font.pixelSize: 16
                wrapMode: Text.WrapAnywhere
            }
        }
    }

    ModalFocus {
        dialog: fileDialog
        fallback: chooseDataSourceOption
    }

    HxGeneralFileDialog {
        id: fileDialog

        objectName: "fileDialog"
        anchors.centerIn: parent
        visible: false
        dialogTitle: qsTr("Select a File for the Data Source")
        defaultFolder: FieldmateController.folders.label
        acceptButtonText: qsTr("Open")
        isSaving: false
        applicationFileFilters: qsTr("All Files") + " (" + patterns("").join(", ") + ") + "
                                + qsTr("Databases") + " (" + patterns("databases").join(", ")
                                + ") + " + qsTr("Spreadsheets") + " ("
                                + patterns("spreadsheets").join(", ") + ")"
        onFileSelected: FieldmateController.dataSourceFileSelected(fileToOpen)
    }
}
