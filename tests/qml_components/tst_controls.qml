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

    HxGeneralRadiusRectangle {
        id: header
        x: 10
        y: 220
        width: 300
        height: 45
        radius: 8
        topLeftRadius: true
        topRightRadius: true
        color: HxColorPalette.blueGrey.darken3
        Text { id: headerChild; text: "Fieldmate"; anchors.centerIn: parent }
    }

    Rectangle {
        id: card
        x: 400
        y: 220
        width: 200
        height: 42
        HxGeneralDropShadow {
            id: shadow
            anchors.fill: parent
            z: -1
            shadowSpread: 6
            shadowDepth: 1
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

        function test_radiusRectangleRoundsChosenCornersOnly() {
            // The corner pieces: rounded ones clip a circle, square ones are plain.
            var rounded = 0
            var square = 0
            var pieces = header.children
            for (var i = 0; i < pieces.length; ++i) {
                var p = pieces[i]
                if (p.width === 8 && p.height === 8 && p.children.length === 1) {
                    if (p.clip && p.children[0].radius === 8)
                        ++rounded
                    else if (!p.clip && p.children[0].radius === 0)
                        ++square
                    if (p.x === 0 && p.y === 0 || p.x === 292 && p.y === 0)
                        verify(p.clip, "top corners are rounded")
                    else
                        verify(!p.clip, "bottom corners are square")
                }
            }
            compare(rounded, 2)
            compare(square, 2)
            verify(headerChild.visible)
            compare(headerChild.parent, header)
        }

        function test_dropShadowSurroundsItsRectangle() {
            var layers = 0
            var outermost = null
            for (var i = 0; i < shadow.children.length; ++i) {
                var layer = shadow.children[i]
                if (layer.width > 0) {
                    ++layers
                    if (!outermost || layer.width > outermost.width)
                        outermost = layer
                }
            }
            compare(layers, 6)
            compare(outermost.width, card.width + 12)
            compare(outermost.height, card.height + 12)
            compare(outermost.y, -6 + 1)
        }
    }
}
