// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"
#include "controller/fieldmate_records.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>

class HxCanvasModel;
class QGraphicsItem;

// The picture of the label the window shows, and the positions of its data-aware items on it.
//
// A snapshot copies the label's canvas into a preview model of its own (the label itself is
// never drawn on) and renders the whole copy, the data-aware items included, so the picture
// shows the label as it prints. The copy's data-aware items that the window offers (not the
// print-only ones) are listed as well: they are what the window shows as cards, at the
// picture's scale and zoom.
class FIELDMATE_EXPORT LabelPicture
{
public:
    explicit LabelPicture(HxCanvasModel *label);
    ~LabelPicture();
    LabelPicture(const LabelPicture &) = delete;
    LabelPicture &operator=(const LabelPicture &) = delete;

    /// Copies the label into the preview and renders all of it, data-aware items too; a null
    /// image when the picture cannot be made. At four pixels per canvas unit, lower for a
    /// canvas so large that the picture would pass 64 Mi pixels.
    QImage snapshot();
    /// Copies the label into the preview as snapshot() does, without drawing it.
    void copyLabel();
    /// Draws the preview of the last copy as its picture at size pixels, or at the size
    /// snapshot() makes it when size is empty; after clear() that is the label's background
    /// alone. The function works as long as this object does; afterwards it gives a null
    /// image.
    std::function<QImage(const QSize &size)> renderer();
    /// The size in pixels of the picture snapshot() makes of label.
    static QSize pictureSize(const HxCanvasModel *label);
    /// Empties the preview; the items of the last snapshot are gone with it.
    void clear();
    HxCanvasModel *previewModel() const { return m_preview.get(); }
    /// The data-aware items of the last snapshot, topmost first.
    QList<QGraphicsItem *> dataAwareItems() const { return m_dataAwareItems; }

    /// Sets the scale for a picture shown at imageWidth x imageHeight pixels (zoom 1).
    void setBaseSize(double imageWidth, double imageHeight);
    /// The records of the last snapshot's items, placed at the current scale.
    QMap<int, DataAwareItem> collectItems() const;
    /// Sets the zoom ratio and places the records at the new scale.
    void zoom(double ratio, QMap<int, DataAwareItem> &items);

    double baseScaleX() const { return m_baseScaleX; }
    double baseScaleY() const { return m_baseScaleY; }
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }

    /// Draws a canvas model (the preview) as the picture of label: at four pixels per canvas
    /// unit, lower when that would pass 64 Mi pixels, on the label's background colour.
    static QImage render(HxCanvasModel *preview, const HxCanvasModel *label);
    /// The same, drawn at size pixels (stretched to it) instead.
    static QImage render(HxCanvasModel *preview, const HxCanvasModel *label, const QSize &size);
    /// The size of a picture of sourceSize fitted into a box, keeping its aspect ratio.
    static QSizeF fit(const QSizeF &sourceSize, double boxWidth, double boxHeight);
    /// Whether the window lists this item of a copied canvas (skipped items aside).
    static bool isListed(QGraphicsItem *item);

private:
    HxCanvasModel *m_label;
    std::unique_ptr<HxCanvasModel> m_preview;
    QList<QGraphicsItem *> m_dataAwareItems;
    // Held by this object for its lifetime; renderers keep a weak reference.
    std::shared_ptr<int> m_drawable;
    double m_baseScaleX = -1.0;
    double m_baseScaleY = -1.0;
    double m_scaleX = -1.0;
    double m_scaleY = -1.0;
};
