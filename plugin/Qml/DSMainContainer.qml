// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Layouts 1.0
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0
import "./Pages"
import "./Delegates"
import "./Components"

// The connector window. It keeps no data of its own: every list comes from the controller
// (context property FieldmateController) and every change goes back through its slots. The
// files under Components/, Delegates/ and Pages/ reach this file's ids and root properties
// through the QML context, so they only work together with it.
Item {
    id: giantWindowFillItem

    property var comboModel: [qsTr("All Datasources")]
    property string comboSelectedText: qsTr("All Datasources")
    property string searchFieldText: ""
    property string dataSourceEditingName: ""
    // The filter and search the field lists were last built for.
    property string lastListing: ""
    property alias floatingItem: floatingItem1
    property alias keyboardConnect: keyboardConnect1
    property bool isEmbedded: HxQmlCommonDefines.isEmbedded
    property bool havePopup: createDataSourceDialog.visible
                             || renameDataSourceDialog.visible
                             || errorMessageDialog.visible
                             || deleteMessageDialog.visible
                             || fileEditErrorMessageDialog.visible
                             || fileFieldsMissingDialog.visible
                             || dsnErrorMessageDialog.visible
                             || dsnPleaseWaitMessageBox.visible
                             || labelSaveDialog.visible
    // Any dialog at all, the file dialog included: the window behind takes no key and no press.
    readonly property bool modalOpen: havePopup || editFileName.visible
    // Something lies over the field rows: a dialog or the open filter list.
    readonly property bool rowsCovered: modalOpen
                                        || leftSideContainer.dataSourcesComboBoxLeft.popup.visible
    property bool dragMustStop: false
    // The controller's lists as list models: one row per data source, one per data-aware item
    // (the drop targets' Repeater and layer read the item rows where they are).
    readonly property QtObject sourceModel: FieldmateController.sourceModel
    readonly property QtObject canvasItemModel: FieldmateController.itemModel

    signal okSignal()
    signal cancelSignal()
    signal resetSignal()
    signal editDataSourceSignal(int dataSourceId, var dataSourceProperties)

    // Rebuilds the filter combo and the two field lists from the controller's sources, for
    // the current filter and search text.
    function updateComboAndModels() {
        dsnPleaseWaitMessageBox.visible = false
        // Rebuilding the lists must not throw the user back to the top of a long list: the
        // field area keeps its scroll position unless the filter or the search changed.
        var listing = comboSelectedText + "\n" + searchFieldText
        var keptScroll = listing === lastListing ? leftSideContainer.flickrContentY : 0
        lastListing = listing

        var allText = qsTr("All Datasources")
        var newComboModel = [allText]

        var showAll = comboSelectedText === allText
        var selectedIndex = 0
        for (var i = 0; i < sourceModel.count; ++i) {
            var source = sourceModel.get(i)
            var inCombo = source.dataSourceType !== FieldmateController.sourceTypes.byKey.imageFolder.name
            if (inCombo)
                newComboModel.push(source.dataSourceName)
            if (!showAll && source.dataSourceName === comboSelectedText) {
                var position = inCombo ? newComboModel.length - 1
                                       : newComboModel.indexOf(source.dataSourceName)
                if (position >= 0)
                    selectedIndex = position
            }
        }
        // The field rows are made and filtered in C++ (FieldLists): a source that happens to
        // be called like the "all" entry does not narrow the "all" view.
        FieldmateController.fieldLists.rebuild(showAll, comboSelectedText, searchFieldText)

        comboModel = newComboModel
        // The combo does not follow a replaced model by itself.
        leftSideContainer.dataSourcesComboBoxLeft.model = comboModel
        leftSideContainer.dataSourcesComboBoxLeft.currentIndex = selectedIndex
        leftSideContainer.scrollFieldsTo(keptScroll)
    }

    // Starts dragging a field: the card appears over the pressed row and follows the pointer.
    // hasSelection is part of the callers' interface and not needed here.
    function flyLittleWidget(posX, posY, dataSourceId, dataSourceName, fieldName, hasSelection) {
        leftSideContainer.dataSourcesComboBoxLeft.popup.close()
        floatingItem.x = posX
        floatingItem.y = posY - leftSideContainer.flickrContentY
        floatingItem.floatingDataSourceId = dataSourceId
        floatingItem.floatingDataSourceName = dataSourceName
        floatingItem.floatingFieldName = fieldName
        floatingItem.visible = true
    }

    // Fits the picture into the right area; the controller builds its working copy for the
    // answered size and announces both lists.
    function queryPictureSize() {
        var size = FieldmateController.getQmlImageSize(rightSideContainer.canvasImage.sourceSize,
                                                       rightSideContainer.pictureAreaWidth,
                                                       rightSideContainer.pictureAreaHeight)
        rightSideContainer.setPaintedSize(size.width, size.height)
    }

    // A grown or shrunk picture area: the picture is fitted to it again at the same zoom,
    // and the drop targets follow (see DSMainRightSide.refit).
    Timer {
        id: pictureRefitTimer
        objectName: "pictureRefitTimer"
        interval: 40
        onTriggered: rightSideContainer.refit()
    }

    // Only once the picture is fitted: the sizes the area passes through while the window
    // lays itself out are taken by the first fit itself, and a timer armed by them would only
    // wake the window again after its first frame for a refit with nothing to do.
    function restartPictureRefit() {
        if (rightSideContainer.fittedWidth > 0)
            pictureRefitTimer.restart()
    }

    Connections {
        target: rightSideContainer
        function onPictureAreaWidthChanged() { restartPictureRefit() }
        function onPictureAreaHeightChanged() { restartPictureRefit() }
    }

    // Gives the keyboard to the row of a field, in whichever list shows it.
    function focusFieldRow(dataSourceId, fieldName) {
        var lists = [leftSideContainer.connectedList, leftSideContainer.freeList]
        for (var l = 0; l < lists.length; ++l) {
            var list = lists[l]
            for (var i = 0; i < list.count; ++i) {
                var entry = list.model.get(i)
                if (entry.dataSourceId !== dataSourceId || entry.fieldName !== fieldName)
                    continue
                // A long list makes delegates only for the rows the field area shows:
                // the row is scrolled into view first.
                leftSideContainer.showFieldRow(list, i)
                list.forceLayout()
                var row = list.itemAtIndex(i)
                if (row && row.rowSourceId === dataSourceId && row.rowFieldName === fieldName) {
                    list.currentIndex = i
                    row.forceActiveFocus(Qt.TabFocusReason)
                    return true
                }
            }
        }
        leftSideContainer.forceActiveFocus(Qt.OtherFocusReason)
        return false
    }

    // Gives the keyboard to the row step rows below (or above) a list's row, across from the
    // connected list to the free one; at either end the keyboard stays where it is.
    function focusNextFieldRow(list, index, step) {
        var connected = leftSideContainer.connectedList, free = leftSideContainer.freeList
        var target = list, at = index + step
        if (list === connected && at >= connected.count) {
            target = free
            at = 0
        } else if (list === free && at < 0) {
            target = connected
            at = connected.count - 1
        }
        if (at < 0 || at >= target.count)
            return false
        leftSideContainer.showFieldRow(target, at)
        target.forceLayout()
        var row = target.itemAtIndex(at)
        if (!row)
            return false
        target.currentIndex = at
        row.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    function clearFilterAndSearch() {
        comboSelectedText = qsTr("All Datasources")
        leftSideContainer.searchFieldLeft.textFieldValue = ""
        searchFieldText = ""
    }

    width: 1015
    height: 550
    // The design size is the least the connector needs; a window that shows it may be larger.
    implicitWidth: 1015
    implicitHeight: 550

    // Only a dialog closed by the pointer needs the click shield: a dialog closed from the
    // keyboard (Escape, Enter, Space) leaves no second click to catch.
    onHavePopupChanged: {
        if (!havePopup && pointerWatch.inPointerEvent)
            clickShieldTimer.restart()
    }

    onOkSignal: {
        dataSourceEditingName = ""
        clearFilterAndSearch()
        FieldmateController.updateInfoOnOk()
    }
    onCancelSignal: {
        clearFilterAndSearch()
        FieldmateController.signalAndClose()
    }
    onResetSignal: {
        var rebuildNeeded = comboSelectedText !== qsTr("All Datasources") || searchFieldText !== ""
        clearFilterAndSearch()
        leftSideContainer.dataSourcesComboBoxLeft.popup.close()
        // When the controller restores something it announces new lists itself.
        if (!FieldmateController.restoreInfo() && rebuildNeeded)
            updateComboAndModels()
    }

    Component.onCompleted: {
        editDataSourceSignal.connect(FieldmateController.editDataSource)
        queryPictureSize()
    }

    Connections {
        target: FieldmateController.editedFile
        function onLacksFields(name, file, missingFields) {
            fileFieldsMissingDialog.ask(name, file, missingFields)
        }
    }

    Connections {
        target: FieldmateController
        // Every announcement of the sources, changed or not, rebuilds the filter and the
        // field lists (and ends the wait for a DSN's fields).
        function onDataSourceInfoUpdated() { updateComboAndModels() }
        function onNoValidItems() { errorMessageDialog.visible = true }
        function onInvalidEditedFileName() { fileEditErrorMessageDialog.visible = true }
        function onShowAgain() { giantWindowFillItem.visible = true }
        function onImageUpdated() {
            var picture = rightSideContainer.canvasImage
            picture.source = ""
            picture.source = "image://canvasImage/readOnlyCanvas"
            // A redraw of the same picture (the working copy or the record changed): the zoom,
            // the scroll position and the drop targets stay as they are.
            if (FieldmateController.livePicture && FieldmateController.livePicture.redrawing)
                return
            rightSideContainer.imageScale = 1
            rightSideContainer.oldImageScale = 1
            queryPictureSize()
        }
    }

    // The field lists: models with roles kept by the controller (connected and free fields).
    readonly property QtObject selDataFieldsListModel: FieldmateController.fieldLists.connectedFields
    readonly property QtObject dataFieldsListModel: FieldmateController.fieldLists.freeFields

    QtObject {
        id: fieldListSizes
        readonly property int selFieldsListViewHeight: 50 * selDataFieldsListModel.count
        readonly property int fieldsListViewHeight: 50 * dataFieldsListModel.count
        readonly property int listViewsHeight: selFieldsListViewHeight + fieldsListViewHeight + 7
    }

    Rectangle {
        id: backdrop
        anchors.fill: parent
        z: -147
        color: HxColorPalette.grey.darken3
        opacity: isEmbedded ? 0.3 : 0
    }

    HxGeneralDropShadow {
        anchors.centerIn: visibleRectangle
        width: visibleRectangle.width
        height: visibleRectangle.height
    }

    Rectangle {
        id: visibleRectangle
        anchors.centerIn: parent
        // The connector fills the item, never smaller than its design size; a window or popup
        // that makes the item larger gives the field list and the picture the extra room.
        width: Math.max(1015, giantWindowFillItem.width)
        height: Math.max(550, giantWindowFillItem.height)
        radius: 8
        color: HxColorPalette.grey.lighten2
        // An open dialog owns the keyboard and the pointer: nothing behind it takes focus,
        // a Tab or a press.
        enabled: !modalOpen

        ApplicationHeader {
            id: applicationHeader
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 45
            z: 99
        }

        Item {
            id: pageContainer
            anchors.top: applicationHeader.bottom
            anchors.topMargin: 5
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right

            DSMainLeftSide {
                id: leftSideContainer
                objectName: "leftSideContainer"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.leftMargin: 6
                width: 300
            }

            DSMainRightSide {
                id: rightSideContainer
                objectName: "rightSideContainer"
                anchors.left: leftSideContainer.right
                anchors.leftMargin: 5
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.top: parent.top
                anchors.bottom: mainButtonsBox.top
                anchors.bottomMargin: 5
            }

            DSMainButtonsBox {
                id: mainButtonsBox
                anchors.right: parent.right
                anchors.rightMargin: 5
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 5
                width: 550
                height: 48
            }

            KeyboardConnect {
                id: keyboardConnect1
                objectName: "keyboardConnect"
                fallback: leftSideContainer
                // The keyboard follows the field to its connected row.
                onConnected: Qt.callLater(giantWindowFillItem.focusFieldRow, dataSourceId,
                                          fieldName)
            }

            FloatingItem {
                id: floatingItem1
                z: 50
                visible: false
            }
        }
    }

    // Each dialog takes the keyboard when it shows and gives it back when it hides.
    Repeater {
        model: [createDataSourceDialog, renameDataSourceDialog, editFileName, errorMessageDialog,
                deleteMessageDialog, fileEditErrorMessageDialog, dsnPleaseWaitMessageBox,
                labelSaveDialog, dsnErrorMessageDialog, fileFieldsMissingDialog]
        delegate: ModalFocus {
            dialog: modelData
            focusTarget: modelData.keyboardStart !== undefined ? modelData.keyboardStart
                                                               : modelData
            fallback: leftSideContainer
        }
    }

    GrayOutRectangle {
        id: grayOutRectangle
        objectName: "grayOutRectangle"
        z: 1
        visible: havePopup
    }

    // A dialog hides itself on the first click of a double click; the second click must not
    // reach the window underneath, whose OK / Reset / Cancel row lies under the dialogs'
    // buttons. For one double-click interval after the pointer closed a dialog, presses are
    // swallowed.
    Timer {
        id: clickShieldTimer
        interval: Qt.styleHints.mouseDoubleClickInterval
    }

    MouseArea {
        id: clickShield
        objectName: "clickShield"
        anchors.fill: parent
        z: grayOutRectangle.z
        enabled: clickShieldTimer.running
        visible: enabled
        acceptedButtons: Qt.AllButtons
    }

    // Follows the pointer's buttons over the whole window without taking a press from anyone
    // (a passive grab): `inPointerEvent` is true while a button is down and while the event
    // that let it go is being handled, so a dialog closed by a press or a click knows it. The
    // item itself has no size (nothing finds it at a point); its handler's margin spans the
    // window.
    Item {
        id: pointerWatch
        objectName: "pointerWatch"

        property bool releasing: false
        readonly property bool inPointerEvent: pointerButtons.active || releasing

        function released() {
            releasing = false
        }

        width: 0
        height: 0
        z: grayOutRectangle.z + 100

        PointHandler {
            id: pointerButtons
            acceptedButtons: Qt.AllButtons
            margin: Math.max(giantWindowFillItem.width, giantWindowFillItem.height)
            onActiveChanged: {
                if (!active) {
                    pointerWatch.releasing = true
                    Qt.callLater(pointerWatch.released)
                }
            }
        }
    }

    CreateDataSourceDialog {
        id: createDataSourceDialog
        objectName: "createDataSourceDialog"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 1
        visible: false
    }

    RenameDataSourceDialog {
        id: renameDataSourceDialog
        objectName: "renameDataSourceDialog"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 1
        visible: false
    }

    HxGeneralFileDialog {
        id: editFileName
        objectName: "editFileName"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 1
        visible: false
        acceptButtonText: qsTr("Update")
        isSaving: false
        defaultFolder: FieldmateController.folders.label
        onFileSelected: FieldmateController.dataSourceFileModified(dataSourceEditingName,
                                                                   fileToOpen)
        onDialogClosed: dataSourceEditingName = ""
    }

    DSErrorMessageDialog {
        id: errorMessageDialog
        objectName: "errorMessageDialog"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 10
        visible: false
    }

    DSDeleteMessageDialog {
        id: deleteMessageDialog
        objectName: "deleteMessageDialog"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 10
        visible: false
    }

    FileErrorMessageDialog {
        id: fileEditErrorMessageDialog
        objectName: "fileEditErrorMessageDialog"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 10
        visible: false
        dialogTitleText: qsTr("Data Source Edit Failed")
        dialogDescriptionText: qsTr("The file you selected does not match the data source.\nTo change the data source fields, you must create a new data source.")
    }

    FileFieldsMissingDialog {
        id: fileFieldsMissingDialog
        objectName: "fileFieldsMissingDialog"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 10
    }

    FileErrorMessageDialog {
        id: dsnPleaseWaitMessageBox
        objectName: "dsnPleaseWaitMessageBox"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 10
        visible: false
        dialogTitleText: qsTr("Please Wait")
        dialogDescriptionText: qsTr("Retrieving DSN fields.")
    }

    LabelSaveMessageDialog {
        id: labelSaveDialog
        objectName: "labelSaveDialog"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 10
    }

    FileErrorMessageDialog {
        id: dsnErrorMessageDialog
        objectName: "dsnErrorMessageDialog"
        anchors.centerIn: parent
        z: grayOutRectangle.z + 10
        visible: false
        dialogTitleText: qsTr("Data Source Creation Failed")
        dialogDescriptionText: qsTr("The selected data source contains no fields.")
    }
}
