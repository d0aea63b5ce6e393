// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.10
import QtQuick.Controls 2.2
import librariesqml.HxComponents 1.0

// What OK could not write to the label file (stand-alone, started with --save). The window
// comes back with the changes kept. When the file was changed on disk by someone else, the
// changes can go to a copy beside it; once a copy is written, OK ends the program.
HxGeneralDialogConfirm {
    id: labelSaveDialog

    property bool offersCopy: false
    property bool closesProgram: false

    function showReport(title, message, copyOffered, endsProgram) {
        offersCopy = copyOffered
        closesProgram = endsProgram
        dialogTitleText = title
        dialogDescriptionText = message
        giantWindowFillItem.visible = true
        visible = true
    }

    width: 640
    visible: false
    confirmDialogIcon: HxIconPalette.warningIcon
    confirmButtonVisible: offersCopy
    confirmButtonText: qsTr("Save Copy")
    cancelButtonText: offersCopy ? qsTr("Back") : qsTr("OK")
    xButtonVisible: false

    onConfirmButtonClicked: FieldmateController.labelSave.saveCopy()
    onCancelButtonClicked: {
        if (closesProgram)
            FieldmateController.signalAndClose()
    }

    Connections {
        target: FieldmateController.labelSave
        function onSaveFailed(changedOnDisk, title, message) {
            labelSaveDialog.showReport(title, message, changedOnDisk, false)
        }
        function onCopySaved(copyPath, title, message) {
            labelSaveDialog.showReport(title, message, false, true)
        }
    }
}
