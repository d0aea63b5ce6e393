// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0

// Under the picture: a switch that draws the label with one record's real values from every
// connected source, and the record's navigation: first, previous, the record number, next,
// last, and the record count. Off (the default) the picture is the label as designed.
// "Check All Records" at its end (a glyph button) checks every record on a worker thread; its panel above the
// bar shows the progress with a Cancel, then the problems, each showing its record when chosen.
Rectangle {
    id: recordBar

    property var picture: FieldmateController.livePicture
    readonly property var check: picture ? picture.recordCheck : null
    readonly property bool shown: picture ? picture.recordsShown : false
    readonly property int recordNumber: picture ? picture.recordNumber : 0
    readonly property int recordCount: picture ? picture.recordCount : 0
    readonly property bool canGoBack: shown && recordNumber > 1
    readonly property bool canGoOn: shown && recordNumber < recordCount

    // Glyphs of the icon font: first page, chevron left, chevron right, last page.
    readonly property string firstGlyph: "\ue5dc"
    readonly property string previousGlyph: "\ue5cb"
    readonly property string nextGlyph: "\ue5cc"
    readonly property string lastGlyph: "\ue5dd"
    readonly property string checkGlyph: "\ue877"

    implicitHeight: 40
    radius: 8
    color: HxColorPalette.grey.lighten3
    onRecordNumberChanged: numberField.text = recordNumber > 0 ? String(recordNumber) : ""

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 6

        HxGeneralPillSwitch {
            id: valuesSwitch
            objectName: "recordValuesSwitch"
            accessibleName: qsTr("Show record values")
            Layout.preferredWidth: 46
            Layout.preferredHeight: 26
            onActiveChanged: {
                if (recordBar.picture && recordBar.picture.recordsShown !== active)
                    recordBar.picture.recordsShown = active
            }
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("Show record values")
            font.pixelSize: 15
            color: HxColorPalette.black.base
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        HxGeneralButton {
            objectName: "firstRecordButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 30
            text: recordBar.firstGlyph
            textItem.font.family: HxIconPalette.fontName
            font.pixelSize: 22
            enabled: recordBar.canGoBack
            onClicked: recordBar.picture.firstRecord()
        }

        HxGeneralButton {
            objectName: "previousRecordButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 30
            text: recordBar.previousGlyph
            textItem.font.family: HxIconPalette.fontName
            font.pixelSize: 22
            enabled: recordBar.canGoBack
            onClicked: recordBar.picture.previousRecord()
        }

        TextField {
            id: numberField
            objectName: "recordNumberField"
            Layout.preferredWidth: 84
            Layout.preferredHeight: 30
            enabled: recordBar.shown && recordBar.recordCount > 0
            selectByMouse: true
            horizontalAlignment: Text.AlignRight
            font.pixelSize: 15
            // Digits only, and every string of them is acceptable: with a lower bound, "0" or
            // an empty field were unfinished input, on which Return and leaving the field do
            // nothing, and the field kept "0" beside the record drawn.
            validator: RegExpValidator { regExp: /[0-9]{0,9}/ }
            // Return or leaving the field shows the record typed (kept within the records: 0
            // is the first); the field then shows the record in view, also after a number out
            // of range or an empty field.
            onEditingFinished: {
                var number = parseInt(text, 10)
                if (!isNaN(number) && recordBar.picture)
                    recordBar.picture.showRecord(number)
                text = recordBar.recordNumber > 0 ? String(recordBar.recordNumber) : ""
            }
        }

        Text {
            objectName: "recordCountText"
            Layout.preferredWidth: 90
            text: recordBar.shown ? qsTr("of %1").arg(recordBar.recordCount) : ""
            font.pixelSize: 15
            color: HxColorPalette.black.base
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        HxGeneralButton {
            objectName: "nextRecordButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 30
            text: recordBar.nextGlyph
            textItem.font.family: HxIconPalette.fontName
            font.pixelSize: 22
            enabled: recordBar.canGoOn
            onClicked: recordBar.picture.nextRecord()
        }

        HxGeneralButton {
            objectName: "lastRecordButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 30
            text: recordBar.lastGlyph
            textItem.font.family: HxIconPalette.fontName
            font.pixelSize: 22
            enabled: recordBar.canGoOn
            onClicked: recordBar.picture.lastRecord()
        }

        // A glyph ("done all") with the text as its tool tip and accessible name, so that the
        // bar keeps its texts whole in a narrow window.
        HxGeneralButton {
            id: checkButton
            objectName: "checkAllRecordsButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 30
            text: recordBar.checkGlyph
            textItem.font.family: HxIconPalette.fontName
            font.pixelSize: 22
            Accessible.name: qsTr("Check All Records")
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: qsTr("Check All Records")
            enabled: recordBar.check !== null && !recordBar.check.running
            onClicked: {
                checkPanel.open()
                recordBar.check.start()
            }
        }
    }

    Popup {
        id: checkPanel
        objectName: "recordCheckPanel"
        width: recordBar.width
        height: Math.min(220, Math.max(120, recordBar.parent ? recordBar.parent.height * 0.4 : 220))
        y: -height - 4
        padding: 10
        closePolicy: Popup.CloseOnEscape
        background: Rectangle {
            radius: 8
            color: HxColorPalette.white.base
            border.color: HxColorPalette.grey.lighten1
        }

        readonly property var check: recordBar.check
        readonly property var problems: check ? check.problems : []

        ColumnLayout {
            anchors.fill: parent
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Text {
                    objectName: "recordCheckSummary"
                    Layout.fillWidth: true
                    font.pixelSize: 15
                    color: HxColorPalette.black.base
                    elide: Text.ElideRight
                    text: {
                        var c = checkPanel.check
                        if (!c)
                            return ""
                        if (c.running)
                            return qsTr("Checking record %1 of %2").arg(c.checked).arg(c.total)
                        var n = c.problemCount
                        var where = c.cancelled
                                ? qsTr("in the first %1 of %2 records (cancelled)").arg(c.checked).arg(c.total)
                                : qsTr("in %1 records").arg(c.total)
                        if (n === 0)
                            return qsTr("No problems %1").arg(where)
                        if (n > checkPanel.problems.length)
                            return qsTr("%1 problems %2, the first %3 listed").arg(n).arg(where)
                                .arg(checkPanel.problems.length)
                        return qsTr("%1 problems %2").arg(n).arg(where)
                    }
                }

                HxGeneralButton {
                    objectName: "recordCheckCancelButton"
                    Layout.preferredWidth: 90
                    Layout.preferredHeight: 28
                    font.pixelSize: 14
                    text: checkPanel.check && checkPanel.check.running ? qsTr("Cancel")
                                                                       : qsTr("Close")
                    onClicked: {
                        if (checkPanel.check && checkPanel.check.running)
                            checkPanel.check.cancel()
                        else
                            checkPanel.close()
                    }
                }
            }

            ProgressBar {
                objectName: "recordCheckProgress"
                Layout.fillWidth: true
                from: 0
                to: 1
                value: checkPanel.check ? checkPanel.check.progress : 0
                visible: checkPanel.check !== null && checkPanel.check.running
            }

            ListView {
                id: problemList
                objectName: "recordCheckList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: checkPanel.problems
                currentIndex: -1
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    objectName: "recordCheckProblem" + index
                    width: problemList.width
                    height: 28
                    highlighted: ListView.isCurrentItem
                    contentItem: Text {
                        font.pixelSize: 13
                        color: HxColorPalette.black.base
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        text: (modelData.record > 0 ? qsTr("Record %1").arg(modelData.record)
                                                    : qsTr("Every record"))
                              + " · " + qsTr("item %1").arg(modelData.itemId)
                              + (modelData.field !== "" ? " · " + modelData.source + "."
                                                          + modelData.field : "")
                              + ": " + modelData.cause
                    }
                    onClicked: {
                        problemList.currentIndex = index
                        checkPanel.check.showProblem(index)
                    }
                }
            }
        }
    }
}
