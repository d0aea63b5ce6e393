// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>

class DropTargetLayer;

// The drop target over one data-aware item of the picture, made by a Repeater over the
// window's item model inside a DropTargetLayer. A free item takes a field dropped on it (or
// tapped onto it while one is picked up); a connected one shows its connection as a chip,
// whose cross takes the connection away, and is a Tab stop where Delete does the same.
//
// It draws nothing itself: its layer draws the outlines and chips of all targets in one go, a
// big label having hundreds of them. Its place, size, turn and connection come from its row of
// the layer's model when it is complete, so a delegate needs no bindings to build it; the model
// is rebuilt, never edited, when any of them change.
class DropTarget : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int itemId READ itemId NOTIFY rowRead)
    Q_PROPERTY(bool isFree READ isFree NOTIFY rowRead)
    Q_PROPERTY(QString dataSourceName READ dataSourceName NOTIFY rowRead)
    Q_PROPERTY(int dataSourceId READ dataSourceId NOTIFY rowRead)
    Q_PROPERTY(QString fieldName READ fieldName NOTIFY rowRead)
    Q_PROPERTY(QColor selectionColor READ selectionColor NOTIFY rowRead)
    Q_PROPERTY(int cardSlot READ cardSlot NOTIFY rowRead)
    Q_PROPERTY(int cardSlots READ cardSlots NOTIFY rowRead)
    // A field is dragged over this item; over a free one, it is highlighted.
    Q_PROPERTY(bool containsDrag READ containsDrag NOTIFY containsDragChanged)
    Q_PROPERTY(bool highlighted READ highlighted NOTIFY highlightedChanged)
    // Chosen for the field picked up from the keyboard: the same highlight as a drag.
    Q_PROPERTY(bool chosen READ chosen NOTIFY chosenChanged)
    // The connection's row is pointed at: the chip shows it.
    Q_PROPERTY(bool partnerShown READ partnerShown NOTIFY partnerShownChanged)
    // The pointer is on the chip.
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    // Hovered or focused, a chip points at its row.
    Q_PROPERTY(bool pointsAtPartners READ pointsAtPartners NOTIFY pointsAtPartnersChanged)
    // The chip, its text and its cross in this item's coordinates (empty when free).
    Q_PROPERTY(QRectF chipRect READ chipRect NOTIFY rowRead)
    Q_PROPERTY(QRectF chipTextRect READ chipTextRect NOTIFY rowRead)
    Q_PROPERTY(QRectF removeIconRect READ removeIconRect NOTIFY rowRead)
    // "Source: Field" (a name of more than 160 characters cut in its middle); shown whole, or
    // where it does not fit the field's name alone (cut in its middle if need be), or nothing
    // in a chip with no room for it.
    Q_PROPERTY(QString chipText READ chipText NOTIFY rowRead)
    Q_PROPERTY(QString shownChipText READ shownChipText NOTIFY rowRead)
    Q_PROPERTY(bool chipTextShown READ chipTextShown NOTIFY rowRead)
    Q_PROPERTY(bool chipTextTruncated READ chipTextTruncated NOTIFY rowRead)
    Q_PROPERTY(int chipFontPixelSize READ chipFontPixelSize NOTIFY rowRead)
    Q_PROPERTY(bool removeHovered READ removeHovered NOTIFY removeStateChanged)
    Q_PROPERTY(bool removePressed READ removePressed NOTIFY removeStateChanged)

public:
    explicit DropTarget(QQuickItem *parent = nullptr);
    ~DropTarget() override;

    int itemId() const { return m_itemId; }
    bool isFree() const { return m_dataSourceName.isEmpty(); }
    // A connected item too small for any text on its chip: the chip is its swatch only.
    bool isSwatchOnly() const;
    QString dataSourceName() const { return m_dataSourceName; }
    int dataSourceId() const { return m_dataSourceId; }
    QString fieldName() const { return m_fieldName; }
    QColor selectionColor() const { return m_selectionColor; }
    int cardSlot() const { return m_cardSlot; }
    int cardSlots() const { return m_cardSlots; }

    bool containsDrag() const { return m_containsDrag; }
    bool highlighted() const { return m_highlighted; }
    bool chosen() const { return m_chosen; }
    bool partnerShown() const { return m_partnerShown; }
    bool hovered() const { return m_hovered; }
    bool pointsAtPartners() const { return m_pointsAtPartners; }
    // Outlined in orange: a field is over it or chosen for it.
    bool emphasized() const { return m_highlighted || m_chosen; }

    QRectF chipRect() const { return m_chipRect; }
    QRectF chipTextRect() const { return m_chipTextRect; }
    QRectF removeIconRect() const { return m_removeIconRect; }
    QString chipText() const { return m_chipText; }
    QString shownChipText() const { return m_shownChipText; }
    bool chipTextShown() const { return !m_shownChipText.isEmpty(); }
    bool chipTextTruncated() const { return m_shownChipText != m_chipText; }
    int chipFontPixelSize() const { return m_chipFontPixelSize; }
    bool removeHovered() const { return m_removeHovered; }
    bool removePressed() const { return m_removePressed; }

    // Set by the layer from what it is told of the picked-up field and the pointed connection.
    void setChosen(bool chosen);
    void setPartnerShown(bool shown);
    // The layer is going away.
    void forgetLayer() { m_layer = nullptr; }
    // The model row this target shows (the delegate's index), as last read.
    int row() const { return m_row; }
    // Reads the row again where the model reports it changed: the target stays, with its
    // focus, and takes the row's new place and connection.
    void rowChanged() { readRow(); }
    // Takes the row number from the delegate's index again (rows were inserted or removed).
    void readRowNumber();
    // Names the target and gives it its role for a screen reader (done while the layer has
    // accessibleCrosses, and by the layer when a screen reader starts).
    void describeForScreenReaders();
    // Gives a connected target the layer's removeIconComponent over its chip's cross, once
    // (while the layer has accessibleCrosses); a free one has none.
    void makeAccessibleCross();

signals:
    void rowRead();
    void containsDragChanged();
    void highlightedChanged();
    void chosenChanged();
    void partnerShownChanged();
    void hoveredChanged();
    void pointsAtPartnersChanged();
    void removeStateChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void joinLayer(QQuickItem *parent);
    void leaveLayer();
    void readRow();
    void layOutChip();
    void setDragOver(bool over);
    void setHovered(bool hovered);
    void setRemoveState(bool hovered, bool pressed);
    void updatePointsAtPartners();
    void repaint();

    QPointer<DropTargetLayer> m_layer;
    // The accessible cross over the chip, when one was made.
    QPointer<QQuickItem> m_cross;
    int m_row = -1;
    int m_itemId = -1;
    QString m_dataSourceName;
    int m_dataSourceId = -1;
    QString m_fieldName;
    QColor m_selectionColor;
    int m_cardSlot = 0;
    int m_cardSlots = 1;

    bool m_containsDrag = false;
    bool m_highlighted = false;
    bool m_chosen = false;
    bool m_partnerShown = false;
    bool m_hovered = false;
    bool m_pointsAtPartners = false;
    bool m_removeHovered = false;
    bool m_removePressed = false;
    // A press that may end as the tap of tap-then-tap.
    bool m_tapPressed = false;
    QPointF m_pressedAt;

    QRectF m_chipRect;
    QRectF m_chipTextRect;
    QRectF m_removeIconRect;
    QString m_chipText;
    QString m_shownChipText;
    int m_chipFontPixelSize = 8;
};
