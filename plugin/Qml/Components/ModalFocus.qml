// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Window 2.2

// Keyboard ownership of one dialog. While the dialog is hidden, the last item outside it that
// had the keyboard is remembered; when the dialog shows, it takes the keyboard (focusTarget, or
// the dialog itself), and when it hides, the keyboard goes back to the remembered item, or to
// `fallback` when that item is gone or can no longer take it. What lies behind a dialog is
// disabled by the dialog's owner while it is open, so Tab and Shift+Tab only reach the
// dialog's own controls.
Item {
    id: modalFocus

    property Item dialog: null
    property Item focusTarget: dialog
    property Item fallback: null
    property Item returnTo: null
    // returnTo as it was when the dialog showed: focus moves while the dialog hides.
    property Item _saved: null

    function _inside(item) {
        for (var current = item; current; current = current.parent) {
            if (current === dialog)
                return true
        }
        return false
    }

    function _give(item) {
        if (item && item.visible && item.enabled)
            item.forceActiveFocus(Qt.OtherFocusReason)
    }

    function _restore() {
        // Shown again meanwhile: it keeps the keyboard.
        if (!dialog || dialog.visible)
            return
        var target = _saved
        _saved = null
        // The keyboard went somewhere else meanwhile (a click, another control's own choice):
        // it stays there. Focus that fell back up the tree from the hidden dialog is taken.
        var current = Window.activeFocusItem
        if (current && !_inside(current)) {
            var fellBack = false
            for (var up = dialog.parent; up; up = up.parent) {
                if (up === current) {
                    fellBack = true
                    break
                }
            }
            if (!fellBack)
                return
        }
        if (target && target.visible && target.enabled)
            _give(target)
        else
            _give(fallback)
    }

    visible: false

    Window.onActiveFocusItemChanged: {
        var current = Window.activeFocusItem
        if (dialog && !dialog.visible && current && !_inside(current))
            returnTo = current
    }

    Connections {
        target: modalFocus.dialog
        function onVisibleChanged() {
            if (modalFocus.dialog.visible) {
                modalFocus._saved = modalFocus.returnTo
                if (!modalFocus._inside(modalFocus.Window.activeFocusItem))
                    modalFocus._give(modalFocus.focusTarget)
            } else {
                // The window behind is enabled again once every binding has seen the change.
                Qt.callLater(modalFocus._restore)
            }
        }
    }
}
