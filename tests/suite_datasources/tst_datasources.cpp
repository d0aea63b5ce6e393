// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/generateddatasources.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Runs the registered data source types through the shared HxDatasource interface, then exercises
// the controller and the manager that hold them. A source is made from its type name, set up
// through string-keyed properties, and read back through fields, recordCount, value and lastError,
// with datasourceChanged announcing changes. The controller tests check how ids, names, the
// current index and the change counter follow from what the manager holds; the last test checks
// when the manager deletes a source. Slots ending in _data fill the rows that the slot of the same
// name fetches. Each slot builds its own sources, so none depends on another having run.
class TestDatasources : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. Test mode redirects the writable standard
    // locations, so a path resolved through QStandardPaths stays out of the user's real
    // directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void everyTypeIsItsOwnClass();
    void propertiesAndChangeSignal();
    void generatedSourcesFollowTheirName_data();
    void generatedSourcesFollowTheirName();
    void sequenceValues_data();
    void sequenceValues();
    void textListAndFunctionValues();
    void systemValue();
    void imageFolder();
    void controllerNamesAndIds();
    void controllerIndexAndChanges();
    void managerOwnsSources();
};

void TestDatasources::everyTypeIsItsOwnClass()
{
    // Every kind of the registry, each once.
    const QStringList types = datasourceTypes();
    // Comparing lists also compares their order, so both calls must give the types in the same
    // sequence.
    QCOMPARE(types, DatasourceTypes::names());
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    QCOMPARE(QSet<QString>(types.begin(), types.end()).size(), types.size());
    for (const QString &type : types) {
        // The factory returns a raw pointer that the caller owns; the unique_ptr deletes the
        // source at the end of each pass.
        std::unique_ptr<HxDatasource> source(createDatasourceOfType(type));
        QVERIFY2(source, qPrintable(type));
        QCOMPARE(source->datasourceType(), type);
        // The tests below reach the change signal and QPointer tracking through this cast, so it
        // has to succeed for every type.
        QVERIFY(dynamic_cast<QObject *>(source.get()));
        // An unset key reads as an empty text.
        QCOMPARE(source->datasourceProperty(QStringLiteral("Anything")).toString(), QString());
        QCOMPARE(source->datasourceProperty(QStringLiteral("Path")).toString(), QString());
    }
    // Type names are case-sensitive: a lower-case first letter is already an unknown type. Unknown
    // and empty names both give null.
    QVERIFY(!createDatasourceOfType(QStringLiteral("csvDatasource")));
    QVERIFY(!createDatasourceOfType(QString()));
}

void TestDatasources::propertiesAndChangeSignal()
{
    std::unique_ptr<HxDatasource> source(
        createDatasourceOfType(QStringLiteral("SequenceDatasource")));
    QObject *object = dynamic_cast<QObject *>(source.get());
    // The string-based SIGNAL form is looked up at run time, so a plain QObject pointer is enough
    // here.
    QSignalSpy changed(object, SIGNAL(datasourceChanged()));
    source->setDatasourceProperty(QStringLiteral("Prefix"), QStringLiteral("A-"));
    source->emitDatasourceChanged();
    source->setName(QStringLiteral("Seq"));
    // One signal each for the property, the explicit emit and the rename make three.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(source->datasourceProperty(QStringLiteral("Prefix")).toString(), QStringLiteral("A-"));
    source->setSelectedFields({QStringLiteral("Seq")});
    QCOMPARE(source->selectedFields(), QStringList {"Seq"});

    std::unique_ptr<HxDatasource> list(
        createDatasourceOfType(QStringLiteral("TextListDatasource")));
    QCOMPARE(list->datasourceProperty(QStringLiteral("TextList")).toStringList(), QStringList());
    // The property has to keep its list type: two entries go in and two come out, not one joined
    // text.
    list->setDatasourceProperty(QStringLiteral("TextList"), QStringList {"a", "b"});
    QCOMPARE(list->datasourceProperty(QStringLiteral("TextList")).toStringList(),
             (QStringList {"a", "b"}));
}

void TestDatasources::generatedSourcesFollowTheirName_data()
{
    QTest::addColumn<QString>("type");
    // For these types the single field carries the source's own name, which is what the test
    // checks.
    for (const char *type : {"SystemDatasource", "TextListDatasource", "SequenceDatasource",
                             "FunctionDatasource", "ImageFolderDatasource"})
        QTest::newRow(type) << QString::fromLatin1(type);
}

void TestDatasources::generatedSourcesFollowTheirName()
{
    QFETCH(QString, type);
    std::unique_ptr<HxDatasource> source(createDatasourceOfType(type));
    QObject *object = dynamic_cast<QObject *>(source.get());
    QStringList fieldsSeen;
    // The lambda reads the fields while the signal is being delivered, so fieldsSeen holds what a
    // listener sees at that moment and not the state after setName has returned.
    QObject::connect(static_cast<HxDatasourceNotifier *>(object),
                     &HxDatasourceNotifier::datasourceChanged,
                     [&] { fieldsSeen = source->fields(); });
    source->setName(QStringLiteral("First"));
    QCOMPARE(source->fields(), QStringList {"First"});
    QCOMPARE(fieldsSeen, QStringList {"First"}); // already renamed when the change is announced
    source->setName(QStringLiteral("Second name"));
    QCOMPARE(source->fields(), QStringList {"Second name"});
    QCOMPARE(source->name(), QStringLiteral("Second name"));
}

void TestDatasources::sequenceValues_data()
{
    // The entries are matched by position with the keys in sequenceValues. A shorter list leaves
    // the remaining keys unset, and an empty one tests the defaults.
    QTest::addColumn<QStringList>("settings"); // Start, End, Step, ZeroPad, Prefix, Suffix
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("firstValues");

    QTest::newRow("defaults") << QStringList() << 999 << QStringList {"1", "2", "3"};
    // 8, 10 and 12 are three values. Each is first padded to three digits and then wrapped, so 8
    // becomes 008 and then SN-008/A.
    QTest::newRow("padded with prefix and suffix")
        << QStringList {"8", "12", "2", "3", "SN-", "/A"} << 3
        << QStringList {"SN-008/A", "SN-010/A", "SN-012/A"};
    // Counting down from 3 by 2 gives 3, 1 and -1. The sign is not counted in the two padded
    // digits, hence -01.
    QTest::newRow("descending") << QStringList {"3", "-1", "-2", "2", "", ""} << 3
                                << QStringList {"03", "01", "-01"};
    // A positive step can never get from 5 down to 1, so the sequence is empty instead of endless.
    QTest::newRow("step away from the end")
        << QStringList {"5", "1", "1", "0", "", ""} << 0 << QStringList();
    // A zero step would never reach 9, so only the start value remains.
    QTest::newRow("step zero") << QStringList {"7", "9", "0", "0", "", ""} << 1
                               << QStringList {"7"};
    // The distance from start to end is 2^64 - 1, which does not fit a signed 64-bit integer. Two
    // steps of 2^63 - 1 lead to -1 and then to 9223372036854775806; a third would pass the end, so
    // the count is 3.
    QTest::newRow("64-bit extremes")
        << QStringList {"-9223372036854775808",
                        "9223372036854775807",
                        "9223372036854775807",
                        "0",
                        "",
                        ""}
        << 3 << QStringList {"-9223372036854775808", "-1", "9223372036854775806"};
}

void TestDatasources::sequenceValues()
{
    QFETCH(QStringList, settings);
    QFETCH(int, count);
    QFETCH(QStringList, firstValues);
    std::unique_ptr<HxDatasource> source(
        createDatasourceOfType(QStringLiteral("SequenceDatasource")));
    source->setName(QStringLiteral("Seq"));
    const QStringList keys {"Start", "End", "Step", "ZeroPad", "Prefix", "Suffix"};
    for (int i = 0; i < settings.size(); ++i)
        source->setDatasourceProperty(keys.at(i), settings.at(i));
    QCOMPARE(source->recordCount(), count);
    QStringList values;
    for (int i = 0; i < firstValues.size(); ++i)
        values.append(source->value(QStringLiteral("Seq"), i));
    QCOMPARE(values, firstValues);
    // Rows count from zero, so count is the first index past the end. Such a row gives an empty
    // text, as does a field name other than the source's own.
    QCOMPARE(source->value(QStringLiteral("Seq"), count), QString());
    QCOMPARE(source->value(QStringLiteral("Other"), 0), QString());
}

void TestDatasources::textListAndFunctionValues()
{
    std::unique_ptr<HxDatasource> list(
        createDatasourceOfType(QStringLiteral("TextListDatasource")));
    list->setName(QStringLiteral("Sizes"));
    list->setDatasourceProperty(QStringLiteral("TextList"), QStringList {"S", "M", "L"});
    QCOMPARE(list->recordCount(), 3);
    QCOMPARE(list->value(QStringLiteral("Sizes"), 2), QStringLiteral("L"));
    QCOMPARE(list->value(QStringLiteral("Sizes"), 3), QString());

    std::unique_ptr<HxDatasource> function(
        createDatasourceOfType(QStringLiteral("FunctionDatasource")));
    function->setName(QStringLiteral("F"));
    // The function text comes back exactly as it was set: value neither evaluates UPPER nor
    // replaces the field reference inside it.
    function->setDatasourceProperty(QStringLiteral("Function"), QStringList {"UPPER(<<Sizes>>)"});
    QCOMPARE(function->recordCount(), 1);
    QCOMPARE(function->value(QStringLiteral("F"), 0), QStringLiteral("UPPER(<<Sizes>>)"));
}

void TestDatasources::systemValue()
{
    std::unique_ptr<HxDatasource> source(
        createDatasourceOfType(QStringLiteral("SystemDatasource")));
    source->setName(QStringLiteral("Now"));
    source->setDatasourceProperty(QStringLiteral("DateFormat"), QStringLiteral("yyyy-MM-dd"));
    source->setDatasourceProperty(QStringLiteral("TimeFormat"), QString());
    // The date is taken before and after the read, so a run that crosses midnight still matches
    // one of the two.
    const QString before = QDate::currentDate().toString(Qt::ISODate);
    const QString value = source->value(QStringLiteral("Now"), 0);
    const QString after = QDate::currentDate().toString(Qt::ISODate);
    QVERIFY2(value == before || value == after, qPrintable(value));
    source->setDatasourceProperty(QStringLiteral("TimeFormat"), QStringLiteral("HH:mm"));
    // With both formats set, the date and the time are joined by a single space. Only the shape is
    // checked, because the time itself moves on.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                .match(source->value(QStringLiteral("Now"), 0))
                .hasMatch());
    QVERIFY(source->lastError().isEmpty());

    // A format past its bound is refused with the cause, not formatted (which takes time
    // growing faster than its length); one at the bound is formatted.
    source->setDatasourceProperty(QStringLiteral("TimeFormat"),
                                  QString(SystemDatasource::maxFormatLength + 1, QLatin1Char('H')));
    // The error is there as soon as the property is set, without a value having been read. The
    // bound is 256, so 257 characters are one too many.
    QCOMPARE(source->lastError(),
             QStringLiteral("its TimeFormat is 257 characters long, more than the 256 a format "
                            "may have"));
    QCOMPARE(source->value(QStringLiteral("Now"), 0), QString());
    source->setDatasourceProperty(QStringLiteral("TimeFormat"),
                                  QString(SystemDatasource::maxFormatLength, QLatin1Char('\'')));
    QVERIFY(source->lastError().isEmpty());
    QVERIFY(source->value(QStringLiteral("Now"), 0).startsWith(before.left(4)));
}

void TestDatasources::imageFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The files are written in the order b, a, so the expected order a, b shows sorting by name.
    // The text file must not be counted, which leaves two records out of three files.
    QVERIFY(image.save(dir.filePath(QStringLiteral("b.png"))));
    QVERIFY(image.save(dir.filePath(QStringLiteral("a.jpg"))));
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();

    std::unique_ptr<HxDatasource> source(
        createDatasourceOfType(QStringLiteral("ImageFolderDatasource")));
    source->setName(QStringLiteral("Pictures"));
    source->setDatasourceProperty(QStringLiteral("Folder"), dir.path());
    QCOMPARE(source->fields(), QStringList {"Pictures"});
    QCOMPARE(source->recordCount(), 2);
    QCOMPARE(source->value(QStringLiteral("Pictures"), 0), QStringLiteral("a.jpg"));
    QCOMPARE(source->value(QStringLiteral("Pictures"), 1), QStringLiteral("b.png"));

    // A folder that does not exist gives no records and an error naming it, but the field stays,
    // since it comes from the source's name and not from the folder.
    source->setDatasourceProperty(QStringLiteral("Folder"), dir.filePath(QStringLiteral("gone")));
    QCOMPARE(source->recordCount(), 0);
    QVERIFY(source->lastError().contains(QStringLiteral("gone")));
    QCOMPARE(source->fields(), QStringList {"Pictures"});
}

void TestDatasources::controllerNamesAndIds()
{
    // Declared before the controller that receives its address, so it is destroyed after the
    // controller.
    HxDatasourceManager manager;
    DatasourceController controller(nullptr, &manager);
    const QList<QPair<QString, QString>> expected = {
        {"CsvDatasource", "CSV 1"},
        {"XlsxDatasource", "XLSX 1"},
        {"SqliteDatasource", "SQLite 1"},
        {"DsnDatasource", "DSN 1"},
        {"ArcFlashDatasource", "Arc Flash 1"},
        {"GhsDatasource", "GHS 1"},
        {"NfpaDatasource", "NFPA 1"},
        {"ImageFolderDatasource", "Image Folder 1"},
        {"SystemDatasource", "Time 1"},
        {"TextListDatasource", "Text List 1"},
        {"FunctionDatasource", "Function 1"},
        {"SequenceDatasource", "Sequence 1"},
    };
    int expectedId = 1;
    for (const auto &pair : expected) {
        const int id = controller.createDatasource(pair.first);
        QCOMPARE(id, expectedId++);
        QCOMPARE(controller.getDatasource(id)->name(), pair.second);
        QCOMPARE(controller.getDatasource(id)->datasourceType(), pair.first);
    }
    QCOMPARE(controller.createDatasource(QStringLiteral("NoSuchDatasource")), -1);

    // Next free number; the id is one above the highest in use.
    const int second = controller.createDatasource(QStringLiteral("CsvDatasource"));
    // The loop used ids 1 to 12, so this source gets 13 and the name CSV 2. Once id 1 is deleted,
    // the next source gets id 14 but the freed name CSV 1: names fill gaps, while ids here
    // continue from the highest.
    QCOMPARE(controller.getDatasource(second)->name(), QStringLiteral("CSV 2"));
    controller.deleteDatasource(1);
    QVERIFY(!controller.getDatasource(1));
    const int again = controller.createDatasource(QStringLiteral("CsvDatasource"));
    QCOMPARE(again, second + 1);
    QCOMPARE(controller.getDatasource(again)->name(), QStringLiteral("CSV 1"));

    HxDatasourceManager empty;
    DatasourceController fresh(nullptr, &empty);
    // This source goes into the manager directly, past the controller. The next id must still be
    // 8, so it is derived from the manager's contents and not from a count of the controller's
    // own.
    empty.insertDatasource(7, createDatasourceOfType(QStringLiteral("CsvDatasource")));
    QCOMPARE(fresh.createDatasource(QStringLiteral("CsvDatasource")), 8);
}

void TestDatasources::controllerIndexAndChanges()
{
    HxDatasourceManager manager;
    DatasourceController controller(nullptr, &manager);
    QCOMPARE(controller.maxIndex(), -1);
    const int a = controller.createDatasource(QStringLiteral("TextListDatasource"));
    controller.createDatasource(QStringLiteral("TextListDatasource"));
    QCOMPARE(controller.maxIndex(), 1);

    QSignalSpy index(&controller, &DatasourceController::indexChanged);
    // With two sources the highest index is 1, so 5 is clamped to 1, and the signal carries the
    // clamped value. The second argument decides whether the signal is sent: the later call with
    // false moves the index to -1 silently.
    controller.setIndex(5, true);
    QCOMPARE(manager.getDatasourceIndex(), 1);
    QCOMPARE(index.count(), 1);
    QCOMPARE(index.last().at(0).toInt(), 1);
    controller.setIndex(-4, false);
    QCOMPARE(manager.getDatasourceIndex(), -1);
    QCOMPARE(index.count(), 1);

    const int before = controller.changeCount();
    controller.getDatasource(a)->setDatasourceProperty(QStringLiteral("TextList"),
                                                       QStringList {"x"});
    controller.getDatasource(a)->emitDatasourceChanged();
    // Compared as a difference, so whatever creating the sources added does not matter. The
    // property and the explicit emit count once each.
    QCOMPARE(controller.changeCount(), before + 2);
}

void TestDatasources::managerOwnsSources()
{
    auto *manager = new HxDatasourceManager;
    HxDatasource *first = createDatasourceOfType(QStringLiteral("CsvDatasource"));
    // A QPointer turns null when its object is destroyed, so deletion can be observed without
    // touching freed memory.
    QPointer<QObject> firstObject(dynamic_cast<QObject *>(first));
    manager->insertDatasource(3, first);
    // Replacing a source deletes the old one.
    manager->insertDatasource(3, createDatasourceOfType(QStringLiteral("XlsxDatasource")));
    // Null directly after the insert, with no event loop in between, so the old source is deleted
    // at once and not deferred.
    QVERIFY(firstObject.isNull());
    HxDatasource *second = createDatasourceOfType(QStringLiteral("CsvDatasource"));
    QPointer<QObject> secondObject(dynamic_cast<QObject *>(second));
    manager->insertDatasource(1, second);
    // Id 3 was inserted before id 1, so the ids are given in ascending order and not in order of
    // insertion.
    QCOMPARE(manager->ids(), (QList<int> {1, 3}));
    QVERIFY(manager->removeDatasource(1));
    QVERIFY(secondObject.isNull());
    QVERIFY(!manager->removeDatasource(1));
    // Id 3 now holds the replacement source. It is still in the manager when the manager is
    // deleted and has to go with it.
    QPointer<QObject> last(dynamic_cast<QObject *>(manager->getDatasources().value(3)));
    delete manager;
    QVERIFY(last.isNull());
}

QTEST_MAIN(TestDatasources)
#include "tst_datasources.moc"
