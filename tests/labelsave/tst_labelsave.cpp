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

// Both paths are string literals joined at compile time from macros that the build must define.
// Tests work on copies of this folder, never on the folder itself.
const QString exampleFolder = QStringLiteral(FIELDMATE_SOURCE_DIR "/examples");
const QString sessionProgram = QStringLiteral(LABELSAVE_SESSION_PATH);
// The label and its neighbours are copied together, so a temporary folder offers the loader the
// same set of files as the examples folder does.
const QStringList exampleFiles = {QStringLiteral("product-label.json"),
                                  QStringLiteral("products.csv"), QStringLiteral("inventory.db"),
                                  QStringLiteral("logo.svg")};

// Stops at the first file that cannot be copied and leaves the earlier ones in place. QFile::copy
// does not overwrite, so the folder must not hold these names yet.
bool copyExample(const QString &folder)
{
    for (const QString &name : exampleFiles) {
        const QString target = QDir(folder).filePath(name);
        if (!QFile::copy(QDir(exampleFolder).filePath(name), target))
            return false;
        // QFile::copy passes on the source's permissions, so a read-only source tree would give
        // read-only copies. Setting 0644 gives each test the same writable starting point.
        QFile::setPermissions(
            target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

// Gives an empty array for a file that cannot be opened as well as for an empty one, which is why
// the tests check for a removed label with QFile::exists instead.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates and rewrites the file in place. The file is closed when the function returns, so the
// bytes are flushed before the caller goes on.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Takes the list by value, so sorting changes only this copy. It makes comparisons of field lists
// independent of the order in which a source reports them.
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// A label file as the suite's models hold it after loading: items by id, sources by id, each
// as an object of everything the models know about it.
struct LoadedLabel
{
    // QMap keeps its keys in ascending order, so the keys() of two loaded labels can be compared
    // directly as lists.
    QMap<int, QJsonObject> items;
    QMap<int, QJsonObject> sources;
    // Empty after a successful load. After a failed one it holds the loader's messages, one to a
    // line, and both maps are empty.
    QString error;
};

// Loads the file into fresh models and copies their state into JSON objects. The models die on
// return, so the result keeps no pointers into them.
LoadedLabel load(const QString &path)
{
    LoadedLabel label;
    HxCanvasModel canvas({Qt::black, Qt::white}, 13824, 13824, 13824, 13824);
    HxDatasourceManager manager(nullptr);
    // Each object is given pointers to those declared above it. Destruction runs in reverse, so
    // none of them outlives what it points to.
    DatasourceController sources(&canvas, &manager);
    FileController loader(&canvas, &sources);
    if (!loader.loadLabel(path, true, true)) {
        label.error = loader.lastErrors().join('\n');
        return label;
    }
    for (const Item *item : canvas.canvasItems()) {
        // Properties that no test edits are recorded too, so that a save which disturbs position,
        // size or content shows up as a difference.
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
        // Only items with the data-source interface get the two link keys. For others the keys are
        // absent rather than -1, so the comparison also notices a change in that respect.
        if (const auto *link = dynamic_cast<const IDatasourceItem *>(item)) {
            entry.insert("datasourceId", link->datasourceId());
            entry.insert("datasourceField", link->datasourceField());
        }
        label.items.insert(item->itemId(), entry);
    }
    // The hash has no fixed order; inserting its entries into the QMap by id gives a stable one.
    const QHash<int, HxDatasource *> all = manager.getDatasources();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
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

// QJsonObject keeps its keys sorted, so equal objects give equal text, and a failed QCOMPARE
// prints both sides readably.
QString shown(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Looks the id up by the source's name and returns the first match in id order, or -1 when no
// source has that name.
int fieldOwner(const FieldmateController &controller, const QString &sourceName)
{
    const QMap<int, DataSourceInfoRaw> sources = controller.workingDataSources();
    for (const DataSourceInfoRaw &source : sources) {
        if (source.dataSourceName == sourceName)
            return source.dataSourceId;
    }
    return -1;
}

} // namespace

class TestLabelSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedLabelHoldsExactlyTheChanges();
    void okOutcome_data();
    void okOutcome();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();

private:
    QString m_original;
};

void TestLabelSave::initTestCase()
{
    // Points the writable QStandardPaths locations of this process at test folders, away from the
    // user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    m_original = QDir(exampleFolder).filePath("product-label.json");
    // A failure here makes Qt Test skip all the test functions, so a missing example is reported
    // once and not by each of them.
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
    // 0640 differs from the 0644 set by copyExample, so a save that replaced the file with one of
    // default permissions would be noticed.
    const QFileDevice::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    // The state before and after goes through the same loader, so anything the loader itself fills
    // in or normalises is equal on both sides.
    const LoadedLabel before = load(path);
    QVERIFY2(before.error.isEmpty(), qPrintable(before.error));
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

    {
        // The inner scope destroys the controller before the file is loaded again, so the
        // comparison sees only what reached the disk.
        FieldmateController controller(path, nullptr);
        controller.labelSaving()->setEnabled(true);
        QSignalSpy failures(controller.labelSaving(), &LabelSave::saveFailed);
        controller.getQmlImageSize(QSizeF(1152, 576), 800, 400);
        const int products = fieldOwner(controller, "Products");
        QVERIFY(products >= 0);
        controller.newPairCreated(products, 7, "Origin"); // "Lot number" was free
        controller.newPairRemoved(products, 3, "Name");
        controller.deleteDataSource("Today"); // item 10 loses its link
        controller.updateInfoOnOk();
        // Checked before any events are processed: the save has to be complete when updateInfoOnOk
        // returns.
        QVERIFY(!controller.labelSaving()->hasUnsavedChanges());
        // A failure report may be queued, so events are processed first; without that, a count of
        // 0 would prove little.
        QCoreApplication::processEvents();
        QCOMPARE(failures.count(), 0);
    }

    const LoadedLabel after = load(path);
    QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
    // The expectation is the original plus the three edits. Any other difference in any item makes
    // the comparison below fail.
    QMap<int, QJsonObject> expectedItems = before.items;
    // An unlinked item is one with source id -1 and an empty field name; both parts of the link
    // have to be cleared.
    expectedItems[3]["datasourceId"] = -1;
    expectedItems[3]["datasourceField"] = "";
    expectedItems[7]["datasourceId"] = 0;
    expectedItems[7]["datasourceField"] = "Origin";
    expectedItems[10]["datasourceId"] = -1;
    expectedItems[10]["datasourceField"] = "";
    // Comparing the ids first catches extra items, which the loop over the expected ones would not
    // visit.
    QCOMPARE(after.items.keys(), expectedItems.keys());
    for (auto it = expectedItems.cbegin(); it != expectedItems.cend(); ++it)
        QCOMPARE(shown(after.items.value(it.key())), shown(it.value()));

    QMap<int, QJsonObject> expectedSources = before.sources;
    // Source 2 is the deleted "Today". The remaining sources must keep their ids 0 and 1, because
    // the items refer to them by id.
    expectedSources.remove(2);
    // "Origin" has come in with item 7 and "Name" has gone with item 3. The names are in
    // alphabetical order because load() sorts them.
    expectedSources[0]["selectedFields"] = QJsonArray {"Barcode", "Origin", "Price"};
    expectedSources[1]["selectedFields"] = QJsonArray {"Lot"};
    QCOMPARE(after.sources.keys(), expectedSources.keys());
    for (auto it = expectedSources.cbegin(); it != expectedSources.cend(); ++it)
        QCOMPARE(shown(after.sources.value(it.key())), shown(it.value()));

    // The mask keeps the owner, group and other digits and drops 0x0700, the rights of the current
    // user, which depend on who runs the test. Here the expected value is 0x6040, read and write
    // for the owner and read for the group.
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, permissions & 0x7077);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), filesBefore);
}

void TestLabelSave::okOutcome_data()
{
    QTest::addColumn<bool>("saveOn");
    QTest::addColumn<bool>("connect");
    QTest::addColumn<QString>("onDisk"); // what another program does before OK
    // True means the save must be reported as failed. False means that OK passes silently and the
    // file stays untouched.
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
    QByteArray expectedBytes = bytesOf(path);
    // Taken along with the bytes because a rewrite with identical content would change only the
    // time.
    const QDateTime modified = QFileInfo(path).lastModified();

    FieldmateController controller(path, nullptr);
    LabelSave *save = controller.labelSaving();
    save->setEnabled(saveOn);
    // The notice must be there exactly when saving is off: with saveOn false, isEmpty() has to be
    // false as well.
    QCOMPARE(save->notice().isEmpty(), saveOn);
    QSignalSpy failures(save, &LabelSave::saveFailed);
    controller.getQmlImageSize(QSizeF(1152, 576), 800, 400);
    if (connect)
        controller.newPairCreated(fieldOwner(controller, "Products"), 7, "Origin");

    if (onDisk == "rewrite") {
        // Another program renames the first source meanwhile.
        expectedBytes = bytesOf(path).replace("\"Products\"", "\"Products (edited)\"");
        // This happens after the controller has loaded the label, so the file no longer matches
        // what the session started from.
        QVERIFY(writeBytes(path, expectedBytes));
    } else if (onDisk == "remove") {
        QVERIFY(QFile::remove(path));
    }
    controller.updateInfoOnOk();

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
    // value(7) gives a default record if the item is missing, so this one check covers both the
    // item and its link.
    QCOMPARE(controller.workingCanvasItems().value(7).dataSourceField, QString("Origin"));

    // Save Copy writes the work beside the label and leaves the label alone.
    QSignalSpy copies(save, &LabelSave::copySaved);
    save->saveCopy();
    // Counted without processing events, so copySaved has to be emitted before saveCopy returns.
    // Its first argument is the path of the copy.
    QCOMPARE(copies.count(), 1);
    const QString copyPath = copies.first().at(0).toString();
    QCOMPARE(QFileInfo(copyPath).fileName(), QString("product-label-changes.json"));
    QCOMPARE(QFileInfo(copyPath).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // The copy has to be a complete label that loads by itself, not merely a list of changes.
    const LoadedLabel copy = load(copyPath);
    QVERIFY2(copy.error.isEmpty(), qPrintable(copy.error));
    QCOMPARE(copy.items.value(7).value("datasourceField").toString(), QString("Origin"));
    if (onDisk == "remove")
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(bytesOf(path), expectedBytes);
}

void TestLabelSave::failedWriteLeavesOldFile_data()
{
    // Selects the branch in the test: "read-only folder" takes away write access, and any other
    // value uses the file-size limit.
    QTest::addColumn<QString>("situation");
    // The system's English text for the error, which must appear in the message the child prints.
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
    // Declared after dir, so it runs before dir's destructor, also when a check fails or the test
    // is skipped. The folder must be writable again for its files to be deleted.
    const auto restoreFolder = qScopeGuard([&dir] {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (situation == "read-only folder") {
        // This is 0555. The execute bits are needed to enter the folder and reach the label; only
        // creating or removing files in it is refused.
        const QFileDevice::Permissions readable = QFile::ReadOwner | QFile::ExeOwner
            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (::geteuid() == 0) {
            // Root writes into any folder: the session runs as nobody. The folder stays
            // root's (not writable by nobody); the label itself is writable by anyone, so
            // only the folder stands in the way.
            const QString setpriv = QStandardPaths::findExecutable("setpriv");
            if (setpriv.isEmpty())
                QSKIP("running as root without setpriv: cannot drop privileges");
            // QTemporaryDir creates the folder for its owner alone, so it is opened to 0755 here;
            // otherwise nobody could not even reach the label.
            QVERIFY(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner));
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                              | QFile::WriteGroup | QFile::ReadOther
                                              | QFile::WriteOther));
            // Without a label the session prints its usage and exits with 2. That status shows
            // that setpriv could switch users and that nobody can start the program, all before
            // the real run.
            QProcess probe;
            probe.start(setpriv,
                        {"--reuid=nobody", "--regid=nogroup", "--clear-groups", sessionProgram});
            if (!probe.waitForFinished(30000) || probe.exitCode() != 2)
                QSKIP(qPrintable("the session program cannot run as nobody: "
                                 + QString::fromLocal8Bit(probe.readAllStandardError())));
            // From here setpriv is the program started, and the session with its label becomes the
            // tail of its arguments.
            program = setpriv;
            arguments = QStringList {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                     sessionProgram, path};
        } else {
            QVERIFY(QFile::setPermissions(dir.path(), readable));
        }
    } else {
        arguments << "--file-size-limit" << QString::number(2048);
        // The label must be well over the 2048-byte limit, so that writing it surely runs into the
        // limit.
        QVERIFY(original.size() > 4096);
    }
    // Listed after the set-up and just before the session, so a later difference can only come
    // from the session.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files, QDir::Name);

    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This folder belongs to the user running the tests and does not suit a child with another
    // user id.
    environment.remove("XDG_RUNTIME_DIR");
    session.setProcessEnvironment(environment);
    session.start(program, arguments);
    QVERIFY2(session.waitForFinished(60000), qPrintable(session.errorString()));
    const QString output = QString::fromLocal8Bit(session.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(session.readAllStandardError());
    // The exit code means something only after a normal exit, so both are checked. Status 3 is the
    // session's report of a failed save, while 2 would mean that its set-up failed.
    QVERIFY2(session.exitStatus() == QProcess::NormalExit && session.exitCode() == 3,
             qPrintable(QString("exit %1\n%2\n%3").arg(session.exitCode()).arg(output, errors)));
    // The session prints "failed:" when the changed-on-disk flag is false, so this also tells a
    // write error from a refusal because of a changed file.
    QVERIFY2(output.startsWith("failed: Label Not Saved"), qPrintable(output));
    QVERIFY2(output.contains(cause), qPrintable(output));
    QVERIFY2(output.contains("The file on disk is unchanged"), qPrintable(output));

    QCOMPARE(bytesOf(path), original);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), filesBefore);
}

// Creates the application object before the tests run; the canvas items and the event processing
// above depend on it.
QTEST_MAIN(TestLabelSave)
#include "tst_labelsave.moc"
