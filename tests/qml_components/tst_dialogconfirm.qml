// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2
import librariesqml.HxComponents 1.0

Item {
    width: 800
    height: 600

    // No handler of the user's: the dialog must close by itself.
    HxGeneralDialogConfirm {
        id: dialog
        anchors.centerIn: parent
        visible: false
        dialogTitleText: "Disconnect Data Source ?"
        dialogDescriptionText: "Please confirm that you want to disconnect the data source:"
        dialogSecondLineText: "Pumps"
        confirmDialogIcon: HxIconPalette.disconnectIcon
        confirmButtonText: "Disconnect"
        cancelButtonText: "Cancel"
        xButtonVisible: false
    }

    SignalSpy { id: confirmSpy; target: dialog; signalName: "confirmButtonClicked" }
    SignalSpy { id: cancelSpy; target: dialog; signalName: "cancelButtonClicked" }

    TestCase {
        name: "DialogConfirm"
        when: windowShown

        function init() {
            dialog.confirmButtonVisible = true
            dialog.xButtonVisible = false
            dialog.visible = true
            confirmSpy.clear()
            cancelSpy.clear()
        }

        function test_buttonsCloseTheDialog_data() {
            return [
                { tag: "cancel", button: "cancelButton", confirms: 0, cancels: 1 },
                { tag: "confirm", button: "confirmButton", confirms: 1, cancels: 0 },
                { tag: "close cross", button: "xButton", confirms: 0, cancels: 1, withCross: true }
            ]
        }

        function test_buttonsCloseTheDialog(data) {
            dialog.xButtonVisible = !!data.withCross
            var button = findChild(dialog, data.button)
            verify(button.visible)
            mouseClick(button)
            verify(!dialog.visible)
            compare(confirmSpy.count, data.confirms)
            compare(cancelSpy.count, data.cancels)
        }

        function test_singleButtonMessage() {
            dialog.confirmButtonVisible = false
            dialog.cancelButtonText = "OK"
            verify(!findChild(dialog, "confirmButton").visible)
            verify(!findChild(dialog, "xButton").visible)
            var ok = findChild(dialog, "cancelButton")
            compare(ok.text, "OK")
            mouseClick(ok)
            verify(!dialog.visible)
            compare(cancelSpy.count, 1)
            dialog.cancelButtonText = "Cancel"
        }

        function test_showsItsTexts() {
            compare(findChild(dialog, "dialogTitle").text, "Disconnect Data Source ?")
            compare(findChild(dialog, "dialogSecondLine").text, "Pumps")
            compare(findChild(dialog, "dialogIcon").text, HxIconPalette.disconnectIcon)
            compare(findChild(dialog, "dialogIcon").fontInfo.family, "Material Icons")
        }
    }
}
