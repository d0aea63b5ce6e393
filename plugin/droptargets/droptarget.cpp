// SPDX-License-Identifier: LGPL-2.1-or-later
#include "plugin/droptargets/droptarget.h"

#include "plugin/droptargets/droptargetlayer.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QStyleHints>
#include <QtMath>

namespace {

// The chip: a swatch, a gap, the text, a gap, the cross, a margin.
constexpr qreal swatchWidth = 6;
constexpr qreal textGap = 4;
constexpr qreal crossGap = 2;
constexpr qreal crossMargin = 2;
constexpr qreal chipMaxHeight = 22;
// The most characters of a source's or a field's name a chip and its tooltip show: more never
// fit on a screen, and laying out a name of millions of characters takes the text engine
// seconds and gigabytes (or crashes it). A longer name keeps its start and its end.
constexpr int chipNameMaxLength = 160;

QString chipName(const QString &name)
{
    if (name.size() <= chipNameMaxLength)
        return name;
    const int kept = chipNameMaxLength - 1;
    const int head = (kept + 1) / 2;
    return name.left(head) + QChar(0x2026) + name.right(kept - head);
}

} // namespace

DropTarget::DropTarget(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemAcceptsDrops, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    // Items turn about their top-left corner.
    setTransformOrigin(TopLeft);
}

DropTarget::~DropTarget()
{
    leaveLayer();
}

void DropTarget::componentComplete()
{
    QQuickItem::componentComplete();
    joinLayer(parentItem());
}

void DropTarget::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged && isComponentComplete()) {
        // The Repeater lets go of its targets when its model is rebuilt: from then on they are
        // no longer drawn.
        if (value.item != m_layer)
            leaveLayer();
        joinLayer(value.item);
    } else if (change == ItemActiveFocusHasChanged) {
        updatePointsAtPartners();
        repaint();
    }
}

void DropTarget::joinLayer(QQuickItem *parent)
{
    auto *layer = qobject_cast<DropTargetLayer *>(parent);
    if (!layer || layer == m_layer)
        return;
    m_layer = layer;
    readRow();
    m_layer->addTarget(this);
}

void DropTarget::leaveLayer()
{
    if (!m_layer)
        return;
    DropTargetLayer *layer = m_layer;
    m_layer = nullptr;
    layer->removeTarget(this);
}

void DropTarget::readRowNumber()
{
    // The delegate's index is a property of the object the Repeater's model gives its
    // context (looked up there, rather than by QQmlContext::contextProperty(), which costs a
    // big label tens of megabytes).
    m_row = -1;
    for (const QQmlContext *context = qmlContext(this); context;
         context = context->parentContext()) {
        const QObject *modelItem = context->contextObject();
        if (modelItem && modelItem->metaObject()->indexOfProperty("index") >= 0) {
            m_row = modelItem->property("index").toInt();
            return;
        }
    }
    if (const QQmlContext *context = qmlContext(this))
        m_row = context->contextProperty(QStringLiteral("index")).toInt();
}

void DropTarget::readRow()
{
    if (!m_layer)
        return;
    if (m_row < 0)
        readRowNumber();
    const int row = m_row;
    const auto value = [&](const char *role) { return m_layer->rowValue(row, role); };

    m_itemId = value("itemId").toInt();
    m_dataSourceName = value("dataSourceName").toString();
    m_dataSourceId = value("dataSourceId").toInt();
    m_fieldName = value("dataSourceField").toString();
    m_selectionColor = QColor(value("selectionColor").toString());
    m_cardSlot = value("cardSlot").toInt();
    m_cardSlots = qMax(1, value("cardSlots").toInt());
    setObjectName(QStringLiteral("dropTarget") + QString::number(m_itemId));
    setPosition(QPointF(value("posX").toReal(), value("posY").toReal()));
    setSize(QSizeF(value("width").toReal(), value("height").toReal()));
    setZ(value("zValue").toReal());
    setRotation(value("rotation").toReal());

    // Connected items take the keyboard (Delete removes their connection) and the pointer
    // on their chip.
    setActiveFocusOnTab(!isFree());
    setAcceptHoverEvents(!isFree());
    if (isFree()) {
        setHovered(false);
        setRemoveState(false, false);
    }
    // Described for a screen reader only while one is about: the attached accessibility of
    // tens of thousands of targets costs a big label more than a tenth of its memory.
    if (m_layer->accessibleCrosses())
        describeForScreenReaders();
    layOutChip();
    updatePointsAtPartners();
    emit rowRead();
    makeAccessibleCross();
    repaint();
}

// A free item is a graphic, a connected one a button named after its connection. Written
// once rather than bound: the row never changes under a target, and a big label has hundreds.
void DropTarget::describeForScreenReaders()
{
    // Resolved in the layer's document, which imports QtQuick (and with it Accessible).
    QQmlContext *types = qmlContext(m_layer);
    QQmlProperty(this, QStringLiteral("Accessible.role"), types)
        .write(isFree() ? QAccessible::Graphic : QAccessible::Button);
    QQmlProperty(this, QStringLiteral("Accessible.name"), types)
        .write(isFree() ? QCoreApplication::translate("CanvasItemDelegate", "Free item")
                        : chipName(m_dataSourceName) + QLatin1Char(' ') + chipName(m_fieldName));
}

void DropTarget::makeAccessibleCross()
{
    QQmlComponent *component = m_layer->removeIconComponent();
    // A connection taken away takes its cross along.
    if (isFree()) {
        delete m_cross.data();
        return;
    }
    if (m_cross || !component || !m_layer->accessibleCrosses())
        return;
    QObject *made = component->beginCreate(component->creationContext());
    auto *cross = qobject_cast<QQuickItem *>(made);
    if (!cross) {
        delete made;
        return;
    }
    cross->setParent(this);
    cross->setParentItem(this);
    component->completeCreate();
    m_cross = cross;
}

void DropTarget::layOutChip()
{
    if (isFree()) {
        m_chipRect = m_chipTextRect = m_removeIconRect = QRectF();
        m_chipText.clear();
        m_shownChipText.clear();
        return;
    }
    // A one-line chip "Source: Field" at the top-left corner of its item, as wide as its text:
    // it stays inside the item and leaves most of the item's own content visible. Items that
    // overlap on the picture split their height into strips, one chip each, so stacked cards
    // never cover one another's names.
    const qreal slotHeight = height() / m_cardSlots;
    const qreal chipHeight = qMin(chipMaxHeight, slotHeight);
    m_chipFontPixelSize = qMax(8, qMin(14, int(chipHeight - 6)));
    m_chipText = chipName(m_dataSourceName) + QStringLiteral(": ") + chipName(m_fieldName);
    const QFontMetricsF metrics(m_layer->chipFont(m_chipFontPixelSize));
    const qreal crossWidth = qMin(chipMaxHeight, chipHeight);
    // The chip's parts but its text.
    const qreal fixedWidth = swatchWidth + textGap + crossGap + crossWidth + crossMargin;
    const qreal roomForText = width() - fixedWidth;
    // A chip with no room for text (a tiny item, as on a big label zoomed out) shows none,
    // rather than a text that runs out of it over the next items: not even "…" fits, so the
    // text is not measured. Otherwise the chip is as wide as its text; where the item is
    // narrower it shows the field's name alone, cut in the middle if need be.
    qreal textWidth = qMax(0.0, roomForText);
    qreal chipWidth = width();
    m_shownChipText.clear();
    // Too narrow for even the first two characters of its text beside the cross (the items
    // of a big label at fit zoom), a chip shrinks to its colour swatch, without a cross: the
    // item's own content shows beside it, the whole item answers the pointer for the chip
    // (tooltip, row shown), and Delete on the focused card removes the connection.
    if (roomForText < metrics.horizontalAdvance(m_chipText.left(2) + QChar(0x2026))) {
        m_chipRect = QRectF(0, m_cardSlot * slotHeight, qMin(width(), swatchWidth), chipHeight);
        m_chipTextRect = m_removeIconRect = QRectF();
        return;
    }
    if (roomForText >= metrics.horizontalAdvance(QChar(0x2026))) {
        const qreal textAdvance = metrics.horizontalAdvance(m_chipText);
        chipWidth = qMin(width(), qCeil(fixedWidth + textAdvance) * 1.0);
        textWidth = qMax(0.0, chipWidth - fixedWidth);
        if (textAdvance <= textWidth) {
            m_shownChipText = m_chipText;
        } else {
            // Too narrow for both names: the field's, the part that tells the connections of
            // one source apart, cut in its middle where it does not fit either.
            const QString field = chipName(m_fieldName);
            m_shownChipText = metrics.horizontalAdvance(field) <= textWidth
                ? field
                : metrics.elidedText(field, Qt::ElideMiddle, textWidth);
            if (metrics.horizontalAdvance(m_shownChipText) > textWidth
                || m_shownChipText == QString(QChar(0x2026)))
                m_shownChipText.clear();
        }
    }
    m_chipRect = QRectF(0, m_cardSlot * slotHeight, chipWidth, chipHeight);
    m_chipTextRect = QRectF(swatchWidth + textGap, m_chipRect.top(), textWidth, chipHeight);
    m_removeIconRect =
        QRectF(chipWidth - crossMargin - crossWidth, m_chipRect.top(), crossWidth, chipHeight);
}

bool DropTarget::isSwatchOnly() const
{
    return !isFree() && m_removeIconRect.isEmpty();
}

void DropTarget::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    repaint();
    emit chosenChanged();
}

void DropTarget::setPartnerShown(bool shown)
{
    if (shown == m_partnerShown)
        return;
    m_partnerShown = shown;
    repaint();
    emit partnerShownChanged();
}

void DropTarget::setDragOver(bool over)
{
    if (over != m_containsDrag) {
        m_containsDrag = over;
        emit containsDragChanged();
    }
    const bool highlighted = over && isFree();
    if (highlighted != m_highlighted) {
        m_highlighted = highlighted;
        repaint();
        emit highlightedChanged();
    }
}

void DropTarget::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    if (m_layer)
        m_layer->setHoveredTarget(this, hovered);
    updatePointsAtPartners();
    repaint();
    emit hoveredChanged();
}

void DropTarget::setRemoveState(bool hovered, bool pressed)
{
    if (hovered == m_removeHovered && pressed == m_removePressed)
        return;
    m_removeHovered = hovered;
    m_removePressed = pressed;
    repaint();
    emit removeStateChanged();
}

void DropTarget::updatePointsAtPartners()
{
    const bool points = !isFree() && (m_hovered || hasActiveFocus());
    if (points == m_pointsAtPartners)
        return;
    m_pointsAtPartners = points;
    if (m_layer)
        m_layer->announcePointing(this, points);
    emit pointsAtPartnersChanged();
}

void DropTarget::repaint()
{
    if (m_layer)
        m_layer->targetChanged();
}

void DropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DropTargetLayer::isFieldDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDragOver(true);
}

void DropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void DropTarget::dragLeaveEvent(QDragLeaveEvent *)
{
    setDragOver(false);
}

void DropTarget::dropEvent(QDropEvent *event)
{
    setDragOver(false);
    event->acceptProposedAction();
    if (isFree() && m_layer)
        m_layer->requestConnection(this);
}

void DropTarget::hoverEnterEvent(QHoverEvent *event)
{
    hoverMoveEvent(event);
}

void DropTarget::hoverMoveEvent(QHoverEvent *event)
{
    const QPointF at = event->posF();
    setHovered(!isFree() && (isSwatchOnly() || m_chipRect.contains(at)));
    setRemoveState(m_removeIconRect.contains(at), m_removePressed);
}

void DropTarget::hoverLeaveEvent(QHoverEvent *)
{
    setHovered(false);
    setRemoveState(false, m_removePressed);
}

void DropTarget::mousePressEvent(QMouseEvent *event)
{
    if (!isFree() && m_removeIconRect.contains(event->localPos())) {
        setRemoveState(true, true);
        event->accept();
        return;
    }
    // The second tap of tap-then-tap: a free item takes the field picked up.
    if (isFree() && m_layer && m_layer->tapConnects()) {
        m_tapPressed = true;
        m_pressedAt = event->localPos();
        event->accept();
        return;
    }
    event->ignore();
}

void DropTarget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_removePressed) {
        setRemoveState(m_removeIconRect.contains(event->localPos()), true);
    } else if (m_tapPressed) {
        // A press that moves is no tap.
        const QPointF travel = event->localPos() - m_pressedAt;
        if (travel.manhattanLength() > QGuiApplication::styleHints()->startDragDistance())
            m_tapPressed = false;
    }
}

void DropTarget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF at = event->localPos();
    if (m_removePressed) {
        const bool inside = m_removeIconRect.contains(at);
        setRemoveState(inside, false);
        if (inside && m_layer)
            m_layer->requestRemoval(this);
    } else if (m_tapPressed) {
        m_tapPressed = false;
        if (contains(at) && m_layer && m_layer->tapConnects())
            m_layer->requestTapConnection(this);
    }
}

void DropTarget::mouseUngrabEvent()
{
    m_tapPressed = false;
    setRemoveState(m_removeHovered, false);
}

void DropTarget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !isFree() && m_layer) {
        m_layer->requestRemoval(this);
        event->accept();
        return;
    }
    event->ignore();
}
