// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/canvas/item.h"

#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/idatasourceitem.h"
#include "suite/logging/logger.h"

Item::Item(qint16 id, QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_itemId(id)
{
    // Rotation and scaling act about the top-left corner, which is also pos().
    setTransformOriginPoint(0.0, 0.0);
}

Item::~Item()
{
    // QGraphicsItem's destructor takes the item out of its scene without itemChange().
    if (auto *model = qobject_cast<HxCanvasModel *>(scene()))
        model->forgetItem(this);
}

void Item::setItemId(qint16 id)
{
    if (id == m_itemId)
        return;
    auto *model = qobject_cast<HxCanvasModel *>(scene());
    if (model)
        model->forgetItem(this);
    m_itemId = id;
    if (model)
        model->indexItem(this);
}

QVariant Item::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneChange) {
        if (auto *model = qobject_cast<HxCanvasModel *>(scene()))
            model->forgetItem(this);
    } else if (change == ItemSceneHasChanged) {
        if (auto *model = qobject_cast<HxCanvasModel *>(scene()))
            model->indexItem(this);
    }
    return QGraphicsItem::itemChange(change, value);
}

void Item::setSize(const QSizeF &size)
{
    // Negative extents would turn the frame inside out; an empty frame is allowed (lines).
    const QSizeF bounded(qMax(0.0, size.width()), qMax(0.0, size.height()));
    if (bounded == m_size)
        return;
    prepareGeometryChange();
    m_size = bounded;
    update();
}

std::unique_ptr<Item> Item::clone() const
{
    std::unique_ptr<Item> copy = createEmpty(m_itemId);
    if (!copy)
        return nullptr;
    QString error;
    if (!copyContentTo(*copy) && !copy->setContent(content(), &error)) {
        // content() of a valid item is always readable back; anything else is a bug of its kind.
        LOG_WARNING() << "Copy of item" << m_itemId << "lost its content:" << error;
    }
    copy->setSize(m_size);
    copy->setPos(pos());
    copy->setRotation(QGraphicsItem::rotation());
    copy->setZValue(zValue());
    copy->setFlags(flags());
    copy->setVisible(isVisible());
    copy->setOpacity(opacity());
    copy->setConnectorExcluded(m_connectorExcluded);
    copy->setPrintOnly(m_printOnly);
    const auto *link = dynamic_cast<const IDatasourceItem *>(this);
    auto *copyLink = dynamic_cast<IDatasourceItem *>(copy.get());
    if (link && copyLink) {
        copyLink->setDatasourceId(link->datasourceId());
        copyLink->setDatasourceField(link->datasourceField());
    }
    return copy;
}

QRectF Item::boundingRect() const
{
    return QRectF(QPointF(0.0, 0.0), m_size);
}
