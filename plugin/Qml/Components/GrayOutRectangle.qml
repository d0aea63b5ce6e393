// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.10
import QtQuick.Controls 2.2
import librariesqml.HxComponents 1.0

// Backdrop behind a popup: dims the window and swallows every click and wheel outside it.
Rectangle {
    id: grayOutRectangle

    anchors.fill: parent
    color: HxColorPalette.grey.darken3
    opacity: 0.4
    visible: false

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel.accepted = true
    }
}
