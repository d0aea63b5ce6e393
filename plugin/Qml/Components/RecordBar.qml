// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0

// Under the picture: a switch that draws the label with one record's real values from every
// connected source, and the record's navigation: first, previous, the record number, next,
// last, and the record count. Off (the default) the picture is the label as designed.
Rectangle {
    id: recordBar

    property var picture: FieldmateController.livePicture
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
            validator: IntValidator { bottom: 1 }
            // Return or leaving the field shows the record typed (kept within the records);
            // the field then shows the record in view, also after a number out of range.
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
    }
}
