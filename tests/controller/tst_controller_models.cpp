// SPDX-License-Identifier: LGPL-2.1-or-later
// The item and source lists as list models: checked by QAbstractItemModelTester through every
// kind of change, and always holding what the QVariantList properties hold.
#include "controller/fieldmate_controller.h"
#include "controller/gadgetlistmodel.h"
#include "tests/controller/labelfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Compares the controller's two list models with the QVariantList getters before and after each
// kind of change. One table row names a change and says whether each list is reset and how many
// item rows report new data; followTheLists carries it out on a label of three items while model
// testers and signal spies listen. The spies are attached after the lists are first filled, so
// they see only the change itself. A last slot checks the role names and the record behind a row.
class tst_ControllerModels : public QObject
{
    Q_OBJECT

private slots:
    // Keeps anything stored through QStandardPaths in the test locations instead of the user's own
    // directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void followTheLists_data();
    void followTheLists();
    void rolesAreTheRecordsProperties();
};

namespace {

// The model's rows as the QVariantList property has them, compared through the roles.
void compareWithList(const GadgetListModel &model, const QVariantList &list, const char *key,
                     const char *role)
{
    // A failed check returns from this helper only; the caller goes on, with the failure already
    // recorded. Comparing the sizes first keeps the loop within the model's rows.
    QCOMPARE(model.rowCount(), list.size());
    // QHash::key gives 0 for a name it does not hold, so an unknown role is caught by the check
    // for a positive id.
    const int roleId = model.roleNames().key(role);
    QVERIFY(roleId > 0);
    for (int row = 0; row < list.size(); ++row) {
        // The copy must stay alive through the loop body, because the property is read straight
        // from its memory.
        const QVariant record = list.at(row);
        // The records are gadgets, not QObjects, so the meta object is found through the type id
        // in the variant and the property is read with readOnGadget.
        const QMetaObject *meta = QMetaType::metaObjectForType(record.userType());
        const QMetaProperty property = meta->property(meta->indexOfProperty(key));
        QCOMPARE(model.data(model.index(row), roleId), property.readOnGadget(record.constData()));
    }
}

} // namespace

// The last column counts item rows covered by dataChanged, not signals, so one signal for three
// rows and three signals for one row are equal.
void tst_ControllerModels::followTheLists_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("itemsReset");
    QTest::addColumn<bool>("sourcesReset");
    QTest::addColumn<int>("itemRowsChanged");
    // Only the item's record changes in the item list; the source keeps its row, so its list is
    // not reset.
    QTest::newRow("connect an item") << "connect" << false << false << 1;
    QTest::newRow("add a source") << "add" << false << true << 0;
    // The first item carries the source's name, so it changes along with the source although no
    // connection does.
    QTest::newRow("rename the source") << "rename" << false << false << 1;
    // The source's row goes, which resets that list; the one item connected to it stays and loses
    // its connection.
    QTest::newRow("delete the source") << "delete" << false << true << 1;
    // Position and size follow the zoom, so each of the three items changes.
    QTest::newRow("zoom") << "zoom" << false << false << 3;
    // Reset builds the working copy anew: both lists are new.
    QTest::newRow("reset") << "reset" << true << true << 0;
}

void tst_ControllerModels::followTheLists()
{
    QFETCH(QString, change);
    QFETCH(bool, itemsReset);
    QFETCH(bool, sourcesReset);
    QFETCH(int, itemRowsChanged);

    // Three items in a row, the first connected to Products.Name.
    LabelFixture label;
    // Keeps the pointers so that the first item can be linked below.
    QList<Item *> placed;
    for (int id = 1; id <= 3; ++id)
        placed.append(label.addItem(qint16(id), QRectF(20 * (id - 1), 0, 10, 10)));
    const int products = label.addCsv("Products", "Code,Name\nA,Tea\n");
    // Linked on the label before the controller exists, so this connection is read from the label
    // and not made through newPairCreated.
    LabelFixture::link(placed.first(), products, "Name");
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.getQmlImageSize(QSizeF(400, 200), 400, 200);
    GadgetListModel *items = controller.itemListModel();
    GadgetListModel *sources = controller.sourceListModel();
    // The QML properties must hand out the very objects that the getters return.
    QCOMPARE(controller.property("itemModel").value<QObject *>(), items);
    QCOMPARE(controller.property("sourceModel").value<QObject *>(), sources);
    // From here on the tester checks each signal the model sends against its contents and reports
    // a breach as a test failure.
    QAbstractItemModelTester itemTester(items,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester sourceTester(sources,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    compareWithList(*items, controller.getQmlCanvasInfo(), "dataSourceField", "dataSourceField");
    compareWithList(*sources, controller.getDataSourceInfo(), "dataSourceName", "dataSourceName");
    QCOMPARE(items->count(), 3);
    QCOMPARE(sources->count(), 1);

    // Set up after the first fill, whose resets would otherwise be counted as part of the change.
    QSignalSpy itemResets(items, &QAbstractItemModel::modelReset);
    QSignalSpy sourceResets(sources, &QAbstractItemModel::modelReset);
    QSignalSpy itemChanges(items, &QAbstractItemModel::dataChanged);
    if (change == "connect") {
        controller.newPairCreated(products, 2, "Code");
    } else if (change == "add") {
        controller.addNewDataSource("TextListDatasource", {"a", "b"});
    } else if (change == "rename") {
        controller.renameDataSource("Products", "Goods");
    } else if (change == "delete") {
        controller.deleteDataSource("Products");
    } else if (change == "zoom") {
        controller.updateZoomedItems(2.0);
    } else {
        // Gives the reset something to undo. The row changed by this pair is then cleared from the
        // spy, so the expected count of 0 covers the reset alone.
        controller.newPairCreated(products, 2, "Code");
        itemChanges.clear();
        QVERIFY(controller.restoreInfo());
    }
    // Only whether a reset happened matters, not how often.
    QCOMPARE(itemResets.isEmpty(), !itemsReset);
    QCOMPARE(sourceResets.isEmpty(), !sourcesReset);
    int changedRows = 0;
    // Both corners of the range are included, hence the one added: rows 0 to 2 give 2 - 0 + 1 = 3.
    for (const QList<QVariant> &signal : qAsConst(itemChanges))
        changedRows += signal.at(1).toModelIndex().row() - signal.at(0).toModelIndex().row() + 1;
    QCOMPARE(changedRows, itemRowsChanged);
    // The getters are called again here, so the models are held against the lists as they are
    // after the change.
    compareWithList(*items, controller.getQmlCanvasInfo(), "dataSourceField", "dataSourceField");
    compareWithList(*items, controller.getQmlCanvasInfo(), "dataSourceName", "dataSourceName");
    compareWithList(*items, controller.getQmlCanvasInfo(), "width", "width");
    compareWithList(*sources, controller.getDataSourceInfo(), "dataSourceName", "dataSourceName");
    compareWithList(*sources, controller.getDataSourceInfo(), "dataSourceType", "dataSourceType");
}

void tst_ControllerModels::rolesAreTheRecordsProperties()
{
    LabelFixture label;
    label.addItem(1, QRectF(0, 0, 10, 10));
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.getQmlImageSize(QSizeF(400, 200), 400, 200);
    const QList<QByteArray> itemRoles = controller.itemListModel()->roleNames().values();
    // A role missing from the model is named in the failure message, since QVERIFY2 prints it.
    for (const char *role :
         {"modelData", "itemId", "dataSourceId", "dataSourceName", "dataSourceField", "posX",
          "posY", "zValue", "width", "height", "rotation", "selectionColor"})
        QVERIFY2(itemRoles.contains(role), role);
    const QList<QByteArray> sourceRoles = controller.sourceListModel()->roleNames().values();
    for (const char *role :
         {"modelData", "dataSourceId", "dataSourceName", "dataSourceType", "dataSourceFields"})
        QVERIFY2(sourceRoles.contains(role), role);
    const QModelIndex first = controller.itemListModel()->index(0);
    // The first user role gives the whole record, from which the item's id can be read.
    QCOMPARE(first.data(Qt::UserRole).value<DataAwareItem>().itemId, 1);
    // With one item on the label, row 1 is past the end and must give an invalid index.
    QVERIFY(!controller.itemListModel()->index(1).isValid());
}

QTEST_MAIN(tst_ControllerModels)
#include "tst_controller_models.moc"
