// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.1
import QtQuick.Controls 2.12
import librariesqml.HxFieldmate 1.0

ApplicationWindow {
    visible: true
    // 1024 x 545 was the first window size, 5 pixels lower than the connector in it, which
    // cut off the bottom of the button row; it opens at its least size now.
    width: 1024
    height: Math.max(545, minimumHeight)
    // The connector's own size is the least the window can have: smaller, OK, Reset, Cancel
    // and the close button would be cut off. A larger window gives the extra room to the
    // field list and the picture.
    minimumWidth: Math.max(1024, connector.implicitWidth)
    minimumHeight: connector.implicitHeight
    title: FieldmateController.labelSave && FieldmateController.labelSave.labelFileName !== ""
           ? qsTr("%1 — Fieldmate").arg(FieldmateController.labelSave.labelFileName)
           : qsTr("Fieldmate")

    FieldmateMainContainer {
        id: connector
        objectName: "connector"
        anchors.fill: parent
    }
}
