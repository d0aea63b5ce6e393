// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.12
import librariesqml.HxFieldmate 1.0

// The host's own window around the connector. The container hides itself on OK, Cancel and
// its close button; the host learns the outcome from FieldmateController.fieldmateComplete.
Window {
    id: hostWindow

    visible: true
    width: 1024
    height: 545
    title: qsTr("Fieldmate host example")

    FieldmateMainContainer {
        id: connector
    }
}
