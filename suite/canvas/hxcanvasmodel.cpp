// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/canvas/hxcanvasmodel.h"

#include "suite/canvas/item.h"
#include "suite/logging/logger.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The smallest canvas side: a zero or negative size would make every scale factor of a
// picture of the canvas infinite.
constexpr double minimumSide = 1.0;

double clampSide(double value, double maximum)
{
    if (!std::isfinite(value))
        return minimumSide;
    return qBound(minimumSide, value, qMax(minimumSide, maximum));
}

} // namespace

HxCanvasModel::HxCanvasModel(const QList<QColor> &colors, double width, double height,
                             double maxWidth, double maxHeight, QObject *parent)
    : QGraphicsScene(parent)
    , m_foreground(colors.size() > 0 && colors.at(0).isValid() ? colors.at(0) : QColor(Qt::black))
    , m_background(colors.size() > 1 && colors.at(1).isValid() ? colors.at(1) : QColor(Qt::white))
    , m_maxSize(std::isfinite(maxWidth) ? qMax(minimumSide, maxWidth) : minimumSide,
                std::isfinite(maxHeight) ? qMax(minimumSide, maxHeight) : minimumSide)
{
    setCanvasSize(width, height, false);
    m_printableRect = QRectF(QPointF(0.0, 0.0), m_canvasSize);
}

HxCanvasModel::~HxCanvasModel()
{
    // The scene deletes its items itself; clearing first keeps item destructors from
    // running against a half-destroyed model.
    clearScene();
}

QSizeF HxCanvasModel::getCanvasSize() const
{
    return m_canvasSize;
}

void HxCanvasModel::setCanvasSize(double width, double height, bool adjustItems)
{
    m_canvasSize =
        QSizeF(clampSide(width, m_maxSize.width()), clampSide(height, m_maxSize.height()));
    // Rendering maps the scene rectangle to the picture, so it must be the canvas exactly,
    // not the items' bounding rectangle that QGraphicsScene would grow to.
    setSceneRect(QRectF(QPointF(0.0, 0.0), m_canvasSize));
    if (!adjustItems)
        return;
    const QRectF canvas = sceneRect();
    for (Item *item : canvasItems()) {
        const QRectF bounds = item->sceneBoundingRect();
        if (bounds.intersects(canvas))
            continue;
        QPointF shift;
        if (bounds.left() >= canvas.right())
            shift.setX(canvas.right() - bounds.right());
        else if (bounds.right() <= canvas.left())
            shift.setX(canvas.left() - bounds.left());
        if (bounds.top() >= canvas.bottom())
            shift.setY(canvas.bottom() - bounds.bottom());
        else if (bounds.bottom() <= canvas.top())
            shift.setY(canvas.top() - bounds.top());
        item->setPos(item->pos() + shift);
    }
}

void HxCanvasModel::setAdjustSizeDuringPrint(bool adjust)
{
    m_adjustSizeDuringPrint = adjust;
}

bool HxCanvasModel::adjustSizeDuringPrint() const
{
    return m_adjustSizeDuringPrint;
}

int HxCanvasModel::getLabelsPerPageCount() const
{
    return m_labelsPerPage;
}

void HxCanvasModel::setLabelsPerPageCount(int count)
{
    m_labelsPerPage = qMax(1, count);
}

QRectF HxCanvasModel::getPrintableCanvasRect() const
{
    return m_printableRect;
}

void HxCanvasModel::setPrintableCanvasRect(const QRectF &rect)
{
    m_printableRect = rect.normalized();
}

void HxCanvasModel::copyNupInfo(int labelsPerPage, const QRectF &printableRect)
{
    setLabelsPerPageCount(labelsPerPage);
    setPrintableCanvasRect(printableRect);
}

QList<QGraphicsItem *> HxCanvasModel::copyCanvasForPrint(const HxCanvasModel &source,
                                                         bool forPreview)
{
    QList<QGraphicsItem *> printOnly;
    if (&source == this) {
        LOG_DEBUG() << "A canvas model cannot be its own print copy";
        return printOnly;
    }
    clearScene();
    m_background = source.m_background;
    m_foreground = source.m_foreground;

    QPointF shift;
    const QRectF printable = m_printableRect;
    if (m_adjustSizeDuringPrint && printable.isValid() && !printable.isEmpty()) {
        // The copy is exactly the printable part of the label.
        setCanvasSize(printable.width(), printable.height(), false);
        shift = -printable.topLeft();
    } else {
        setCanvasSize(source.m_canvasSize.width(), source.m_canvasSize.height(), false);
    }

    // Bottom to top, so that items of equal z keep their stacking in the copy.
    for (QGraphicsItem *graphicsItem : source.items(Qt::AscendingOrder)) {
        const auto *original = dynamic_cast<const Item *>(graphicsItem);
        if (!original)
            continue;
        // A printer copy leaves hidden items out; a preview keeps them (hidden) so that the
        // picture's items are those of the label.
        if (!forPreview && !original->isVisible())
            continue;
        std::unique_ptr<Item> copy = original->clone();
        if (!copy) {
            LOG_WARNING() << "Item" << original->itemId() << "could not be copied for printing";
            continue;
        }
        copy->setPos(copy->pos() + shift);
        Item *added = copy.release();
        addItem(added);
        if (added->isPrintOnly())
            printOnly.append(added);
    }
    return printOnly;
}

void HxCanvasModel::setTextBoxesState(bool showFrames)
{
    if (m_textBoxesState == showFrames)
        return;
    m_textBoxesState = showFrames;
    update();
}

bool HxCanvasModel::textBoxesState() const
{
    return m_textBoxesState;
}

QColor HxCanvasModel::canvasBackgroundColor() const
{
    return m_background;
}

void HxCanvasModel::setCanvasBackgroundColor(const QColor &color)
{
    m_background = color.isValid() ? color : QColor(Qt::white);
    update();
}

QColor HxCanvasModel::defaultForegroundColor() const
{
    return m_foreground;
}

void HxCanvasModel::addCanvasItem(Item *item)
{
    if (!item)
        return;
    if (Item *other = itemById(item->itemId()); other && other != item) {
        // Ids are the label's keys; the file loader refuses duplicates, so this is a caller bug.
        LOG_WARNING() << "Item id" << item->itemId() << "is already used on the canvas";
    }
    addItem(item);
}

Item *HxCanvasModel::itemById(qint16 id) const
{
    const int count = int(m_itemsById.count(id));
    if (count <= 1)
        return m_itemsById.value(id, nullptr);
    // Several items share the id (a caller bug, warned about when added): the topmost wins,
    // as it always has.
    for (QGraphicsItem *graphicsItem : items()) {
        if (auto *item = dynamic_cast<Item *>(graphicsItem); item && item->itemId() == id)
            return item;
    }
    return nullptr;
}

void HxCanvasModel::indexItem(Item *item)
{
    m_itemsById.insert(item->itemId(), item);
}

void HxCanvasModel::forgetItem(Item *item)
{
    m_itemsById.remove(item->itemId(), item);
}

QList<Item *> HxCanvasModel::canvasItems() const
{
    QList<Item *> result;
    for (QGraphicsItem *graphicsItem : items()) {
        if (auto *item = dynamic_cast<Item *>(graphicsItem))
            result.append(item);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Item *a, const Item *b) { return a->itemId() < b->itemId(); });
    return result;
}

void HxCanvasModel::clearScene()
{
    // Items added since the event loop last ran wait in the scene's list of items to polish,
    // and each item removed is looked for in that list: removing n of them takes n^2 steps
    // (65,536 items: half a second) unless the scene has its queued polish first. Programs
    // that never run an event loop (fieldmate-print) rely on this.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    clear();
    m_itemsById.clear(); // the items left it as they went; this is only a safeguard
}

void HxCanvasModel::setFileEntry(const QJsonObject &stored, const QJsonObject &read,
                                 const QString &folder)
{
    m_storedFileEntry = stored;
    m_readFileEntry = read;
    m_fileFolder = folder;
}
