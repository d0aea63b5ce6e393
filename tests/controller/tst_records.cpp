// SPDX-License-Identifier: LGPL-2.1-or-later
// The records handed to QML.

#include "controller/fieldmate_records.h"

#include <QMetaProperty>
#include <QtTest>

// Checks that the records survive the trip through QVariant and Qt's meta-object system, by which
// QML reads them. The tests work on plain values and need no label or controller. They cover type
// registration, copying through a variant, reading properties by name and the independence of
// copied raw records.
class tst_Records : public QObject
{
    Q_OBJECT
private slots:
    void typeNames();
    void dataAwareItemRoundTrip();
    void propertiesReadByName();
    void rawRecordCopiesAreIndependent();
};

void tst_Records::typeNames()
{
    QCOMPARE(QVariant::fromValue(DataAwareItem()).typeName(), "DataAwareItem");
    QCOMPARE(QVariant::fromValue(DataSourceInfo()).typeName(), "DataSourceInfo");
    QCOMPARE(QVariant::fromValue(DataSourceField()).typeName(), "DataSourceField");
    // The lookup by name comes before qMetaTypeId, which registers the type itself when called.
    QVERIFY(QMetaType::type("QList<int>") != QMetaType::UnknownType);
    // The converter to a sequential iterable is what lets generic code walk a QList<int> held in a
    // variant.
    QVERIFY(QMetaType::hasRegisteredConverterFunction(
        qMetaTypeId<QList<int>>(), qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>()));
}

void tst_Records::dataAwareItemRoundTrip()
{
    DataAwareItem item;
    // Every number set here is different, so a field copied into the wrong place would show. The
    // id is negative because label items may have such ids.
    item.itemId = -12;
    item.dataSourceId = 3;
    item.dataSourceName = QStringLiteral("Products");
    item.dataSourceField = QStringLiteral("Name");
    item.posX = 1.5;
    item.posY = 2.5;
    item.zValue = 4;
    item.width = 30;
    item.height = 40;
    item.rotation = 90;
    item.selectionColor = QStringLiteral("#90e294");
    // The canvas fields are not among the properties QML can see, yet they must survive the
    // variant as well, since C++ code takes records back out of it.
    item.canvasX = 0.5;
    item.canvasY = 0.25;
    item.canvasWidth = 7;
    item.canvasHeight = 8;
    const DataAwareItem back = QVariant::fromValue(item).value<DataAwareItem>();
    QCOMPARE(back.itemId, item.itemId);
    QCOMPARE(back.dataSourceId, item.dataSourceId);
    QCOMPARE(back.dataSourceName, item.dataSourceName);
    QCOMPARE(back.dataSourceField, item.dataSourceField);
    QCOMPARE(back.posX, item.posX);
    QCOMPARE(back.posY, item.posY);
    QCOMPARE(back.zValue, item.zValue);
    QCOMPARE(back.width, item.width);
    QCOMPARE(back.height, item.height);
    QCOMPARE(back.rotation, item.rotation);
    QCOMPARE(back.selectionColor, item.selectionColor);
    QCOMPARE(back.canvasX, item.canvasX);
    QCOMPARE(back.canvasY, item.canvasY);
    QCOMPARE(back.canvasWidth, item.canvasWidth);
    QCOMPARE(back.canvasHeight, item.canvasHeight);
}

void tst_Records::propertiesReadByName()
{
    const QMetaObject &meta = DataAwareItem::staticMetaObject;
    QStringList names;
    // Starting at propertyOffset leaves out inherited properties. The comparison is exact and in
    // declaration order, so adding, renaming or moving a property means changing this list too.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    QCOMPARE(names,
             (QStringList {"itemId", "dataSourceId", "dataSourceName", "dataSourceField", "posX",
                           "posY", "zValue", "width", "height", "rotation", "selectionColor",
                           "cardSlot", "cardSlots"}));

    DataSourceField field;
    field.fieldName = QStringLiteral("Price");
    // The ids are deliberately out of numeric order: reading them back must give 4, 2 and not a
    // sorted list.
    field.itemIds = {4, 2};
    field.connectionColors = QStringList {"#008013", "#009688"};
    const QMetaObject &fieldMeta = DataSourceField::staticMetaObject;
    // Records are gadgets rather than QObjects, so a property is read through the meta-object and
    // a plain pointer to the value.
    const QVariant ids =
        fieldMeta.property(fieldMeta.indexOfProperty("itemIds")).readOnGadget(&field);
    QCOMPARE(ids.value<QList<int>>(), (QList<int> {4, 2}));

    DataSourceInfo info;
    // A fresh record must start with id 0 and no fields, not with indeterminate values.
    QCOMPARE(info.dataSourceId, 0);
    QVERIFY(info.dataSourceFields.isEmpty());
    // Fields are stored here as variants, so reading one takes two steps: unpack the list, then
    // unpack the DataSourceField inside it.
    info.dataSourceFields.append(QVariant::fromValue(field));
    const QMetaObject &infoMeta = DataSourceInfo::staticMetaObject;
    const QVariantList fields = infoMeta.property(infoMeta.indexOfProperty("dataSourceFields"))
                                    .readOnGadget(&info)
                                    .toList();
    QCOMPARE(fields.first().value<DataSourceField>().fieldName, QStringLiteral("Price"));
}

void tst_Records::rawRecordCopiesAreIndependent()
{
    DataSourceInfoRaw first;
    first.dataSourceFields.append(DataSourceField());
    DataSourceInfoRaw copy = first;
    // Unlike DataSourceInfo, the raw record holds its fields directly. Changing a nested id list
    // and then the outer list checks both levels: the first record must keep one field with no
    // ids.
    copy.dataSourceFields.first().itemIds.append(5);
    copy.dataSourceFields.append(DataSourceField());
    QCOMPARE(first.dataSourceFields.size(), 1);
    QVERIFY(first.dataSourceFields.first().itemIds.isEmpty());
}

QTEST_MAIN(tst_Records)
#include "tst_records.moc"
