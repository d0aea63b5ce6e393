// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Layouts 1.0
import QtQuick.Controls 2.12
import QtQuick.Window 2.12
import librariesqml.HxComponents 1.0
import librariesqml.HxFieldmate 1.0
import "../Delegates"

// The label's picture with one drop target over every data-aware item; wheel and pinch zoom.
Item {
    id: rightSide

    property real imageScale: 1
    property real oldImageScale: 1
    property real imagePaintedWidth: flickImage.width
    property real imagePaintedHeight: flickImage.height
    property alias canvasImage: paintedCanvasImage
    property alias imageFlickable: flickImage
    property alias recordBar: recordBarItem
    // The picture is fitted into the area above the record bar.
    readonly property real pictureAreaWidth: flickImage.width
    readonly property real pictureAreaHeight: flickImage.height

    // Applies imageScale, kept within 0.8 to 4, around centerPos (content coordinates).
    // Changes of 0.01 or less are left pending so tiny wheel steps do not re-layout.
    function zooming(centerPos) {
        imageScale = Math.min(4, Math.max(0.8, imageScale))
        // The tolerance keeps a step of exactly 0.01 (12 of a 120 notch) from passing through
        // floating-point noise.
        if (Math.abs(imageScale - oldImageScale) <= 0.01 + 1e-9)
            return
        flickImage.resizeContent(imagePaintedWidth * imageScale,
                                 imagePaintedHeight * imageScale, centerPos)
        flickImage.returnToBounds()
        oldImageScale = imageScale
        updateItems()
    }

    // The painted size the controller fitted the picture to, and how much a refit to a grown
    // or shrunk area scales it: the drop targets are placed at imageScale times this.
    property real fittedWidth: 0
    property real refitScale: 1

    function updateItems() {
        FieldmateController.updateZoomedItems(imageScale * refitScale)
    }

    // Fits the picture at zoom 1 into the area as it is now, keeping the zoom. The working
    // copy is not built again: the controller only places its items at the new scale.
    function refit() {
        var source = paintedCanvasImage.sourceSize
        if (fittedWidth <= 0 || source.width <= 0 || source.height <= 0
                || pictureAreaWidth <= 0 || pictureAreaHeight <= 0)
            return
        var imageRatio = source.width / source.height
        var fitWidth = pictureAreaWidth / pictureAreaHeight > imageRatio
                ? imageRatio * pictureAreaHeight : pictureAreaWidth
        if (Math.abs(fitWidth - imagePaintedWidth) < 0.5)
            return
        refitScale = fitWidth / fittedWidth
        imagePaintedWidth = fitWidth
        imagePaintedHeight = fitWidth / imageRatio
        flickImage.resizeContent(imagePaintedWidth * imageScale,
                                 imagePaintedHeight * imageScale, Qt.point(0, 0))
        flickImage.returnToBounds()
        updateItems()
    }

    // Takes the picture's size at zoom 1 as the controller fitted it into this area.
    function setPaintedSize(paintedWidth, paintedHeight) {
        fittedWidth = paintedWidth
        refitScale = 1
        imagePaintedWidth = paintedWidth
        imagePaintedHeight = paintedHeight
        flickImage.resizeContent(imagePaintedWidth * imageScale,
                                 imagePaintedHeight * imageScale, Qt.point(0, 0))
        flickImage.returnToBounds()
    }

    Flickable {
        id: flickImage
        objectName: "flickImage"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: recordBarItem.top
        anchors.bottomMargin: 5
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: height
        // Centres a picture smaller than the area.
        leftMargin: Math.max(0, (width - contentWidth) / 2)
        topMargin: Math.max(0, (height - contentHeight) / 2)
        ScrollBar.vertical: ScrollBar { policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
        ScrollBar.horizontal: ScrollBar { policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

        // The picture as the controller made it, at four pixels per canvas unit: its
        // sourceSize gives the label's aspect ratio. It is never loaded (a picture many times
        // the size of the area): the controller tells its size, and shownCanvasImage asks for
        // it at the size it is drawn at. Setting source (again) takes the picture's size anew,
        // as loading an image would.
        Item {
            id: paintedCanvasImage
            objectName: "paintedCanvasImage"
            property url source: "image://canvasImage/readOnlyCanvas"
            property size sourceSize: FieldmateController.pictureScale.size
            x: 0
            y: 0
            width: flickImage.contentWidth
            height: flickImage.contentHeight
            visible: false
            onSourceChanged: sourceSize = String(source) === "" ? Qt.size(0, 0)
                                                                : FieldmateController.pictureScale.size
        }

        // The picture drawn at the size it is shown in times the zoom (rounded up to 1, 2 or
        // 4, so a wheel step does not scale it again), never above the controller's picture.
        Image {
            id: shownCanvasImage
            objectName: "shownCanvasImage"
            readonly property real zoomStep: rightSide.imageScale <= 1 ? 1
                                           : rightSide.imageScale <= 2 ? 2 : 4
            x: 0
            y: 0
            width: flickImage.contentWidth
            height: flickImage.contentHeight
            // Loaded once the picture is fitted into the area: before, its width passes
            // through the sizes of the layout, and each would draw the picture again.
            source: rightSide.fittedWidth > 0 ? paintedCanvasImage.source : ""
            sourceSize.width: Math.max(1, Math.min(paintedCanvasImage.sourceSize.width,
                Math.ceil(rightSide.imagePaintedWidth * zoomStep * Screen.devicePixelRatio)))
            cache: false
            smooth: true

            MouseArea {
                id: pictureHoverArea
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
            }

            PinchArea {
                id: picturePinchArea
                anchors.fill: parent
                onPinchUpdated: {
                    // Ends a running drag: the pinch keeps the release from the field row.
                    giantWindowFillItem.dragMustStop = true
                    rightSide.imageScale = pinch.scale
                    rightSide.zooming(pinch.center)
                    giantWindowFillItem.dragMustStop = false
                }

                MouseArea {
                    id: pictureWheelArea
                    anchors.fill: parent
                    onWheel: {
                        rightSide.imageScale += wheel.angleDelta.y / 1200
                        rightSide.zooming(Qt.point(wheel.x, wheel.y))
                    }
                }
            }
        }

        Flickable {
            id: dropTargetsFlickable
            x: 0
            y: 0
            width: flickImage.contentWidth
            height: flickImage.contentHeight
            contentWidth: width
            contentHeight: height
            interactive: false
            clip: true

            // The drop targets, one per data-aware item; the layer draws their outlines and
            // chips over the part of the picture on screen, and passes on what they are asked.
            DropTargetLayer {
                id: dropTargetItems
                objectName: "dropTargetLayer"
                width: flickImage.contentWidth
                height: flickImage.contentHeight
                model: canvasItemModel
                viewport: Qt.rect(flickImage.contentX, flickImage.contentY,
                                  flickImage.width, flickImage.height)
                chosenItemId: keyboardConnect.active ? keyboardConnect.targetItemId : -1
                emphasisSourceId: keyboardConnect.emphasisSourceId
                emphasisField: keyboardConnect.emphasisField
                tapConnects: keyboardConnect.active
                valuesShown: recordBarItem.shown
                outlineColor: HxColorPalette.grey.darken2
                emphasizedOutlineColor: HxColorPalette.orange.darken2
                faceColor: HxColorPalette.grey.lighten3
                focusFrameColor: HxColorPalette.blueGrey.darken4
                partnerFrameColor: HxColorPalette.orange.darken2
                textColor: HxColorPalette.black.base
                removePressedColor: HxColorPalette.red.base
                iconFontFamily: HxIconPalette.fontName
                removeGlyph: HxIconPalette.xIcon

                readonly property var keyboardConnect: giantWindowFillItem.keyboardConnect

                onFieldDropped: FieldmateController.newPairCreated(
                                    floatingItem.floatingDataSourceId, itemId,
                                    floatingItem.floatingFieldName)
                onTapped: keyboardConnect.connectTo(itemId)
                onRemoveRequested: FieldmateController.newPairRemoved(dataSourceId, itemId,
                                                                      fieldName)
                onPointing: keyboardConnect.emphasize(dataSourceId, fieldName, on)
                // The tip is made the first time a chip is hovered.
                onHoveredTargetChanged: {
                    if (hoveredTarget)
                        chipTip.active = true
                }

                // The chip's cross for a screen reader: a button over the drawn cross, in each
                // connected target (its parent).
                removeIconComponent: Component {
                    Item {
                        objectName: "itemRemoveIcon"
                        x: parent ? parent.removeIconRect.x : 0
                        y: parent ? parent.removeIconRect.y : 0
                        width: parent ? parent.removeIconRect.width : 0
                        height: parent ? parent.removeIconRect.height : 0
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("Remove the connection")
                        Accessible.onPressAction: dropTargetItems.removeRequested(
                                                      parent.dataSourceId, parent.itemId,
                                                      parent.fieldName)
                    }
                }

                Repeater {
                    id: dropTargets
                    objectName: "dropTargets"
                    model: canvasItemModel
                    delegate: CanvasItemDelegate {}
                }

                // The whole connection, when the hovered chip's text is cut short or not shown.
                Loader {
                    id: chipTip
                    objectName: "connectionTipLoader"
                    active: false
                    sourceComponent: ToolTip {
                        objectName: "connectionTip"
                        readonly property var target: dropTargetItems.hoveredTarget
                        parent: target
                        delay: 500
                        text: target ? target.chipText : ""
                        visible: target !== null && target.hovered
                                 && (target.chipTextTruncated || !target.chipTextShown)
                    }
                }
            }
        }
    }

    RecordBar {
        id: recordBarItem
        objectName: "recordBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 40
    }
}
