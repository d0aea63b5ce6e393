// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.10
import QtQuick.Controls 2.2
import librariesqml.HxComponents 1.0

// Asks before a source is pointed at a file that lacks fields items are connected to: those
// items lose their connection when the user goes on.
HxGeneralDialogConfirm {
    id: fieldsMissingDialog

    property string dataSourceName: ""
    property string fileName: ""

    function ask(name, file, missingFields) {
        dataSourceName = name
        fileName = file
        dialogSecondLineText = missingFields.join(", ")
        visible = true
    }

    dialogTitleText: qsTr("Fields Missing in the File")
    dialogDescriptionText: qsTr("The file you selected lacks fields that items are connected to. Those items will be disconnected:")
    confirmDialogIcon: HxIconPalette.warningIcon
    confirmButtonText: qsTr("Use the File")
    cancelButtonText: qsTr("Cancel")
    confirmButtonVisible: true
    xButtonVisible: false
    visible: false

    onConfirmButtonClicked: FieldmateController.editedFile.accept(dataSourceName, fileName)
}
