import QtQuick 2.12
import QtQuick.Layouts 1.0
import QtQuick.Controls 2.12
import QtQuick.Shapes 1.12
import librariesqml.HxComponents 1.0
import "../Components"

// Drop target over one data-aware item of the picture. A free item takes a dropped field;
// a connected one shows its connection as a card with a remove icon.
DropArea {
    id: canvasItemDropArea

    readonly property bool isFree: model.dataSourceName === ""
    property bool highlighted: false
    readonly property var keyboardConnect: giantWindowFillItem.keyboardConnect
    // Chosen for the field picked up from the keyboard: the same highlight as a drag.
    readonly property bool chosen: isFree && keyboardConnect.active
                                   && keyboardConnect.targetItemId === model.itemId

    x: model.itemPosX
    y: model.itemPosY
    z: model.itemZValue
    width: model.itemWidth
    height: model.itemHeight
    // Canvas items rotate about their top-left corner.
    transformOrigin: Item.TopLeft
    rotation: model.itemRotation

    // Hovered or focused, a card shows its row; a hovered or focused row shows its cards.
    readonly property bool pointsAtPartners: !isFree
        && ((cardFace.item && cardFace.item.hovered) || activeFocus)
    readonly property bool partnerShown: !isFree
        && keyboardConnect.isEmphasized(model.dataSourceId, model.fieldName)
    onPointsAtPartnersChanged: keyboardConnect.emphasize(model.dataSourceId, model.fieldName,
                                                         pointsAtPartners)

    // Connected items take the keyboard: Delete removes their connection.
    activeFocusOnTab: !isFree
    Accessible.role: isFree ? Accessible.Graphic : Accessible.Button
    Accessible.name: isFree ? qsTr("Free item")
                            : model.dataSourceName + " " + model.fieldName
    Keys.onDeletePressed: {
        if (!isFree)
            FieldmateController.newPairRemoved(model.dataSourceId, model.itemId, model.fieldName)
    }

    // The second tap of tap-then-tap: a free item takes the field picked up.
    TapHandler {
        enabled: canvasItemDropArea.isFree && canvasItemDropArea.keyboardConnect.active
        onTapped: canvasItemDropArea.keyboardConnect.connectTo(model.itemId)
    }

    onEntered: highlighted = isFree
    onExited: highlighted = false
    onDropped: {
        if (!isFree)
            return
        highlighted = false
        FieldmateController.newPairCreated(drop.source.floatingDataSourceId, model.itemId,
                                           drop.source.floatingFieldName)
    }

    Shape {
        id: outline
        anchors.fill: parent

        ShapePath {
            strokeWidth: canvasItemDropArea.highlighted || canvasItemDropArea.chosen ? 3 : 2
            strokeColor: canvasItemDropArea.highlighted || canvasItemDropArea.chosen
                         ? HxColorPalette.orange.darken2 : HxColorPalette.grey.darken2
            strokeStyle: ShapePath.DashLine
            dashPattern: [3, 3, 1, 3]
            fillColor: "transparent"
            startX: 0
            startY: 0
            PathLine { x: canvasItemDropArea.width; y: 0 }
            PathLine { x: canvasItemDropArea.width; y: canvasItemDropArea.height }
            PathLine { x: 0; y: canvasItemDropArea.height }
            PathLine { x: 0; y: 0 }
        }
    }

    Rectangle {
        id: connectionCard
        objectName: "connectionCard"
        // The card stays inside its item, so cards of neighbouring items never cover one
        // another; an item lower than a full card gets a one-line chip.
        readonly property bool compact: height < 40
        anchors.centerIn: parent
        width: Math.min(280, canvasItemDropArea.width)
        height: Math.min(42, canvasItemDropArea.height)
        radius: compact ? 4 : 8
        color: HxColorPalette.grey.lighten3
        visible: !canvasItemDropArea.isFree
        border.width: canvasItemDropArea.activeFocus || canvasItemDropArea.partnerShown ? 2 : 0
        border.color: canvasItemDropArea.partnerShown ? HxColorPalette.orange.darken2
                                                      : HxColorPalette.blueGrey.darken4

        // What the card shows is made only while the item is connected: most items of a big
        // label are free, and a free item's card is never seen.
        Loader {
            id: cardFace
            anchors.fill: parent
            active: !canvasItemDropArea.isFree
            sourceComponent: Item {
                readonly property bool hovered: cardHover.hovered

                HoverHandler {
                    id: cardHover
                }

                // The whole connection, when a text of the card is cut short.
                ToolTip.visible: cardHover.hovered
                                 && (sourceText.truncated || fieldText.truncated || chipText.truncated)
                ToolTip.delay: 500
                ToolTip.text: model.dataSourceName + ": " + model.fieldName

                Text {
                    id: chipText
                    objectName: "connectionChipText"
                    visible: connectionCard.compact
                    anchors.left: swatch.right
                    anchors.right: removeIcon.left
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 4
                    text: model.dataSourceName + ": " + model.fieldName
                    font.pixelSize: Math.max(8, Math.min(14, connectionCard.height - 4))
                    color: HxColorPalette.black.base
                    elide: Text.ElideRight
                }

                HxGeneralRadiusRectangle {
                    id: swatch
                    objectName: "connectionSwatch"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: 8
                    color: model.selectionColor
                    radius: 4
                    topLeftRadius: true
                    bottomLeftRadius: true
                    topRightRadius: false
                    bottomRightRadius: false
                }

                HxGeneralRadiusRectangle {
                    id: upperHalf
                    anchors.top: parent.top
                    anchors.left: swatch.right
                    anchors.right: parent.right
                    height: parent.height / 2
                    visible: !connectionCard.compact
                    color: HxColorPalette.grey.accent3
                    radius: 8
                    topRightRadius: true
                    topLeftRadius: false
                    bottomLeftRadius: false
                    bottomRightRadius: false

                    SourceNameText {
                        id: sourceText
                        rightInset: removeIcon.width + removeIcon.anchors.rightMargin
                        text: model.dataSourceName
                    }
                }

                Text {
                    id: fieldText
                    visible: !connectionCard.compact
                    anchors.top: upperHalf.bottom
                    anchors.bottom: parent.bottom
                    anchors.left: swatch.right
                    anchors.right: removeIcon.left
                    anchors.topMargin: 2
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    anchors.bottomMargin: 8
                    text: model.fieldName
                    font.pixelSize: 14
                    color: HxColorPalette.black.base
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignTop
                }

                HxGeneralIcon {
                    id: removeIcon
                    objectName: "itemRemoveIcon"
                    accessibleName: qsTr("Remove the connection")
                    anchors.right: parent.right
                    anchors.rightMargin: connectionCard.compact ? 2 : 8
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    width: connectionCard.compact ? Math.min(30, connectionCard.height) : 30
                    iconSource: HxIconPalette.xIcon
                    font.pixelSize: connectionCard.compact ? Math.max(10, connectionCard.height - 6) : 20
                    backgroundColor: "transparent"
                    originalColor: HxColorPalette.black.base
                    onIconPressed: originalColor = HxColorPalette.red.base
                    onIconReleased: originalColor = HxColorPalette.black.base
                    onIconClicked: FieldmateController.newPairRemoved(model.dataSourceId, model.itemId,
                                                                      model.fieldName)
                }
            }
        }
    }
}
