// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Layouts 1.0
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0

// OK, Reset and Cancel. OK and Cancel hide the window after their signal has been handled.
Item {
    id: mainButtonsBox

    RowLayout {
        anchors.fill: parent
        spacing: 0

        HxGeneralButton {
            id: okButton
            objectName: "mainOkButton"
            Layout.preferredWidth: 160
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignCenter
            text: qsTr("OK")
            onClicked: {
                giantWindowFillItem.okSignal()
                giantWindowFillItem.visible = false
            }
        }

        HxGeneralButton {
            id: resetButton
            objectName: "mainResetButton"
            Layout.preferredWidth: 160
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignCenter
            text: qsTr("Reset")
            onClicked: giantWindowFillItem.resetSignal()
        }

        HxGeneralButton {
            id: cancelButton
            objectName: "mainCancelButton"
            Layout.preferredWidth: 160
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignCenter
            text: qsTr("Cancel")
            onClicked: {
                giantWindowFillItem.cancelSignal()
                giantWindowFillItem.visible = false
            }
        }
    }
}
