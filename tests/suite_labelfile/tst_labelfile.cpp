// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/labelfile/filecontroller.h"
#include "suite/logging/logger.h"
#include "tests/support/hostilefiles.h"
#include "tests/support/jsonedit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// One label's models, as a program of the suite builds them.
struct Label
{
    // Members are constructed from top to bottom and destroyed in reverse. The two controllers
    // take the addresses of members declared above them, so this order keeps those pointers valid
    // for as long as a controller exists. Reordering the fields would hand out pointers to objects
    // not yet built.
    HxCanvasModel canvas {{Qt::black, Qt::white}, 100.0, 100.0, 13824.0, 13824.0};
    HxDatasourceManager manager;
    DatasourceController datasources {&canvas, &manager};
    FileController files {&canvas, &datasources};
};

// Opens with WriteOnly, which empties a file left by an earlier data row, and counts a short write
// as failure. The file is closed when the function returns, so the code under test can read the
// whole content straight afterwards.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives the indented form. QJsonObject keeps its keys sorted, so the same object gives the same
// bytes whatever order the keys were added in.
QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson();
}

// Everything the models hold, in a comparable form independent of the file.
QByteArray snapshot(const Label &label)
{
    // Holds canvas values, items and sources, but no file path of the label itself, so two models
    // loaded from different files can compare equal.
    QJsonObject s;
    // A canvas of 216.5 by 108 becomes the text "216.5x108".
    s[QStringLiteral("size")] = QStringLiteral("%1x%2")
                                    .arg(label.canvas.getCanvasSize().width())
                                    .arg(label.canvas.getCanvasSize().height());
    // HexArgb includes the alpha value. The default colour name leaves it out, and a lost
    // transparency would go unnoticed.
    s[QStringLiteral("background")] = label.canvas.canvasBackgroundColor().name(QColor::HexArgb);
    s[QStringLiteral("perPage")] = label.canvas.getLabelsPerPageCount();
    const QRectF p = label.canvas.getPrintableCanvasRect();
    s[QStringLiteral("printable")] = QJsonArray {p.x(), p.y(), p.width(), p.height()};
    QJsonArray items;
    // The items go into an array in the order the canvas lists them, so a save that reorders items
    // also makes two snapshots differ.
    for (const Item *item : label.canvas.canvasItems()) {
        // The cast gives null for an item class without the interface, and its link is then an
        // empty text. An item that has the interface but is unlinked gives its id and field
        // instead, for example "-1/" after an id of -1 and an empty field were set.
        const auto *link = dynamic_cast<const IDatasourceItem *>(item);
        items.append(QJsonObject {
            {"kind", item->kind()},
            {"id", item->itemId()},
            {"geometry",
             QJsonArray {item->x(), item->y(), item->size().width(), item->size().height()}},
            {"rotation", item->rotation()},
            {"z", item->zValue()},
            {"flags", int(item->flags())},
            {"printOnly", item->isPrintOnly()},
            {"excluded", item->isConnectorExcluded()},
            {"link",
             link ? QStringLiteral("%1/%2").arg(link->datasourceId()).arg(link->datasourceField())
                  : QString()},
            {"content", item->content()}});
    }
    s[QStringLiteral("items")] = items;
    QJsonArray sources;
    // The hash is used for lookup only. Its iteration order is unspecified, so the loop below
    // follows ids() to keep the snapshot repeatable.
    const QHash<int, HxDatasource *> all = label.manager.getDatasources();
    for (const int id : label.manager.ids()) {
        const HxDatasource *ds = all.value(id);
        sources.append(QJsonObject {{"id", id},
                                    {"type", ds->datasourceType()},
                                    {"name", ds->name()},
                                    {"fields", QJsonArray::fromStringList(ds->fields())},
                                    {"selected", QJsonArray::fromStringList(ds->selectedFields())},
                                    {"properties", QJsonObject::fromVariantMap(ds->properties())}});
    }
    s[QStringLiteral("sources")] = sources;
    s[QStringLiteral("index")] = label.manager.getDatasourceIndex();
    // As text, so that a failed comparison shows where the models differ.
    return QJsonDocument(s).toJson();
}

// Builds an item entry with a fixed place and size; callers add or replace further keys on the
// result. The id is a QJsonValue so that rows can pass ids that no item can hold, such as 2.5 or
// 40000.
QJsonObject item(const QString &kind, const QJsonValue &id, const QJsonObject &content = {})
{
    return {{"kind", kind}, {"id", id},     {"x", 10},           {"y", 20},
            {"width", 60},  {"height", 30}, {"content", content}};
}

// The smallest label the tests use as valid input. Rows with bad input replace one key of it, so
// the reported problem can come from that key alone.
QJsonObject minimalLabel(const QJsonArray &items = {}, const QJsonArray &sources = {})
{
    return {{"format", "hx-label"},
            {"version", 1},
            {"canvas", QJsonObject {{"width", 288}, {"height", 144}}},
            {"items", items},
            {"datasources", sources}};
}

} // namespace

// QtTest runs initTestCase() first and then the other slots in the order declared here; a slot
// with a matching _data function runs once per row of it. The tests share the fixture files in
// m_dir but build their own Label objects, so models don't leak from one test to the next. Because
// the class uses Q_OBJECT inside a .cpp file, the .moc file has to be included at the end.
class TestLabelFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void goodLabelRoundTrips();
    void badInputIsReported_data();
    void badInputIsReported();
    void relativePathsAreResolvedAndKept();
    void savingChangesOnlyWhatChanged_data();
    void savingChangesOnlyWhatChanged();
    void failedSaveIsReported();
    void mergingKeepsWhatWasThere();
    void exampleLabelLoads();
    void sourcesAreReadOncePerLoad_data();
    void sourcesAreReadOncePerLoad();
    void largeLabelLoads();

private:
    // Removed with its content when the test object is destroyed. Files written by one data row
    // are still there for the next one.
    QTemporaryDir m_dir;
};

void TestLabelFile::initTestCase()
{
    // Points the standard locations at test folders, so that nothing run here reads or writes the
    // user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    // Checked first because the fixture paths below are built from this folder.
    QVERIFY(m_dir.isValid());
    // One header line and two records of three fields. Read with headers it gives Name, Price and
    // Barcode; read without, Column 1 to Column 3.
    QVERIFY(
        writeFile(m_dir.filePath(QStringLiteral("stock.csv")),
                  "Name,Price,Barcode\nRye bread,2.10,5099999000011\nButter,1.85,5099999000028\n"));
    // The byte DF is the sharp s in Windows-1252 and is not valid UTF-8 at this place. The literal
    // is split because the following "e" is a hexadecimal digit and would be taken into the
    // escape. The semicolon separates the fields, since the prices use a decimal comma.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("export.csv")),
                      "Stra\xDF"
                      "e;Preis\nHauptstr.;2,10\n"));
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("badge.png"))));
    // Opening a pipe for reading blocks while nobody writes to it. A loader that opened this file
    // as a picture would hang the test rather than fail it.
    QVERIFY(hostile::makeFifo(m_dir.filePath(QStringLiteral("pipe.png"))));
    // 30000 times 30000 is 900,000,000 pixels, nine times the limit of 100,000,000 that the
    // expected message names.
    QVERIFY(hostile::writeBytes(m_dir.filePath(QStringLiteral("huge.png")),
                                hostile::pngClaiming(30000, 30000)));
}

// Loads a label that uses many of the optional keys, saves it, loads the result and compares the
// two models. Comparing models rather than files leaves the writer free to format the file
// differently from the hand-made input.
void TestLabelFile::goodLabelRoundTrips()
{
    QJsonObject text = item("text", 1,
                            {{"text", "Rye bread"},
                             {"fontSize", 12.5},
                             {"bold", true},
                             {"alignment", "right"},
                             {"color", "#204080"}});
    // Source id 0 is a real link. The value for no link is -1, so code that tests the id for zero
    // would lose this one.
    text["datasourceId"] = 0;
    text["datasourceField"] = "Name";
    text["rotation"] = 90;
    text["z"] = 3;
    // The ids -7 here and 31000 below show that ids may be negative and need not be consecutive.
    QJsonObject barcode = item("barcode", -7, {{"value", "5099999000011"}, {"showText", false}});
    barcode["printOnly"] = true;
    QJsonObject stamp = item("stamp", 31000, {{"text", "FRESH"}});
    // Read back below as a missing ItemIsMovable flag, and compared once more through the flags in
    // the snapshot.
    stamp["movable"] = false;
    QJsonObject rfid = item("rfid", 4, {{"data", "E2801160"}});
    rfid["connectorExcluded"] = true;
    rfid["datasourceId"] = 3;
    rfid["datasourceField"] = "Sequence";
    // The source ids 0, 2, 3, 5 and 6 have gaps, so a loader that took positions for ids would mix
    // up the sources.
    QJsonObject label = minimalLabel(
        {text, barcode, stamp, rfid, item("image", 5, {{"file", "badge.png"}}),
         item("rectangle", 6, {{"fillColor", "#80ffcc00"}, {"cornerRadius", 4}}),
         item("line", 7, {{"lineWidth", 0.5}})},
        {QJsonObject {{"id", 0},
                      {"type", "CsvDatasource"},
                      {"name", "Stock"},
                      {"properties", QJsonObject {{"Path", "stock.csv"}, {"WithHeaders", true}}},
                      {"selectedFields", QJsonArray {"Name"}}},
         QJsonObject {{"id", 2},
                      {"type", "TextListDatasource"},
                      {"name", "Sizes"},
                      {"properties", QJsonObject {{"TextList", QJsonArray {"S", "M", "L"}}}}},
         QJsonObject {{"id", 3},
                      {"type", "SequenceDatasource"},
                      {"name", "Sequence"},
                      {"properties",
                       QJsonObject {{"Start", 1},
                                    {"End", "500"},
                                    {"Step", 1},
                                    {"ZeroPad", 4},
                                    {"Prefix", "SN-"},
                                    {"Suffix", ""}}}},
         QJsonObject {{"id", 5},
                      {"type", "FunctionDatasource"},
                      {"name", "Caption"},
                      {"properties", QJsonObject {{"Function", QJsonArray {"[Stock.Name] only"}}}}},
         QJsonObject {
             {"id", 6},
             {"type", "SystemDatasource"},
             {"name", "Now"},
             {"properties", QJsonObject {{"DateFormat", "yyyy-MM-dd"}, {"TimeFormat", "HH:mm"}}}}});
    label["canvas"] = QJsonObject {
        {"width", 216.5},
        {"height", 108},
        {"background", "#fff8e1"},
        {"labelsPerPage", 2},
        {"printableRect", QJsonObject {{"x", 4}, {"y", 4}, {"width", 208}, {"height", 100}}}};
    // No source here has the id 1, and the load must still report nothing: the number is not taken
    // for a source id.
    label["currentDatasource"] = 1;
    const QString first = m_dir.filePath(QStringLiteral("roundtrip.json"));
    QVERIFY(writeFile(first, json(label)));

    Label loaded;
    QVERIFY(loaded.files.loadLabel(first, true, true));
    // Checked apart from the return value, because loadLabel() also returns true for a usable
    // label with reported problems in some of its parts.
    QVERIFY2(loaded.files.lastErrors().isEmpty(), qPrintable(loaded.files.lastErrors().join('\n')));
    QCOMPARE(loaded.canvas.canvasItems().size(), 7);
    QCOMPARE(loaded.manager.ids(), (QList<int> {0, 2, 3, 5, 6}));
    // The fields come from the header line of stock.csv. They are all three listed although only
    // "Name" is selected.
    QCOMPARE(loaded.manager.getDatasources().value(0)->fields(),
             (QStringList {"Name", "Price", "Barcode"}));
    QCOMPARE(loaded.canvas.itemById(1)->rotation(), 90.0);
    QVERIFY(!(loaded.canvas.itemById(31000)->flags() & QGraphicsItem::ItemIsMovable));

    // Saved into the same folder as the first file, so the relative names badge.png and stock.csv
    // still lead to the fixtures when it is loaded again.
    const QString second = m_dir.filePath(QStringLiteral("roundtrip-saved.json"));
    QVERIFY(loaded.files.saveLabel(second));
    Label reloaded;
    QVERIFY(reloaded.files.loadLabel(second, true, true));
    QVERIFY(reloaded.files.lastErrors().isEmpty());
    QCOMPARE(snapshot(reloaded), snapshot(loaded));

    // Saving what was loaded from a saved file gives the same file.
    const QString third = m_dir.filePath(QStringLiteral("roundtrip-again.json"));
    QVERIFY(reloaded.files.saveLabel(third));
    // Both files were written by saveLabel(), so here the bytes have to match, not just the parsed
    // content.
    QFile a(second), b(third);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

void TestLabelFile::badInputIsReported_data()
{
    // "<missing>", "<folder>", "<unreadable>", "<pipe>", "<large>" are special
    QTest::addColumn<QByteArray>("bytes");
    // The value loadLabel() has to return. It is false when the file as a whole is rejected and
    // true when the label loads with some part reported.
    QTest::addColumn<bool>("used");
    // A piece of text that must occur somewhere in the joined error messages.
    QTest::addColumn<QString>("problem");
    // The counts of items and sources after the load. With "used" false they are 1 and 1, for the
    // item and the source the test puts in beforehand. With "used" true they count what came from
    // the file.
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("sources");

    // Placed before the faulty entry in rows that test a second item, so the fault is reported as
    // "entry 2" and the count of 1 shows that the good item survived.
    const QJsonObject good = item("text", 1, {{"text", "ok"}});
    const QJsonObject csv {{"id", 0},
                           {"type", "CsvDatasource"},
                           {"name", "Stock"},
                           {"properties", QJsonObject {{"Path", "stock.csv"}}}};
    // Takes the object by value and returns the changed copy. The shared "good" and "csv" stay as
    // they are, and calls can be nested to change two keys.
    auto with = [](QJsonObject o, const char *key, const QJsonValue &v) {
        o[QLatin1String(key)] = v;
        return o;
    };

    QTest::newRow("missing file") << QByteArray("<missing>") << false << "does not exist" << 1 << 1;
    QTest::newRow("named pipe") << QByteArray("<pipe>") << false << "not a regular file" << 1 << 1;
    // The file is a single byte over the limit, so in whole MiB its size and the limit both read
    // as 64.
    QTest::newRow("larger than a label may be")
        << QByteArray("<large>") << false
        << "it is 64 MiB, more than the 64 MiB a label file may have" << 1 << 1;
    QTest::newRow("folder") << QByteArray("<folder>") << false << "folder" << 1 << 1;
    QTest::newRow("unreadable") << QByteArray("<unreadable>") << false << "cannot be read" << 1
                                << 1;
    QTest::newRow("empty file") << QByteArray() << false << "not valid JSON" << 1 << 1;
    QTest::newRow("not JSON") << QByteArray("format: hx-label\n") << false << "not valid JSON" << 1
                              << 1;
    // The first 40 bytes end inside the object, so its closing brace is missing.
    QTest::newRow("truncated") << json(minimalLabel({good})).left(40) << false << "not valid JSON"
                               << 1 << 1;
    QTest::newRow("array") << QByteArray("[1, 2]") << false << "top level" << 1 << 1;
    QTest::newRow("other format") << json(with(minimalLabel(), "format", "svg")) << false
                                  << "\"format\"" << 1 << 1;
    QTest::newRow("newer version")
        << json(with(minimalLabel(), "version", 9)) << false << "version 9" << 1 << 1;
    // A default QJsonValue is null, not undefined, so the key stays in the object with the value
    // null. Assigning an undefined value would remove the key.
    QTest::newRow("canvas missing")
        << json(with(minimalLabel(), "canvas", QJsonValue())) << false << "\"canvas\"" << 1 << 1;
    QTest::newRow("width as text")
        << json(with(minimalLabel(), "canvas", QJsonObject {{"width", "4in"}, {"height", 144}}))
        << false << "\"width\"" << 1 << 1;
    QTest::newRow("items not a list")
        << json(with(minimalLabel(), "items", QJsonObject {})) << false << "\"items\"" << 1 << 1;

    // From this row on the label is usable. A faulty item is left off the canvas but kept for
    // saving, and the source count of 0 shows that the source held before the load is gone.
    QTest::newRow("x as text") << json(minimalLabel({good, with(item("text", 2), "x", "12")}))
                               << true
                               << "item 2 (entry 2): \"x\" must be a number; the item is kept but "
                                  "cannot be shown"
                               << 1 << 0;
    // The first entry keeps the id, even though the second is of another kind. Entries are counted
    // from 1 in messages, unlike positions in the JSON array.
    QTest::newRow("duplicate id") << json(minimalLabel({good, item("barcode", 1)})) << true
                                  << "item 1 (entry 2): the id is already used" << 1 << 0;
    // The range is that of a signed 16-bit number, and 40000 lies above its top. Cut to 16 bits it
    // would turn into -25536, a valid but wrong id.
    QTest::newRow("id out of range")
        << json(minimalLabel({good, item("text", 40000)})) << true << "-32768 to 32767" << 1 << 0;
    // With no usable id to name, the message identifies the item by its entry number alone.
    QTest::newRow("fractional id") << json(minimalLabel({good, item("text", 2.5)})) << true
                                   << "item entry 2: \"id\"" << 1 << 0;
    QTest::newRow("unknown kind") << json(minimalLabel({good, item("circle", 2)})) << true
                                  << "unknown kind \"circle\"" << 1 << 0;
    QTest::newRow("bad content") << json(
        minimalLabel({good, item("text", 2, {{"fontSize", "big"}})}))
                                 << true << "item 2 (entry 2): content: \"fontSize\"" << 1 << 0;
    QTest::newRow("item not an object")
        << json(minimalLabel({good, 12})) << true << "item entry 2: must be an object" << 1 << 0;
    // The inner call sets the id to 1 so that the type is the only thing wrong; with id 0 the
    // entry would also be a duplicate.
    QTest::newRow("unknown source type")
        << json(minimalLabel({good}, {csv, with(with(csv, "id", 1), "type", "XmlDatasource")}))
        << true << "unknown type \"XmlDatasource\"" << 1 << 1;
    QTest::newRow("duplicate source id")
        << json(minimalLabel({good}, {csv, with(csv, "name", "Again")})) << true
        << "data source 0 (entry 2): the id is already used" << 1 << 1;
    QTest::newRow("text list not a list")
        << json(minimalLabel({good},
                             {csv,
                              QJsonObject {{"id", 1},
                                           {"type", "TextListDatasource"},
                                           {"name", "T"},
                                           {"properties", QJsonObject {{"TextList", "a,b"}}}}}))
        << true << "\"TextList\" must be a list of texts" << 1 << 1;
    // A Path of the wrong JSON type makes the entry unusable, so no source is created.
    QTest::newRow("path as number")
        << json(minimalLabel({good}, {with(csv, "properties", QJsonObject {{"Path", 3}})})) << true
        << "\"Path\" must be a text" << 1 << 0;
    // Here the entry itself is well formed and only the file it names is absent. The source is
    // kept, hence a count of 1 where the row above expects 0.
    QTest::newRow("missing data file")
        << json(minimalLabel({good}, {with(csv, "properties", QJsonObject {{"Path", "gone.csv"}})}))
        << true << "data source 0 \"Stock\"" << 1 << 1;
    // The item stays on the canvas despite its dangling link, and the link must also survive the
    // save that follows.
    QTest::newRow("link to missing source")
        << json(minimalLabel({with(with(good, "datasourceId", 4), "datasourceField", "Name")}))
        << true << "item 1: its data source 4 is not in the label" << 1 << 0;
    // One character more than the limit of 1024. The source is dropped, while the item in the next
    // row, whose field name is too long, is kept.
    QTest::newRow("source name too long")
        << json(minimalLabel({good}, {with(csv, "name", QString(1025, QLatin1Char('n')))})) << true
        << "data source 0 (entry 1): \"name\" has 1025 characters, more than the 1024" << 1 << 0;
    QTest::newRow("linked field name too long") << json(minimalLabel(
        {with(with(good, "datasourceId", 0), "datasourceField", QString(1025, QLatin1Char('f')))},
        {csv})) << true << "item 1 (entry 1): \"datasourceField\" has 1025 characters"
                                                << 1 << 1;
    // An image item whose picture cannot be loaded still counts as an item. The same holds for the
    // two rows below, where the file exists but is refused.
    QTest::newRow("missing picture")
        << json(minimalLabel({item("image", 3, {{"file", "nowhere.png"}})})) << true
        << "the picture" << 1 << 0;
    QTest::newRow("picture is a named pipe")
        << json(minimalLabel({item("image", 3, {{"file", "pipe.png"}})})) << true
        << "pipe.png\" cannot be read (not a regular file)" << 1 << 0;
    QTest::newRow("picture of too many pixels")
        << json(minimalLabel({item("image", 3, {{"file", "huge.png"}})})) << true
        << "(30000 x 30000 pixels, more than the 100,000,000 pixels" << 1 << 0;
}

// Prepares the file for the row, loads it into models that already hold something, then checks the
// return value, the messages, the log and the content of the models. For a usable label it also
// saves and compares the JSON.
void TestLabelFile::badInputIsReported()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, used);
    QFETCH(QString, problem);
    QFETCH(int, items);
    QFETCH(int, sources);

    // The row's tag gives the file its own name, for example "bad-missing-data-file.json", so a
    // failed run shows which input belongs to which row.
    QString path = m_dir.filePath(
        QStringLiteral("bad-%1.json").arg(QTest::currentDataTag()).replace(' ', '-'));
    if (bytes == "<missing>") {
        path = m_dir.filePath(QStringLiteral("no-such-label.json"));
    } else if (bytes == "<folder>") {
        // Makes a directory whose name looks like a label file.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("a-folder.json")));
        path = m_dir.filePath(QStringLiteral("a-folder.json"));
    } else if (bytes == "<large>") {
        // One byte past the bound, made sparse: nothing is written but its last byte.
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(FileController::maxLabelBytes + 1));
    } else if (bytes == "<pipe>") {
        // Without a check of the file type, opening this path would wait for a writer and the test
        // would not return.
        path = m_dir.filePath(QStringLiteral("a-pipe.json"));
        QVERIFY(hostile::makeFifo(path));
    } else if (bytes == "<unreadable>") {
        // Permission bits don't stop root from reading, so the load would succeed and the row
        // could not be tested.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        // The content is a valid label, which leaves the missing read permission as the only
        // reason to fail. It has to be written before the permissions change.
        QVERIFY(writeFile(path, json(minimalLabel())));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else {
        QVERIFY(writeFile(path, bytes));
    }

    // What the models held before: a fatal problem must leave it, a usable file replaces it.
    Label label;
    // The ids 77 and 9 occur in none of the rows, so finding or missing them later shows whether
    // the old content was kept or replaced.
    auto *before = new RectangleItem(77);
    label.canvas.addCanvasItem(before);
    label.datasources.insertDatasource(
        9, createDatasourceOfType(QStringLiteral("TextListDatasource")));
    QStringList logged;
    // The messages are collected through the logger's signal, because each error must reach the
    // log as well as lastErrors().
    connect(loggerInstance(), &Logger::recordWritten, this,
            [&logged](Logger::LogLevel, const QString &, int, const QString &, const QString &m) {
                logged.append(m);
            });
    label.files.allowMessageBoxes(); // offscreen: must still not block on a box

    QCOMPARE(label.files.loadLabel(path, true, true), used);
    // Ends the collection here, so that "logged" holds the messages of the load alone and not
    // those of the save further down.
    disconnect(loggerInstance(), &Logger::recordWritten, this, nullptr);

    const QStringList errors = label.files.lastErrors();
    QVERIFY(!errors.isEmpty());
    // The path must appear in each message, written with the separators of the platform.
    for (const QString &error : errors)
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY2(errors.join('\n').contains(problem), qPrintable(errors.join('\n')));
    for (const QString &error : errors)
        QVERIFY2(logged.join('\n').contains(error), qPrintable(error));
    // For a rejected file these counts show that nothing was added to the old content; the lookups
    // at the end show that the content is still the same.
    QCOMPARE(label.canvas.canvasItems().size(), items);
    QCOMPARE(label.manager.ids().size(), sources);
    if (used) {
        // Nothing was changed, so saving writes back what was read, the unusable parts too.
        const QString copy = m_dir.filePath(QStringLiteral("copy-of-bad.json"));
        QVERIFY(label.files.saveLabel(copy));
        QFile written(copy);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Parsing both sides makes the comparison independent of spacing and key order. The order
        // of entries in a list still counts.
        const QJsonDocument back = QJsonDocument::fromJson(written.readAll());
        const QJsonDocument original = QJsonDocument::fromJson(bytes);
        QVERIFY2(back == original,
                 (back.toJson(QJsonDocument::Compact) + "\nis not\n"
                  + original.toJson(QJsonDocument::Compact))
                     .constData());
    }
    if (!used) {
        // Compares the pointer and not just the id, so an item that was destroyed and rebuilt with
        // the same id would not pass.
        QCOMPARE(label.canvas.itemById(77), before);
        QVERIFY(label.manager.getDatasources().contains(9));
    } else {
        // Looks the item up by id and doesn't touch "before", which may no longer point to a live
        // object once the load has replaced the content.
        QVERIFY(!label.canvas.itemById(77));
        QVERIFY(!label.manager.getDatasources().contains(9));
    }
}

// Follows file names through loading and saving: relative in the file, absolute in the models, and
// relative or absolute again in the saved file depending on where it lies and whether the path was
// changed.
void TestLabelFile::relativePathsAreResolvedAndKept()
{
    // The label goes into shop/labels. Its picture lies below that folder and its data beside it
    // in shop/data, which gives one path without ".." and two with it.
    const QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("shop/labels/art")));
    QVERIFY(root.mkpath(QStringLiteral("shop/data/photos")));
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("stock.csv")),
                        root.filePath(QStringLiteral("shop/data/stock.csv"))));
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("badge.png")),
                        root.filePath(QStringLiteral("shop/labels/art/badge.png"))));
    // Seen from shop/labels, "../data/stock.csv" is shop/data/stock.csv. WithHeaders is given as
    // the text "true" here, a form the loader has to accept besides the JSON boolean.
    const QJsonObject label = minimalLabel(
        {item("image", 1, {{"file", "art/badge.png"}})},
        {QJsonObject {
             {"id", 0},
             {"type", "CsvDatasource"},
             {"name", "Stock"},
             {"properties", QJsonObject {{"Path", "../data/stock.csv"}, {"WithHeaders", "true"}}}},
         QJsonObject {{"id", 1},
                      {"type", "ImageFolderDatasource"},
                      {"name", "Photos"},
                      {"properties", QJsonObject {{"Folder", "../data/photos"}}}}});
    const QString path = root.filePath(QStringLiteral("shop/labels/shelf.json"));
    QVERIFY(writeFile(path, json(label)));

    Label loaded;
    QVERIFY(loaded.files.loadLabel(path, true, true));
    QVERIFY2(loaded.files.lastErrors().isEmpty(), qPrintable(loaded.files.lastErrors().join('\n')));
    const auto *image = dynamic_cast<ImageItem *>(loaded.canvas.itemById(1));
    QVERIFY(image);
    // The name is resolved against the folder of the label file, not the working directory of the
    // process.
    QCOMPARE(image->file(), root.filePath(QStringLiteral("shop/labels/art/badge.png")));
    QVERIFY(image->hasPicture());
    HxDatasource *csv = loaded.manager.getDatasources().value(0);
    QCOMPARE(csv->datasourceProperty(QStringLiteral("Path")).toString(),
             root.filePath(QStringLiteral("shop/data/stock.csv")));
    // Three fields can only come from reading the file, so this shows that the resolved path works
    // and not merely that its text is right.
    QCOMPARE(csv->fields().size(), 3);
    QCOMPARE(loaded.manager.getDatasources()
                 .value(1)
                 ->datasourceProperty(QStringLiteral("Folder"))
                 .toString(),
             root.filePath(QStringLiteral("shop/data/photos")));

    // Saved one folder up: everything lies below, so all stays relative (to the new place).
    auto savedObject = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object()
                                           : QJsonObject();
    };
    // The object is const, so a missing key gives an undefined value and in the end an empty text.
    // A wrong layout then fails the comparison instead of crashing.
    auto fileOf = [](const QJsonObject &o) {
        return o["items"].toArray().at(0).toObject()["content"].toObject()["file"].toString();
    };
    auto pathOf = [](const QJsonObject &o, int i, const char *key) {
        return o["datasources"]
            .toArray()
            .at(i)
            .toObject()["properties"]
            .toObject()[QLatin1String(key)]
            .toString();
    };
    // From shop, the picture at shop/labels/art/badge.png is "labels/art/badge.png", and the data
    // no longer needs a leading "..".
    QVERIFY(loaded.files.saveLabel(root.filePath(QStringLiteral("shop/shelf.json"))));
    QJsonObject saved = savedObject(root.filePath(QStringLiteral("shop/shelf.json")));
    QCOMPARE(fileOf(saved), QStringLiteral("labels/art/badge.png"));
    QCOMPARE(pathOf(saved, 0, "Path"), QStringLiteral("data/stock.csv"));
    QCOMPARE(pathOf(saved, 1, "Folder"), QStringLiteral("data/photos"));

    // Saved beside the original: the paths are written as the file had them, also the one
    // outside its folder; a path set anew outside the folder is written absolute.
    QVERIFY(loaded.files.saveLabel(root.filePath(QStringLiteral("shop/labels/copy.json"))));
    saved = savedObject(root.filePath(QStringLiteral("shop/labels/copy.json")));
    QCOMPARE(fileOf(saved), QStringLiteral("art/badge.png"));
    QCOMPARE(pathOf(saved, 0, "Path"), QStringLiteral("../data/stock.csv"));
    QCOMPARE(pathOf(saved, 1, "Folder"), QStringLiteral("../data/photos"));
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("stock.csv")),
                        root.filePath(QStringLiteral("shop/data/other.csv"))));
    // The new path lies outside the label's folder and was not in the file, so there is no
    // relative spelling to keep.
    csv->setDatasourceProperty(QStringLiteral("Path"),
                               root.filePath(QStringLiteral("shop/data/other.csv")));
    QVERIFY(loaded.files.saveLabel(root.filePath(QStringLiteral("shop/labels/copy.json"))));
    saved = savedObject(root.filePath(QStringLiteral("shop/labels/copy.json")));
    QCOMPARE(pathOf(saved, 0, "Path"), root.filePath(QStringLiteral("shop/data/other.csv")));
    // The choice is made per path: Folder was not touched and keeps its relative spelling although
    // Path beside it turned absolute.
    QCOMPARE(pathOf(saved, 1, "Folder"), QStringLiteral("../data/photos"));
    // Restores the path that shop/shelf.json was saved with, since the comparison below would
    // otherwise differ in this property.
    csv->setDatasourceProperty(QStringLiteral("Path"),
                               root.filePath(QStringLiteral("shop/data/stock.csv")));

    // The file in shop spells its paths differently from the original, yet they resolve to the
    // same absolute names, so the models must be equal.
    Label again;
    QVERIFY(again.files.loadLabel(root.filePath(QStringLiteral("shop/shelf.json")), true, true));
    QCOMPARE(snapshot(again), snapshot(loaded));
}

void TestLabelFile::savingChangesOnlyWhatChanged_data()
{
    // change: what is done to the models after loading; differences: "path=JSON" that the
    // saved file differs in from the one read (null: gone).
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("differences");
    QTest::newRow("nothing") << "" << QStringList();
    // The number in brackets is an id, not a position: items[1] is the text item, first in the
    // list, and datasources[2] is the second source, whose id is 2.
    QTest::newRow("an item moved") << "move" << QStringList {"items[1]/x=15"};
    QTest::newRow("a text changed") << "text" << QStringList {"items[1]/content/text=\"Oats\""};
    // The two link keys stay in the file with the values for no link; they are not removed.
    QTest::newRow("a link removed")
        << "unlink" << QStringList {"items[1]/datasourceId=-1", "items[1]/datasourceField=\"\""};
    QTest::newRow("a picture chosen")
        << "picture" << QStringList {"items[2]/content/file=\"art/badge.png\""};
    QTest::newRow("a source renamed") << "rename" << QStringList {"datasources[0]/name=\"Goods\""};
    QTest::newRow("fields told again")
        << "fields" << QStringList {"datasources[0]/selectedFields=[\"Price\"]"};
    // Clearing the selection removes the key. The other source is loaded with an empty list and
    // not changed, and there the empty list has to stay as written.
    QTest::newRow("no fields any more")
        << "no fields" << QStringList {"datasources[0]/selectedFields=null"};
    // Two sources remain one after the deletion, so the current index of 1 has to fall to 0.
    QTest::newRow("a source deleted")
        << "delete" << QStringList {"datasources[2]=null", "currentDatasource=0"};
    // The new source gets id 3 while 0 and 2 are in use, so the gap at 1 is not filled. Its
    // properties are written out in full, with empty texts.
    QTest::newRow("a source added")
        << "add"
        << QStringList {"datasources[+]={\"id\":3,\"type\":\"SequenceDatasource\","
                        "\"name\":\"Sequence 1\",\"properties\":{\"Start\":\"\",\"End\":\"\","
                        "\"Step\":\"\",\"ZeroPad\":\"\",\"Prefix\":\"\",\"Suffix\":\"\"}}"};
}

// A label written by hand (defaults left out, colours in capitals, WithHeaders as true/false,
// keys of its own): saving after a change writes the file as it was but for that change.
void TestLabelFile::savingChangesOnlyWhatChanged()
{
    QFETCH(QString, change);
    QFETCH(QStringList, differences);
    const QDir root(m_dir.path());
    QVERIFY(root.mkpath(QStringLiteral("changes/art")));
    // QFile::copy() refuses to overwrite, and the copy made for the previous row is still in the
    // shared folder.
    QFile::remove(root.filePath(QStringLiteral("changes/art/badge.png")));
    QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("badge.png")),
                        root.filePath(QStringLiteral("changes/art/badge.png"))));
    QJsonObject text = item("text", 1, {{"text", "Rye"}, {"color", "#20A0FF"}, {"serif", true}});
    text["datasourceId"] = 0;
    text["datasourceField"] = "Name";
    text["note"] = "from the shop";
    // The selected fields name "Name" twice on purpose. A row that doesn't change the selection
    // must get the duplicate back as it was.
    QJsonObject label = minimalLabel(
        {text, item("image", 2, {{"file", "../badge.png"}}),
         item("rectangle", 3, {{"lineColor", "#FF0000"}})},
        {QJsonObject {{"id", 0},
                      {"type", "CsvDatasource"},
                      {"name", "Stock"},
                      {"properties", QJsonObject {{"Path", "../stock.csv"}, {"WithHeaders", true}}},
                      {"selectedFields", QJsonArray {"Name", "Name"}}},
         QJsonObject {{"id", 2},
                      {"type", "TextListDatasource"},
                      {"name", "Sizes"},
                      {"properties", QJsonObject {{"TextList", QJsonArray {"S", "M"}}}},
                      {"selectedFields", QJsonArray {}}}});
    label["currentDatasource"] = 1;
    label["designer"] = QJsonObject {{"grid", 5}};
    const QString path = root.filePath(QStringLiteral("changes/label.json"));
    // Written anew for each row, because the save below overwrites this same file.
    QVERIFY(writeFile(path, json(label)));

    Label loaded;
    QVERIFY(loaded.files.loadLabel(path, true, true));
    QVERIFY2(loaded.files.lastErrors().isEmpty(), qPrintable(loaded.files.lastErrors().join('\n')));
    // The casts and the lookup give null if something failed to load; the check below comes before
    // the pointers are used.
    auto *textItem = dynamic_cast<TextItem *>(loaded.canvas.itemById(1));
    auto *image = dynamic_cast<ImageItem *>(loaded.canvas.itemById(2));
    HxDatasource *stock = loaded.manager.getDatasources().value(0);
    QVERIFY(textItem && image && stock);
    // The row "nothing" has an empty change, matches no branch and saves the models just as they
    // were loaded.
    if (change == "move") {
        // The item was loaded at 10, 20. Keeping y at 20 leaves x as the only expected difference.
        textItem->setPos(15, 20);
    } else if (change == "text") {
        textItem->setText(QStringLiteral("Oats"));
    } else if (change == "unlink") {
        textItem->setDatasourceId(-1);
        textItem->setDatasourceField(QString());
    } else if (change == "picture") {
        QVERIFY(image->setFile(root.filePath(QStringLiteral("changes/art/badge.png"))));
    } else if (change == "rename") {
        stock->setName(QStringLiteral("Goods"));
    } else if (change == "fields") {
        stock->setSelectedFields({QStringLiteral("Price")});
    } else if (change == "no fields") {
        stock->setSelectedFields({});
    } else if (change == "delete") {
        loaded.datasources.deleteDatasource(2);
    } else if (change == "add") {
        QCOMPARE(loaded.datasources.createDatasource(QStringLiteral("SequenceDatasource")), 3);
    }
    QVERIFY(loaded.files.saveLabel(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    // The expected file is the original object with the row's differences applied. A key that the
    // save dropped, added or respelled without being listed there makes the comparison fail.
    QJsonObject expected = label;
    QString bad;
    // Checks that the differences could be applied, so a mistake in a row shows up as such and not
    // as a wrong save.
    QVERIFY2(jsonedit::apply(expected, differences, &bad), qPrintable(bad));
    QVERIFY2(saved == expected, (json(saved) + "\nis not\n" + json(expected)).constData());
}

void TestLabelFile::failedSaveIsReported()
{
    Label label;
    label.canvas.addCanvasItem(new TextItem(1));
    // The parent folder does not exist, and saving must report that rather than succeed.
    const QString target = m_dir.filePath(QStringLiteral("no-such-folder/label.json"));
    QVERIFY(!label.files.saveLabel(target));
    QCOMPARE(label.files.lastErrors().size(), 1);
    QVERIFY(label.files.lastErrors().first().contains(QDir::toNativeSeparators(target)));

    // A folder in the way of the target: the save fails and the folder is untouched.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked.json"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("blocked.json")));
    QVERIFY(!label.files.saveLabel(blocked));
    QVERIFY(QFileInfo(blocked).isDir());
    // Looking at the first message shows that the list starts with the error of this save and not
    // with that of the failed save before it.
    QVERIFY(label.files.lastErrors().first().contains(QDir::toNativeSeparators(blocked)));
}

// With both flags false, loading adds to what the models hold. The canvas keeps its size, and
// where ids clash the item already there wins.
void TestLabelFile::mergingKeepsWhatWasThere()
{
    const QString path = m_dir.filePath(QStringLiteral("merge.json"));
    QVERIFY(writeFile(path, json(minimalLabel({item("text", 1), item("text", 2)}))));
    Label label;
    label.canvas.setCanvasSize(50, 40, false);
    // Shares its id with the second text item of the file but is of another type, so the type
    // tells which of the two was kept.
    label.canvas.addCanvasItem(new RectangleItem(2));
    QVERIFY(label.files.loadLabel(path, false, false));
    // The rectangle with id 2 and the text with id 1 from the file. The text with id 2 is refused,
    // yet the load still counts as successful.
    QCOMPARE(label.canvas.canvasItems().size(), 2);
    QCOMPARE(label.canvas.itemById(2)->type(), int(Item::RectangleType));
    // The file asks for 288 by 144, which would show here if the load had applied it.
    QCOMPARE(label.canvas.getCanvasSize(), QSizeF(50, 40));
    QVERIFY(
        label.files.lastErrors().join('\n').contains("item 2 (entry 2): the id is already used"));
}

// Loads the example label from the source tree and checks that its sources, links and picture
// work, then draws it. A change to the example file can therefore require a change to the numbers
// here.
void TestLabelFile::exampleLabelLoads()
{
    // The macro has to be a string literal, since it is joined to the rest of the path when the
    // file is compiled.
    const QString path = QStringLiteral(FIELDMATE_SOURCE_DIR "/examples/product-label.json");
    Label label;
    QVERIFY(label.files.loadLabel(path, true, true));
    QVERIFY2(label.files.lastErrors().isEmpty(), qPrintable(label.files.lastErrors().join('\n')));
    QCOMPARE(label.canvas.getCanvasSize(), QSizeF(288, 144));
    const QHash<int, HxDatasource *> sources = label.manager.getDatasources();
    QCOMPARE(sources.size(), 3);
    for (const HxDatasource *source : sources) // each location read once; the clock has none
        QCOMPARE(source->fieldReadCount(), source->datasourceType() == "SystemDatasource" ? 0 : 1);
    QStringList types;
    for (const int id : label.manager.ids())
        types.append(sources.value(id)->datasourceType());
    QCOMPARE(types, (QStringList {"CsvDatasource", "SqliteDatasource", "SystemDatasource"}));

    // Every link names a field its source really has.
    int links = 0;
    for (const Item *item : label.canvas.canvasItems()) {
        const auto *link = dynamic_cast<const IDatasourceItem *>(item);
        // Skips items that can't be linked and those whose id is negative, which means no link.
        if (!link || link->datasourceId() < 0)
            continue;
        ++links;
        QVERIFY(sources.contains(link->datasourceId()));
        QVERIFY2(sources.value(link->datasourceId())->fields().contains(link->datasourceField()),
                 qPrintable(link->datasourceField()));
    }
    // The checks in the loop prove nothing if no item is linked, so a minimum number of links is
    // required.
    QVERIFY(links >= 5);
    // Stays false when the canvas holds no image item, so the example has to contain one.
    bool logoDrawn = false;
    for (const Item *item : label.canvas.canvasItems()) {
        if (const auto *image = dynamic_cast<const ImageItem *>(item))
            logoDrawn = image->hasPicture();
    }
    QVERIFY(logoDrawn);

    // Four pixels per canvas unit, 1152 by 576 in all. The proportions match the canvas, so
    // keeping the aspect ratio leaves no margin and canvas positions can be multiplied by 4.
    QImage picture(288 * 4, 144 * 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(label.canvas.canvasBackgroundColor().rgb());
    QPainter painter(&picture);
    label.canvas.render(&painter, QRectF(picture.rect()), QRectF(0, 0, 288, 144),
                        Qt::KeepAspectRatio);
    // Finishes the drawing before pixels are read from the picture.
    painter.end();
    // Canvas point 30, 28 is pixel 120, 112, and 200, 60 is pixel 800, 240. Moving the logo in the
    // example may require other points.
    QVERIFY(picture.pixel(4 * 30, 4 * 28) != picture.pixel(4 * 200, 4 * 60)); // logo vs. blank
    // Setting this variable to a non-empty value keeps the drawn picture in the temporary folder
    // for a look by eye.
    if (!qEnvironmentVariableIsEmpty("FIELDMATE_SAVE_PICTURES"))
        picture.save(QDir::temp().filePath(QStringLiteral("product-label.png")));
}

// Expands to main(), which needs just the class declaration above. The slots defined after it are
// still found when the program is linked.
QTEST_MAIN(TestLabelFile)
// Each source reads its location once while the label loads, with every location key set,
// not once per key: a CSV file with headers is never scanned for its widest record, a
// workbook not three times.
void TestLabelFile::sourcesAreReadOncePerLoad_data()
{
    // The columns are the type of the source, its properties as written in the label, and the
    // field names expected after loading.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("properties");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("CSV with headers")
        << "CsvDatasource" << QJsonObject {{"Path", "stock.csv"}, {"WithHeaders", true}}
        << QStringList {"Name", "Price", "Barcode"};
    // The value is the text "false" here and a JSON boolean in other rows; both forms have to
    // work. Made-up column names count from 1.
    QTest::newRow("CSV without headers")
        << "CsvDatasource" << QJsonObject {{"Path", "stock.csv"}, {"WithHeaders", "false"}}
        << QStringList {"Column 1", "Column 2", "Column 3"};
    // The first field name comes out right only if the file is decoded as Windows-1252 and split
    // at the semicolon.
    QTest::newRow("CSV with a delimiter and an encoding")
        << "CsvDatasource"
        << QJsonObject {{"Path", "export.csv"},
                        {"WithHeaders", true},
                        {"Delimiter", "semicolon"},
                        {"Encoding", "Windows-1252"}}
        << QStringList {QString::fromUtf8("Straße"), "Preis"};
    // The first sheet has the headers Name and Price, so reading it in place of the named one
    // would be noticed.
    QTest::newRow("workbook, second sheet, headers")
        << "XlsxDatasource"
        << QJsonObject {{"Path", "stock.xlsx"}, {"WithHeaders", true}, {"Table", "Prices"}}
        << QStringList {"Code", "Euro"};
    QTest::newRow("workbook, no headers")
        << "XlsxDatasource"
        << QJsonObject {{"Path", "stock.xlsx"}, {"WithHeaders", false}, {"Table", "Prices"}}
        << QStringList {"Column 1", "Column 2"};
    QTest::newRow("SQLite table") << "SqliteDatasource"
                                  << QJsonObject {{"Path", "stock.sqlite"}, {"Table", "bins"}}
                                  << QStringList {"bin", "shelf"};
    // An empty list of fields also tells the test to expect one error message instead of none.
    QTest::newRow("missing file: one read, one message")
        << "CsvDatasource" << QJsonObject {{"Path", "gone.csv"}, {"WithHeaders", true}}
        << QStringList {};
}

void TestLabelFile::sourcesAreReadOncePerLoad()
{
    QFETCH(QString, type);
    QFETCH(QJsonObject, properties);
    QFETCH(QStringList, fields);

    // Made by the first row that runs and reused by the later ones, as is the database below.
    const QString workbook = m_dir.filePath(QStringLiteral("stock.xlsx"));
    if (!QFile::exists(workbook)) {
        QProcess writer;
        // The argument "Prices=Code,Euro;A1,3;A2,4" describes a sheet named Prices whose first row
        // is Code and Euro, which is what the workbook rows expect to read.
        writer.start(QStringLiteral(LABELFILE_XLSX_WRITER),
                     {workbook, "Names=Name,Price;Bread,2", "Prices=Code,Euro;A1,3;A2,4"});
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);
    }
    const QString database = m_dir.filePath(QStringLiteral("stock.sqlite"));
    if (!QFile::exists(database)) {
        {
            // The connection and the query live in a block of their own. Both must be gone before
            // removeDatabase(), because Qt warns about a connection that is still in use and its
            // queries stop working.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fixture");
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY2(query.exec("CREATE TABLE bins (bin TEXT, shelf INTEGER)"),
                     qPrintable(query.lastError().text()));
            QVERIFY(query.exec("INSERT INTO bins VALUES ('B1', 3)"));
        }
        QSqlDatabase::removeDatabase("fixture");
    }

    const QString path = m_dir.filePath(QStringLiteral("read-once.json"));
    QVERIFY(writeFile(
        path,
        json(minimalLabel(
            {},
            {QJsonObject {
                {"id", 0}, {"type", type}, {"name", "Source"}, {"properties", properties}}}))));
    Label label;
    QVERIFY(label.files.loadLabel(path, true, true));
    const HxDatasource *source = label.manager.getDatasources().value(0);
    QVERIFY(source);
    QCOMPARE(source->fields(), fields);
    // Holds for the missing file as well: a failed attempt counts as a read and must not be
    // repeated for the next key.
    QCOMPARE(source->fieldReadCount(), 1);
    // Loading still succeeds when the data file is missing, and the one failed read must give one
    // message, not one per key.
    QCOMPARE(label.files.lastErrors().size(), fields.isEmpty() ? 1 : 0);

    // Setting one key at a time still works, and reads after each location key.
    std::unique_ptr<HxDatasource> single(createDatasourceOfType(type));
    // QJsonObject lists its keys sorted, so Delimiter and Encoding are set before Path in the row
    // that has them.
    const QStringList keys = properties.keys();
    for (const QString &key : keys) {
        const QJsonValue v = properties.value(key);
        // Booleans are turned into the texts "true" and "false", since toString() on a JSON
        // boolean would give an empty text.
        const QString text = v.isBool() ? (v.toBool() ? "true" : "false") : v.toString();
        // There is no label file to resolve against here, so the path is made absolute by hand.
        single->setDatasourceProperty(key, key == "Path" ? m_dir.filePath(text) : text);
    }
    QCOMPARE(single->fields(), fields);
    // One read per key, for example four for the row with delimiter and encoding, where loading
    // the same properties from a label took one.
    QCOMPARE(single->fieldReadCount(), keys.size());
}

// Every id a label can hold, half the items linked: all load, each is found by its id, and
// the index of ids follows items that are deleted, re-numbered or cleared.
void TestLabelFile::largeLabelLoads()
{
    QJsonArray items;
    // The counter is an int so that it can pass 32767 and end the loop; a 16-bit counter could
    // not. The range gives 65536 items.
    for (int id = -32768; id <= 32767; ++id) {
        QJsonObject entry = item(id % 2 ? "text" : "rectangle", id);
        // For negative odd numbers the remainder is -1, which also counts as true, so odd ids are
        // linked texts on both sides of zero.
        if (id % 2) {
            entry["datasourceId"] = 0;
            entry["datasourceField"] = "Name";
        }
        items.append(entry);
    }
    const QJsonArray sources {
        QJsonObject {{"id", 0},
                     {"type", "CsvDatasource"},
                     {"name", "Stock"},
                     {"properties", QJsonObject {{"Path", "stock.csv"}, {"WithHeaders", true}}}}};
    const QString path = m_dir.filePath(QStringLiteral("large.json"));
    QVERIFY(writeFile(path, json(minimalLabel(items, sources))));

    Label label;
    QVERIFY(label.files.loadLabel(path, true, true));
    QVERIFY2(label.files.lastErrors().isEmpty(), qPrintable(label.files.lastErrors().join('\n')));
    const QList<Item *> loaded = label.canvas.canvasItems();
    QCOMPARE(loaded.size(), 65536);
    // The first and last items show that the canvas lists them in the order of the file.
    QCOMPARE(loaded.first()->itemId(), qint16(-32768));
    QCOMPARE(loaded.last()->itemId(), qint16(32767));
    int linked = 0;
    for (int id = -32768; id <= 32767; ++id) {
        Item *found = label.canvas.itemById(qint16(id));
        QVERIFY(found);
        QCOMPARE(int(found->itemId()), id);
        QCOMPARE(found->type(), int(id % 2 ? Item::TextType : Item::RectangleType));
        // The field name is checked as well as the cast, so that only items whose link was really
        // loaded are counted.
        if (const auto *link = dynamic_cast<const IDatasourceItem *>(found);
            link && link->datasourceField() == QLatin1String("Name"))
            ++linked;
    }
    QCOMPARE(linked, 32768);

    // Deletes the item directly, without telling the canvas. The lookup must then give null and
    // not a dangling pointer.
    delete label.canvas.itemById(5);
    QVERIFY(!label.canvas.itemById(5));
    Item *moved = label.canvas.itemById(7);
    // The id 5 has just become free, so the change causes no clash. The item must be found under
    // the new id and no longer under the old one.
    moved->setItemId(5);
    QCOMPARE(label.canvas.itemById(5), moved);
    QVERIFY(!label.canvas.itemById(7));
    // Takes the item off the canvas without destroying it, which is why the same pointer can be
    // added again below.
    label.canvas.removeItem(moved);
    QVERIFY(!label.canvas.itemById(5));
    label.canvas.addCanvasItem(moved);
    QCOMPARE(label.canvas.itemById(5), moved);
    // Items a print copy adds straight to its scene are found by id as well.
    HxCanvasModel copy({Qt::black, Qt::white}, 100.0, 100.0, 13824.0, 13824.0);
    copy.copyCanvasForPrint(label.canvas, true);
    // One item fewer than were loaded, because the text with id 5 was deleted. The one renumbered
    // from 7 is still there, under the id 5.
    QCOMPARE(copy.canvasItems().size(), 65535);
    QCOMPARE(copy.itemById(32767)->type(), int(Item::TextType));
    QVERIFY(!copy.itemById(7));
    // Don't use "moved" after this call: it was on the canvas again and is cleared with the other
    // items.
    label.canvas.clearScene();
    QVERIFY(!label.canvas.itemById(-32768));
    QVERIFY(label.canvas.canvasItems().isEmpty());
}

#include "tst_labelfile.moc"
