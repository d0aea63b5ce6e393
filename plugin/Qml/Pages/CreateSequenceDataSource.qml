// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0

// A number sequence: six settings on the left, a preview of its first values on the right.
WizardPage {
    id: createSequenceDataSource

    dialogTitle: qsTr("Create Sequence Data Source")
    dataSourceType: FieldmateController.sourceTypes.byKey.sequence.name

    property int startValue: 1
    property int endValue: 999
    property int stepValue: 1
    property int zeroPadValue: 0
    property string prefixValue: ""
    property string suffixValue: ""

    // Number of preview rows: (end - start + 1) / step brought into 1 to 10. A zero step
    // divides into an infinity (ten rows) or, with end just below start, into NaN (one row).
    readonly property int modelCountValue: {
        var count = (endValue - startValue + 1) / stepValue
        if (isNaN(count))
            count = 1
        return Math.floor(Math.max(1, Math.min(10, count)))
    }
    readonly property int normalCenter: previewPanel.width / 2
    readonly property int wideCenter: normalCenter - 60
    property int rightSideCenter: normalCenter

    function initialize(values) {
        startSpinBox.value = parseInt(values[0], 10)
        endSpinBox.value = parseInt(values[1], 10)
        stepSpinBox.value = parseInt(values[2], 10)
        zeroPadSpinBox.value = parseInt(values[3], 10)
        prefixField.text = values.length > 4 ? String(values[4]) : ""
        suffixField.text = values.length > 5 ? String(values[5]) : ""
        // The controls clamp to their ranges; read back what they really hold.
        startValue = startSpinBox.value
        endValue = endSpinBox.value
        stepValue = stepSpinBox.value
        zeroPadValue = zeroPadSpinBox.value
        prefixValue = prefixField.text
        suffixValue = suffixField.text
    }

    function saveValues() {
        return [String(startValue), String(endValue), String(stepValue), String(zeroPadValue),
                prefixValue, suffixValue]
    }

    function shortPrefix(prefix) {
        return prefix.length > 4 ? prefix.substring(0, 2) + ".." + prefix.charAt(prefix.length - 1)
                                 : prefix
    }

    function shortSuffix(suffix) {
        return suffix.length > 4 ? suffix.charAt(0) + ".." + suffix.substring(suffix.length - 2)
                                 : suffix
    }

    function zeroFill(value) {
        var zeros = Math.max(0, zeroPadValue - String(value).length)
        if (zeros > 4)
            return "00..0"
        var fill = ""
        for (var i = 0; i < zeros; ++i)
            fill += "0"
        return fill
    }

    // The preview of row i; a wide preview moves the column split to the left.
    function previewText(i) {
        var value = startValue + i * stepValue
        var preview = shortPrefix(prefixValue) + zeroFill(value) + value + shortSuffix(suffixValue)
        rightSideCenter = previewMetrics.advanceWidth(preview) >= normalCenter - 20
                ? wideCenter : normalCenter - 4
        return preview
    }

    width: 760
    height: 392

    FontMetrics {
        id: previewMetrics

        font.family: "_AirVello"
    }

    Rectangle {
        id: settingsPanel

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.margins: 8
        width: parent.width / 2 - 16
        radius: 8
        color: HxColorPalette.grey.lighten3

        ColumnLayout {
            anchors.centerIn: parent
            spacing: 0

            HxWideSpinBox {
                id: startSpinBox

                objectName: "startSpinBox"
                Layout.preferredWidth: 250
                Layout.preferredHeight: 35
                Layout.topMargin: 30
                Layout.alignment: Qt.AlignHCenter
                titleText: qsTr("Start")
                from: 0
                to: 99999
                value: 1
                onValueChanged: createSequenceDataSource.startValue = value
            }

            HxWideSpinBox {
                id: endSpinBox

                objectName: "endSpinBox"
                Layout.preferredWidth: 250
                Layout.preferredHeight: 35
                Layout.topMargin: 25
                Layout.alignment: Qt.AlignHCenter
                titleText: qsTr("End")
                from: 0
                to: 99999
                value: 999
                onValueChanged: createSequenceDataSource.endValue = value
            }

            HxWideSpinBox {
                id: stepSpinBox

                objectName: "stepSpinBox"
                Layout.preferredWidth: 250
                Layout.preferredHeight: 35
                Layout.topMargin: 25
                Layout.alignment: Qt.AlignHCenter
                titleText: qsTr("Step")
                from: 0
                to: 99
                value: 1
                onValueChanged: createSequenceDataSource.stepValue = value
            }

            HxWideSpinBox {
                id: zeroPadSpinBox

                objectName: "zeroPadSpinBox"
                Layout.preferredWidth: 250
                Layout.preferredHeight: 35
                Layout.topMargin: 25
                Layout.alignment: Qt.AlignHCenter
                titleText: qsTr("Zero Pad")
                from: 0
                to: 99
                value: 0
                onValueChanged: createSequenceDataSource.zeroPadValue = value
            }

            HxTextField {
                id: prefixField

                objectName: "prefixField"
                Layout.preferredWidth: 250
                Layout.preferredHeight: 35
                Layout.topMargin: 25
                Layout.alignment: Qt.AlignHCenter
                titleText: qsTr("Prefix")
                horizontalAlignment: Text.AlignHCenter
                onTextChanged: createSequenceDataSource.prefixValue = text
            }

            HxTextField {
                id: suffixField

                objectName: "suffixField"
                Layout.preferredWidth: 250
                Layout.preferredHeight: 35
                Layout.topMargin: 25
                Layout.bottomMargin: 15
                Layout.alignment: Qt.AlignHCenter
                titleText: qsTr("Suffix")
                horizontalAlignment: Text.AlignHCenter
                onTextChanged: createSequenceDataSource.suffixValue = text
            }
        }
    }

    Rectangle {
        id: previewPanel

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 8
        width: parent.width / 2 - 16
        radius: 8
        color: HxColorPalette.grey.lighten3

        Text {
            id: previewTitle

            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Sequence Preview")
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
        }

        Item {
            id: previewFrame

            anchors.top: previewTitle.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.margins: 8
            width: parent.width - 20

            readonly property real rowHeight: (height - 50) / 10 - 2

            Item {
                id: previewHeader

                width: parent.width
                height: 44

                Text {
                    width: createSequenceDataSource.rightSideCenter
                    height: parent.height
                    text: qsTr("Index")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                Text {
                    x: createSequenceDataSource.rightSideCenter
                    width: parent.width - x
                    height: parent.height
                    text: qsTr("Value")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Column {
                id: previewRows

                objectName: "previewRows"
                anchors.top: previewHeader.bottom
                width: parent.width
                spacing: 2

                Repeater {
                    model: createSequenceDataSource.modelCountValue

                    Item {
                        objectName: "previewRow" + index
                        width: previewRows.width
                        height: previewFrame.rowHeight

                        property alias indexText: indexLabel.text
                        property alias valueText: valueLabel.text

                        Text {
                            id: indexLabel

                            width: createSequenceDataSource.rightSideCenter
                            height: parent.height
                            text: index + 1
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }

                        Text {
                            id: valueLabel

                            x: createSequenceDataSource.rightSideCenter
                            width: parent.width - x
                            height: parent.height
                            text: createSequenceDataSource.previewText(index)
                            font.family: "_AirVello"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }

            Rectangle {
                x: 10
                y: 40
                width: parent.width - 20
                height: 2
                color: HxColorPalette.grey.base
            }

            Rectangle {
                objectName: "previewSplitLine"
                x: createSequenceDataSource.rightSideCenter
                y: 10
                width: 2
                height: 40 + (previewFrame.height - 50) * createSequenceDataSource.modelCountValue / 10
                color: HxColorPalette.grey.base
            }
        }
    }
}
