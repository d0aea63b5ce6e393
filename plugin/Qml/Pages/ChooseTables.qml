// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0
import "../Delegates"

// The table of an SQLite file with several tables. The first page fills fileNameSelected and
// tableList when the file is validated; the columns come from the validated file.
WizardPage {
    id: chooseTables

    dialogTitle: qsTr("Select the Table From the Database")
    dataSourceType: FieldmateController.sourceTypes.byKey.sqlite.name

    property string fileNameSelected: ""
    property var tableList: []
    property var columnList: []

    function initialize() {
        selectTable(0)
    }

    function selectTable(index) {
        tablesListView.currentIndex = index
        if (index >= 0 && index < tableList.length)
            columnList = FieldmateController.getDataSourceFields(tableList[index])
        else
            columnList = []
    }

    function saveValues() {
        var index = tablesListView.currentIndex
        return [fileNameSelected, (index >= 0 && index < tableList.length) ? tableList[index] : ""]
    }

    Item {
        id: topStrip

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.leftMargin: 24
        width: parent.width - 48
        height: 60

        Text {
            id: filePathLabel

            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("File Path:")
            font.family: "_AirVello"
            font.pixelSize: 16
            font.bold: true
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            color: HxColorPalette.black.base
        }

        HxTextField {
            objectName: "filePathField"
            anchors.left: filePathLabel.right
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: chooseTables.fileNameSelected
            // Nothing reads this field back, so typing into it would only mislead.
            readOnly: true
            borderWidth: 2
            backgroundColor: "transparent"
            wrapMode: Text.WordWrap
        }
    }

    Item {
        id: leftHalf

        anchors.top: topStrip.bottom
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: parent.horizontalCenter
        anchors.rightMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8

        Text {
            id: tablesTitle

            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Select a Table Name")
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
        }

        Rectangle {
            id: tablesPanel

            anchors.top: tablesTitle.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 20
            radius: 8
            color: HxColorPalette.grey.lighten3

            ListView {
                id: tablesListView

                objectName: "tablesListView"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 8
                clip: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                model: chooseTables.tableList
                onCurrentIndexChanged: {
                    // Keyboard navigation moves the current row; keep the preview in step.
                    if (currentIndex >= 0 && currentIndex < chooseTables.tableList.length)
                        chooseTables.columnList = FieldmateController.getDataSourceFields(
                                    chooseTables.tableList[currentIndex])
                }

                ScrollBar.vertical: ScrollBar {
                    policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: ListItemDelegate {
                    width: tablesPanel.width - 32
                    displayString: modelData
                    isHighlighted: ListView.isCurrentItem
                    onMouseSelection: {
                        // The list takes the keys from here on, for its keyboard navigation.
                        tablesListView.forceActiveFocus()
                        chooseTables.selectTable(mouseSelectedIndex)
                    }
                }
            }
        }
    }

    Item {
        id: rightHalf

        anchors.top: topStrip.bottom
        anchors.topMargin: 24
        anchors.left: parent.horizontalCenter
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8

        Text {
            id: columnsTitle

            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Columns Preview")
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
        }

        Rectangle {
            id: columnsPanel

            anchors.top: columnsTitle.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 20
            radius: 8
            color: HxColorPalette.grey.lighten3

            ListView {
                id: columnsListView

                objectName: "columnsListView"
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 8
                clip: true
                focus: false
                keyNavigationEnabled: false
                interactive: false
                model: chooseTables.columnList

                delegate: ListItemDelegate {
                    width: columnsPanel.width - 32
                    displayString: modelData
                    isHighlighted: false
                }
            }
        }
    }
}
