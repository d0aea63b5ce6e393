// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.10
import QtQuick.Controls 2.2
import librariesqml.HxComponents 1.0

// Shown when the label has no data-aware item: nothing can be connected, so its only button
// ends the connector without changes.
HxGeneralDialogConfirm {
    id: errorDialog

    dialogTitleText: qsTr("Unable to Create Connections")
    dialogDescriptionText: qsTr("The canvas does not contain any data-aware items. Please edit your canvas, then try again.")
    dialogSecondLineText: ""
    confirmDialogIcon: HxIconPalette.warningIcon
    confirmButtonVisible: false
    cancelButtonText: qsTr("OK")
    xButtonVisible: false
    visible: false

    onCancelButtonClicked: {
        FieldmateController.signalAndClose()
        giantWindowFillItem.visible = false
    }
}
