// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0
import "../Delegates"

// The system date and time: one date format and one time format. The rows are in the order
// of the controller's format tables, so a stored source's positions select its rows.
WizardPage {
    id: createDateTimeDataSource

    dialogTitle: qsTr("Create Date & Time Data Source")
    dataSourceType: FieldmateController.sourceTypes.byKey.system.name

    readonly property var datePatterns: ["", "yyyy-MM-dd", "MM-dd-yyyy", "MM/dd/yyyy", "MM/dd/yy",
        "dd-MM-yyyy", "dd/MM/yyyy", "dd MMM yyyy", "MMMM d, yyyy", "dddd, MMMM d, yyyy"]
    readonly property var timePatterns: ["", "hh:mm:ss AP", "h:mm:ss ap", "HH:mm:ss", "H:mm:ss",
        "hh:mm ap", "h:mm AP", "HH:mm", "H:mm", "mm:ss"]

    function fillModel(model, patterns, now, isDate) {
        model.clear()
        for (var i = 0; i < patterns.length; ++i) {
            var shown
            if (i === 0)
                shown = qsTr("None")
            else if (isDate)
                shown = now.toLocaleDateString(Qt.locale(), patterns[i])
            else
                shown = now.toLocaleTimeString(Qt.locale(), patterns[i])
            model.append({ "_format": patterns[i], "_displayValue": shown })
        }
    }

    // A position the list does not have (the controller knows time formats beyond the ten
    // offered here) selects no row, like -1, so that Done cannot send an undefined format.
    function validPosition(position, count) {
        var p = parseInt(position, 10)
        return (p >= 0 && p < count) ? p : -1
    }

    function updateAcceptEnabled() {
        buttonAcceptEnabled = dateListView.currentIndex >= 0 && timeListView.currentIndex >= 0
    }

    // The rows show the moment given in each pattern, with the pattern beside it.
    function showExamplesAt(moment) {
        fillModel(dateFormats, datePatterns, moment, true)
        fillModel(timeFormats, timePatterns, moment, false)
    }

    function initialize(positions) {
        showExamplesAt(new Date())
        dateListView.currentIndex = validPosition(positions[0], dateFormats.count)
        timeListView.currentIndex = validPosition(positions[1], timeFormats.count)
        updateAcceptEnabled()
    }

    function patternAt(model, index) {
        return (index >= 0 && index < model.count) ? model.get(index)._format : ""
    }

    function saveValues() {
        return [patternAt(dateFormats, dateListView.currentIndex),
                patternAt(timeFormats, timeListView.currentIndex)]
    }

    width: 760
    height: 392

    ListModel {
        id: dateFormats
    }

    ListModel {
        id: timeFormats
    }

    Rectangle {
        anchors.fill: parent
        color: HxColorPalette.grey.lighten2
    }

    Rectangle {
        id: datePanel

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.margins: 8
        // Dates with their patterns are longer than times with theirs.
        width: Math.round(parent.width * 0.6) - 12
        radius: 8
        color: HxColorPalette.grey.lighten3

        Text {
            id: dateTitle

            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Date Formats")
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
        }

        Rectangle {
            id: dateListPanel

            anchors.top: dateTitle.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: 8
            width: parent.width - 20
            radius: 8
            color: HxColorPalette.grey.lighten3

            ListView {
                id: dateListView

                objectName: "dateListView"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 4
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: dateFormats

                delegate: ListItemDelegate {
                    width: dateListPanel.width - 16
                    displayString: _displayValue
                    detailString: _format
                    isHighlighted: ListView.isCurrentItem
                    onMouseSelection: {
                        dateListView.currentIndex = mouseSelectedIndex
                        createDateTimeDataSource.updateAcceptEnabled()
                    }
                }
            }
        }
    }

    Rectangle {
        id: timePanel

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 8
        width: parent.width - datePanel.width - 24
        radius: 8
        color: HxColorPalette.grey.lighten3

        Text {
            id: timeTitle

            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Time Formats")
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
        }

        Rectangle {
            id: timeListPanel

            anchors.top: timeTitle.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.leftMargin: 8
            width: parent.width - 20
            radius: 8
            color: HxColorPalette.grey.lighten3

            ListView {
                id: timeListView

                objectName: "timeListView"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 4
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: timeFormats

                delegate: ListItemDelegate {
                    width: timeListPanel.width - 16
                    displayString: _displayValue
                    detailString: _format
                    isHighlighted: ListView.isCurrentItem
                    onMouseSelection: {
                        timeListView.currentIndex = mouseSelectedIndex
                        createDateTimeDataSource.updateAcceptEnabled()
                    }
                }
            }
        }
    }
}
