// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/canvas/idatasourceitem.h"
#include "suite/canvas/item.h"
#include "suite/canvas/picturefile.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class BarcodeDrawing;
class QFontMetricsF;
class QSvgRenderer;

// The concrete item kinds: RectangleItem ("rectangle"), LineItem ("line"), TextItem ("text"),
// BarcodeItem ("barcode"), ImageItem ("image"), RfidItem ("rfid") and StampItem ("stamp").
// Text, barcode, image, RFID and stamp items are data-aware (IDatasourceItem).
//
// Colours in content are "#rrggbb" (or "#aarrggbb"); an empty fill colour means no fill.
// Lengths and font sizes are canvas units (points).

/// Every kind name a label file may use, in a fixed order.
QStringList itemKinds();

/// A new item of the named kind, or null for an unknown kind.
std::unique_ptr<Item> createItem(const QString &kind, qint16 id);

/// An item that can be linked to one field of one data source. When linked, it shows the
/// field as the placeholder "<<field>>" instead of its own value.
class LinkableItem : public Item, public IDatasourceItem
{
public:
    using Item::Item;

    int datasourceId() const override { return m_datasourceId; }
    void setDatasourceId(int id) override;
    QString datasourceField() const override { return m_datasourceField; }
    void setDatasourceField(const QString &field) override;

    /// True when the item shows a field instead of its own value.
    bool isLinked() const { return m_datasourceId >= 0 && !m_datasourceField.isEmpty(); }
    /// "<<field>>".
    QString placeholder() const;

    // A record's value. While one is set, the item draws it in place of the placeholder and
    // of its own content (a text item its text, a barcode encodes it, an image item loads the
    // picture file it names). A value the kind cannot draw is marked on the item: a red
    // crossed frame with the reason. Without a value the item draws as before.

    /// Draws value from now on; linked or not.
    virtual void setRecordValue(const QString &value);
    /// Back to the item's own drawing.
    virtual void clearRecordValue();
    bool hasRecordValue() const { return m_hasRecordValue; }
    QString recordValue() const { return m_recordValue; }
    /// Why the record value cannot be drawn; empty when it can or when none is set.
    virtual QString recordValueProblem() const { return QString(); }

protected:
    /// The text the item shows: the record value when one is set, else the placeholder when
    /// linked, else own.
    QString shownText(const QString &own) const;
    /// The mark of a value that cannot be drawn: a red crossed frame with the reason.
    void paintProblemMark(QPainter *painter, const QString &problem) const;

private:
    int m_datasourceId = -1;
    QString m_datasourceField;
    bool m_hasRecordValue = false;
    QString m_recordValue;
};

class RectangleItem : public Item
{
public:
    explicit RectangleItem(qint16 id, QGraphicsItem *parent = nullptr)
        : Item(id, parent)
    { }
    int type() const override { return RectangleType; }
    QString kind() const override { return QStringLiteral("rectangle"); }
    QJsonObject content() const override;
    bool setContent(const QJsonObject &content, QString *error) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    double lineWidth() const { return m_lineWidth; }
    QColor lineColor() const { return m_lineColor; }
    QColor fillColor() const { return m_fillColor; }
    double cornerRadius() const { return m_cornerRadius; }

protected:
    std::unique_ptr<Item> createEmpty(qint16 id) const override;

private:
    double m_lineWidth = 1.0;
    QColor m_lineColor = Qt::black;
    QColor m_fillColor; // invalid: no fill
    double m_cornerRadius = 0.0;
};

/// A straight line from the top-left (0, 0) to the bottom-right corner (width, height) of
/// its frame; a horizontal line has height 0.
class LineItem : public Item
{
public:
    explicit LineItem(qint16 id, QGraphicsItem *parent = nullptr)
        : Item(id, parent)
    { }
    int type() const override { return LineType; }
    QString kind() const override { return QStringLiteral("line"); }
    QJsonObject content() const override;
    bool setContent(const QJsonObject &content, QString *error) override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    double lineWidth() const { return m_lineWidth; }
    QColor lineColor() const { return m_lineColor; }

protected:
    std::unique_ptr<Item> createEmpty(qint16 id) const override;

private:
    double m_lineWidth = 1.0;
    QColor m_lineColor = Qt::black;
};

class TextItem : public LinkableItem
{
public:
    explicit TextItem(qint16 id, QGraphicsItem *parent = nullptr);
    ~TextItem() override;
    int type() const override { return TextType; }
    QString kind() const override { return QStringLiteral("text"); }
    QJsonObject content() const override;
    bool setContent(const QJsonObject &content, QString *error) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    /// What the item draws: the record value when set, else its text, or the placeholder
    /// when linked.
    QString displayText() const;
    /// A record value wider or higher than the frame, when the item does not wrap.
    QString recordValueProblem() const override;

private:
    std::unique_ptr<Item> createEmpty(qint16 id) const override;
    bool copyContentTo(Item &copy) const override;

    QString m_text;
    QString m_fontFamily = QStringLiteral("DejaVu Sans");
    double m_fontSize = 10.0;
    bool m_bold = false;
    bool m_italic = false;
    QColor m_color = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wrap = true;
    // The font's measures in canvas units, made when first needed.
    mutable std::unique_ptr<QFontMetricsF> m_metrics;
};

/// Bars of its value in a symbology (barcodes.h; Code 128 by default), with the
/// human-readable text its symbology shows. A value that breaks the symbology's rule, its own
/// or a record's, is drawn as the cause in place of the bars.
class BarcodeItem : public LinkableItem
{
public:
    explicit BarcodeItem(qint16 id, QGraphicsItem *parent = nullptr);
    ~BarcodeItem() override;
    int type() const override { return BarcodeType; }
    QString kind() const override { return QStringLiteral("barcode"); }
    QJsonObject content() const override;
    bool setContent(const QJsonObject &content, QString *error) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString value() const { return m_value; }
    void setValue(const QString &value);
    /// The symbology key ("code128", "ean13", ...).
    QString symbology() const { return m_symbology; }
    /// Why the record value cannot be encoded in the symbology.
    QString recordValueProblem() const override;
    /// Why the item's own value cannot be encoded; empty when it can or when the item is
    /// linked (it then shows its field or a record's value).
    QString ownValueProblem() const;

private:
    std::unique_ptr<Item> createEmpty(qint16 id) const override;
    /// The cause for value, remembered for the last value asked about.
    QString problemOf(const QString &value) const;

    QString m_value;
    QString m_symbology = QStringLiteral("code128");
    bool m_showText = true;
    double m_fontSize = 7.0;
    QColor m_color = Qt::black;
    mutable QString m_checkedValue;
    mutable QString m_checkedProblem;
    mutable bool m_checked = false;
    // The layout of the last drawing, kept while value, frame and content stay the same.
    mutable std::unique_ptr<BarcodeDrawing> m_drawing;
    mutable QString m_drawnValue;
    mutable QSizeF m_drawnSize;
};

/// A picture file (PNG, JPEG, SVG, ... ) drawn into its frame. The item holds the file as an
/// absolute path; label files store it relative to the label where it lies below it.
class ImageItem : public LinkableItem
{
public:
    explicit ImageItem(qint16 id, QGraphicsItem *parent = nullptr);
    ~ImageItem() override;
    int type() const override { return ImageType; }
    QString kind() const override { return QStringLiteral("image"); }
    QJsonObject content() const override;
    bool setContent(const QJsonObject &content, QString *error) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString file() const { return m_file; }
    /// Reads the picture's header (the pixels are decoded when drawn, at the size drawn);
    /// returns false (and draws a placeholder) when it cannot be read.
    bool setFile(const QString &file);
    bool hasPicture() const;
    /// Why the file cannot be drawn, without its path ("not a regular file", "30000 x 30000
    /// pixels, more than ..."), or empty; also set when the pixels failed to decode as drawn.
    QString pictureProblem() const;

    /// The value is a picture file's path; the picture is loaded once per path.
    void setRecordValue(const QString &value) override;
    void clearRecordValue() override;
    /// A path that names no readable picture.
    QString recordValueProblem() const override;

private:
    std::unique_ptr<Item> createEmpty(qint16 id) const override;
    /// False when the pixels cannot be decoded (picture.problem() says why).
    bool paintPicture(QPainter *painter, PictureFile &picture) const;

    QString m_file;
    bool m_keepAspectRatio = true;
    PictureFile m_picture;
    // The picture of the record value, kept while the path stays the same.
    QString m_valueFile;
    PictureFile m_valuePicture;
    QString m_valueProblem;
};

/// The data written to an RFID tag; drawn as a small tag with its antenna.
class RfidItem : public LinkableItem
{
public:
    explicit RfidItem(qint16 id, QGraphicsItem *parent = nullptr)
        : LinkableItem(id, parent)
    { }
    int type() const override { return RfidType; }
    QString kind() const override { return QStringLiteral("rfid"); }
    QJsonObject content() const override;
    bool setContent(const QJsonObject &content, QString *error) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString data() const { return m_data; }

private:
    std::unique_ptr<Item> createEmpty(qint16 id) const override;

    QString m_data;
    QString m_protocol = QStringLiteral("EPC Gen2");
};

/// A short text in a rounded frame, like a rubber stamp.
class StampItem : public LinkableItem
{
public:
    explicit StampItem(qint16 id, QGraphicsItem *parent = nullptr)
        : LinkableItem(id, parent)
    { }
    int type() const override { return StampType; }
    QString kind() const override { return QStringLiteral("stamp"); }
    QJsonObject content() const override;
    bool setContent(const QJsonObject &content, QString *error) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QString text() const { return m_text; }

private:
    std::unique_ptr<Item> createEmpty(qint16 id) const override;

    QString m_text;
    QColor m_color = QColor(0xb0, 0x10, 0x10);
    double m_fontSize = 12.0;
    double m_frameWidth = 2.0;
};
