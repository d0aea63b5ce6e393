// SPDX-License-Identifier: LGPL-2.1-or-later
#include "plugin/droptargets/droptargetlayer.h"

#include "plugin/droptargets/droptarget.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QQmlComponent>
#include <QQuickPaintedItem>
#include <QtMath>

#include <algorithm>

// What the layer draws on: one painted item over the visible part of the layer, below the
// targets (which draw nothing).
class DropTargetPainting : public QQuickPaintedItem
{
public:
    explicit DropTargetPainting(DropTargetLayer *layer)
        : QQuickPaintedItem(layer)
        , m_layer(layer)
    {
        setObjectName(QStringLiteral("dropTargetPainting"));
        setAntialiasing(true);
        setZ(-1);
    }

    void paint(QPainter *painter) override { m_layer->paintTargets(painter, position()); }

private:
    DropTargetLayer *m_layer;
};

namespace {

// Each pass draws one part of every target, so that all outlines lie under all chips, and all
// chip faces under all chip texts.
enum class Pass { Outlines, Faces, Texts };

// The outline of a width x height item as filled dashes, the stroke centred on the edge, each
// side dashed from its corners on: far cheaper than stroking a dashed path, and as crisp. Only
// the dashes within visible (in the item's coordinates) are drawn, so the work follows the
// part on screen, not the item's size (an item may be far larger than the picture).
void fillDashedOutline(QPainter *painter, qreal width, qreal height, int stroke,
                       const QColor &color, const QRectF &visible)
{
    const qreal half = stroke / 2.0;
    const qreal period = 10.0 * stroke;
    const qreal runs[2][2] = {{0, 4.0 * stroke}, {6.0 * stroke, 8.0 * stroke}};
    // Along one side from its start: dashes [from, to) of the pattern, cut at the side's end
    // and to the visible stretch [low, high) of the side.
    const auto side = [&](qreal length, qreal low, qreal high, const auto &fill) {
        const qreal end = qMin(length + half, high);
        qreal start = -half;
        if (low > start)
            start += std::floor((low - start) / period) * period;
        for (; start < end; start += period) {
            for (const auto &run : runs) {
                const qreal from = start + run[0];
                const qreal to = qMin(start + run[1], end);
                if (from < to)
                    fill(from, to);
            }
        }
    };
    // Whether the band [at - half, at + half) across the other axis is visible.
    const auto across = [&](qreal at, qreal low, qreal high) {
        return at + half > low && at - half < high;
    };
    const bool top = across(0, visible.top(), visible.bottom());
    const bool bottom = across(height, visible.top(), visible.bottom());
    const bool left = across(0, visible.left(), visible.right());
    const bool right = across(width, visible.left(), visible.right());
    if (top || bottom) {
        side(width, visible.left(), visible.right(), [&](qreal from, qreal to) {
            if (top)
                painter->fillRect(QRectF(from, -half, to - from, stroke), color);
            if (bottom)
                painter->fillRect(QRectF(from, height - half, to - from, stroke), color);
        });
    }
    if (left || right) {
        side(height, visible.top(), visible.bottom(), [&](qreal from, qreal to) {
            if (left)
                painter->fillRect(QRectF(-half, from, stroke, to - from), color);
            if (right)
                painter->fillRect(QRectF(width - half, from, stroke, to - from), color);
        });
    }
}

} // namespace

DropTargetLayer::DropTargetLayer(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_painting = new DropTargetPainting(this);
    m_accessibleCrosses = QAccessible::isActive();
    QAccessible::installActivationObserver(this);
}

void DropTargetLayer::setAccessibleCrosses(bool on)
{
    if (on == m_accessibleCrosses)
        return;
    m_accessibleCrosses = on;
    // A screen reader that starts finds the targets named and the crosses made at once.
    if (on) {
        for (DropTarget *target : qAsConst(m_targets)) {
            if (target) {
                target->describeForScreenReaders();
                target->makeAccessibleCross();
            }
        }
    }
    emit accessibleCrossesChanged();
}

// The targets belong to the Repeater's delegate model and may outlive the layer; they are let
// go here, before the item's own destruction takes them off it (which would tell the layer).
DropTargetLayer::~DropTargetLayer()
{
    QAccessible::removeActivationObserver(this);
    for (DropTarget *target : qAsConst(m_targets)) {
        if (target)
            target->forgetLayer();
    }
    m_targets.clear();
    m_targetIndex.clear();
}

QObject *DropTargetLayer::model() const
{
    return m_model.data();
}

void DropTargetLayer::setModel(QObject *model)
{
    auto *itemModel = qobject_cast<QAbstractItemModel *>(model);
    if (itemModel == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = itemModel;
    forgetRoles();
    if (m_model) {
        // A ListModel learns its roles from its first rows.
        connect(m_model, &QAbstractItemModel::modelReset, this, &DropTargetLayer::forgetRoles);
        connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
            if (m_roles.isEmpty())
                forgetRoles();
            m_rowsMoved = true;
        });
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_rowsMoved = true; });
        connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { m_rowsMoved = true; });
        connect(m_model, &QAbstractItemModel::dataChanged, this, &DropTargetLayer::rowsChanged);
    }
    emit modelChanged();
}

// Rows that changed in place (a zoom moves every item, a connection changes a few): their
// targets read them again, rather than the Repeater making every target anew.
void DropTargetLayer::rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const int first = topLeft.row();
    const int last = bottomRight.row();
    // The Repeater renumbers its delegates after an insertion or removal, after the model
    // has reported it: the targets take their numbers again here, before they are needed.
    if (m_rowsMoved) {
        m_rowsMoved = false;
        for (DropTarget *target : qAsConst(m_targets)) {
            if (target)
                target->readRowNumber();
        }
    }
    for (DropTarget *target : qAsConst(m_targets)) {
        if (target && target->row() >= first && target->row() <= last) {
            target->rowChanged();
            applyStates(target);
        }
    }
}

void DropTargetLayer::forgetRoles()
{
    m_roles.clear();
}

QVariant DropTargetLayer::rowValue(int row, const QByteArray &roleName)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return {};
    if (m_roles.isEmpty()) {
        const QHash<int, QByteArray> names = m_model->roleNames();
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            m_roles.insert(it.value(), it.key());
    }
    const auto role = m_roles.constFind(roleName);
    if (role == m_roles.cend())
        return {};
    return m_model->data(m_model->index(row, 0), role.value());
}

const QFont &DropTargetLayer::chipFont(int pixelSize) const
{
    // The application's font at the few sizes chips use (8 to 14 px).
    auto font = m_chipFonts.find(pixelSize);
    if (font == m_chipFonts.end()) {
        font = m_chipFonts.insert(pixelSize, QGuiApplication::font());
        font->setPixelSize(pixelSize);
    }
    return font.value();
}

bool DropTargetLayer::isFieldDrag(const QMimeData *mimeData)
{
    // Qt Quick's own drags (a Drag attached to an item) carry this data; drags from other
    // programs carry plain mime data.
    return mimeData && mimeData->inherits("QQuickDragMimeData");
}

void DropTargetLayer::setViewport(const QRectF &viewport)
{
    if (viewport == m_viewport)
        return;
    m_viewport = viewport;
    placePainting();
    emit viewportChanged();
}

void DropTargetLayer::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    placePainting();
}

void DropTargetLayer::placePainting()
{
    QRectF area(0, 0, width(), height());
    if (!m_viewport.isEmpty())
        area &= m_viewport;
    // Whole pixels, so the drawing is not resampled.
    const QRect pixels(QPoint(qFloor(area.left()), qFloor(area.top())),
                       QPoint(qCeil(area.right()) - 1, qCeil(area.bottom()) - 1));
    m_painting->setPosition(pixels.topLeft());
    m_painting->setSize(pixels.size());
    m_painting->update();
}

void DropTargetLayer::setChosenItemId(int itemId)
{
    if (itemId == m_chosenItemId)
        return;
    m_chosenItemId = itemId;
    refreshTargetStates();
    emit chosenItemIdChanged();
}

void DropTargetLayer::setEmphasisSourceId(int dataSourceId)
{
    if (dataSourceId == m_emphasisSourceId)
        return;
    m_emphasisSourceId = dataSourceId;
    refreshTargetStates();
    emit emphasisChanged();
}

void DropTargetLayer::setEmphasisField(const QString &fieldName)
{
    if (fieldName == m_emphasisField)
        return;
    m_emphasisField = fieldName;
    refreshTargetStates();
    emit emphasisChanged();
}

void DropTargetLayer::setTapConnects(bool on)
{
    if (on == m_tapConnects)
        return;
    m_tapConnects = on;
    emit tapConnectsChanged();
}

void DropTargetLayer::setValuesShown(bool shown)
{
    if (shown == m_valuesShown)
        return;
    m_valuesShown = shown;
    scheduleDrawing();
    emit valuesShownChanged();
}

void DropTargetLayer::setIconFontFamily(const QString &family)
{
    if (family == m_iconFontFamily)
        return;
    m_iconFontFamily = family;
    m_crosses.clear();
    scheduleDrawing();
    emit lookChanged();
}

void DropTargetLayer::setRemoveGlyph(const QString &glyph)
{
    if (glyph == m_removeGlyph)
        return;
    m_removeGlyph = glyph;
    m_crosses.clear();
    scheduleDrawing();
    emit lookChanged();
}

void DropTargetLayer::setLook(QColor &member, const QColor &color)
{
    if (color == member)
        return;
    member = color;
    scheduleDrawing();
    emit lookChanged();
}

int DropTargetLayer::drawnChips() const
{
    return int(std::count_if(m_targets.cbegin(), m_targets.cend(),
                             [](const DropTarget *target) { return target && !target->isFree(); }));
}

DropTarget *DropTargetLayer::target(int itemId) const
{
    for (DropTarget *target : m_targets) {
        if (target && target->itemId() == itemId)
            return target;
    }
    return nullptr;
}

// A big label has tens of thousands of targets, all let go at once when the model is rebuilt:
// a target leaves a hole in the list, which is closed once the holes are half of it, so that
// neither joining nor leaving searches or shifts the list.
void DropTargetLayer::addTarget(DropTarget *target)
{
    if (m_targetIndex.contains(target))
        return;
    m_targetIndex.insert(target, m_targets.size());
    m_targets.append(target);
    applyStates(target);
    scheduleDrawing();
    emit drawnTargetsChanged();
}

void DropTargetLayer::removeTarget(DropTarget *target)
{
    const auto found = m_targetIndex.find(target);
    if (found == m_targetIndex.end())
        return;
    m_targets[found.value()] = nullptr;
    m_targetIndex.erase(found);
    if (++m_holes > 32 && m_holes * 2 > m_targets.size()) {
        m_targets.removeAll(nullptr);
        m_holes = 0;
        for (int i = 0; i < m_targets.size(); ++i)
            m_targetIndex[m_targets.at(i)] = i;
    }
    if (m_hoveredTarget == target) {
        m_hoveredTarget = nullptr;
        emit hoveredTargetChanged();
    }
    scheduleDrawing();
    emit drawnTargetsChanged();
}

void DropTargetLayer::refreshTargetStates()
{
    for (DropTarget *target : qAsConst(m_targets)) {
        if (target)
            applyStates(target);
    }
}

// What the keyboard connection and the pointed connection make of one target.
void DropTargetLayer::applyStates(DropTarget *target) const
{
    target->setChosen(target->isFree() && target->itemId() == m_chosenItemId);
    target->setPartnerShown(!target->isFree() && !m_emphasisField.isEmpty()
                            && target->dataSourceId() == m_emphasisSourceId
                            && target->fieldName() == m_emphasisField);
}

void DropTargetLayer::setHoveredTarget(DropTarget *target, bool hovered)
{
    DropTarget *now =
        hovered ? target : (m_hoveredTarget == target ? nullptr : m_hoveredTarget.data());
    if (now == m_hoveredTarget)
        return;
    m_hoveredTarget = now;
    emit hoveredTargetChanged();
}

void DropTargetLayer::announcePointing(DropTarget *target, bool on)
{
    emit pointing(target->dataSourceId(), target->fieldName(), on);
}

void DropTargetLayer::requestConnection(DropTarget *target)
{
    emit fieldDropped(target->itemId());
}

void DropTargetLayer::requestTapConnection(DropTarget *target)
{
    emit tapped(target->itemId());
}

void DropTargetLayer::requestRemoval(DropTarget *target)
{
    emit removeRequested(target->dataSourceId(), target->itemId(), target->fieldName());
}

void DropTargetLayer::scheduleDrawing()
{
    m_painting->update();
}

QFont DropTargetLayer::iconFont(int pixelSize) const
{
    QFont font(m_iconFontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

const QStaticText &DropTargetLayer::removeCross(int pixelSize) const
{
    // Laid out once per size: every chip has one.
    auto cross = m_crosses.find(pixelSize);
    if (cross == m_crosses.end()) {
        cross = m_crosses.insert(pixelSize, QStaticText(m_removeGlyph));
        cross->prepare(QTransform(), iconFont(pixelSize));
    }
    return cross.value();
}

void DropTargetLayer::paintTargets(QPainter *painter, const QPointF &offset) const
{
    // The targets on screen (the outline reaches 2 px beyond its item), drawn as the items
    // stack: by z, then in the order the Repeater made them.
    const QRectF shown(offset, m_painting->size());
    QVector<const DropTarget *> order;
    order.reserve(m_targets.size());
    for (const DropTarget *target : m_targets) {
        if (!target)
            continue;
        const QRectF item(0, 0, target->width(), target->height());
        const QRectF box = qFuzzyIsNull(target->rotation()) ? item.translated(target->position())
                                                            : target->mapRectToItem(this, item);
        if (box.adjusted(-3, -3, 3, 3).intersects(shown))
            order.append(target);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const DropTarget *a, const DropTarget *b) { return a->z() < b->z(); });

    // The painter comes scaled to the window's device pixels (QT_SCALE_FACTOR, a high density
    // screen): every target is placed from that transform, never from none.
    const QTransform devicePixels = painter->transform();
    // Where a target's drawing starts, in the layer's coordinates.
    const auto placement = [&](const DropTarget *target) {
        QTransform local;
        local.translate(target->x() - offset.x(), target->y() - offset.y());
        local.rotate(target->rotation());
        return local;
    };
    const auto place = [&](const DropTarget *target) {
        painter->setTransform(placement(target) * devicePixels);
    };
    // The drawn area in a target's own coordinates (around it, when it is turned).
    const QRectF drawn(QPointF(0, 0), m_painting->size());
    const auto visibleIn = [&](const DropTarget *target) {
        return placement(target).inverted().mapRect(drawn.adjusted(-4, -4, 4, 4));
    };

    for (Pass pass : {Pass::Outlines, Pass::Faces, Pass::Texts}) {
        for (const DropTarget *target : qAsConst(order)) {
            if (pass != Pass::Outlines && target->isFree())
                continue;
            // While values are shown, a chip at rest is its swatch only.
            const bool swatchOnly = m_valuesShown && !target->hovered() && !target->hasActiveFocus()
                && !target->partnerShown();
            if (pass == Pass::Texts && swatchOnly)
                continue;
            place(target);
            const bool turned = !qFuzzyIsNull(std::fmod(target->rotation(), 90.0));
            switch (pass) {
            case Pass::Outlines: {
                // Centred on the item's edge: 2 px grey, 3 px orange while a field is over it
                // or chosen for it.
                const bool emphasized = target->emphasized();
                const QColor color = emphasized ? m_emphasizedOutlineColor : m_outlineColor;
                const int stroke = emphasized ? 3 : 2;
                // Crisp unless the item is turned.
                painter->setRenderHint(QPainter::Antialiasing, turned);
                fillDashedOutline(painter, target->width(), target->height(), stroke, color,
                                  visibleIn(target));
                break;
            }
            case Pass::Faces: {
                // A translucent face until the chip is hovered or focused or its row is; a
                // 2 px frame when focused (dark) or its row is pointed at (orange); the
                // connection's colour as a swatch on the left, its left corners rounded.
                painter->setRenderHint(QPainter::Antialiasing, true);
                const QRectF chip = target->chipRect();
                const bool focused = target->hasActiveFocus();
                const bool resting = !target->hovered() && !focused && !target->partnerShown();
                QColor face = m_faceColor;
                face.setAlphaF(resting ? 0.75 : 1.0);
                painter->setPen(Qt::NoPen);
                painter->setBrush(face);
                if (!swatchOnly)
                    painter->drawRoundedRect(chip, 4, 4);
                if (focused || target->partnerShown()) {
                    painter->setPen(
                        QPen(target->partnerShown() ? m_partnerFrameColor : m_focusFrameColor, 2));
                    painter->setBrush(Qt::NoBrush);
                    painter->drawRoundedRect(chip.adjusted(1, 1, -1, -1), 3, 3);
                }
                QPainterPath swatch;
                swatch.addRoundedRect(QRectF(chip.left(), chip.top(), 6, chip.height()), 3, 3);
                swatch.addRect(QRectF(chip.left() + 3, chip.top(), 3, chip.height()));
                swatch.setFillRule(Qt::WindingFill);
                painter->setPen(Qt::NoPen);
                painter->fillPath(swatch, target->selectionColor());
                if (target->removeHovered() && !swatchOnly) {
                    painter->setBrush(QColor(0, 0, 0, 20));
                    painter->drawRoundedRect(target->removeIconRect(), 4, 4);
                }
                break;
            }
            case Pass::Texts: {
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->setRenderHint(QPainter::TextAntialiasing, true);
                if (target->chipTextShown()) {
                    painter->setFont(chipFont(target->chipFontPixelSize()));
                    painter->setPen(m_textColor);
                    painter->drawText(target->chipTextRect(), Qt::AlignLeft | Qt::AlignVCenter,
                                      target->shownChipText());
                }
                const QRectF box = target->removeIconRect();
                if (box.isEmpty())
                    break;
                const int iconSize = qMax(10, qRound(target->chipRect().height()) - 6);
                const QStaticText &cross = removeCross(iconSize);
                const QSizeF size = cross.size();
                painter->setFont(iconFont(iconSize));
                painter->setPen(target->removePressed() ? m_removePressedColor : m_textColor);
                painter->drawStaticText(QPointF(box.center().x() - size.width() / 2,
                                                box.center().y() - size.height() / 2),
                                        cross);
                break;
            }
            }
        }
    }
    painter->setTransform(devicePixels);
}
