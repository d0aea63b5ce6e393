// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12

// Connecting without dragging. A field is picked up (Space or Enter on its row, or a tap on
// the row); the arrow keys or Tab then walk through the picture's free items, the chosen one
// showing the highlight of a drag; Enter connects through the controller's slot a drop uses,
// Escape puts the field down. With the pointer, a tap on a free item connects at once.
// While a field is picked up this item holds the keyboard.
Item {
    id: keyboardConnect

    readonly property bool active: pickedField !== ""
    property int pickedSourceId: -1
    property string pickedSourceName: ""
    property string pickedField: ""
    // The free item that Enter would connect, -1 for none.
    property int targetItemId: -1
    // Where the keyboard goes back to once the field is put down or connected.
    property Item returnTo: null

    // The connection the user points at or has the keyboard on (a connected row or a card):
    // its row and its cards show it.
    property int emphasisSourceId: -1
    property string emphasisField: ""

    signal connected(int dataSourceId, int itemId, string fieldName)

    function emphasize(dataSourceId, fieldName, on) {
        // A row or card being taken apart has no connection any more.
        if (dataSourceId === undefined || fieldName === undefined)
            return
        if (on) {
            emphasisSourceId = dataSourceId
            emphasisField = fieldName
        } else if (isEmphasized(dataSourceId, fieldName)) {
            emphasisSourceId = -1
            emphasisField = ""
        }
    }

    function isEmphasized(dataSourceId, fieldName) {
        return emphasisField !== "" && emphasisSourceId === dataSourceId
               && emphasisField === fieldName
    }

    // The data-aware items without a connection, in the order the picture lists them.
    function freeItemIds() {
        var items = FieldmateController.itemModel
        var ids = []
        for (var i = 0; i < items.count; ++i) {
            var item = items.get(i)
            if (item.dataSourceName === "")
                ids.push(item.itemId)
        }
        return ids
    }

    function isPicked(dataSourceId, fieldName) {
        return active && pickedSourceId === dataSourceId && pickedField === fieldName
    }

    function pickUp(dataSourceId, dataSourceName, fieldName, from) {
        pickedSourceId = dataSourceId
        pickedSourceName = dataSourceName
        pickedField = fieldName
        returnTo = from || null
        var free = freeItemIds()
        targetItemId = free.length > 0 ? free[0] : -1
        forceActiveFocus(Qt.OtherFocusReason)
    }

    // Moves the choice by step among the free items, round the end.
    function choose(step) {
        var free = freeItemIds()
        if (free.length === 0) {
            targetItemId = -1
            return
        }
        var at = free.indexOf(targetItemId)
        if (at < 0)
            at = step > 0 ? -1 : 0
        targetItemId = free[(at + step + free.length) % free.length]
    }

    // Connects the picked field to itemId (the chosen item when not given). An item that is
    // not free leaves the field picked up.
    function connectTo(itemId) {
        if (!active)
            return false
        var target = itemId === undefined ? targetItemId : itemId
        if (freeItemIds().indexOf(target) < 0)
            return false
        var sourceId = pickedSourceId
        var field = pickedField
        putDown()
        FieldmateController.newPairCreated(sourceId, target, field)
        connected(sourceId, target, field)
        return true
    }

    function putDown() {
        var back = returnTo
        pickedField = ""
        pickedSourceName = ""
        pickedSourceId = -1
        targetItemId = -1
        returnTo = null
        if (activeFocus) {
            if (back && back.visible && back.enabled)
                back.forceActiveFocus(Qt.OtherFocusReason)
            else if (fallback)
                fallback.forceActiveFocus(Qt.OtherFocusReason)
        }
    }

    // Where the keyboard goes when the row it came from is gone.
    property Item fallback: null

    visible: active
    // A dialog opening takes the keyboard away: the field is put down.
    onActiveFocusChanged: {
        if (!activeFocus && active)
            putDown()
    }

    Keys.onPressed: {
        switch (event.key) {
        case Qt.Key_Right:
        case Qt.Key_Down:
        case Qt.Key_Tab:
            choose(1)
            break
        case Qt.Key_Left:
        case Qt.Key_Up:
        case Qt.Key_Backtab:
            choose(-1)
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space:
            connectTo()
            break
        case Qt.Key_Escape:
            putDown()
            break
        default:
            return
        }
        event.accepted = true
    }
}
