// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QGraphicsItem>
#include <QJsonObject>
#include <QSizeF>
#include <QString>

#include <memory>

// Base of the label's graphic items. Position (pos()) and size are in canvas units; the
// item's own coordinates run from (0, 0) to size(). Rotation is about the top-left corner.
//
// QGraphicsItem::type() numbering of the canvas library (see docs/label-format.md):
//   UserType + 1  rectangle   UserType + 2  line       UserType + 3  text
//   UserType + 4  barcode     UserType + 5  image      UserType + 12 RFID tag
//   UserType + 31 stamp
class Item : public QGraphicsItem
{
public:
    enum ItemType {
        RectangleType = UserType + 1,
        LineType = UserType + 2,
        TextType = UserType + 3,
        BarcodeType = UserType + 4,
        ImageType = UserType + 5,
        RfidType = UserType + 12,
        StampType = UserType + 31,
    };

    explicit Item(qint16 id, QGraphicsItem *parent = nullptr);
    ~Item() override;

    /// Identifier, unique within the label.
    qint16 itemId() const { return m_itemId; }
    void setItemId(qint16 id);

    /// Size in canvas units.
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size);

    /// Rotation in degrees, as QGraphicsItem::rotation().
    double rotation() const { return QGraphicsItem::rotation(); }

    /// True leaves the item out of the connector.
    bool isConnectorExcluded() const { return m_connectorExcluded; }
    void setConnectorExcluded(bool excluded) { m_connectorExcluded = excluded; }

    /// Generated at print time only: a print copy of the canvas keeps the item, but it is
    /// never offered for connection.
    bool isPrintOnly() const { return m_printOnly; }
    void setPrintOnly(bool printOnly) { m_printOnly = printOnly; }

    /// The kind name used in label files ("text", "barcode", ...).
    virtual QString kind() const = 0;

    /// Kind-specific content as stored in a label file (the "content" object).
    virtual QJsonObject content() const = 0;
    /// Reads kind-specific content; returns false with a readable reason on bad values.
    virtual bool setContent(const QJsonObject &content, QString *error) = 0;

    /// A new item of the same kind with the same id, geometry, flags, link and content.
    std::unique_ptr<Item> clone() const;

    QRectF boundingRect() const override;

protected:
    /// Keeps the canvas model's index of items by id up to date when the item joins or
    /// leaves a scene; an override must call it.
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    /// A new, empty item of the same kind with the given id.
    virtual std::unique_ptr<Item> createEmpty(qint16 id) const = 0;
    /// Gives copy (made by createEmpty) this item's content without going through content()
    /// and setContent(), which a kind may do where that is much cheaper (a label of tens of
    /// thousands of items is copied for the picture); false where it does not.
    virtual bool copyContentTo(Item &copy) const
    {
        Q_UNUSED(copy);
        return false;
    }

private:
    qint16 m_itemId;
    QSizeF m_size;
    bool m_connectorExcluded = false;
    bool m_printOnly = false;
};
