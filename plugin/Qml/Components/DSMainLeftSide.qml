// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.15
import QtQuick.Layouts 1.0
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0
import "../Delegates"

// Left column: add button, filter combo with its rename / edit / delete icons, search field,
// and the connected and unconnected field lists.
Rectangle {
    id: leftSide

    property alias dataSourcesComboBoxLeft: dataSourcesComboBox
    property alias searchFieldLeft: searchField
    readonly property real flickrContentY: flickr.contentY
    readonly property alias connectedList: selFieldsListView
    readonly property alias freeList: fieldsListView

    // Sources whose settings the wizard edits; every other type is file based and only
    // gets another file.
    readonly property var wizardEditedTypes: {
        var names = []
        var types = FieldmateController.sourceTypes.byKey
        for (var key in types) {
            if (types[key].editedInWizard)
                names.push(types[key].name)
        }
        return names
    }

    function editDataSource(name) {
        var type = FieldmateController.getDataSourceType(name)
        var types = FieldmateController.sourceTypes.byKey
        if (wizardEditedTypes.indexOf(type) >= 0) {
            createDataSourceDialog.initializeEdit(name, type)
            createDataSourceDialog.visible = true
        } else if (giantWindowFillItem.isEmbedded) {
            giantWindowFillItem.dataSourceEditingName = name
            editFileName.dialogTitle = qsTr("Edit the Path of the Data Source ") + name
            // The type's own files, from the registry; databases for a type without a group.
            var filter = qsTr("Databases") + " (*.db)"
            for (var key in types) {
                if (types[key].name === type && types[key].filterGroup === "spreadsheets")
                    filter = qsTr("Spreadsheets") + " (*." + types[key].filterSuffix + ")"
                else if (types[key].name === type && types[key].filterGroup === "databases")
                    filter = qsTr("Databases") + " (*." + types[key].filterSuffix + ")"
            }
            editFileName.applicationFileFilters = filter
            editFileName.initialPath = FieldmateController.getDataSourceDirectory(name)
            editFileName.visible = true
        } else {
            FieldmateController.editWithWindowsFileDialog(name, type)
        }
    }

    // Scrolls the field area so that row index of list (one of the two field lists) shows;
    // a long list has delegates only for the rows in view.
    function showFieldRow(list, index) {
        var top = list.y + index * 50
        if (top < flickr.contentY)
            scrollFieldsTo(top - 4)
        else if (top + 42 > flickr.contentY + flickr.height)
            scrollFieldsTo(top + 42 + 4 - flickr.height)
    }

    // Scrolls the field area to y, kept within what the lists' height allows.
    function scrollFieldsTo(y) {
        flickr.contentY = Math.max(0, Math.min(y, flickr.contentHeight - flickr.height))
    }

    radius: 8
    color: HxColorPalette.white.base

    HxGeneralButton {
        id: addButton
        objectName: "addButton"
        x: 252
        y: 8
        width: 40
        height: 38
        buttonColor: HxColorPalette.orange.darken3
        textItem.text: HxIconPalette.addIcon
        textItem.font.family: HxIconPalette.fontName
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.timeout: 4000
        ToolTip.text: qsTr("Click to add a new data source.")
        Accessible.name: qsTr("Add Data Source")
        onClicked: {
            createDataSourceDialog.initializeAdd()
            createDataSourceDialog.visible = true
        }
    }

    HxGeneralComboIconBox {
        id: dataSourcesComboBox
        objectName: "dataSourcesComboBox"
        Accessible.name: qsTr("Data source filter")
        x: 8
        y: 8
        width: 236
        height: 36
        model: giantWindowFillItem.comboModel
        selectionAlignment: Text.AlignLeft
        // "All Datasources" is no source: it offers nothing to rename, edit or delete.
        firstIconIndex: 1
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.timeout: 4000
        ToolTip.text: qsTr("Click on drop-down to filter, rename, edit or delete data sources.")

        onActivated: {
            if (dataSourcesComboBox.comboIconClicked)
                return
            giantWindowFillItem.comboSelectedText = dataSourcesComboBox.currentText
            giantWindowFillItem.updateComboAndModels()
        }
        onRenameItem: {
            if (!dataSourcesComboBox.comboIconClicked)
                return
            var name = dataSourcesComboBox.comboText
            renameDataSourceDialog.initialize(name)
            renameDataSourceDialog.nameList =
                    FieldmateController.getAllSourceNames(giantWindowFillItem.comboModel, name)
            renameDataSourceDialog.visible = true
        }
        onModifyItem: {
            if (dataSourcesComboBox.comboIconClicked)
                leftSide.editDataSource(dataSourcesComboBox.comboText)
        }
        onDeleteItem: {
            if (!dataSourcesComboBox.comboIconClicked)
                return
            deleteMessageDialog.dialogSecondLineText = dataSourcesComboBox.comboText
            deleteMessageDialog.visible = true
        }
    }

    HxTextFieldSearchBasic {
        id: searchField
        objectName: "dataSourceSearchField"
        x: 8
        y: 54
        width: 284
        height: 36
        placeholderValue: qsTr("Find fields")
        onSearchButtonClicked: {
            giantWindowFillItem.searchFieldText = searchField.textFieldValue.toLowerCase()
            giantWindowFillItem.updateComboAndModels()
        }
    }

    Flickable {
        id: flickr
        objectName: "flickr"
        x: 6
        y: 102
        width: 288
        // 386 at the design size; a taller window gives the rows the extra height.
        height: leftSide.height - y - 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: !giantWindowFillItem.havePopup
        contentWidth: width
        contentHeight: fieldListSizes.listViewsHeight
        ScrollBar.vertical: ScrollBar { policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        ListView {
            id: selFieldsListView
            // The list is as tall as its rows and the field area scrolls it; negative display
            // margins cut the range the list fills with delegates down to the rows the area
            // shows, so a list of thousands of fields makes and recycles a screenful of rows.
            displayMarginBeginning: -Math.max(0, Math.min(height, flickr.contentY - y))
            displayMarginEnd: -Math.max(0, Math.min(height, y + height - flickr.contentY
                                                              - flickr.height))
            cacheBuffer: 0
            reuseItems: true
            objectName: "selFieldsListView"
            x: 0
            y: 0
            width: 288
            height: fieldListSizes.selFieldsListViewHeight
            spacing: 8
            interactive: false
            model: selDataFieldsListModel
            delegate: DataSourceFieldDelegate {
                dragStop: giantWindowFillItem.dragMustStop
            }
        }

        Rectangle {
            id: listSeparator
            objectName: "listSeparator"
            x: 0
            y: selFieldsListView.y + selFieldsListView.height
            width: 288
            height: 1
            color: HxColorPalette.grey.base
            visible: selDataFieldsListModel.count > 0 && dataFieldsListModel.count > 0
        }

        ListView {
            id: fieldsListView
            // The list is as tall as its rows and the field area scrolls it; negative display
            // margins cut the range the list fills with delegates down to the rows the area
            // shows, so a list of thousands of fields makes and recycles a screenful of rows.
            displayMarginBeginning: -Math.max(0, Math.min(height, flickr.contentY - y))
            displayMarginEnd: -Math.max(0, Math.min(height, y + height - flickr.contentY
                                                              - flickr.height))
            cacheBuffer: 0
            reuseItems: true
            objectName: "fieldsListView"
            x: 0
            y: listSeparator.visible ? listSeparator.y + listSeparator.height + 10
                                     : selFieldsListView.y + selFieldsListView.height
            width: 288
            height: fieldListSizes.fieldsListViewHeight
            spacing: 8
            interactive: false
            model: dataFieldsListModel
            delegate: DataSourceFieldDelegate {
                dragStop: giantWindowFillItem.dragMustStop
            }
        }
    }
}
