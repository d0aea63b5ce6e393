// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>

class QQuickItem;

/// A picture of an item for Qt Quick Tests, which can read its pixels.
class ItemPicture : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Renders `item` (QQuickItem::grabToImage) and keeps the picture for pixel(). Returns false
    /// when no picture arrives. The picture is opaque (black where nothing is drawn), so tests
    /// grab an item with a background of its own.
    Q_INVOKABLE bool grab(QQuickItem *item);
    /// The same at `scale` picture pixels per item unit (the window's device pixel ratio shows
    /// the item as the screen does).
    Q_INVOKABLE bool grabScaled(QQuickItem *item, qreal scale);
    /// The bounding box of the pixels of exactly `colour` (alpha aside) inside `area`, both in
    /// item units; an empty rectangle when there are none.
    Q_INVOKABLE QRectF boxOfColour(const QRectF &area, const QColor &colour) const;
    /// A pixel of the last picture, in item coordinates; invalid outside it.
    Q_INVOKABLE QColor pixel(int x, int y) const;
    /// Whether `item` is drawn (grabbed as grab() does) pixel for pixel as the last picture,
    /// within `area` (item units) where it is not empty.
    Q_INVOKABLE bool looksLike(QQuickItem *item, const QRectF &area = QRectF()) const;
    /// How many pixels of the last picture differ in colour from the pixel at (x, y).
    Q_INVOKABLE int pixelsUnlike(int x, int y) const;

private:
    QImage m_image;
    qreal m_scale = 1;
};
