// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/fieldmate_controller.h"
#include "controller/fieldmate_records.h"
#include "controller/labelsave.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/idatasourceitem.h"
#include "suite/canvas/item.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/labelfile/filecontroller.h"
#include "tests/support/jsonedit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <unistd.h>

namespace {

// FIELDMATE_SOURCE_DIR and LABELSAVE_SESSION_PATH have to be string literals supplied by the
// build, since the first is joined to "/examples" by literal concatenation. The tests read from
// this folder and change copies.
const QString exampleFolder = QStringLiteral(FIELDMATE_SOURCE_DIR "/examples");
const QString sessionProgram = QStringLiteral(LABELSAVE_SESSION_PATH);
// The label and the files copied along with it, all placed flat in one folder. A file the example
// label comes to need must be listed here, or it will be absent from the temporary folders.
const QStringList exampleFiles = {QStringLiteral("product-label.json"),
                                  QStringLiteral("products.csv"), QStringLiteral("inventory.db"),
                                  QStringLiteral("logo.svg")};

// Expects a folder that holds none of these names yet: QFile::copy does not overwrite, so a second
// call on the same folder returns false at the first file.
bool copyExample(const QString &folder)
{
    for (const QString &name : exampleFiles) {
        const QString target = QDir(folder).filePath(name);
        if (!QFile::copy(QDir(exampleFolder).filePath(name), target))
            return false;
        // QFile::copy carries the source's permissions over, so copies from a read-only source
        // tree could not be rewritten. 0644 also lets another user id read them, which the session
        // run as nobody relies on.
        QFile::setPermissions(
            target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

// A file that cannot be opened and an empty file both give an empty array. Tests that expect the
// label to be gone therefore ask QFile::exists instead.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates and rewrites the file in place, so its permissions stay as they were. A short write
// counts as failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Takes the list by value, so the caller's list keeps its order. Sorting makes two lists of the
// same fields equal whatever order they were stored in.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// A label file as the suite's models hold it after loading: items by id, sources by id, each
// as an object of everything the models know about it.
struct LoadedLabel
{
    // Keyed by item id in a QMap, so keys() comes out in ascending order and the key lists of two
    // loads can be compared directly.
    QMap<int, QJsonObject> items;
    QMap<int, QJsonObject> sources;
    // Empty after a successful load. Otherwise both maps are empty, so callers check this before
    // comparing anything.
    QString error;
};

// Loads the file through the suite's own models, without a FieldmateController, and copies what
// they hold into plain JSON values. The models are locals and die on return, so nothing in the
// result may point into them. The canvas and the manager are declared before the controllers that
// are given their addresses, and so outlive them.
LoadedLabel load(const QString &path)
{
    LoadedLabel label;
    HxCanvasModel canvas({Qt::black, Qt::white}, 13824, 13824, 13824, 13824);
    HxDatasourceManager manager(nullptr);
    DatasourceController sources(&canvas, &manager);
    FileController loader(&canvas, &sources);
    if (!loader.loadLabel(path, true, true)) {
        label.error = loader.lastErrors().join('\n');
        return label;
    }
    for (const Item *item : canvas.canvasItems()) {
        QJsonObject entry {{"kind", item->kind()},
                           {"x", item->pos().x()},
                           {"y", item->pos().y()},
                           {"width", item->size().width()},
                           {"height", item->size().height()},
                           {"rotation", item->rotation()},
                           {"z", item->zValue()},
                           {"movable", bool(item->flags() & QGraphicsItem::ItemIsMovable)},
                           {"printOnly", item->isPrintOnly()},
                           {"connectorExcluded", item->isConnectorExcluded()},
                           {"content", item->content()}};
        // Items that do not implement IDatasourceItem get no link keys at all, which keeps them
        // distinct from an unconnected item, whose id is -1 and whose field is empty.
        if (const auto *link = dynamic_cast<const IDatasourceItem *>(item)) {
            entry.insert("datasourceId", link->datasourceId());
            entry.insert("datasourceField", link->datasourceField());
        }
        label.items.insert(item->itemId(), entry);
    }
    // QHash has no fixed order; inserting into the QMap sorts the sources by id.
    const QHash<int, HxDatasource *> all = manager.getDatasources();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // The selected fields are sorted here, so this snapshot cannot show a change in their
        // order. okKeepsWhatTheLoaderCannotUse compares the raw JSON and does notice it.
        label.sources.insert(
            it.key(),
            QJsonObject {{"type", it.value()->datasourceType()},
                         {"name", it.value()->name()},
                         {"properties", QJsonObject::fromVariantMap(it.value()->properties())},
                         {"selectedFields",
                          QJsonArray::fromStringList(sorted(it.value()->selectedFields()))}});
    }
    return label;
}

// QJsonObject keeps its keys sorted, so equal objects give equal text. Comparing the texts rather
// than the objects makes a failed QCOMPARE print both sides.
QString shown(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Looks the name up in the window's working copy, so getQmlImageSize must have been called before.
// Returns the source's id, or -1 when no source has that name; 0 is a valid id, so callers test
// for >= 0.
int fieldOwner(const FieldmateController &controller, const QString &sourceName)
{
    const QMap<int, DataSourceInfoRaw> sources = controller.workingCopy().sources();
    for (const DataSourceInfoRaw &source : sources) {
        if (source.dataSourceName == sourceName)
            return source.dataSourceId;
    }
    return -1;
}

// Text that is not valid JSON, or whose top level is not an object, gives an empty object, so a
// missing or broken file shows up as a mismatch in the comparison that follows.
QJsonObject jsonObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// QtTest calls initTestCase first and then the slots in the order declared; a slot with a matching
// _data function runs once per row. Every run works on its own temporary copy of the example, so
// rows share no files, though they do share the one application object.
class TestLabelSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedLabelHoldsExactlyTheChanges();
    void okKeepsWhatTheLoaderCannotUse_data();
    void okKeepsWhatTheLoaderCannotUse();
    void okOutcome_data();
    void okOutcome();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();

private:
    QString m_original;
};

void TestLabelSave::initTestCase()
{
    // Sends the writable QStandardPaths locations to test directories, so a run does not touch the
    // user's own settings or data.
    QStandardPaths::setTestModeEnabled(true);
    m_original = QDir(exampleFolder).filePath("product-label.json");
    // A failure in initTestCase stops the remaining tests, so a wrong source folder is reported
    // once with its path.
    QVERIFY2(QFile::exists(m_original), qPrintable(m_original));
}

// A session that connects a free item, disconnects a connected one and deletes a source: the
// file, loaded again, differs from the original in exactly those links and in the lists of
// used fields, and keeps its permissions. Nothing else is left in the folder.
void TestLabelSave::savedLabelHoldsExactlyTheChanges()
{
    QTemporaryDir dir;
    QVERIFY(copyExample(dir.path()));
    const QString path = dir.filePath("product-label.json");
    // 0640, deliberately unlike the 0644 set by copyExample: a save that put a new file in place
    // with common default permissions would be noticed below.
    const QFileDevice::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    const LoadedLabel before = load(path);
    QVERIFY2(before.error.isEmpty(), qPrintable(before.error));
    // Taken before the session starts, so a file left over from saving shows up as an extra name
    // at the end.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

    {
        FieldmateController controller(path, nullptr);
        controller.labelSaving()->setEnabled(true);
        QSignalSpy failures(controller.labelSaving(), &LabelSave::saveFailed);
        // Has to come before fieldOwner and the change calls, which work on the working copy.
        controller.getQmlImageSize(QSizeF(1152, 576), 800, 400);
        const int products = fieldOwner(controller, "Products");
        QVERIFY(products >= 0);
        controller.newPairCreated(products, 7, "Origin"); // "Lot number" was free
        controller.newPairRemoved(products, 3, "Name");
        controller.deleteDataSource("Today"); // item 10 loses its link
        controller.updateInfoOnOk();
        // The save is finished when updateInfoOnOk returns, so this can be checked at once. A
        // failure may be reported later through the event loop, which is why events are processed
        // before the failures are counted.
        QVERIFY(!controller.labelSaving()->hasUnsavedChanges());
        QCoreApplication::processEvents();
        QCOMPARE(failures.count(), 0);
    }

    const LoadedLabel after = load(path);
    QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
    // The expectation starts as a copy of the first load and has just the three links edited, so a
    // change to position, size, content or any other recorded value fails the comparison. An id of
    // -1 with an empty field stands for no link.
    QMap<int, QJsonObject> expectedItems = before.items;
    expectedItems[3]["datasourceId"] = -1;
    expectedItems[3]["datasourceField"] = "";
    expectedItems[7]["datasourceId"] = 0;
    expectedItems[7]["datasourceField"] = "Origin";
    expectedItems[10]["datasourceId"] = -1;
    expectedItems[10]["datasourceField"] = "";
    // Compared first because value() returns an empty object for a missing id, which would be
    // harder to read as a failure.
    QCOMPARE(after.items.keys(), expectedItems.keys());
    for (auto it = expectedItems.cbegin(); it != expectedItems.cend(); ++it)
        QCOMPARE(shown(after.items.value(it.key())), shown(it.value()));

    QMap<int, QJsonObject> expectedSources = before.sources;
    expectedSources.remove(2);
    // Connecting item 7 brings in "Origin" and disconnecting item 3 takes out "Name". The names
    // stand in alphabetical order because load() sorts them.
    expectedSources[0]["selectedFields"] = QJsonArray {"Barcode", "Origin", "Price"};
    expectedSources[1]["selectedFields"] = QJsonArray {"Lot"};
    QCOMPARE(after.sources.keys(), expectedSources.keys());
    for (auto it = expectedSources.cbegin(); it != expectedSources.cend(); ++it)
        QCOMPARE(shown(after.sources.value(it.key())), shown(it.value()));

    // Qt reports the current user's rights in the 0x0700 bits besides those of owner, group and
    // other. The mask drops them: for the owner, 0640 reads back as 0x6640, and 0x6640 & 0x7077
    // gives 0x6040, the value that was set.
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, permissions & 0x7077);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), filesBefore);
}

// The number in "items[7]" is the one the session calls use for the same item, and "[+]" appends
// an entry. The changes are applied on top of the additions, so a row lists just what the session
// itself alters.
void TestLabelSave::okKeepsWhatTheLoaderCannotUse_data()
{
    // additions: "path=JSON" put into the example label before the session; session: the
    // window's calls, "connect ITEM SOURCE FIELD", "disconnect ITEM SOURCE FIELD",
    // "add TYPE VALUE,VALUE", "rename OLD NEW"; changes: "path=JSON" that the saved file
    // differs in (null: the key is gone).
    QTest::addColumn<QStringList>("additions");
    QTest::addColumn<QStringList>("session");
    QTest::addColumn<QStringList>("changes");

    const QString connectOrigin = "connect 7 Products Origin";
    const QString originLinked = "items[7]/datasourceId=0";
    const QString originField = "items[7]/datasourceField=\"Origin\"";
    // Order matters here, since JSON arrays are compared element by element: the newly connected
    // "Origin" is expected first, ahead of the fields already in use.
    const QString productsUse = "datasources[0]/selectedFields=[\"Origin\",\"Barcode\",\"Price\","
                                "\"Name\"]";
    QTest::newRow("an item of an unknown kind")
        << QStringList {"items[+]={\"kind\":\"circle\",\"id\":40,\"x\":1,\"y\":2,\"width\":9,"
                        "\"height\":9,\"datasourceId\":0,\"datasourceField\":\"Name\","
                        "\"content\":{\"radius\":4}}"}
        << QStringList {connectOrigin} << QStringList {originLinked, originField, productsUse};
    // The new barcode stays linked to source 0 although the window does not offer it.
    // Disconnecting item 3 takes "Name" out of the used fields, leaving three.
    QTest::newRow("a barcode of an unknown symbology")
        << QStringList {"items[+]={\"kind\":\"barcode\",\"id\":41,\"x\":150,\"y\":100,"
                        "\"width\":120,\"height\":30,\"datasourceId\":0,"
                        "\"datasourceField\":\"Barcode\",\"content\":{\"value\":\"4006381333931\","
                        "\"symbology\":\"aztec\",\"quietZones\":true}}"}
        << QStringList {connectOrigin, "disconnect 3 Products Name"}
        << QStringList {originLinked, originField, "items[3]/datasourceId=-1",
                        "items[3]/datasourceField=\"\"",
                        "datasources[0]/selectedFields=[\"Origin\",\"Barcode\",\"Price\"]"};
    // Puts a foreign key at every level that a save might rebuild: the top level, the canvas, an
    // item, an item's content, a source and a source's properties.
    QTest::newRow("keys the loader does not know")
        << QStringList {"designer={\"grid\":5,\"snap\":true}",
                        "canvas/cornerMarks=\"crop\"",
                        "items[3]/locked=true",
                        "items[3]/content/kerning=1.5",
                        "items[6]/content/quietZones=false",
                        "datasources[0]/comment=\"from the ERP\"",
                        "datasources[0]/properties/Quote=\"'\"",
                        "datasources[2]/properties/TimeZone=\"UTC\""}
        << QStringList {connectOrigin} << QStringList {originLinked, originField, productsUse};
    // The added source must get id 10, past the 9 of the source that cannot be used. If 9 were
    // handed out again, item 9 would end up linked to the new text list. Nothing is connected to
    // the new source, so it is written without a selectedFields key.
    QTest::newRow("a source of an unknown type")
        << QStringList {"datasources[+]={\"id\":9,\"type\":\"FeedDatasource\",\"name\":\"Feed\","
                        "\"properties\":{\"Url\":\"feed.xml\"},\"selectedFields\":[\"Title\"]}",
                        "items[9]/datasourceId=9", "items[9]/datasourceField=\"Title\""}
        << QStringList {connectOrigin, "add TextListDatasource a,b"}
        << QStringList {originLinked, originField, productsUse,
                        "datasources[+]={\"id\":10,\"type\":\"TextListDatasource\","
                        "\"name\":\"Text List 1\",\"properties\":{\"TextList\":[\"a\",\"b\"]}}"};
    // A list with a repeated and an extra name and an empty list must both survive, because the
    // session changes neither source; Products alone gets a new list.
    QTest::newRow("untouched sources keep their lists")
        << QStringList {"datasources[1]/selectedFields=[\"Lot\",\"Bin\",\"Lot\"]",
                        "datasources[2]/selectedFields=[]"}
        << QStringList {connectOrigin} << QStringList {originLinked, originField, productsUse};
    // Renaming reaches three places: the source's name, the field of item 10 that is linked to it,
    // and its list, where the doubled "Today" becomes a single "Now". Source 1 is not touched and
    // keeps its repeated entry.
    QTest::newRow("a renamed source gets its list")
        << QStringList {"datasources[1]/selectedFields=[\"Lot\",\"Bin\",\"Lot\"]",
                        "datasources[2]/selectedFields=[\"Today\",\"Today\"]"}
        << QStringList {"rename Today Now"}
        << QStringList {"datasources[2]/name=\"Now\"", "items[10]/datasourceField=\"Now\"",
                        "datasources[2]/selectedFields=[\"Now\"]"};
}

// The example label with parts the loader cannot use, changed through the window's calls and
// saved on OK: the file is the one that was read but for the changes made (compared as JSON,
// so spacing and key order do not count).
void TestLabelSave::okKeepsWhatTheLoaderCannotUse()
{
    QFETCH(QStringList, additions);
    QFETCH(QStringList, session);
    QFETCH(QStringList, changes);

    QTemporaryDir dir;
    QVERIFY(copyExample(dir.path()));
    const QString path = dir.filePath("product-label.json");
    QString bad;
    QJsonObject input = jsonObject(bytesOf(path));
    // Edits input in place. The edited object is both what gets written to disk and the starting
    // point of the expected result.
    QVERIFY2(jsonedit::apply(input, additions, &bad), qPrintable(bad));
    QVERIFY(writeBytes(path, QJsonDocument(input).toJson()));

    {
        FieldmateController controller(path, nullptr);
        controller.labelSaving()->setEnabled(true);
        QSignalSpy failures(controller.labelSaving(), &LabelSave::saveFailed);
        controller.getQmlImageSize(QSizeF(1152, 576), 800, 400);
        for (const QString &call : qAsConst(session)) {
            // Words are separated by single spaces, so names used in a row cannot contain any.
            // "connect 7 Products Origin" gives the item in word 1, the source in word 2 and the
            // field in word 3.
            const QStringList words = call.split(' ');
            if (words.first() == "connect" || words.first() == "disconnect") {
                // Looked up anew for every call, so a source renamed earlier in the same row has
                // to be given by its new name.
                const int source = fieldOwner(controller, words.at(2));
                QVERIFY2(source >= 0, qPrintable(call));
                if (words.first() == "connect")
                    controller.newPairCreated(source, words.at(1).toInt(), words.at(3));
                else
                    controller.newPairRemoved(source, words.at(1).toInt(), words.at(3));
            } else if (words.first() == "add") {
                // The values are one word split at commas: "a,b" becomes the two entries "a" and
                // "b".
                controller.addNewDataSource(words.at(1), words.at(2).split(','));
            } else {
                // Makes a misspelt call in a row fail instead of being run as a rename.
                QCOMPARE(words.first(), QString("rename"));
                controller.renameDataSource(words.at(1), words.at(2));
            }
        }
        // What cannot be used is not offered.
        for (const int kept : {40, 41})
            QVERIFY(!controller.workingCopy().items().contains(kept));
        // In rows that add no such item or source these checks hold trivially; they matter in the
        // rows that add item 40, item 41 or "Feed".
        QCOMPARE(fieldOwner(controller, "Feed"), -1);
        controller.updateInfoOnOk();
        QVERIFY(!controller.labelSaving()->hasUnsavedChanges());
        QCoreApplication::processEvents();
        QCOMPARE(failures.count(), 0);
    }

    // Starts from the input with its additions, not from the plain example, so losing any added
    // part counts as a failure.
    QJsonObject expected = input;
    QVERIFY2(jsonedit::apply(expected, changes, &bad), qPrintable(bad));
    const QJsonObject saved = jsonObject(bytesOf(path));
    QVERIFY2(
        saved == expected,
        qPrintable(QStringLiteral("saved:\n%1\nexpected:\n%2").arg(shown(saved), shown(expected))));
}

void TestLabelSave::okOutcome_data()
{
    QTest::addColumn<bool>("saveOn");
    QTest::addColumn<bool>("connect");
    QTest::addColumn<QString>("onDisk"); // what another program does before OK
    // True when OK must report a failure and leave the disk as the other program left it; false
    // when OK must pass silently without writing.
    QTest::addColumn<bool>("refused");

    QTest::newRow("without --save nothing is written") << false << true << "" << false;
    QTest::newRow("no change, nothing is written") << true << false << "" << false;
    QTest::newRow("changed on disk is not overwritten") << true << true << "rewrite" << true;
    QTest::newRow("removed on disk is not recreated") << true << true << "remove" << true;
}

// OK in each situation: what is on disk afterwards, what the user is told, and that a refused
// save keeps the user's work (in the window, and in a copy on request).
void TestLabelSave::okOutcome()
{
    QFETCH(bool, saveOn);
    QFETCH(bool, connect);
    QFETCH(QString, onDisk);
    QFETCH(bool, refused);

    QTemporaryDir dir;
    QVERIFY(copyExample(dir.path()));
    const QString path = dir.filePath("product-label.json");
    // What the label must hold after OK. The "rewrite" row replaces it with the other program's
    // version.
    QByteArray expectedBytes = bytesOf(path);
    // The time is compared as well as the bytes, because writing identical content again would
    // leave the bytes equal.
    const QDateTime modified = QFileInfo(path).lastModified();

    FieldmateController controller(path, nullptr);
    LabelSave *save = controller.labelSaving();
    save->setEnabled(saveOn);
    // The notice must be there exactly when saving is off.
    QCOMPARE(save->notice().isEmpty(), saveOn);
    QSignalSpy failures(save, &LabelSave::saveFailed);
    controller.getQmlImageSize(QSizeF(1152, 576), 800, 400);
    if (connect)
        controller.newPairCreated(fieldOwner(controller, "Products"), 7, "Origin");

    if (onDisk == "rewrite") {
        // Another program renames the first source meanwhile.
        expectedBytes = bytesOf(path).replace("\"Products\"", "\"Products (edited)\"");
        // Happens after the controller has read the label and before OK, so the file on disk no
        // longer matches what the session started from.
        QVERIFY(writeBytes(path, expectedBytes));
    } else if (onDisk == "remove") {
        QVERIFY(QFile::remove(path));
    }
    controller.updateInfoOnOk();

    // Rows without a refusal end here; everything below deals with a save that was turned down.
    if (!refused) {
        QCOMPARE(bytesOf(path), expectedBytes);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QCoreApplication::processEvents();
        QCOMPARE(failures.count(), 0);
        return;
    }

    // (QCoreApplication::exit() of an earlier row keeps nested event loops from running, so
    // the report is waited for by processing events.)
    QTRY_COMPARE(failures.count(), 1);
    // The signal's arguments are the changed-on-disk flag, the title and the message, in that
    // order.
    QCOMPARE(failures.first().at(0).toBool(), true);
    QCOMPARE(failures.first().at(1).toString(), QString("Label Changed on Disk"));
    QVERIFY2(failures.first().at(2).toString().contains("product-label.json"),
             qPrintable(failures.first().at(2).toString()));
    QVERIFY(save->hasUnsavedChanges());
    if (onDisk == "remove")
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(bytesOf(path), expectedBytes);

    // The window is built again from the models: the connection is still there.
    controller.getQmlImageSize(QSizeF(1152, 576), 800, 400);
    // For a missing item value() gives a default record, which does not carry "Origin", so a lost
    // item fails here too.
    QCOMPARE(controller.workingCopy().items().value(7).dataSourceField, QString("Origin"));

    // Save Copy writes the work beside the label and leaves the label alone.
    QSignalSpy copies(save, &LabelSave::copySaved);
    save->saveCopy();
    // Counted without processing events: the copy has to be written and announced before saveCopy
    // returns.
    QCOMPARE(copies.count(), 1);
    const QString copyPath = copies.first().at(0).toString();
    // The copy's name is the label's base name with "-changes" before the extension, so
    // product-label.json becomes product-label-changes.json.
    QCOMPARE(QFileInfo(copyPath).fileName(), QString("product-label-changes.json"));
    QCOMPARE(QFileInfo(copyPath).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    const LoadedLabel copy = load(copyPath);
    QVERIFY2(copy.error.isEmpty(), qPrintable(copy.error));
    QCOMPARE(copy.items.value(7).value("datasourceField").toString(), QString("Origin"));
    // Checked a second time because saveCopy has written to the folder since the first check.
    if (onDisk == "remove")
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(bytesOf(path), expectedBytes);
}

void TestLabelSave::failedWriteLeavesOldFile_data()
{
    // The situation selects how the child process is set up; the cause is the system's error text
    // that the message must contain.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("cause");

    QTest::newRow("read-only folder, unprivileged user") << "read-only folder"
                                                         << "Permission denied";
    // 2 KiB of the 8 KiB label are written before the limit stops the write.
    QTest::newRow("file-size limit half-way") << "file-size limit"
                                              << "File too large";
}

// A write that cannot complete leaves the old label byte for byte, no temporary file behind,
// and tells the cause. The session runs in a child process with the limit or the user id.
void TestLabelSave::failedWriteLeavesOldFile()
{
    QFETCH(QString, situation);
    QFETCH(QString, cause);
    QVERIFY2(QFileInfo(sessionProgram).isExecutable(), qPrintable(sessionProgram));

    QTemporaryDir dir;
    QVERIFY(copyExample(dir.path()));
    const QString path = dir.filePath("product-label.json");
    const QByteArray original = bytesOf(path);

    QString program = sessionProgram;
    QStringList arguments {path};
    // Removing the folder's files needs write permission on the folder. The guard is declared
    // after dir and so runs before dir's destructor cleans up, including when a QVERIFY or QSKIP
    // returns early.
    const auto restoreFolder = qScopeGuard([&dir] {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (situation == "read-only folder") {
        // 0555: the folder can be listed and entered, but no file can be created, renamed or
        // removed in it.
        const QFileDevice::Permissions readable = QFile::ReadOwner | QFile::ExeOwner
            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (::geteuid() == 0) {
            // Root writes into any folder: the session runs as nobody. The folder stays
            // root's (not writable by nobody); the label itself is writable by anyone, so
            // only the folder stands in the way.
            const QString setpriv = QStandardPaths::findExecutable("setpriv");
            if (setpriv.isEmpty())
                QSKIP("running as root without setpriv: cannot drop privileges");
            // QTemporaryDir creates a folder for its owner alone, so nobody could not even reach
            // the label. 0755 opens it for reading while creating files stays root's right.
            QVERIFY(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner));
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                              | QFile::WriteGroup | QFile::ReadOther
                                              | QFile::WriteOther));
            // A trial run without a label: the session then prints its usage and exits with 2.
            // That exact code shows that setpriv could switch user and that nobody can start the
            // program; any other outcome skips the row.
            QProcess probe;
            probe.start(setpriv,
                        {"--reuid=nobody", "--regid=nogroup", "--clear-groups", sessionProgram});
            if (!probe.waitForFinished(30000) || probe.exitCode() != 2)
                QSKIP(qPrintable("the session program cannot run as nobody: "
                                 + QString::fromLocal8Bit(probe.readAllStandardError())));
            program = setpriv;
            // setpriv takes its own options first, then the program to run and that program's
            // arguments, so the label moves to the end.
            arguments = QStringList {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                     sessionProgram, path};
        } else {
            QVERIFY(QFile::setPermissions(dir.path(), readable));
        }
    } else {
        arguments << "--file-size-limit" << QString::number(2048);
        // Makes sure the label is well over the 2048-byte limit; a label that fitted would be
        // saved and the row would test nothing.
        QVERIFY(original.size() > 4096);
    }
    // Listed once the setup is finished, so a difference can come only from the session.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This names a directory belonging to the user who runs the test, which is the wrong one for a
    // child running as nobody.
    environment.remove("XDG_RUNTIME_DIR");
    session.setProcessEnvironment(environment);
    session.start(program, arguments);
    QVERIFY2(session.waitForFinished(60000), qPrintable(session.errorString()));
    const QString output = QString::fromLocal8Bit(session.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(session.readAllStandardError());
    // Only 3 will do: 0 would mean the label was saved after all, and 2 that the session never got
    // as far as saving. The exit status is checked too, because a crash leaves no meaningful code.
    QVERIFY2(session.exitStatus() == QProcess::NormalExit && session.exitCode() == 3,
             qPrintable(QString("exit %1\n%2\n%3").arg(session.exitCode()).arg(output, errors)));
    // The session prints "changed: " when the label was altered on disk and "failed: " otherwise,
    // so the prefix also shows that the failure was not mistaken for another program's edit.
    QVERIFY2(output.startsWith("failed: Label Not Saved"), qPrintable(output));
    QVERIFY2(output.contains(cause), qPrintable(output));
    QVERIFY2(output.contains("The file on disk is unchanged"), qPrintable(output));

    QCOMPARE(bytesOf(path), original);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), filesBefore);
}

// Supplies main() with the application object. The Q_OBJECT class is defined in a .cpp file, so
// its moc output has to be included after it.
QTEST_MAIN(TestLabelSave)
#include "tst_labelsave.moc"
