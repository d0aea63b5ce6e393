// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.10
import QtQuick.Controls 2.2
import librariesqml.HxComponents 1.0

// A warning with a single "OK" button that closes it. Its user sets the title and the text.
HxGeneralDialogConfirm {
    id: fileErrorMessageDialog

    anchors.centerIn: parent
    visible: false
    dialogTitleText: ""
    dialogDescriptionText: ""
    confirmDialogIcon: HxIconPalette.warningIcon
    confirmButtonVisible: false
    xButtonVisible: false
    cancelButtonText: qsTr("OK")
}
