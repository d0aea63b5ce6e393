// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0
import "../Delegates"

// An ODBC data source name and one of its tables. The first entry of the DSN list, "None",
// means no DSN.
WizardPage {
    id: createDsnDataSource

    dialogTitle: qsTr("Create a Data Source Name Connection")
    buttonAcceptEnabled: false
    dataSourceType: FieldmateController.sourceTypes.byKey.dsn.name

    property var dsnList: []
    property var tableList: []
    property string selectedDsn: ""

    function initialize() {
        dsnList = FieldmateController.getDsnList()
        tableList = []
        selectedDsn = ""
        // The combo shows a replaced list only once model and index are set again.
        selectDsnComboBox.model = dsnList
        selectDsnComboBox.currentIndex = 0
        buttonAcceptEnabled = false
    }

    function dsnActivated(index) {
        if (index <= 0) {
            tableList = []
            selectedDsn = ""
            buttonAcceptEnabled = false
            return
        }
        var dsn = dsnList[index]
        tableList = FieldmateController.getDsnTables(dsn)
        tablesListView.currentIndex = tableList.length > 0 ? 0 : -1
        selectedDsn = dsn
        buttonAcceptEnabled = true
    }

    function saveValues() {
        var values = [selectedDsn]
        var index = tablesListView.currentIndex
        if (tableList.length > 0)
            values.push(tableList[(index >= 0 && index < tableList.length) ? index : 0])
        return values
    }

    width: 760
    height: 392

    Rectangle {
        anchors.fill: parent
        color: HxColorPalette.grey.lighten2
    }

    Rectangle {
        id: topPanel

        objectName: "dsnTopPanel"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.topMargin: 16
        anchors.rightMargin: 16
        // 100 high; taller only when the description needs a third line (a wide font), so
        // that it never runs over the panel's edge.
        height: Math.max(100, selectDsnText.y + selectDsnText.height + 8)
        radius: 8
        color: HxColorPalette.grey.lighten3

        Text {
            id: selectDsnTitle

            x: 16
            y: 8
            width: selectDsnComboBox.x - 24 - x
            text: qsTr("Select DSN")
            font.family: "_AirVello"
            font.pixelSize: 20
            font.bold: true
        }

        Text {
            id: selectDsnText

            objectName: "dsnDescription"
            anchors.top: selectDsnTitle.bottom
            anchors.topMargin: 16
            x: 16
            width: selectDsnComboBox.x - 24 - x
            text: qsTr("Connect to an ODBC datasource or a network hosted SQL database")
            font.family: "_AirVello"
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }

        HxGeneralComboBox {
            id: selectDsnComboBox

            objectName: "selectDsnComboBox"
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: selectDsnText.y
            width: 400
            height: 36
            selectionAlignment: Qt.AlignLeft
            onActivated: createDsnDataSource.dsnActivated(currentIndex)
        }
    }

    Rectangle {
        id: bottomPanel

        anchors.top: topPanel.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        radius: 8
        color: HxColorPalette.grey.lighten3

        Rectangle {
            id: tablesFrame

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: parent.top
            anchors.topMargin: 12
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            width: 400
            color: HxColorPalette.white.base

            ListView {
                id: tablesListView

                objectName: "dsnTablesListView"
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                clip: true
                focus: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                model: createDsnDataSource.tableList

                ScrollBar.vertical: ScrollBar {
                    policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: ListItemDelegate {
                    width: tablesListView.width - 32
                    displayString: modelData
                    isHighlighted: ListView.isCurrentItem
                    onMouseSelection: {
                        // The list takes the keys from here on, for its keyboard navigation.
                        tablesListView.forceActiveFocus()
                        tablesListView.currentIndex = mouseSelectedIndex
                    }
                }
            }
        }

        Text {
            id: selectOptionTitle

            x: 16
            y: tablesFrame.y + tablesListView.anchors.topMargin
            width: tablesFrame.x - 24 - x
            text: qsTr("Select Option")
            font.pixelSize: 20
            font.bold: true
            wrapMode: Text.WordWrap
        }

        Text {
            anchors.top: selectOptionTitle.bottom
            anchors.topMargin: 16
            x: 16
            width: tablesFrame.x - 24 - x
            text: qsTr("Select a table or file from the connected DSN.")
            font.family: "_AirVello"
            font.pixelSize: 16
            wrapMode: Text.WordWrap
        }
    }
}
