// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Layouts 1.0
import QtQuick.Controls 2.12
import librariesqml.HxComponents 1.0
import "../Components"

// One field row of the left column: colour swatches of its connections, source and field
// name, the remove icon (connected rows) and the drag handle that starts a connection.
Rectangle {
    id: fieldRow

    property bool dragStop: false
    readonly property int rowSourceId: model.dataSourceId
    readonly property string rowFieldName: model.fieldName
    readonly property bool isConnected: model.itemId >= 0
    // The first connections' colours: a field connected to thousands of items shows as many
    // swatches as leave its names room.
    readonly property var swatchColors: {
        var colors = isConnected && model.selectionColors ? model.selectionColors.colors : null
        return colors ? colors.slice(0, maxSwatches) : []
    }
    readonly property int maxSwatches: 8

    readonly property bool isPicked: giantWindowFillItem.keyboardConnect.isPicked(model.dataSourceId,
                                                                                   model.fieldName)

    // Hovered or focused, a connected row shows its cards on the picture; a hovered card
    // shows its row.
    readonly property bool pointsAtPartners: isConnected && (rowHover.hovered || activeFocus)

    // A name cut short is shown whole while the row is hovered or focused.
    readonly property bool namesCut: sourceNameText.truncated || fieldNameText.truncated
    ToolTip.text: model.dataSourceName + "\n" + model.fieldName
    ToolTip.visible: namesCut && (rowHover.hovered || activeFocus) && !model.isDragging
    ToolTip.delay: activeFocus ? 0 : 500
    readonly property bool partnerShown: isConnected
        && giantWindowFillItem.keyboardConnect.isEmphasized(model.dataSourceId, model.fieldName)
    onPointsAtPartnersChanged: giantWindowFillItem.keyboardConnect.emphasize(
                                   rowSourceId, rowFieldName, pointsAtPartners)

    // Picks the field up for connecting from the keyboard or by a second tap.
    function pickUp() {
        giantWindowFillItem.keyboardConnect.pickUp(model.dataSourceId, model.dataSourceName,
                                                   model.fieldName, fieldRow)
    }

    // The row's latest listed connection goes, as with the remove icon.
    function removeConnection() {
        if (isConnected)
            FieldmateController.newPairRemoved(model.dataSourceId, model.itemId, model.fieldName)
    }

    // Scrolls every scrolling area around the row so that the row shows.
    function showInView() {
        for (var area = parent; area; area = area.parent) {
            if (area.contentY === undefined || area.contentItem === undefined
                    || area.contentHeight <= area.height)
                continue
            var top = fieldRow.mapToItem(area.contentItem, 0, 0).y
            if (top < area.contentY)
                area.contentY = Math.max(0, top - 4)
            else if (top + height > area.contentY + area.height)
                area.contentY = Math.min(area.contentHeight - area.height,
                                         top + height + 4 - area.height)
        }
    }

    // Ends a drag the same way a release does: the card drops where it is and hides.
    function finishDrag() {
        var card = giantWindowFillItem.floatingItem
        model.isDragging = false
        card.Drag.drop()
        card.visible = false
    }

    width: 280
    height: 42
    radius: 8
    color: HxColorPalette.grey.lighten3

    // A row the list keeps in its pool for reuse shows no field: it is no Tab stop.
    property bool pooled: false
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false
    activeFocusOnTab: !pooled
    Accessible.role: Accessible.ListItem
    Accessible.name: model.dataSourceName + " " + model.fieldName
    Accessible.description: isConnected ? qsTr("Connected. Press Delete to remove the connection.")
                                        : qsTr("Press Space or Enter to connect it to an item.")
    Keys.onPressed: {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                || event.key === Qt.Key_Enter) {
            pickUp()
        } else if (event.key === Qt.Key_Delete && isConnected) {
            removeConnection()
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            // Up and Down walk the rows, the connected list first, then the free one.
            giantWindowFillItem.focusNextFieldRow(ListView.view, index,
                                                  event.key === Qt.Key_Down ? 1 : -1)
        } else {
            return
        }
        event.accepted = true
    }
    onActiveFocusChanged: {
        if (activeFocus)
            showInView()
    }

    // A tap (not a drag) picks the field up; a tap on a free item then connects it.
    TapHandler {
        onTapped: fieldRow.pickUp()
    }
    // Whether the pointer is on the row. While a dialog or the filter list covers the rows,
    // the row does not hear the pointer leave: after one, a hover counts again only once the
    // row has seen the pointer anew (a move over it, or the window's own hover when the cover
    // goes).
    QtObject {
        id: rowHover
        property bool stale: false
        readonly property bool hovered: rowHoverHandler.hovered && !stale
                                        && !giantWindowFillItem.rowsCovered
    }
    HoverHandler {
        id: rowHoverHandler
        onPointChanged: {
            if (!giantWindowFillItem.rowsCovered)
                rowHover.stale = false
        }
    }
    Connections {
        target: giantWindowFillItem
        function onRowsCoveredChanged() {
            if (giantWindowFillItem.rowsCovered)
                rowHover.stale = true
        }
    }

    // A pinch on the picture keeps the release from ever reaching this row.
    onDragStopChanged: {
        if (dragStop && model.isDragging)
            finishDrag()
    }

    Row {
        id: swatches
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        visible: fieldRow.isConnected

        Repeater {
            model: fieldRow.swatchColors
            delegate: HxGeneralRadiusRectangle {
                width: 8
                height: fieldRow.height
                color: modelData
                radius: 4
                topLeftRadius: modelData === fieldRow.swatchColors[0]
                bottomLeftRadius: modelData === fieldRow.swatchColors[0]
                topRightRadius: false
                bottomRightRadius: false
            }
        }
    }

    HxGeneralRadiusRectangle {
        id: upperHalf
        anchors.top: parent.top
        anchors.left: swatches.visible ? swatches.right : parent.left
        anchors.right: parent.right
        height: parent.height / 2
        color: HxColorPalette.grey.accent3
        radius: 8
        topRightRadius: true
        topLeftRadius: fieldRow.swatchColors.length === 0
        bottomLeftRadius: false
        bottomRightRadius: false

        SourceNameText {
            id: sourceNameText
            objectName: "rowSourceName"

            rightInset: rowIcons.width
            text: model.dataSourceName
        }
    }

    Text {
        id: fieldNameText
        objectName: "rowFieldName"
        anchors.top: upperHalf.bottom
        anchors.bottom: parent.bottom
        anchors.left: upperHalf.left
        anchors.right: rowIcons.left
        anchors.topMargin: 2
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: 8
        text: model.fieldName
        font.pixelSize: 14
        color: HxColorPalette.black.base
        // Cut in the middle: names that differ at their end stay apart.
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
    }

    Row {
        id: rowIcons
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        HxGeneralIcon {
            id: removeIcon
            objectName: "fieldRemoveIcon"
            accessibleName: qsTr("Remove the connection")
            width: 30
            height: fieldRow.height
            visible: fieldRow.isConnected
            iconSource: HxIconPalette.xIcon
            font.pixelSize: 20
            backgroundColor: "transparent"
            originalColor: HxColorPalette.black.base
            onIconPressed: originalColor = HxColorPalette.red.base
            onIconReleased: originalColor = HxColorPalette.black.base
            // The field's latest listed connection goes first.
            onIconClicked: FieldmateController.newPairRemoved(model.dataSourceId, model.itemId,
                                                              model.fieldName)
        }

        HxGeneralIcon {
            id: dragHandle
            objectName: "fieldDragHandle"
            accessibleName: qsTr("Drag to an item")
            width: 30
            height: fieldRow.height
            iconSource: HxIconPalette.dragIcon
            font.pixelSize: 28
            backgroundColor: "transparent"
            originalColor: HxColorPalette.black.base

            MouseArea {
                id: dragHandleArea
                anchors.fill: parent
                cursorShape: Qt.OpenHandCursor
                // The pointer at the press and the card's place once slid under it, both in
                // the card's parent's coordinates.
                property point pressPoint
                property point cardStart

                // The field list's Flickable must not take a vertical drag away from the card.
                preventStealing: true
                onPressed: {
                    if (fieldRow.dragStop)
                        return
                    model.isDragging = true
                    // The row's corner as it lies in the unscrolled field area; the card is
                    // placed back over the visible row by flyLittleWidget.
                    var corner = fieldRow.mapToItem(pageContainer, 0, 0)
                    giantWindowFillItem.flyLittleWidget(corner.x,
                                                        corner.y + leftSideContainer.flickrContentY,
                                                        model.dataSourceId, model.dataSourceName,
                                                        model.fieldName, fieldRow.isConnected)
                    var card = giantWindowFillItem.floatingItem
                    pressPoint = mapToItem(card.parent, mouse.x, mouse.y)
                    cardStart = Qt.point(card.slideEndX, card.y)
                }
                // The card follows the pointer from where the slide puts it, also when the
                // pointer moves before the slide has run (a busy machine): its place is always
                // that end place plus the pointer's way since the press.
                onPositionChanged: {
                    if (!model.isDragging)
                        return
                    var card = giantWindowFillItem.floatingItem
                    card.finishSlide()
                    var pointer = mapToItem(card.parent, mouse.x, mouse.y)
                    // The hot spot keeps its way with the pointer; the card hangs beside it.
                    card.placeBeside(cardStart.x + card.slideHotSpot.x + pointer.x - pressPoint.x,
                                     cardStart.y + card.slideHotSpot.y + pointer.y - pressPoint.y)
                }
                onReleased: {
                    if (model.isDragging)
                        fieldRow.finishDrag()
                }
                // A grab taken away by the system is no drop: the card just goes away.
                onCanceled: {
                    if (!model.isDragging)
                        return
                    model.isDragging = false
                    giantWindowFillItem.floatingItem.Drag.cancel()
                    giantWindowFillItem.floatingItem.visible = false
                }
            }
        }
    }

    Rectangle {
        id: draggingOverlay
        anchors.fill: parent
        radius: 8
        color: HxColorPalette.grey.lighten4
        opacity: 0.6
        visible: model.isDragging || fieldRow.isPicked
    }

    Rectangle {
        id: focusRing
        objectName: "focusRing"
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: fieldRow.isPicked || fieldRow.partnerShown ? HxColorPalette.orange.darken2
                                                                 : HxColorPalette.blueGrey.darken4
        visible: fieldRow.activeFocus || fieldRow.isPicked || fieldRow.partnerShown
    }
}
