// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QColor>
#include <QGraphicsScene>
#include <QJsonObject>
#include <QList>
#include <QMultiHash>
#include <QRectF>
#include <QSizeF>

class Item;

// One label: a scene of Items on a canvas measured in canvas units (points, 1/72 inch).
class HxCanvasModel : public QGraphicsScene
{
    Q_OBJECT
public:
    /// colors: the default foreground and background colour of new items and of the
    /// canvas, in that order (missing entries fall back to black and white);
    /// width, height: the canvas size; maxWidth, maxHeight: the largest size the canvas
    /// accepts (larger sizes are clamped).
    HxCanvasModel(const QList<QColor> &colors, double width, double height, double maxWidth,
                  double maxHeight, QObject *parent = nullptr);
    ~HxCanvasModel() override;

    QSizeF getCanvasSize() const;
    /// Sets the canvas size (clamped to 1 .. the maximum; a size that is not a finite number
    /// becomes 1). The scene rectangle is always (0, 0, width, height), so rendering maps
    /// canvas units to the picture. With adjustItems, items that would
    /// lie wholly outside the new canvas are moved back onto it.
    void setCanvasSize(double width, double height, bool adjustItems);

    /// Whether a print copy of this model shrinks its canvas to the printable rectangle.
    void setAdjustSizeDuringPrint(bool adjust);
    bool adjustSizeDuringPrint() const;

    int getLabelsPerPageCount() const;
    void setLabelsPerPageCount(int count);
    QRectF getPrintableCanvasRect() const;
    void setPrintableCanvasRect(const QRectF &rect);
    /// Takes over the n-up layout (labels per page, printable rectangle) of another model.
    void copyNupInfo(int labelsPerPage, const QRectF &printableRect);

    /// Replaces this model's items by copies of the source's items (same ids, geometry,
    /// rotation, z, flags, links and content) and takes over its canvas size and colours.
    /// With adjustSizeDuringPrint() and a non-empty printable rectangle, the copy's canvas is
    /// that rectangle instead and the items are shifted with it. forPreview: the copy is for a
    /// picture on screen and keeps hidden items (hidden); a printer copy leaves them out.
    /// Returns the copies that must not be offered for connection: those of print-only items.
    QList<QGraphicsItem *> copyCanvasForPrint(const HxCanvasModel &source, bool forPreview);

    /// True draws text boxes with their editing frame; false draws them as printed.
    void setTextBoxesState(bool showFrames);
    bool textBoxesState() const;

    QColor canvasBackgroundColor() const;
    void setCanvasBackgroundColor(const QColor &color);
    QColor defaultForegroundColor() const;

    /// Adds an item; the model owns it.
    void addCanvasItem(Item *item);
    /// The item with the given id, or null.
    Item *itemById(qint16 id) const;
    /// Every Item of the scene, in ascending id order.
    QList<Item *> canvasItems() const;

    /// Removes and deletes all items.
    void clearScene();

    /// The label file as it was stored (the whole JSON object) and as the loader read it (the
    /// same keys as saving writes, from the models just after loading; an entry of "items" or
    /// "datasources" that was kept without being used is null there, one read exactly as
    /// stored is true). FileController::saveLabel
    /// writes the stored form of everything that has not changed since, and keeps what it
    /// could not use. Empty when the model was not loaded from a file. folder: the file's
    /// folder, against which the stored relative paths hold.
    void setFileEntry(const QJsonObject &stored, const QJsonObject &read, const QString &folder);
    QJsonObject storedFileEntry() const { return m_storedFileEntry; }
    QJsonObject readFileEntry() const { return m_readFileEntry; }
    QString fileFolder() const { return m_fileFolder; }

private:
    friend class Item;
    // The index of items by id, kept by Item as it joins or leaves the scene or changes its
    // id, so that looking an id up (and so adding an item) does not walk the scene.
    void indexItem(Item *item);
    void forgetItem(Item *item);

    QMultiHash<qint16, Item *> m_itemsById;
    QColor m_foreground;
    QColor m_background;
    QSizeF m_maxSize;
    QSizeF m_canvasSize;
    bool m_adjustSizeDuringPrint = true;
    bool m_textBoxesState = true;
    int m_labelsPerPage = 1;
    QRectF m_printableRect;
    QJsonObject m_storedFileEntry;
    QJsonObject m_readFileEntry;
    QString m_fileFolder;
};
