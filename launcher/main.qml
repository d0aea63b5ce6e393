// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.1
import QtQuick.Controls 2.12
import librariesqml.HxFieldmate 1.0

ApplicationWindow {
    id: appWindow

    // The room the screen the window is on has for it, in the window's pixels. A window is
    // never made larger than that: where the connector needs more, the window scrolls it.
    property size screenRoom: Qt.size(Math.min(Screen.width, Screen.desktopAvailableWidth),
                                      Math.min(Screen.height, Screen.desktopAvailableHeight))
    // The connector's own size is the least the window has where the screen has the room:
    // smaller, OK, Reset, Cancel and the close button would be cut off. A larger window gives
    // the extra room to the field list and the picture.
    readonly property size connectorLeastSize: Qt.size(Math.max(1024, connector.implicitWidth),
                                                       connector.implicitHeight)

    visible: true
    // 1024 x 545 was the first window size, 5 pixels lower than the connector in it, which
    // cut off the bottom of the button row; it opens at its least size now.
    width: Math.min(1024, screenRoom.width)
    height: Math.min(Math.max(545, connectorLeastSize.height), screenRoom.height)
    minimumWidth: Math.min(connectorLeastSize.width, screenRoom.width)
    minimumHeight: Math.min(connectorLeastSize.height, screenRoom.height)
    title: FieldmateController.labelSave && FieldmateController.labelSave.labelFileName !== ""
           ? qsTr("%1 — Fieldmate").arg(FieldmateController.labelSave.labelFileName)
           : qsTr("Fieldmate")

    // Scrolls the connector where the window is smaller than it (a small screen, a large
    // scale factor); otherwise the connector fills the window and nothing scrolls.
    Flickable {
        id: connectorScroller
        objectName: "connectorScroller"

        // Where the connector does not fit one way, the bar that scrolls it takes room the
        // other way too.
        readonly property bool narrowAlone: connectorLeastSize.width > width + 0.5
        readonly property bool lowAlone: connectorLeastSize.height > height + 0.5
        readonly property bool tooNarrow: narrowAlone
            || (lowAlone && connectorLeastSize.width + verticalBar.width > width + 0.5)
        readonly property bool tooLow: lowAlone
            || (narrowAlone && connectorLeastSize.height + horizontalBar.height > height + 0.5)

        // While the window is made, the area is 0 x 0 for a moment: a bar shown for that
        // moment fades out when the area gets its size, and the fade (half a second's wait,
        // then frames for a fifth of a second) redraws the whole window for a bar nobody sees.
        readonly property bool laidOut: width > 0 && height > 0

        anchors.fill: parent
        contentWidth: connector.width + (tooLow ? verticalBar.width : 0)
        contentHeight: connector.height + (tooNarrow ? horizontalBar.height : 0)
        // Dragging belongs to the connector (its fields); the bars scroll it.
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar {
            id: horizontalBar
            objectName: "connectorHorizontalBar"
            policy: connectorScroller.laidOut
                    && connectorScroller.contentWidth > connectorScroller.width + 0.5
                    ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        ScrollBar.vertical: ScrollBar {
            id: verticalBar
            objectName: "connectorVerticalBar"
            policy: connectorScroller.laidOut
                    && connectorScroller.contentHeight > connectorScroller.height + 0.5
                    ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        FieldmateMainContainer {
            id: connector
            objectName: "connector"
            width: Math.max(connectorLeastSize.width, connectorScroller.width
                            - (connectorScroller.tooLow ? verticalBar.width : 0))
            height: Math.max(connectorLeastSize.height, connectorScroller.height
                             - (connectorScroller.tooNarrow ? horizontalBar.height : 0))
        }
    }
}
