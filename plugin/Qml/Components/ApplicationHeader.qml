// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.10
import QtQuick.Controls 2.2
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0

// Title bar of the connector window: icon, title and the close button, which cancels.
Item {
    id: applicationHeader

    HxGeneralDropShadow {
        anchors.fill: parent
        shadowSpread: 8
    }

    HxGeneralRadiusRectangle {
        id: headerBackground
        anchors.fill: parent
        color: HxColorPalette.blueGrey.darken3
        radius: 8
        topLeftRadius: true
        topRightRadius: true
        bottomLeftRadius: false
        bottomRightRadius: false

        RowLayout {
            anchors.fill: parent
            anchors.bottomMargin: 8
            spacing: 8

            Image {
                id: headerIcon
                Layout.leftMargin: 8
                Layout.preferredHeight: 38
                Layout.preferredWidth: 38
                Layout.alignment: Qt.AlignVCenter
                source: "qrc:/Icons/fieldmate_icon.svg"
                sourceSize.width: 50
                sourceSize.height: 50
                fillMode: Image.PreserveAspectFit
            }

            Text {
                id: headerTitle
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 4
                text: qsTr("Fieldmate")
                color: HxColorPalette.white.base
                font.pixelSize: 24
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
            }

            // Stand-alone without --save: the user learns before OK that nothing is written.
            Text {
                id: saveNotice
                objectName: "saveNotice"
                Layout.fillHeight: true
                Layout.maximumWidth: 520
                visible: text !== ""
                text: FieldmateController.labelSave ? FieldmateController.labelSave.notice : ""
                color: HxColorPalette.orange.lighten3
                font.pixelSize: 15
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
            }

            HxGeneralModuleCloseButton {
                id: closeButton
                objectName: "headerCloseButton"
                Layout.preferredWidth: 29
                Layout.preferredHeight: 29
                Layout.rightMargin: 14
                Layout.alignment: Qt.AlignVCenter
                simple: true
                iconFontSize: 28
                onCloseButtonClicked: {
                    giantWindowFillItem.cancelSignal()
                    giantWindowFillItem.visible = false
                }
            }
        }
    }
}
