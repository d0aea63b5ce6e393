// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2
import ".." as Window

// The window on a desktop system (HX_QML_EMBEDDED=false): no backdrop, and file choice is the
// controller's native dialog, not the window's own.
Window.WindowTestCase {
    name: "DesktopWindow"

    function test_noBackdrop() {
        verify(!window.isEmbedded)
        var backdrop = null
        for (var i = 0; i < window.children.length; ++i) {
            if (window.children[i].z === -147)
                backdrop = window.children[i]
        }
        verify(backdrop)
        compare(backdrop.opacity, 0)
    }

    function test_editFileBasedSourceLeavesTheWindowAlone() {
        comboIcon("modify", "Products")
        verify(!child("editFileName").visible)
        compare(window.dataSourceEditingName, "")
        verify(!window.havePopup)
        compare(windowFixture.labelSourceNames(), ["Products", "Pictures", "Inventory", "Colours"])
    }
}
