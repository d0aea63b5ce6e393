// SPDX-License-Identifier: LGPL-2.1-or-later
#include "../controller/labelfixture.h"
#include "changesfixture.h"

#include "controller/editedfile.h"
#include "controller/fieldmate_controller.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/labelfile/filecontroller.h"
#include "suite/logging/logger.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The controller at its edges: items the window does not offer, Reset in the stand-alone
// program, an unknown type, the validation's log records. Each case on the smallest label that
// shows it.
class tst_ControllerEdges : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared here, with initTestCase() once before the
    // rest. A slot ending in _data is no case of its own: it fills the rows for the slot of the
    // same name.
    void initTestCase();
    void unofferedItemFollowsRename_data();
    void unofferedItemFollowsRename();
    void unofferedItemKeepsFunctionFields();
    void unknownTypeChangesNothing();
    void standAloneResetForgetsSession();
    void standAloneResetOfUnreadableLabel();
    void validationRecordsNameTheController();
    void repointRereadsFields_data();
    void repointRereadsFields();
    void dsnRefreshesInTurn();
    void dsnRefreshCancelled_data();
    void dsnRefreshCancelled();
    void dsnRefreshOutlivedByNothing();

private:
    // A member, because QTemporaryDir removes its directory when it is destroyed, and the DSN
    // cases read the database and both ini files in it after initTestCase() has returned.
    QTemporaryDir m_odbcDir;
};

namespace {

// A label with one item the window does not offer (excluded from the connector) and one it
// offers; the embedded controller's working copy is built for a 400 x 200 picture.
struct HiddenItemLabel
{
    // Item 1 is the excluded one, item 2 the offered one. Neither is linked here: sources and
    // links that the label should start with are added by the case before it calls open().
    HiddenItemLabel()
    {
        hidden = label.addItem(1, QRectF(0, 0, 10, 10));
        hidden->setConnectorExcluded(true);
        shown = label.addItem(2, QRectF(20, 0, 10, 10));
    }
    // The controller is given bare pointers into label, so it has to go before the fixture does. A
    // case that declares it after the fixture gets that order by itself.
    std::unique_ptr<FieldmateController> open()
    {
        auto controller =
            std::make_unique<FieldmateController>(&label.canvas, &label.controller, nullptr);
        controller->getQmlImageSize(QSizeF(400, 200), 400, 200);
        return controller;
    }
    // The cast goes across from Item to the data source interface; it gives null for an item whose
    // class does not implement that interface.
    IDatasourceItem *hiddenLink() const { return dynamic_cast<IDatasourceItem *>(hidden); }

    LabelFixture label;
    Item *hidden = nullptr;
    Item *shown = nullptr;
};

using changes::copyExampleLabel;

} // namespace

void tst_ControllerEdges::initTestCase()
{
    // Makes QStandardPaths answer with test locations, so that what is stored through it does not
    // land among the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    registerFieldmateRecordTypes();
    // unixODBC reads these when first used: set them before anything touches ODBC.
    QVERIFY(m_odbcDir.isValid());
    // The macro expands to a string literal, which is why it can also be joined to its neighbours
    // in odbcinst.ini below. Without the driver file the run ends here instead of timing out in
    // the DSN cases.
    QVERIFY(QFileInfo::exists(QStringLiteral(SQLITE_ODBC_DRIVER)));
    const QString database = m_odbcDir.filePath("parts.db");
    // The two tables share no column name, so a DSN read that lands on the wrong source is visible
    // at once in its field list.
    QVERIFY(changes::writeSqlite(database,
                                 {"CREATE TABLE parts (PartNo TEXT, Weight REAL)",
                                  "CREATE TABLE bins (Bin TEXT, Aisle INTEGER)"}));
    QVERIFY(changes::writeFile(m_odbcDir.filePath("odbcinst.ini"),
                               "[SQLite3]\nDriver=" SQLITE_ODBC_DRIVER "\n"));
    // EdgeParts is the name the DSN cases pass. Its Driver entry is the section name written to
    // odbcinst.ini above, and its Database entry is the file just made.
    QVERIFY(
        changes::writeFile(m_odbcDir.filePath("odbc.ini"),
                           "[EdgeParts]\nDriver=SQLite3\nDatabase=" + database.toUtf8() + "\n"));
    // ODBCSYSINI names the directory that holds odbcinst.ini, whereas ODBCINI names the odbc.ini
    // file itself.
    qputenv("ODBCSYSINI", m_odbcDir.path().toLocal8Bit());
    qputenv("ODBCINI", m_odbcDir.filePath("odbc.ini").toLocal8Bit());
}

void tst_ControllerEdges::unofferedItemFollowsRename_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("newField");
    // A generated source's one field is its name; a database's fields are its columns.
    QTest::newRow("text list") << DatasourceTypeName::TextList << "Shades";
    QTest::newRow("sequence") << DatasourceTypeName::Sequence << "Shades";
    QTest::newRow("date and time") << DatasourceTypeName::System << "Shades";
    // The item is linked to a column that has the same name as the source, Colours. Renaming the
    // source must not touch it, as the column in the file keeps its name.
    QTest::newRow("csv keeps its column") << DatasourceTypeName::Csv << "Colours";
}

void tst_ControllerEdges::unofferedItemFollowsRename()
{
    QFETCH(QString, type);
    QFETCH(QString, newField);
    HiddenItemLabel fixture;
    const int id = fixture.label.addSource(type, QStringLiteral("Colours"));
    LabelFixture::link(fixture.hidden, id, QStringLiteral("Colours"));
    auto controller = fixture.open();
    // Item 1 is absent from the working copy, so the rename cannot reach it through the items
    // listed there.
    QVERIFY(!controller->workingCopy().items().contains(1));
    controller->renameDataSource(QStringLiteral("Colours"), QStringLiteral("Shades"));
    // Renaming a source to the name it already has must leave the result of the first rename as it
    // is.
    controller->renameDataSource(QStringLiteral("Shades"), QStringLiteral("Shades"));
    controller->updateInfoOnOk();
    QCOMPARE(fixture.hiddenLink()->datasourceId(), id);
    QCOMPARE(fixture.hiddenLink()->datasourceField(), newField);
    // The whole list is compared: neither the old name may stay beside the new one, nor the new
    // one appear twice.
    QCOMPARE(fixture.label.controller.getDatasource(id)->selectedFields(), QStringList {newField});
}

// The excluded item uses the function, and the function's text uses Products.Name. The case
// connects only Price, to item 2; after OK the CSV source must select Price for that item and
// still select Name, which is needed only by way of the function.
void tst_ControllerEdges::unofferedItemKeepsFunctionFields()
{
    HiddenItemLabel fixture;
    const int csv = fixture.label.addCsv(QStringLiteral("Products"), "Name,Price\nTea,1.5\n");
    const int function = fixture.label.addSource(
        DatasourceTypeName::Function, QStringLiteral("Greeting"),
        {{QStringLiteral("Function"), QStringList {"Hi <<Products.Name>>"}}});
    LabelFixture::link(fixture.hidden, function, QStringLiteral("Greeting"));
    auto controller = fixture.open();
    controller->newPairCreated(csv, 2, QStringLiteral("Price"));
    controller->updateInfoOnOk();
    QCOMPARE(fixture.label.controller.getDatasource(csv)->selectedFields(),
             (QStringList {"Price", "Name"}));
}

void tst_ControllerEdges::unknownTypeChangesNothing()
{
    QTemporaryDir dir;
    const QString eventFile = dir.filePath("events.jsonl");
    const QByteArray previous = qgetenv("FIELDMATE_ANALYTICS_FILE");
    qputenv("FIELDMATE_ANALYTICS_FILE", eventFile.toLocal8Bit());
    {
        // The block destroys the controller and the label before the event file is looked at, so
        // an event written as late as their destruction would count too.
        HiddenItemLabel fixture;
        auto controller = fixture.open();
        QSignalSpy sources(controller.get(), &FieldmateController::dataSourceInfoUpdated);
        // ignoreMessage() also fails the case when the warning does not come, so this checks that
        // the refusal is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot create a data source"));
        controller->addNewDataSource(QStringLiteral("PdfDatasource"), {"/a.pdf"});
        QVERIFY(!controller->workingCopy().isModified());
        QCOMPARE(sources.count(), 0);
        QVERIFY(fixture.label.manager.getDatasources().isEmpty());
        // OK then has nothing to write and says so.
        QSignalSpy complete(controller.get(), &FieldmateController::fieldmateComplete);
        controller->updateInfoOnOk();
        QCOMPARE(complete.count(), 1);
        QCOMPARE(complete.first().first().toBool(), false);
    }
    qputenv("FIELDMATE_ANALYTICS_FILE", previous);
    // Either no file was made or nothing was written to it; both mean that the refused type left
    // no event.
    QVERIFY(!QFile::exists(eventFile) || QFileInfo(eventFile).size() == 0);
}

void tst_ControllerEdges::standAloneResetForgetsSession()
{
    QTemporaryDir dir;
    QString labelPath;
    QVERIFY(copyExampleLabel(dir, &labelPath));
    FieldmateController controller(labelPath, nullptr);
    controller.getQmlImageSize(QSizeF(1152, 576), 700, 350);
    const int inventory = controller.workingCopy().findSource(QStringLiteral("Inventory"));
    QVERIFY(inventory >= 0);

    // One deletion and one rename, because the working copy keeps them in two separate records,
    // and Reset has to empty both.
    controller.deleteDataSource(QStringLiteral("Inventory"));
    controller.renameDataSource(QStringLiteral("Products"), QStringLiteral("Goods"));
    QCOMPARE(controller.restoreInfo(), true);
    QVERIFY(controller.workingCopy().deletedSources().isEmpty());
    QVERIFY(controller.workingCopy().namesBeforeRename().isEmpty());

    // A change after Reset, then OK: the deletion undone by Reset stays undone.
    controller.newPairCreated(inventory, 7, QStringLiteral("Lot"));
    controller.updateInfoOnOk();
    QVERIFY(controller.labelDatasourceController()->getDatasource(inventory));
    QCOMPARE(controller.labelDatasourceController()->getDatasource(inventory)->name(),
             QStringLiteral("Inventory"));
}

void tst_ControllerEdges::standAloneResetOfUnreadableLabel()
{
    QTemporaryDir dir;
    QString labelPath;
    QVERIFY(copyExampleLabel(dir, &labelPath));
    FieldmateController controller(labelPath, nullptr);
    controller.getQmlImageSize(QSizeF(1152, 576), 700, 350);
    // Counted before the session's changes. The Sequence source added below raises the number by
    // one, so an equal count after Reset shows that it is gone.
    const int sources = controller.workingCopy().sources().size();
    controller.renameDataSource(QStringLiteral("Products"), QStringLiteral("Goods"));
    controller.addNewDataSource(DatasourceTypeName::Sequence, {"1", "9", "1", "0", "", ""});
    // Overwritten only now, after the constructor has read the good label, so that the reload in
    // restoreInfo() is what meets the broken text.
    QVERIFY(changes::writeFile(labelPath, "{ not a label"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot load label"));
    // Two warnings are expected, one about the loading and one about the Reset that needed it; the
    // case fails if either is absent.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reset cannot load the label again"));
    QCOMPARE(controller.restoreInfo(), false);
    // The session is undone on the models all the same, and the window lists them.
    QCOMPARE(controller.workingCopy().sources().size(), sources);
    QVERIFY(controller.workingCopy().findSource(QStringLiteral("Products")) >= 0);
    QVERIFY(!controller.workingCopy().isModified());
}

void tst_ControllerEdges::validationRecordsNameTheController()
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.xlsx");
    QVERIFY(changes::writeFile(broken, "not a workbook"));
    HiddenItemLabel fixture;
    auto controller = fixture.open();
    QStringList files;
    // The lambda fills a local list by reference, so the connection is cut again before the list
    // goes out of scope.
    auto connection = connect(loggerInstance(), &Logger::recordWritten, this,
                              [&files](Logger::LogLevel, const QString &file, int,
                                       const QString &function, const QString &) {
                                  // Other classes log during the validation too, such as the
                                  // workbook warning expected below; only records whose function
                                  // belongs to the controller are kept.
                                  if (function.contains(QLatin1String("FieldmateController")))
                                      files.append(file);
                              });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to open workbook"));
    controller->dataSourceFileSelected(broken);
    disconnect(connection);
    QCOMPARE(files, QStringList {"fieldmate_controller"});
}

namespace {

// Keeps the order of the record, so a comparison with its result checks the order of the columns
// as well as their names.
QStringList fieldNames(const DataSourceInfoRaw &record)
{
    QStringList names;
    for (const DataSourceField &field : record.dataSourceFields)
        names.append(field.fieldName);
    return names;
}

} // namespace

void tst_ControllerEdges::repointRereadsFields_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("fields");
    // Name is not in this file either, but no item is connected to it, so missing stays empty and
    // no question is asked.
    QTest::newRow("connected field still there, order changed")
        << QByteArray("Cost,Price\n1,2\n") << QStringList() << QStringList {"Cost", "Price"};
    QTest::newRow("connected field gone") << QByteArray("Name,Cost\nTea,2\n")
                                          << QStringList {"Price"} << QStringList {"Name", "Cost"};
}

void tst_ControllerEdges::repointRereadsFields()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, fields);
    HiddenItemLabel fixture;
    const int csv = fixture.label.addCsv(QStringLiteral("Products"), "Name,Price\nTea,1.5\n");
    LabelFixture::link(fixture.shown, csv, QStringLiteral("Price"));
    const QString other = fixture.label.dir.filePath("other.csv");
    QVERIFY(changes::writeFile(other, content));
    auto controller = fixture.open();
    // Taken before the re-point, to show below that a connection which survives keeps its colour.
    const QString colour = controller->workingCopy().items().value(2).selectionColor;
    QSignalSpy asked(controller->editedFileQuestion(), &EditedFile::lacksFields);
    QSignalSpy listed(controller.get(), &FieldmateController::dataSourceInfoUpdated);
    HxDatasource *source = fixture.label.controller.getDatasource(csv);

    controller->dataSourceFileModified(QStringLiteral("Products"), other);
    if (!missing.isEmpty()) {
        // Asked first, and nothing is changed until the user goes on.
        QCOMPARE(asked.count(), 1);
        // The third argument of lacksFields is the list of connected names the chosen file does
        // not have.
        QCOMPARE(asked.first().at(2).toStringList(), missing);
        QCOMPARE(source->datasourceProperty("Path").toString(),
                 fixture.label.dir.filePath("Products.csv"));
        QVERIFY(!controller->workingCopy().isModified());
        // The user's consent: the same source name and path are handed back, and only this call
        // makes the change. From here on both rows expect the new path.
        controller->editedFileQuestion()->accept(QStringLiteral("Products"), other);
    }
    QCOMPARE(source->datasourceProperty("Path").toString(), other);
    const DataSourceInfoRaw record = controller->workingCopy().sources().value(csv);
    QStringList names;
    for (const DataSourceField &field : record.dataSourceFields)
        names.append(field.fieldName);
    QCOMPARE(names, fields);
    const DataAwareItem item = controller->workingCopy().items().value(2);
    if (missing.isEmpty()) {
        QCOMPARE(asked.count(), 0);
        QCOMPARE(item.dataSourceField, QStringLiteral("Price"));
        // Index 1 is Price in the new file, whose columns are Cost and Price. The connection to
        // item 2 must be on that field.
        QCOMPARE(record.dataSourceFields[1].itemIds, QList<int> {2});
        QCOMPARE(record.dataSourceFields[1].connectionColors, QStringList {colour});
    } else {
        // A connection whose field is gone is dropped: -1 stands for no source, and the colour
        // goes with it.
        QCOMPARE(item.dataSourceId, -1);
        QVERIFY(item.selectionColor.isEmpty());
    }
    // The window's list follows.
    QTRY_VERIFY(listed.count() > 0);
    controller->updateInfoOnOk();
    auto *link = dynamic_cast<IDatasourceItem *>(fixture.shown);
    QCOMPARE(link->datasourceField(), missing.isEmpty() ? QStringLiteral("Price") : QString());
}

void tst_ControllerEdges::dsnRefreshesInTurn()
{
    // Two additions in a row: neither waits on the GUI thread, each source gets its own table.
    HiddenItemLabel fixture;
    auto controller = fixture.open();
    QSignalSpy listed(controller.get(), &FieldmateController::dataSourceInfoUpdated);
    // The label has no sources yet, so these two get the ids 1 and 2 that the checks below look
    // up.
    controller->addNewDataSource(DatasourceTypeName::Dsn, {"EdgeParts", "parts"});
    controller->addNewDataSource(DatasourceTypeName::Dsn, {"EdgeParts", "bins"});
    // One signal is expected for each finished read. The macro runs the event loop while it waits,
    // up to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(listed.count(), 2, 20000);
    const QMap<int, DataSourceInfoRaw> sources = controller->workingCopy().sources();
    QCOMPARE(fieldNames(sources.value(1)), (QStringList {"PartNo", "Weight"}));
    QCOMPARE(fieldNames(sources.value(2)), (QStringList {"Bin", "Aisle"}));
    QCOMPARE(fixture.label.controller.getDatasource(2)->datasourceProperty("Table").toString(),
             QStringLiteral("bins"));
}

void tst_ControllerEdges::dsnRefreshCancelled_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Reset") << "reset";
}

void tst_ControllerEdges::dsnRefreshCancelled()
{
    // The window is closed (or reset) while the table is read: the added source is deleted
    // again, and the read's result reaches no source, not even one made under the same id.
    QFETCH(QString, how);
    HiddenItemLabel fixture;
    auto controller = fixture.open();
    controller->addNewDataSource(DatasourceTypeName::Dsn, {"EdgeParts", "parts"});
    if (how == "cancel")
        controller->signalAndClose();
    else
        QVERIFY(controller->restoreInfo());
    // Checked before the event loop has run again, so the source must be gone without waiting for
    // the read to end.
    QVERIFY(!fixture.label.controller.getDatasource(1));
    // Takes the freed id 1 on purpose: a late result that was matched by id alone would now land
    // in this new source.
    const int again = fixture.label.controller.createDatasource(DatasourceTypeName::Dsn);
    QCOMPARE(again, 1);
    // Attached only after the cancel, so signals sent by the cancel or Reset itself are not
    // counted.
    QSignalSpy listed(controller.get(), &FieldmateController::dataSourceInfoUpdated);
    fixture.label.controller.getDatasource(again)->setName(QStringLiteral("Other"));
    // Gives the event loop 300 ms in which a late result could be delivered; the checks after it
    // must still find the new source untouched.
    QTest::qWait(300);
    QCOMPARE(listed.count(), 0);
    QCOMPARE(fixture.label.controller.getDatasource(again)->fields(), QStringList());
    QCOMPARE(fixture.label.controller.getDatasource(again)->datasourceProperty("Dsn").toString(),
             QString());
}

void tst_ControllerEdges::dsnRefreshOutlivedByNothing()
{
    // The controller and the label go while a read runs: the read touches no source, and its
    // late result is dropped (the ThreadSanitizer run of this test shows no race).
    auto fixture = std::make_unique<HiddenItemLabel>();
    auto controller = fixture->open();
    controller->addNewDataSource(DatasourceTypeName::Dsn, {"EdgeParts", "parts"});
    // The controller goes first, since it was built on pointers into the fixture.
    controller.reset();
    fixture.reset();
    // There is nothing left to compare: the wait lets the late result arrive while its objects are
    // gone, and the case passes if that causes no crash.
    QTest::qWait(300);
}

QTEST_MAIN(tst_ControllerEdges)
#include "tst_controller_edges.moc"
