// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Value records that describe the label to the QML window. The first three are gadgets, so a
// QVariant holding one can be read property by property from QML.

/// One data-aware canvas item. Positions and sizes are in picture pixels at the current zoom;
/// the canvas* members keep the unscaled canvas-unit values so a zoom can be recomputed.
struct FIELDMATE_EXPORT DataAwareItem
{
    Q_GADGET
    Q_PROPERTY(int itemId MEMBER itemId)
    Q_PROPERTY(int dataSourceId MEMBER dataSourceId)
    Q_PROPERTY(QString dataSourceName MEMBER dataSourceName)
    Q_PROPERTY(QString dataSourceField MEMBER dataSourceField)
    Q_PROPERTY(double posX MEMBER posX)
    Q_PROPERTY(double posY MEMBER posY)
    Q_PROPERTY(double zValue MEMBER zValue)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(double rotation MEMBER rotation)
    Q_PROPERTY(QString selectionColor MEMBER selectionColor)
    // The strip of the item its card takes, of cardSlots strips: connected items that overlap
    // on the picture share it (CatalogueBuilder::qmlItems).
    Q_PROPERTY(int cardSlot MEMBER cardSlot)
    Q_PROPERTY(int cardSlots MEMBER cardSlots)
public:
    int itemId = 0;
    int dataSourceId = 0;
    QString dataSourceName;
    QString dataSourceField;
    double posX = 0;
    double posY = 0;
    double zValue = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;
    QString selectionColor;
    int cardSlot = 0;
    int cardSlots = 1;
    double canvasX = 0;
    double canvasY = 0;
    double canvasWidth = 0;
    double canvasHeight = 0;
};

/// One field of a data source with the items connected to it; connectionColors[k] is the
/// colour of the connection to itemIds[k].
struct FIELDMATE_EXPORT DataSourceField
{
    Q_GADGET
    Q_PROPERTY(QString fieldName MEMBER fieldName)
    Q_PROPERTY(QList<int> itemIds MEMBER itemIds)
    Q_PROPERTY(QStringList connectionColors MEMBER connectionColors)
public:
    QString fieldName;
    QList<int> itemIds;
    QStringList connectionColors;
};

/// One data source as the window lists it.
struct FIELDMATE_EXPORT DataSourceInfo
{
    Q_GADGET
    Q_PROPERTY(int dataSourceId MEMBER dataSourceId)
    Q_PROPERTY(QString dataSourceName MEMBER dataSourceName)
    Q_PROPERTY(QString dataSourceType MEMBER dataSourceType)
    Q_PROPERTY(QVariantList dataSourceFields MEMBER dataSourceFields)
public:
    int dataSourceId = 0;
    QString dataSourceName;
    QString dataSourceType;
    QVariantList dataSourceFields;
};

/// The controller's working copy of one data source.
struct DataSourceInfoRaw
{
    int dataSourceId = 0;
    QString dataSourceName;
    QString dataSourceType;
    QStringList dataSourceProperties;
    QList<DataSourceField> dataSourceFields;
};

Q_DECLARE_METATYPE(DataAwareItem)
Q_DECLARE_METATYPE(DataSourceField)
Q_DECLARE_METATYPE(DataSourceInfo)

/// Registers the records and QList<int> with Qt's meta-type system (idempotent).
FIELDMATE_EXPORT void registerFieldmateRecordTypes();
