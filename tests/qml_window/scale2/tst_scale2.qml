// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.2

// The launcher's own window (its main.qml, on the test's controller) at a device pixel ratio
// of 2 (run with QT_SCALE_FACTOR=2): on a screen with the room, at its least size the connector
// fits, every visible part of the window, of the wizard's first page, of the open filter list
// and of the rename and delete dialogs lies inside the window, and no text is elided or wider
// than its place. On a screen without that room the window fits the screen and scrolls.
TestCase {

    property var window: null

    name: "Scale2"

    function init() {
        verify(windowFixture.reset(), windowFixture.error())
        var component = Qt.createComponent(launcherWindowUrl)
        verify(component.status === Component.Ready, component.errorString())
        // A 2560 x 1440 screen at a scale factor of 2.
        window = component.createObject(null, { screenRoom: Qt.size(1280, 720) })
        verify(window, "the launcher's window could not be created")
        // Opened at its least size, as a user who shrinks it as far as it goes.
        window.width = window.minimumWidth
        window.height = window.minimumHeight
        // The picture is fitted and the lists are built when the connector is complete.
        tryVerify(function() {
            var list = findChild(window.contentItem, "selFieldsListView")
            return list !== null && list.count > 0
        })
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        if (window)
            window.destroy()
        window = null
        wait(0)
    }

    function child(name) {
        var found = findChild(window.contentItem, name)
        verify(found, "no item named " + name)
        return found
    }

    function describe(item) {
        var name = item.objectName ? item.objectName : String(item)
        if (item.text !== undefined && typeof item.text === "string" && item.text !== "")
            name += " '" + item.text + "'"
        return name
    }

    // The visible parts of item's tree that lie (partly) outside the window, and the texts
    // that are elided. A list or a field area that scrolls shows only part of its content by
    // design: that content is not walked, the area itself is.
    function cutOff(root) {
        var found = []
        var width = window.contentItem.width
        var height = window.contentItem.height
        function walk(item) {
            // A drop shadow spreads round its face by design.
            if (!item.visible || item.opacity === 0 || item.shadowSpread !== undefined)
                return
            if (item.width > 0 && item.height > 0) {
                var topLeft = item.mapToItem(window.contentItem, 0, 0)
                var bottomRight = item.mapToItem(window.contentItem, item.width, item.height)
                if (topLeft.x < -0.5 || topLeft.y < -0.5 || bottomRight.x > width + 0.5
                        || bottomRight.y > height + 0.5)
                    found.push("outside: " + describe(item) + " at " + topLeft.x + "," + topLeft.y
                               + " to " + bottomRight.x + "," + bottomRight.y)
            }
            if (item.truncated !== undefined && item.elide !== undefined && item.text !== "") {
                if (item.truncated)
                    found.push("elided: " + describe(item) + " in " + item.width + " px")
                else if (item.wrapMode === Text.NoWrap && item.width > 0
                         && item.contentWidth > item.width + 0.5)
                    found.push("wider than its place: " + describe(item) + ", "
                               + item.contentWidth + " px in " + item.width + " px")
            }
            // The window's own scroller shows all of the connector on a screen with the room.
            var scrolled = item.contentItem !== undefined && item.flicking !== undefined
                    && item.objectName !== "connectorScroller" ? item.contentItem : null
            for (var i = 0; i < item.children.length; ++i) {
                if (item.children[i] !== scrolled)
                    walk(item.children[i])
            }
        }
        walk(root)
        return found
    }

    function test_devicePixelRatio() {
        compare(window.screen.devicePixelRatio, 2)
    }

    // The run in German shows German texts: its translation was found.
    function test_language() {
        var german = Qt.locale().name.indexOf("de") === 0
        compare(child("mainCancelButton").textItem.text, german ? "Abbrechen" : "Cancel")
    }

    function test_leastSizeHoldsTheConnector() {
        var connector = child("connector")
        verify(window.minimumWidth >= connector.implicitWidth)
        verify(window.minimumHeight >= connector.implicitHeight)
        compare(window.width, window.minimumWidth)
        compare(window.height, window.minimumHeight)
    }

    // A 1400 x 900 screen at a scale factor of 2 (700 x 450 of the window's pixels) and one
    // lower than the connector only: the window's least size fits the screen, and the bars
    // scroll the connector so that OK and Cancel come into the window.
    function test_smallScreenScrolls_data() {
        return [
            { tag: "1400 x 900 screen", room: Qt.size(700, 450) },
            { tag: "wide, low screen", room: Qt.size(1280, 500) }
        ]
    }

    function test_smallScreenScrolls(data) {
        window.screenRoom = data.room
        verify(window.minimumWidth <= data.room.width, "least width " + window.minimumWidth)
        verify(window.minimumHeight <= data.room.height, "least height " + window.minimumHeight)
        window.width = window.minimumWidth
        window.height = window.minimumHeight
        var scroller = child("connectorScroller")
        var connector = child("connector")
        tryVerify(function() {
            return scroller.width === window.width && scroller.height === window.height
        })
        verify(connector.width >= connector.implicitWidth)
        verify(connector.height >= connector.implicitHeight)
        var bar = child("connectorVerticalBar")
        var across = child("connectorHorizontalBar")
        verify(bar.visible, "no bar scrolls the connector up")
        // The bars' far ends: the bottom-right corner of the connector.
        bar.position = 1 - bar.size
        if (across.visible)
            across.position = 1 - across.size
        var names = ["mainOkButton", "mainCancelButton"]
        for (var i = 0; i < names.length; ++i) {
            var button = child(names[i])
            var topLeft = button.mapToItem(window.contentItem, 0, 0)
            var bottomRight = button.mapToItem(window.contentItem, button.width, button.height)
            verify(topLeft.x >= -0.5 && topLeft.y >= -0.5
                   && bottomRight.x <= scroller.width - bar.width + 0.5
                   && bottomRight.y <= scroller.height - (across.visible ? across.height : 0) + 0.5,
                   names[i] + " lies at " + topLeft + " to " + bottomRight + " in a window of "
                   + window.width + " x " + window.height)
        }
    }

    // Opens what a row looks at the way a user's click does.
    function open(which) {
        var combo = child("dataSourcesComboBox")
        if (which === "wizard") {
            child("addButton").clicked()
            return child("createDataSourceDialog")
        }
        if (which === "list") {
            combo.currentIndex = 1
            combo.popup.open()
            tryVerify(function() { return combo.popup.opened })
            return combo.popup
        }
        // An icon of the "Products" entry.
        combo.comboText = "Products"
        combo.comboIconClicked = true
        if (which === "rename") {
            combo.renameItem()
            return child("renameDataSourceDialog")
        }
        combo.deleteItem()
        return child("deleteMessageDialog")
    }

    function test_nothingCutOff_data() {
        return [
            { tag: "main window", open: "" },
            { tag: "wizard's first page", open: "wizard" },
            { tag: "open filter list", open: "list" },
            { tag: "rename dialog", open: "rename" },
            { tag: "delete confirmation", open: "delete" }
        ]
    }

    function test_nothingCutOff(data) {
        if (data.open !== "") {
            var shown = open(data.open)
            tryVerify(function() { return shown.visible })
            waitForRendering(window.contentItem)
        }
        // Lists and tool tips lie on the window's overlay, above its content.
        var found = cutOff(window.contentItem).concat(cutOff(window.overlay))
        compare(found, [], found.join("\n"))
    }
}
