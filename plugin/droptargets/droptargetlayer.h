// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "plugin/droptargets/droptarget.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <QVariant>
#include <QVector>

class DropTargetPainting;
class QAbstractItemModel;
class QModelIndex;
class QMimeData;
class QPainter;
class QQmlComponent;

// The parent of the picture's drop targets (a Repeater of DropTarget delegates over `model`).
// It draws the dashed outlines, then the chips' faces, then their texts and crosses of all of
// them with one painter, on the part of the picture in `viewport`, and it passes on what the
// targets are asked to do: the window connects its signals to the controller.
class DropTargetLayer : public QQuickItem, public QAccessible::ActivationObserver
{
    Q_OBJECT
    // The window's item model, one row per data-aware item (the controller's itemModel):
    // roles named as the item record's properties (itemId, posX, dataSourceField, ...).
    Q_PROPERTY(QObject *model READ model WRITE setModel NOTIFY modelChanged)
    // The part of this item that is on screen; the drawing covers only that part. Empty means
    // all of it.
    Q_PROPERTY(QRectF viewport READ viewport WRITE setViewport NOTIFY viewportChanged)
    // The free item chosen for the field picked up from the keyboard, -1 for none.
    Q_PROPERTY(int chosenItemId READ chosenItemId WRITE setChosenItemId NOTIFY chosenItemIdChanged)
    // The connection the user points at (a row or a card): its cards show it.
    Q_PROPERTY(
        int emphasisSourceId READ emphasisSourceId WRITE setEmphasisSourceId NOTIFY emphasisChanged)
    Q_PROPERTY(
        QString emphasisField READ emphasisField WRITE setEmphasisField NOTIFY emphasisChanged)
    // The picture shows record values: a chip at rest shrinks to its swatch, so that the
    // value under it can be read; hovered or focused, it shows whole.
    Q_PROPERTY(bool valuesShown READ valuesShown WRITE setValuesShown NOTIFY valuesShownChanged)
    // While a field is picked up, a tap on a free item connects it (tap-then-tap).
    Q_PROPERTY(bool tapConnects READ tapConnects WRITE setTapConnects NOTIFY tapConnectsChanged)
    // The target whose chip the pointer is on, null for none.
    Q_PROPERTY(DropTarget *hoveredTarget READ hoveredTarget NOTIFY hoveredTargetChanged)
    // The targets drawn: those the Repeater holds now, not the ones it let go.
    Q_PROPERTY(int drawnTargets READ drawnTargets NOTIFY drawnTargetsChanged)
    Q_PROPERTY(int drawnChips READ drawnChips NOTIFY drawnTargetsChanged)

    Q_PROPERTY(QColor outlineColor MEMBER m_outlineColor WRITE setOutlineColor NOTIFY lookChanged)
    Q_PROPERTY(QColor emphasizedOutlineColor MEMBER m_emphasizedOutlineColor WRITE
                   setEmphasizedOutlineColor NOTIFY lookChanged)
    Q_PROPERTY(QColor faceColor MEMBER m_faceColor WRITE setFaceColor NOTIFY lookChanged)
    Q_PROPERTY(
        QColor focusFrameColor MEMBER m_focusFrameColor WRITE setFocusFrameColor NOTIFY lookChanged)
    Q_PROPERTY(QColor partnerFrameColor MEMBER m_partnerFrameColor WRITE setPartnerFrameColor NOTIFY
                   lookChanged)
    Q_PROPERTY(QColor textColor MEMBER m_textColor WRITE setTextColor NOTIFY lookChanged)
    Q_PROPERTY(QColor removePressedColor MEMBER m_removePressedColor WRITE setRemovePressedColor
                   NOTIFY lookChanged)
    Q_PROPERTY(
        QString iconFontFamily MEMBER m_iconFontFamily WRITE setIconFontFamily NOTIFY lookChanged)
    Q_PROPERTY(QString removeGlyph MEMBER m_removeGlyph WRITE setRemoveGlyph NOTIFY lookChanged)
    // Made in every connected target while accessibleCrosses is on: the chip's cross as an
    // accessible button, which the drawing alone is not. accessibleCrosses follows whether a
    // screen reader is about (QAccessible::isActive()); targets made from then on get one.
    // While it is on, the targets are also named and given their role (Accessible.name and
    // .role); turned on, it names and crosses every target at once.
    Q_PROPERTY(QQmlComponent *removeIconComponent MEMBER m_removeIconComponent NOTIFY
                   removeIconComponentChanged)
    Q_PROPERTY(bool accessibleCrosses READ accessibleCrosses WRITE setAccessibleCrosses NOTIFY
                   accessibleCrossesChanged)

public:
    explicit DropTargetLayer(QQuickItem *parent = nullptr);
    ~DropTargetLayer() override;

    QObject *model() const;
    void setModel(QObject *model);
    QRectF viewport() const { return m_viewport; }
    void setViewport(const QRectF &viewport);
    int chosenItemId() const { return m_chosenItemId; }
    void setChosenItemId(int itemId);
    int emphasisSourceId() const { return m_emphasisSourceId; }
    void setEmphasisSourceId(int dataSourceId);
    QString emphasisField() const { return m_emphasisField; }
    void setEmphasisField(const QString &fieldName);
    bool tapConnects() const { return m_tapConnects; }
    bool valuesShown() const { return m_valuesShown; }
    void setValuesShown(bool shown);
    void setTapConnects(bool on);
    DropTarget *hoveredTarget() const { return m_hoveredTarget; }
    int drawnTargets() const { return m_targetIndex.size(); }
    int drawnChips() const;

    void setOutlineColor(const QColor &color) { setLook(m_outlineColor, color); }
    void setEmphasizedOutlineColor(const QColor &color)
    {
        setLook(m_emphasizedOutlineColor, color);
    }
    void setFaceColor(const QColor &color) { setLook(m_faceColor, color); }
    void setFocusFrameColor(const QColor &color) { setLook(m_focusFrameColor, color); }
    void setPartnerFrameColor(const QColor &color) { setLook(m_partnerFrameColor, color); }
    void setTextColor(const QColor &color) { setLook(m_textColor, color); }
    void setRemovePressedColor(const QColor &color) { setLook(m_removePressedColor, color); }
    void setIconFontFamily(const QString &family);
    void setRemoveGlyph(const QString &glyph);

    // The live target of a data-aware item, null when there is none.
    Q_INVOKABLE DropTarget *target(int itemId) const;

    QQmlComponent *removeIconComponent() const { return m_removeIconComponent; }
    bool accessibleCrosses() const { return m_accessibleCrosses; }
    void setAccessibleCrosses(bool on);
    void accessibilityActiveChanged(bool active) override { setAccessibleCrosses(active); }

    // For the targets.
    QVariant rowValue(int row, const QByteArray &roleName);
    const QFont &chipFont(int pixelSize) const;
    // A drag that a target takes: one of the window's own (the field card), not a file or a
    // text dragged in from another program.
    static bool isFieldDrag(const QMimeData *mimeData);
    void addTarget(DropTarget *target);
    void removeTarget(DropTarget *target);
    void targetChanged() { scheduleDrawing(); }
    void setHoveredTarget(DropTarget *target, bool hovered);
    void announcePointing(DropTarget *target, bool on);
    void requestConnection(DropTarget *target);
    void requestTapConnection(DropTarget *target);
    void requestRemoval(DropTarget *target);

    // Draws the targets, offset is where the drawn area's top left lies in this item.
    void paintTargets(QPainter *painter, const QPointF &offset) const;

signals:
    void modelChanged();
    void viewportChanged();
    void chosenItemIdChanged();
    void emphasisChanged();
    void tapConnectsChanged();
    void valuesShownChanged();
    void hoveredTargetChanged();
    void drawnTargetsChanged();
    void lookChanged();
    void removeIconComponentChanged();
    void accessibleCrossesChanged();
    // A field was dropped on the free item itemId.
    void fieldDropped(int itemId);
    // The free item itemId was tapped while a field is picked up.
    void tapped(int itemId);
    // The cross of a chip was clicked, or Delete pressed on its card.
    void removeRequested(int dataSourceId, int itemId, const QString &fieldName);
    // A chip is pointed at (hovered or focused) or no longer.
    void pointing(int dataSourceId, const QString &fieldName, bool on);

protected:
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setLook(QColor &member, const QColor &color);
    void refreshTargetStates();
    void applyStates(DropTarget *target) const;
    void scheduleDrawing();
    void placePainting();
    void forgetRoles();
    void rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    QFont iconFont(int pixelSize) const;
    const QStaticText &removeCross(int pixelSize) const;

    QPointer<QAbstractItemModel> m_model;
    QHash<QByteArray, int> m_roles;
    // Rows were inserted, removed or moved since the targets last took their numbers.
    bool m_rowsMoved = false;
    QRectF m_viewport;
    int m_chosenItemId = -1;
    int m_emphasisSourceId = -1;
    QString m_emphasisField;
    bool m_tapConnects = false;
    bool m_valuesShown = false;
    QPointer<DropTarget> m_hoveredTarget;
    // In the order they joined; a target that left is a null until the list is closed up.
    QVector<DropTarget *> m_targets;
    QHash<DropTarget *, int> m_targetIndex;
    int m_holes = 0;
    DropTargetPainting *m_painting = nullptr;
    QPointer<QQmlComponent> m_removeIconComponent;
    bool m_accessibleCrosses = false;

    QColor m_outlineColor = QColor(0x61, 0x61, 0x61);
    QColor m_emphasizedOutlineColor = QColor(0xf5, 0x7c, 0x00);
    QColor m_faceColor = QColor(0xee, 0xee, 0xee);
    QColor m_focusFrameColor = QColor(0x26, 0x32, 0x38);
    QColor m_partnerFrameColor = QColor(0xf5, 0x7c, 0x00);
    QColor m_textColor = QColor(0, 0, 0);
    QColor m_removePressedColor = QColor(0xf4, 0x43, 0x36);
    QString m_iconFontFamily;
    QString m_removeGlyph;
    // The cross of the chips, laid out per size.
    mutable QHash<int, QStaticText> m_crosses;
    mutable QHash<int, QFont> m_chipFonts;
};
