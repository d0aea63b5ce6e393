// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.10
import QtQuick.Controls 2.2
import librariesqml.HxComponents 1.0

// Confirms the deletion of the data source named in dialogSecondLineText. The deletion
// reaches the label only on OK.
HxGeneralDialogConfirm {
    id: deleteDialog

    dialogTitleText: qsTr("Disconnect Data Source ?")
    dialogDescriptionText: qsTr("Please confirm that you want to disconnect the data source:")
    confirmDialogIcon: HxIconPalette.disconnectIcon
    confirmDialogIconColor: HxColorPalette.grey.lighten4
    // The light icon on the light box was hardly visible.
    confirmDialogIconBackdrop: HxColorPalette.blueGrey.darken3
    confirmButtonText: qsTr("Disconnect")
    cancelButtonText: qsTr("Cancel")
    confirmButtonVisible: true
    xButtonVisible: false
    visible: false

    onConfirmButtonClicked: {
        var name = deleteDialog.dialogSecondLineText
        // The filter must not keep naming a source that is gone.
        if (giantWindowFillItem.comboSelectedText === name)
            giantWindowFillItem.comboSelectedText = qsTr("All Datasources")
        FieldmateController.deleteDataSource(name)
    }
}
