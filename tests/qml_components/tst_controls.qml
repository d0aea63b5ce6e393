// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtTest 1.2
import librariesqml.HxComponents 1.0

Item {
    id: root
    width: 800
    height: 600

    property var iconEvents: []

    HxGeneralButton {
        id: addButton
        x: 10
        y: 10
        width: 40
        height: 38
        buttonColor: HxColorPalette.orange.darken3
        hoverEnabled: true
        textItem.text: HxIconPalette.addIcon
        textItem.font.family: HxIconPalette.fontName
        textItem.font.bold: true
        ToolTip.visible: hovered
        ToolTip.text: "Click to add a new data source."
    }

    HxGeneralButton {
        id: okButton
        x: 60
        y: 10
        text: "OK"
    }

    HxGeneralIcon {
        id: icon
        x: 10
        y: 80
        width: 30
        height: 42
        iconSource: HxIconPalette.xIcon
        font.pixelSize: 20
        originalColor: HxColorPalette.black.base
        onIconPressed: {
            root.iconEvents.push("pressed")
            originalColor = HxColorPalette.red.base
        }
        onIconReleased: {
            root.iconEvents.push("released")
            originalColor = HxColorPalette.black.base
        }
        onIconClicked: root.iconEvents.push("clicked")
    }

    HxGeneralIcon {
        id: dragHandle
        x: 60
        y: 80
        width: 30
        height: 42
        iconSource: HxIconPalette.dragIcon
        MouseArea {
            id: innerArea
            anchors.fill: parent
            cursorShape: Qt.OpenHandCursor
        }
    }

    HxGeneralPillSwitch {
        id: pill
        x: 10
        y: 150
        width: 52
        height: 32
    }

    HxGeneralModuleCloseButton {
        id: closeButton
        x: 100
        y: 150
        width: 29
        height: 29
        simple: true
        iconFontSize: 28
    }

    // Grabbed pictures are opaque: the shapes lie on white frames of their own.
    Rectangle {
        id: headerFrame
        x: 10
        y: 220
        width: 300
        height: 45
        HxGeneralRadiusRectangle {
            id: header
            width: 300
            height: 45
            radius: 8
            topLeftRadius: true
            topRightRadius: true
            color: HxColorPalette.blueGrey.darken3
            Text { id: headerChild; text: "Fieldmate"; anchors.centerIn: parent }
        }
    }

    Rectangle {
        id: translucentFrame
        x: 350
        y: 220
        width: 60
        height: 40
        HxGeneralRadiusRectangle {
            id: translucent
            width: 60
            height: 40
            radius: 10
            topRightRadius: true
            bottomLeftRadius: true
            color: Qt.rgba(1, 0, 0, 0.5)
        }
    }

    Rectangle {
        id: shadowFrame
        x: 400
        y: 300
        width: 240
        height: 90
        Rectangle {
            id: card
            x: 20
            y: 20
            width: 200
            height: 42
            color: "white"
            HxGeneralDropShadow {
                anchors.fill: parent
                z: -1
                shadowSpread: 6
                shadowDepth: 1
            }
        }
    }

    SignalSpy { id: addSpy; target: addButton; signalName: "clicked" }
    SignalSpy { id: closeSpy; target: closeButton; signalName: "closeButtonClicked" }
    SignalSpy { id: innerPressSpy; target: innerArea; signalName: "pressed" }
    SignalSpy { id: dragIconPressSpy; target: dragHandle; signalName: "iconPressed" }

    TestCase {
        name: "Controls"
        when: windowShown

        function test_buttonTextItemShowsGlyph() {
            compare(addButton.textItem.text, HxIconPalette.addIcon)
            compare(addButton.textItem.fontInfo.family, "Material Icons")
            verify(addButton.textItem.font.bold)
            compare(okButton.textItem.text, "OK")
            verify(okButton.textItem.fontInfo.family !== "Material Icons")
            mouseClick(addButton)
            compare(addSpy.count, 1)
            addButton.enabled = false
            mouseClick(addButton)
            compare(addSpy.count, 1, "a disabled button does not click")
            addButton.enabled = true
        }

        function test_buttonHoverDrivesToolTip() {
            mouseMove(addButton, 20, 19)
            tryCompare(addButton, "hovered", true)
            tryCompare(addButton.ToolTip.toolTip, "visible", true)
            mouseMove(root, 700, 500)
            tryCompare(addButton, "hovered", false)
        }

        function test_iconSignalsAndRecolouring() {
            root.iconEvents = []
            mousePress(icon)
            compare(root.iconEvents, ["pressed"])
            verify(Qt.colorEqual(icon.originalColor, HxColorPalette.red.base))
            mouseRelease(icon)
            compare(root.iconEvents, ["pressed", "released", "clicked"])
            verify(Qt.colorEqual(icon.originalColor, HxColorPalette.black.base))
            compare(icon.font.pixelSize, 20)
        }

        function test_iconChildTakesPresses() {
            mousePress(dragHandle)
            compare(innerPressSpy.count, 1)
            compare(dragIconPressSpy.count, 0)
            mouseRelease(dragHandle)
        }

        function test_pillSwitchToggles() {
            compare(pill.active, false)
            mouseClick(pill)
            compare(pill.active, true)
            mouseClick(pill)
            compare(pill.active, false)
            pill.active = true
            compare(findChild(pill, "pillToggle").checked, true)
            pill.active = false
        }

        function test_closeButton() {
            mouseClick(closeButton)
            compare(closeSpy.count, 1)
        }

        function isWhite(x, y) { return Qt.colorEqual(testHelper.pixel(x, y), "white") }
        function green(x, y) { return testHelper.pixel(x, y).g }

        function test_radiusRectangleRoundsChosenCornersOnly() {
            verify(testHelper.grab(headerFrame))
            verify(isWhite(0, 0), "top left rounded")
            verify(isWhite(299, 0), "top right rounded")
            verify(Qt.colorEqual(testHelper.pixel(0, 44), HxColorPalette.blueGrey.darken3), "bottom left square")
            verify(Qt.colorEqual(testHelper.pixel(299, 44), HxColorPalette.blueGrey.darken3), "bottom right square")
            verify(Qt.colorEqual(testHelper.pixel(150, 30), HxColorPalette.blueGrey.darken3))
            compare(headerChild.parent, header)
        }

        function test_radiusRectangleKeepsTranslucentColourEven() {
            // Half-transparent red on white: wherever two pieces overlapped it would be redder.
            verify(testHelper.grab(translucentFrame))
            var middle = green(30, 20)
            verify(middle > 0.4 && middle < 0.6, "half transparent: " + middle)
            var points = [[1, 1], [58, 38], [7, 7], [52, 32], [30, 9], [30, 10], [9, 20], [10, 20],
                          [50, 20], [51, 20]]
            for (var i = 0; i < points.length; ++i)
                fuzzyCompare(green(points[i][0], points[i][1]), middle, 0.02, "at " + points[i])
            verify(isWhite(59, 0), "top right rounded")
            verify(isWhite(0, 39), "bottom left rounded")
        }

        function test_dropShadowDrawsAroundItsRectangle() {
            verify(testHelper.grab(shadowFrame))
            verify(!isWhite(17, 40), "left of the card")
            verify(!isWhite(120, 64), "below the card")
            verify(green(120, 64) < green(120, 67), "fades outwards")
            verify(isWhite(30, 40), "the card itself stays white")
            verify(isWhite(2, 2), "beyond the spread")
            verify(isWhite(120, 88), "beyond the spread below")
        }
    }
}
