// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0
import "../Components"

// The create and edit wizard. It shows one page at a time (wizardPage); the title bar and the
// buttons follow that page's protocol properties. Finishing sends exactly one call to the
// controller: addNewDataSource or editDataSource.
//
// The window that holds the dialog provides dsnErrorMessageDialog and
// dsnPleaseWaitMessageBox through the QML context.
Item {
    id: createDataSourceDialog

    objectName: "createDataSourceDialog"

    property string dataSourceType: ""
    property string editingDataSourceName: ""
    property var dataSourceProperties: []
    property int defaultHeight: 535
    property bool editing: false
    // The pages, once made (makePages); null before.
    property Item pages: null
    readonly property Item chooseDataSourceOption: pages ? pages.chooseDataSourceOption : null
    readonly property Item chooseTables: pages ? pages.chooseTables : null
    readonly property Item chooseColumnHeaders: pages ? pages.chooseColumnHeaders : null
    readonly property Item createSequenceDataSource: pages ? pages.createSequenceDataSource : null
    readonly property Item createDateTimeDataSource: pages ? pages.createDateTimeDataSource : null
    readonly property Item createTextListDataSource: pages ? pages.createTextListDataSource : null
    readonly property Item createFunctionDataSource: pages ? pages.createFunctionDataSource : null
    readonly property Item createDsnDataSource: pages ? pages.createDsnDataSource : null
    property Item wizardPage: chooseDataSourceOption
    readonly property var types: FieldmateController.sourceTypes.byKey

    // Makes the pages on first use; every way into the wizard passes here.
    function makePages() {
        if (!pages)
            pages = wizardPagesComponent.createObject(pagesArea)
    }

    onVisibleChanged: {
        if (visible)
            makePages()
    }

    function initializeAdd() {
        makePages()
        wizardPage.visible = false
        wizardPage = chooseDataSourceOption
        chooseDataSourceOption.initialize()
        height = defaultHeight
        editing = false
        editingDataSourceName = ""
        chooseDataSourceOption.visible = true
    }

    function initializeEdit(name, type) {
        makePages()
        wizardPage.visible = false
        height = defaultHeight
        editing = true
        editingDataSourceName = name
        var page
        switch (type) {
        case types.sequence.name:
            page = createSequenceDataSource
            page.dialogTitle = qsTr("Edit the Sequence Data Source: ") + name
            page.initialize(FieldmateController.getDataSourceProperties(name))
            break
        case types.system.name:
            page = createDateTimeDataSource
            page.dialogTitle = qsTr("Edit the Date & Time Data Source: ") + name
            page.initialize(FieldmateController.getDateTimeIndexesForDataSource(name))
            break
        case types.function.name:
            page = createFunctionDataSource
            page.dialogTitle = qsTr("Edit the Function Data Source: ") + name
            var functionProperties = FieldmateController.getDataSourceProperties(name)
            page.initialize(FieldmateController.getFunctionFields(),
                            functionProperties.length > 0 ? functionProperties[0] : "",
                            FieldmateController.getCurrentFunctionProcessed(name))
            break
        case types.textList.name:
            page = createTextListDataSource
            page.dialogTitle = qsTr("Edit the Text List Data Source: ") + name
            // An edited list may lose all its entries; a new one needs one.
            page.initialize(FieldmateController.getDataSourceProperties(name), true)
            break
        default:
            // The window offers the wizard only for the four editable types; anything else
            // would leave an empty dialog, so fall back to the first page in add mode.
            console.warn("CreateDataSourceDialog: no edit page for type", type)
            initializeAdd()
            return
        }
        wizardPage = page
        page.visible = true
        page.buttonPrevVisible = false
    }

    function acceptPressed() {
        if (!wizardPage.buttonAcceptDone) {
            goToNextPage()
            return
        }

        // Hidden first: a second press can no longer reach the button.
        visible = false

        var type
        var properties
        if (wizardPage === chooseDataSourceOption) {
            type = chooseDataSourceOption.chosenType
            // A validated file leaves its type string in dataSourceType and comes with its
            // path; a standard database chosen from the combo leaves its entry's number, and
            // the controller finds the database itself.
            var fromFile = chooseDataSourceOption.dataSourceType === type
            properties = fromFile ? [chooseDataSourceOption.fileNameSelected] : []
        } else {
            type = wizardPage.dataSourceType
            properties = wizardPage.saveValues()
        }
        dataSourceType = type
        dataSourceProperties = properties

        if (editing) {
            FieldmateController.editDataSource(editingDataSourceName, properties)
        } else if (type === types.dsn.name) {
            if (properties.length === 1) {
                dsnErrorMessageDialog.visible = true
            } else {
                dsnPleaseWaitMessageBox.visible = true
                dsnTimer.start()
            }
        } else {
            FieldmateController.addNewDataSource(type, properties)
        }
    }

    function goToNextPage() {
        // The file pages show a chosen file: without one there is nowhere to go.
        var created = [types.sequence.name, types.textList.name, types.system.name,
                       types.function.name, types.dsn.name]
        if (created.indexOf(chooseDataSourceOption.chosenType) < 0
                && chooseDataSourceOption.fileNameSelected === "")
            return
        chooseDataSourceOption.visible = false
        var page
        switch (chooseDataSourceOption.chosenType) {
        case types.sequence.name:
            page = createSequenceDataSource
            page.dialogTitle = qsTr("Create a Sequence Data Source")
            page.initialize([1, 999, 1, 0, "", ""])
            break
        case types.textList.name:
            page = createTextListDataSource
            page.dialogTitle = qsTr("Create a Text List Data Source")
            page.initialize([])
            break
        case types.system.name:
            page = createDateTimeDataSource
            page.dialogTitle = qsTr("Create a Date & Time Data Source")
            page.initialize([0, 0])
            break
        case types.function.name:
            page = createFunctionDataSource
            page.dialogTitle = qsTr("Create A Function Data Source")
            page.initialize(FieldmateController.getFunctionFields(), "", "")
            break
        case types.dsn.name:
            page = createDsnDataSource
            page.initialize()
            break
        case types.sqlite.name:
            page = chooseTables
            page.initialize()
            break
        default:
            page = chooseColumnHeaders
            page.initialize()
            height = chooseColumnHeaders.dialogHeight
            break
        }
        wizardPage = page
        page.buttonPrevVisible = true
        page.visible = true
    }

    function previousPressed() {
        wizardPage.visible = false
        if (wizardPage === chooseColumnHeaders)
            height = defaultHeight
        if (wizardPage === createTextListDataSource)
            createTextListDataSource.canceling()
        wizardPage = chooseDataSourceOption
        chooseDataSourceOption.visible = true
    }

    function cancelPressed() {
        if (wizardPage === createTextListDataSource)
            createTextListDataSource.canceling()
        visible = false
    }

    width: 800
    height: defaultHeight

    // Escape cancels and Enter or Return go on (Next, Add, Save) as the buttons do; keys that a
    // page's own control uses (a list, a text area, an open combo) never get here.
    Keys.onEscapePressed: cancelPressed()
    Keys.onReturnPressed: defaultPressed()
    Keys.onEnterPressed: defaultPressed()

    function defaultPressed() {
        if (visible && buttonAccept.enabled && rectPageButtons.enabled)
            acceptPressed()
    }

    DialogFrame {
        id: mainDialogContainer

        anchors.fill: parent
        anchors.margins: 8
        // A message over the wizard owns the keyboard and the pointer.
        enabled: !dbErrorMessageDialog.visible
        titleObjectName: "dialogTitleText"
        title: wizardPage ? wizardPage.dialogTitle : ""
        contentObjectName: "innerDialogContainer"
        contentMargins: 12
        onCloseRequested: createDataSourceDialog.cancelPressed()

        // The pages are made into this area the first time the wizard is prepared or shown
        // (makePages): a window that never opens the wizard does not build its eight pages.
        Item {
            id: pagesArea

            anchors.fill: parent
        }

        buttons: Rectangle {
            id: rectPageButtons

            objectName: "rectPageButtons"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: mainDialogContainer.buttonRowMargin
            height: mainDialogContainer.buttonRowHeight
            width: (wizardPage === chooseDataSourceOption || editing) ? 355 : 550
            radius: 8
            color: HxColorPalette.grey.lighten2
            // The file browser of the first page owns the keyboard and the pointer.
            enabled: !(chooseDataSourceOption && chooseDataSourceOption.fileDialogOpen)

            RowLayout {
                anchors.fill: parent

                HxGeneralButton {
                    id: buttonPrevious

                    objectName: "buttonPrevious"
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 40
                    Layout.alignment: Qt.AlignCenter
                    visible: wizardPage ? wizardPage.buttonPrevVisible : false
                    text: "< " + qsTr("Previous")
                    onClicked: createDataSourceDialog.previousPressed()
                }

                HxGeneralButton {
                    id: buttonAccept

                    objectName: "buttonAccept"
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 40
                    Layout.alignment: Qt.AlignCenter
                    enabled: wizardPage ? wizardPage.buttonAcceptEnabled : false
                    text: wizardPage ? wizardPage.buttonAcceptText : ""
                    onClicked: createDataSourceDialog.acceptPressed()
                }

                HxGeneralButton {
                    id: buttonCancel

                    objectName: "buttonCancel"
                    Layout.preferredWidth: 160
                    Layout.preferredHeight: 40
                    Layout.alignment: Qt.AlignCenter
                    text: qsTr("Cancel")
                    onClicked: createDataSourceDialog.cancelPressed()
                }
            }
        }
    }

    Component {
        id: wizardPagesComponent

        Item {
            readonly property alias chooseDataSourceOption: chooseDataSourceOption
            readonly property alias chooseTables: chooseTables
            readonly property alias chooseColumnHeaders: chooseColumnHeaders
            readonly property alias createSequenceDataSource: createSequenceDataSource
            readonly property alias createDateTimeDataSource: createDateTimeDataSource
            readonly property alias createTextListDataSource: createTextListDataSource
            readonly property alias createFunctionDataSource: createFunctionDataSource
            readonly property alias createDsnDataSource: createDsnDataSource

            anchors.fill: parent

            ChooseDataSourceOption {
                id: chooseDataSourceOption

                objectName: "chooseDataSourceOption"
                anchors.fill: parent
                tablesPage: chooseTables
                spreadsheetPage: chooseColumnHeaders
                fileErrorDialog: dbErrorMessageDialog
            }

            ChooseTables {
                id: chooseTables

                objectName: "chooseTables"
                anchors.fill: parent
                visible: false
            }

            ChooseColumnHeaders {
                id: chooseColumnHeaders

                objectName: "chooseColumnHeaders"
                anchors.fill: parent
                visible: false
            }

            CreateSequenceDataSource {
                id: createSequenceDataSource

                objectName: "createSequenceDataSource"
                anchors.fill: parent
                visible: false
            }

            CreateDateTimeDataSource {
                id: createDateTimeDataSource

                objectName: "createDateTimeDataSource"
                anchors.fill: parent
                visible: false
            }

            CreateTextListDataSource {
                id: createTextListDataSource

                objectName: "createTextListDataSource"
                anchors.fill: parent
                visible: false
            }

            CreateFunctionDataSource {
                id: createFunctionDataSource

                objectName: "createFunctionDataSource"
                anchors.fill: parent
                visible: false
            }

            CreateDsnDataSource {
                id: createDsnDataSource

                objectName: "createDsnDataSource"
                anchors.fill: parent
                visible: false
            }
        }
    }

    GrayOutRectangle {
        id: dbGrayOutRectangle

        objectName: "dbGrayOutRectangle"
        anchors.fill: parent
        visible: dbErrorMessageDialog.visible
        z: 10
    }

    FileErrorMessageDialog {
        id: dbErrorMessageDialog

        objectName: "dbErrorMessageDialog"
        dialogTitleText: qsTr("Data Source Selection Failed")
        dialogDescriptionText: qsTr("Unable to open the selected file.")
        z: 11
    }

    ModalFocus {
        dialog: dbErrorMessageDialog
        fallback: createDataSourceDialog
    }

    Timer {
        id: dsnTimer

        objectName: "dsnTimer"
        interval: 5
        repeat: false
        onTriggered: {
            stop()
            FieldmateController.addNewDataSource(createDataSourceDialog.dataSourceType,
                                                 createDataSourceDialog.dataSourceProperties)
        }
    }
}
