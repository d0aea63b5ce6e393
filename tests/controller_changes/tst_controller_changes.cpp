// SPDX-License-Identifier: LGPL-2.1-or-later
// Adding, editing, renaming and deleting data sources through the controller, and what OK,
// Cancel and Reset make of those changes in the label's data-source model and canvas items.

#include "../controller/labelfixture.h"
#include "changesfixture.h"
#include "controller/fieldmate_controller.h"
#include "suite/labelfile/filecontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

using changes::describeLinks;
using changes::describeModel;
using changes::describeSelectedFields;

namespace {

// These three paths are also the stored values expected by the first three rows of
// addCompletesProperties_data(), where a source added with an empty property list must end up with
// the standard path of its type.
const QString arcFlashPath = QStringLiteral("/usr/share/data/Corvanta/databases/Arc_Flash/afl.db");
const QString ghsPath = QStringLiteral("/usr/share/data/Corvanta/databases/GHS/chemicals");
const QString nfpaPath = QStringLiteral("/usr/share/data/Corvanta/databases/NFPA/nfpa.db");

// The entries are positional, in the key order that keysOfType() gives for a sequence: Start, End,
// Step, ZeroPad, Prefix, Suffix. Moving one would silently test a different sequence.
const QStringList sequenceDefaults = {"1", "999", "1", "0", "", ""};

// A label of six sources and six text items; items 1 and 2 are connected.
struct ChangeLabel
{
    // The order of the additions matters. Greeting is added last so that it has the highest id,
    // and several tests predict the id of the next source as greeting + 1. Adding another source
    // after it would break those predictions.
    ChangeLabel()
    {
        products = label.addCsv("Products", "Name,Price,Code\nTea,1.5,T1\nOats,2.25,O7\n");
        stockPath = label.dir.filePath("stock.db");
        ready = changes::writeSqlite(
            stockPath,
            {"CREATE TABLE stock (Lot TEXT, Qty INTEGER)", "INSERT INTO stock VALUES ('L1', 3)"});
        stock =
            label.addSource("SqliteDatasource", "Stock", {{"Path", stockPath}, {"Table", "stock"}});
        counter = label.addSource("SequenceDatasource", "Counter",
                                  {{"Start", "1"},
                                   {"End", "999"},
                                   {"Step", "1"},
                                   {"ZeroPad", "0"},
                                   {"Prefix", ""},
                                   {"Suffix", ""}});
        colours = label.addSource("TextListDatasource", "Colours",
                                  {{"TextList", QStringList {"red", "green"}}});
        today = label.addSource("SystemDatasource", "Today",
                                {{"DateFormat", "yyyy-MM-dd"}, {"TimeFormat", ""}});
        greeting = label.addSource("FunctionDatasource", "Greeting",
                                   {{"Function", QStringList {"Hi <<Products.Name>>"}}});
        // The items lie side by side without overlapping: item 1 spans 12 to 22 and item 2 starts
        // at 24. Items 3 to 6 stay unconnected so that tests have free items to connect.
        for (qint16 id = 1; id <= 6; ++id)
            items.insert(id, label.addItem(id, QRectF(id * 12, 0, 10, 10)));
        LabelFixture::link(items.value(1), products, "Name");
        LabelFixture::link(items.value(2), counter, "Counter");
        // The flag stays true only if the SQLite file was written, Products has an id above zero
        // and the stock table reads as Lot and Qty. Tests that check it fail here, at the setup,
        // rather than in a later comparison that would be harder to explain.
        ready = ready && products > 0
            && label.controller.getDatasource(stock)->fields() == QStringList {"Lot", "Qty"};
        // The guard comes last because it records checksums of the files as they are now. A file
        // written afterwards is either not watched or reported as changed.
        guard.addAll(label.dir.path());
    }

    // The working copy is built as the window does when it is first shown.
    std::unique_ptr<FieldmateController> open()
    {
        // The controller receives the addresses of two members of this fixture, so it must be
        // destroyed first. The tests get this from declaration order: the fixture is declared
        // before the pointer that open() returns.
        auto controller =
            std::make_unique<FieldmateController>(&label.canvas, &label.controller, nullptr);
        controller->getQmlImageSize(QSizeF(400, 200), 400, 200);
        return controller;
    }

    // Gives null for an id the label no longer holds; the tests use that to prove that a source
    // was really removed.
    HxDatasource *source(int id) const { return label.controller.getDatasource(id); }

    LabelFixture label;
    QString stockPath;
    // Ids as the label assigned them, -1 until the constructor has run. Tests use these instead of
    // literal numbers, so they don't depend on where numbering starts.
    int products = -1, stock = -1, counter = -1, colours = -1, today = -1, greeting = -1;
    QMap<int, Item *> items;
    changes::FileGuard guard;
    bool ready = false;
};

// What the commit must leave in the label, computed independently of the controller.
struct Reference
{
    // The expected state of one source, updated by hand next to each controller call. It never
    // copies edits or renames back from the controller, since a comparison would then prove
    // nothing.
    struct Source
    {
        QString name;
        QString type;
        // Positional values in keysOfType() order, except for text lists and functions. Those have
        // a single list-valued key, so there the whole list is the value of that key.
        QStringList properties;
        // The names a new connection may use, recorded when the source enters the reference. A
        // rename doesn't update them; fieldRenamed takes the source out of the choice instead.
        QStringList fields;
        // A source whose one field follows its name was renamed: the window lists its old field
        // name until the working copy is rebuilt, so the random run makes no new connection to it.
        bool fieldRenamed = false;
    };
    QMap<int, Source> sources; // not deleted
    // Deleted sources keep their ids here because the label holds them until OK. The next id is
    // computed as the highest of these plus one: if 9 was the highest and was deleted in this
    // session, the next addition is still expected to be 10.
    QSet<int> modelIds; // everything in the label's model, deleted ones included
    // Holds connected items only. An absent item means no connection, which expectedLinks() writes
    // as source -1 with an empty field.
    QMap<int, QPair<int, QString>> links; // item -> source, field
    // The function text the label started with. It refers to Products.Name, so as long as Greeting
    // still has this text, connecting Greeting also selects a field of Products.
    QStringList originalGreeting;

    // These types offer one field named after the source, so a rename changes the field and the
    // links to it. CSV and SQLite sources take their fields from columns, and a rename leaves
    // those alone.
    static bool fieldFollowsName(const QString &type)
    {
        return type == "ImageFolderDatasource" || type == "SystemDatasource"
            || type == "TextListDatasource" || type == "SequenceDatasource"
            || type == "FunctionDatasource";
    }

    // Must produce exactly the text of describeModel(). QMap iterates in ascending key order,
    // which matches the sorted ids there. The optional CSV keys are left out, so this holds only
    // while no CSV source has a delimiter or encoding set.
    QString expectedModel() const
    {
        QStringList lines;
        for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
            QStringList parts {QString::number(it.key()), '"' + it->name + '"', it->type};
            const QStringList keys = changes::keysOfType(it->type);
            for (int i = 0; i < keys.size(); ++i) {
                // A property list shorter than the key list is allowed: value(i) gives an empty
                // string past the end. A sequence stored as one empty entry therefore renders all
                // six keys as empty. For a list key the loop runs once and prints the whole list.
                const QString &key = keys.at(i);
                parts.append(key + '='
                             + (changes::isListKey(key) ? changes::quoted(it->properties)
                                                        : '"' + it->properties.value(i) + '"'));
            }
            lines.append(parts.join(' '));
        }
        return lines.join('\n');
    }

    // Matches describeLinks() when the ids are passed in ascending order. With item 1 free and
    // item 2 linked to field Counter of source 3, the ids 1 and 2 give "1:-1: 2:3:Counter".
    QString expectedLinks(const QList<int> &itemIds) const
    {
        QStringList parts;
        for (int item : itemIds) {
            const QPair<int, QString> link = links.value(item, {-1, QString()});
            parts.append(QStringLiteral("%1:%2:%3").arg(item).arg(link.first).arg(link.second));
        }
        return parts.join(' ');
    }
};

// Takes its argument by value, so the caller's list keeps its order. Duplicates survive the sort,
// which matters because selected fields hold one entry per connected item.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Qt Test runs the private slots in declaration order, with initTestCase() first, and repeats a
// test for each row of its _data slot. Each test builds its own label, so tests can be moved or
// run alone; only the ODBC folder and the environment variables pointing to it are shared.
class tst_ControllerChanges : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // A whole session of changes, reverted and committed.
    void cancelUndoesEverything();
    void okCommitsEverything();
    void randomSessions_data();
    void randomSessions();

    // Creating and editing.
    void addCompletesProperties_data();
    void addCompletesProperties();
    void editTextListToEmptyStaysEmpty();
    void editTwiceThenCancelRestoresFirstValues();
    void closingGivesEditedSettingsBack_data();
    void closingGivesEditedSettingsBack();
    void editingAddedSourceThenCancel();
    void analyticsNames_data();
    void analyticsNames();
    void createEventWritten();

    // Renaming and deleting.
    void namesToAvoid_data();
    void namesToAvoid();
    void renameWithConnectedItems_data();
    void renameWithConnectedItems();
    void renameTwiceThenCancel();
    void deleteThenResetListsAgain();

    // Commit, revert and close.
    void okWithoutChange();
    void okAfterOneDrop();
    void twoItemsOnOneField();
    void removedConnectionWritesNone();
    void functionAddsReferencedFields();
    void createdThenDeletedIsDeletedOnOk();
    void indexClamped_data();
    void indexClamped();
    void resetOnlyWhenChanged();
    void unofferedItemKeepsLink_data();
    void unofferedItemKeepsLink();
    void unofferedItemFieldStaysSelected();
    void unofferedItemOfDeletedSourceLosesLink();

    // A real ODBC data source name through the worker thread.
    void dsnAdditionsThroughWorker();

    // Stand-alone.
    void standAloneResetReloadsFile();
    void standAloneClosingEndsLoop_data();
    void standAloneClosingEndsLoop();

private:
    // Must live as long as the test object. The ODBC variables set in initTestCase() point into
    // this folder, and QTemporaryDir deletes it when destroyed.
    QTemporaryDir m_odbcDir;
    QString m_dsnDatabase;
};

// A failed check here makes Qt Test skip all the other tests, so a missing ODBC driver shows up
// once, at the start, instead of as a timeout in the DSN test.
void tst_ControllerChanges::initTestCase()
{
    // Sends the standard writable locations to test folders, so that a run doesn't touch the
    // user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    // unixODBC reads these when first used: set them before anything touches ODBC.
    QVERIFY(m_odbcDir.isValid());
    QVERIFY(QFileInfo::exists(QStringLiteral(SQLITE_ODBC_DRIVER)));
    m_dsnDatabase = m_odbcDir.filePath("parts.db");
    // Two tables with different columns, so that the DSN test can add one source per table and
    // tell by the field names which table each one read.
    QVERIFY(changes::writeSqlite(m_dsnDatabase,
                                 {"CREATE TABLE parts (PartNo TEXT, Description TEXT, Weight REAL)",
                                  "INSERT INTO parts VALUES ('P-1', 'Bolt', 0.1)",
                                  "CREATE TABLE bins (Bin TEXT, Aisle INTEGER)"}));
    // The two files are joined by name: the section name SQLite3 here is what the Driver entry of
    // odbc.ini refers to. Changing one without the other leaves the data source without a driver.
    QVERIFY(changes::writeFile(
        m_odbcDir.filePath("odbcinst.ini"),
        "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" SQLITE_ODBC_DRIVER "\n"));
    QVERIFY(changes::writeFile(
        m_odbcDir.filePath("odbc.ini"),
        "[FieldmateParts]\nDriver=SQLite3\nDatabase=" + m_dsnDatabase.toUtf8() + "\n"));
    // The two variables differ in kind: ODBCSYSINI names the folder that holds odbcinst.ini, while
    // ODBCINI names the odbc.ini file itself.
    qputenv("ODBCSYSINI", m_odbcDir.path().toLocal8Bit());
    qputenv("ODBCINI", m_odbcDir.filePath("odbc.ini").toLocal8Bit());
}

// --- Whole sessions --------------------------------------------------------------------------

void tst_ControllerChanges::cancelUndoesEverything()
{
    // The session mixes every kind of change, several of them on the same source, because Cancel
    // has to undo them in combination: Counter is edited twice and then renamed, and Text List 1
    // is created and then renamed. The label must end up as the text snapshots taken before the
    // controller opened.
    ChangeLabel fixture;
    QVERIFY(fixture.ready);
    const QString modelBefore = describeModel(fixture.label.manager);
    const QString linksBefore = describeLinks(fixture.label.canvas);
    const QList<int> idsBefore = fixture.label.manager.ids();
    auto controller = fixture.open();
    QSignalSpy complete(controller.get(), &FieldmateController::fieldmateComplete);

    controller->addNewDataSource("TextListDatasource", {"a", "b"});
    controller->addNewDataSource("SequenceDatasource", {"5", "50", "5", "2", "N", ""});
    controller->editDataSource("Counter", {"5", "50", "5", "3", "N", ""});
    controller->editDataSource("Colours", {"blue"});
    // The second edit of Counter is the important one. Cancel has to bring back the values from
    // before the first edit (1, 999, 1), not the ones the second edit replaced (5, 50, 5).
    controller->editDataSource("Counter", {"7", "70", "7", "1", "", "x"});
    // From here on a source is addressed by its current name, so the edits above have to come
    // before these renames.
    controller->renameDataSource("Products", "Goods");
    controller->renameDataSource("Counter", "Tally");
    controller->renameDataSource("Text List 1", "Notes");
    controller->deleteDataSource("Stock");
    controller->deleteDataSource("Colours"); // edited, then deleted
    controller->newPairCreated(fixture.products, 3, "Price");
    controller->newPairRemoved(fixture.products, 1, "Name");
    // Proves that the session reached the label's model. Without it, the comparisons after Cancel
    // would also pass if none of the calls had done anything.
    QVERIFY(describeModel(fixture.label.manager) != modelBefore);

    controller->signalAndClose();
    QCOMPARE(complete.count(), 1);
    // The signal's argument tells whether the label was changed; it is false here even though the
    // session made changes, because they were all taken back.
    QCOMPARE(complete.first().first().toBool(), false);
    QCOMPARE(fixture.label.manager.ids(), idsBefore);
    QCOMPARE(describeModel(fixture.label.manager), modelBefore);
    QCOMPARE(describeLinks(fixture.label.canvas), linksBefore);
    // A sequence's only field follows its name, so undoing the rename must bring back the field
    // name as well as the source name.
    QCOMPARE(fixture.source(fixture.counter)->fields(), QStringList {"Counter"});
    QVERIFY(!controller->workingCopy().isModified());
    QCOMPARE(fixture.guard.changedFiles(), QString());
}

// Nearly the same session as in cancelUndoesEverything(), closed with OK. The expected model is
// written out in full, so a lost edit, a forgotten deletion and a wrong id each show up in one
// comparison.
void tst_ControllerChanges::okCommitsEverything()
{
    ChangeLabel fixture;
    QVERIFY(fixture.ready);
    auto controller = fixture.open();
    QSignalSpy complete(controller.get(), &FieldmateController::fieldmateComplete);

    controller->addNewDataSource("TextListDatasource", {"a", "b"});
    // The label hands out the next free id, and Greeting was the last source added. The second
    // addition therefore gets the id after this one.
    const int notes = fixture.greeting + 1;
    controller->addNewDataSource("SequenceDatasource", sequenceDefaults);
    const int sequence = notes + 1;
    controller->editDataSource("Counter", {"5", "50", "5", "3", "N", ""});
    controller->editDataSource("Colours", {"blue"});
    controller->editDataSource("Counter", {"7", "70", "7", "1", "", "x"});
    // Connected under the name the list has at this moment. The rename to Notes below must carry
    // the link along, which is why item 4 is expected to end up with field Notes.
    controller->newPairCreated(notes, 4, "Text List 1");
    controller->renameDataSource("Products", "Goods");
    controller->renameDataSource("Counter", "Tally");
    controller->renameDataSource("Text List 1", "Notes");
    controller->deleteDataSource("Stock");
    controller->deleteDataSource("Colours");
    controller->newPairCreated(fixture.products, 3, "Price");
    controller->newPairRemoved(fixture.products, 1, "Name");

    controller->updateInfoOnOk();
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.first().first().toBool(), true);
    // Lines are in ascending id order. Stock and Colours are missing because they were deleted,
    // although Colours was edited first. Tally shows the values of the second edit, 7 to 70 by 7.
    const QString expected =
        QStringList {
            QStringLiteral("%1 \"Goods\" CsvDatasource Path=\"%2\" WithHeaders=\"true\"")
                .arg(fixture.products)
                .arg(fixture.label.dir.filePath("Products.csv")),
            QStringLiteral(
                "%1 \"Tally\" SequenceDatasource Start=\"7\" End=\"70\" Step=\"7\" ZeroPad=\"1\" "
                "Prefix=\"\" Suffix=\"x\"")
                .arg(fixture.counter),
            QStringLiteral(
                "%1 \"Today\" SystemDatasource DateFormat=\"yyyy-MM-dd\" TimeFormat=\"\"")
                .arg(fixture.today),
            QStringLiteral("%1 \"Greeting\" FunctionDatasource Function=[\"Hi <<Products.Name>>\"]")
                .arg(fixture.greeting),
            QStringLiteral("%1 \"Notes\" TextListDatasource TextList=[\"a\",\"b\"]").arg(notes),
            QStringLiteral("%1 \"Sequence 1\" SequenceDatasource Start=\"1\" End=\"999\" "
                           "Step=\"1\" ZeroPad=\"0\" "
                           "Prefix=\"\" Suffix=\"\"")
                .arg(sequence),
        }
            .join('\n');
    QCOMPARE(describeModel(fixture.label.manager), expected);
    QCOMPARE(describeLinks(fixture.label.canvas),
             QStringLiteral("1:-1: 2:%1:Tally 3:%2:Price 4:%3:Notes 5:-1: 6:-1:")
                 .arg(fixture.counter)
                 .arg(fixture.products)
                 .arg(notes));
    // Name is gone because its only item was disconnected, and Price is there because item 3 was
    // connected. Greeting's text mentions Products.Name, but no item is connected to Greeting, so
    // that reference adds nothing.
    QCOMPARE(fixture.source(fixture.products)->selectedFields(), QStringList {"Price"});
    QCOMPARE(fixture.source(fixture.counter)->selectedFields(), QStringList {"Tally"});
    QCOMPARE(fixture.source(notes)->selectedFields(), QStringList {"Notes"});
    QCOMPARE(fixture.source(fixture.today)->selectedFields(), QStringList());
    QCOMPARE(fixture.source(fixture.greeting)->selectedFields(), QStringList());
    QCOMPARE(fixture.source(sequence)->selectedFields(), QStringList());
    // The working copy is emptied by the commit, so nothing should read sources from it after OK.
    QVERIFY(controller->workingCopy().sources().isEmpty());
    QCOMPARE(fixture.guard.changedFiles(), QString());
}

// Each seed runs twice. The commit flag is read only after the last step, so both rows perform the
// same operations and differ just in how the session ends.
void tst_ControllerChanges::randomSessions_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("commit");
    const quint32 seeds[] = {1u, 7u, 42u, 2024u, 90125u, 0xC0FFEEu};
    for (quint32 seed : seeds) {
        QTest::addRow("seed %u, cancel", seed) << seed << false;
        QTest::addRow("seed %u, ok", seed) << seed << true;
    }
}

// Drives the controller and the independent Reference through the same 300 random steps, comparing
// the working copy after each performed step and the label at the end. Everything random comes
// from the seed, so a failure can be replayed from its row.
void tst_ControllerChanges::randomSessions()
{
    QFETCH(quint32, seed);
    QFETCH(bool, commit);
    const int steps = 300;

    ChangeLabel fixture;
    QVERIFY(fixture.ready);
    const QString modelBefore = describeModel(fixture.label.manager);
    const QString linksBefore = describeLinks(fixture.label.canvas);

    // Filled from the label before the controller opens, so it describes the untouched state. The
    // property lists are read key by key, in the same order in which editDataSource() expects
    // them.
    Reference ref;
    for (int id : fixture.label.manager.ids()) {
        HxDatasource *source = fixture.source(id);
        Reference::Source record {source->name(), source->datasourceType(), {}, source->fields()};
        for (const QString &key : changes::keysOfType(record.type)) {
            const QVariant value = source->datasourceProperty(key);
            if (changes::isListKey(key))
                record.properties = value.toStringList();
            else
                record.properties.append(value.toString());
        }
        ref.sources.insert(id, record);
        ref.modelIds.insert(id);
    }
    // The two connections the fixture makes; they have to be kept in step with the ChangeLabel
    // constructor.
    ref.links.insert(1, {fixture.products, "Name"});
    ref.links.insert(2, {fixture.counter, "Counter"});
    ref.originalGreeting = ref.sources.value(fixture.greeting).properties;
    // The copy a Reset returns to. It includes modelIds, so after a Reset the expected next id is
    // again one above the label's original highest, since the sources created in the session are
    // gone.
    const Reference initial = ref;

    auto controller = fixture.open();
    QRandomGenerator random(seed);
    // Needs a list with at least one entry. Each caller either checks for that or, for the list of
    // current sources, relies on the add branch having taken the empty case.
    auto pick = [&random](const QList<int> &list) {
        return list.at(int(random.bounded(quint32(list.size()))));
    };
    const QStringList generatedTypes = {"SequenceDatasource", "TextListDatasource",
                                        "SystemDatasource", "FunctionDatasource"};
    // The empty word is deliberate: a text list may contain blank entries, and they have to
    // survive an edit and a commit.
    const QStringList words = {"alpha", "beta", "", "delta", "epsilon"};
    // Gives a complete property list for the four generated types only. A text list may come out
    // empty, which adding and editing treat differently.
    auto randomProperties = [&](const QString &type, int step) -> QStringList {
        if (type == "SequenceDatasource")
            return {
                // Start lies in 0 to 99 and End in 100 to 999, with a Step of 1 to 9, so every
                // sequence runs upwards. Entries of a braced list are evaluated left to right,
                // which keeps the values repeatable for a seed.
                QString::number(random.bounded(100)),   QString::number(100 + random.bounded(900)),
                QString::number(1 + random.bounded(9)), QString::number(random.bounded(5)),
                random.bounded(2) ? "P" : "",           random.bounded(2) ? "S" : ""};
        if (type == "SystemDatasource") {
            const QStringList dates = {"", "yyyy-MM-dd", "dd/MM/yyyy"};
            const QStringList times = {"", "HH:mm", "h:mm AP"};
            return {dates.at(random.bounded(3)), times.at(random.bounded(3))};
        }
        // The text contains no reference to another source. An edited function therefore never
        // selects fields elsewhere, which keeps the expected selection at the end simple to
        // compute.
        if (type == "FunctionDatasource")
            return {QStringLiteral("F%1").arg(step)};
        QStringList texts;
        const int count = random.bounded(4);
        for (int i = 0; i < count; ++i)
            texts.append(words.at(random.bounded(words.size())));
        return texts;
    };

    QString log;
    // Counts the steps that really did something. Steps that find nothing to work on use continue
    // and are neither counted nor compared.
    QMap<int, int> performed;
    for (int step = 0; step < steps; ++step) {
        // Mostly changes; now and then a Reset, which starts again from the label as it was.
        const int operation = random.bounded(50) == 0 ? 6 : random.bounded(6);
        const QList<int> current = ref.sources.keys();
        if (operation == 6) {
            // Read before the call, because restoreInfo() itself clears the flag. Its return value
            // must tell whether there was anything to reset.
            const bool modified = controller->workingCopy().isModified();
            QCOMPARE(controller->restoreInfo(), modified);
            QVERIFY(!controller->workingCopy().isModified());
            ref = initial;
            log += QStringLiteral(" reset");
        } else if (operation == 0 || current.isEmpty()) {
            const QString type = generatedTypes.at(random.bounded(generatedTypes.size()));
            // A quarter of the additions send no properties at all, to cover the completion of an
            // empty list.
            QStringList properties =
                random.bounded(4) == 0 ? QStringList() : randomProperties(type, step);
            // The id is predicted, not asked for, so the check below also proves that a source
            // deleted in this session still occupies its id.
            const int id = *std::max_element(ref.modelIds.cbegin(), ref.modelIds.cend()) + 1;
            controller->addNewDataSource(type, properties);
            QVERIFY2(
                fixture.source(id),
                qPrintable(
                    QStringLiteral("seed %1 step %2: no source %3").arg(seed).arg(step).arg(id)));
            // An addition with an empty list stores one empty entry. This also applies when a
            // random text list came out with no words, so the test must be on the list and not on
            // how it was made.
            if (properties.isEmpty())
                properties = QStringList {QString()};
            // The controller chooses the name of a new source, so it is read from the label. The
            // generated types have one field, named like the source.
            const QString name = fixture.source(id)->name();
            ref.sources.insert(id, {name, type, properties, {name}});
            ref.modelIds.insert(id);
            log += QStringLiteral(" add:%1").arg(id);
        } else if (operation == 1) {
            // Limited to the types randomProperties() can make values for. Products and Stock are
            // still renamed, deleted and connected, but never edited.
            QList<int> editable;
            for (int id : current) {
                if (generatedTypes.contains(ref.sources.value(id).type))
                    editable.append(id);
            }
            if (editable.isEmpty())
                continue;
            const int id = pick(editable);
            const QStringList properties = randomProperties(ref.sources.value(id).type, step);
            controller->editDataSource(ref.sources.value(id).name, properties);
            // Stored exactly as sent, even when empty. Only an addition turns an empty list into
            // one empty entry.
            ref.sources[id].properties = properties;
            log += QStringLiteral(" edit:%1").arg(id);
        } else if (operation == 2) {
            const int id = pick(current);
            // The step number makes the name unique within the session, so looking a source up by
            // name can't hit the wrong one.
            const QString newName = QStringLiteral("R%1").arg(step);
            controller->renameDataSource(ref.sources.value(id).name, newName);
            Reference::Source &source = ref.sources[id];
            source.name = newName;
            const bool follows = Reference::fieldFollowsName(source.type);
            // Once set, the mark stays until a Reset restores the initial reference or the source
            // is deleted.
            source.fieldRenamed = source.fieldRenamed || follows;
            for (auto &link : ref.links) {
                if (link.first == id && follows)
                    link.second = newName;
            }
            log += QStringLiteral(" rename:%1").arg(id);
        } else if (operation == 3) {
            if (random.bounded(3) != 0)
                continue; // deletions are rarer, so sessions keep sources to work on
            const int id = pick(current);
            controller->deleteDataSource(ref.sources.value(id).name);
            // The id stays in modelIds on purpose, because the label keeps the source until OK.
            ref.sources.remove(id);
            // Items connected to the deleted source become free again. The iterator returned by
            // erase() is used because the erased one is no longer valid.
            for (auto it = ref.links.begin(); it != ref.links.end();) {
                if (it->first == id)
                    it = ref.links.erase(it);
                else
                    ++it;
            }
            log += QStringLiteral(" delete:%1").arg(id);
        } else if (operation == 4) {
            // Only free items are offered, so this run never connects an item that already has a
            // link.
            QList<int> freeItems;
            for (int item = 1; item <= 6; ++item) {
                if (!ref.links.contains(item))
                    freeItems.append(item);
            }
            QList<int> targets;
            for (int id : current) {
                if (!ref.sources.value(id).fieldRenamed && !ref.sources.value(id).fields.isEmpty())
                    targets.append(id);
            }
            if (freeItems.isEmpty() || targets.isEmpty())
                continue;
            const int item = pick(freeItems);
            const int id = pick(targets);
            const QStringList fields = ref.sources.value(id).fields;
            const QString field = fields.at(random.bounded(fields.size()));
            controller->newPairCreated(id, item, field);
            ref.links.insert(item, {id, field});
            log += QStringLiteral(" connect:%1>%2").arg(item).arg(id);
        } else {
            if (ref.links.isEmpty())
                continue;
            // The link is removed under its present field name, which the rename branch has kept
            // up to date.
            const int item = pick(ref.links.keys());
            const QPair<int, QString> link = ref.links.take(item);
            controller->newPairRemoved(link.first, item, link.second);
            log += QStringLiteral(" disconnect:%1").arg(item);
        }

        ++performed[operation];

        // The working copy agrees with the reference after every step.
        QStringList workingNames, expectedNames;
        // Both maps are ordered by id, so the texts can be compared directly. Every item of the
        // label is listed, including those without a connection.
        const QMap<int, DataSourceInfoRaw> working = controller->workingCopy().sources();
        for (auto it = working.cbegin(); it != working.cend(); ++it)
            workingNames.append(QString::number(it.key()) + '=' + it->dataSourceName);
        for (auto it = ref.sources.cbegin(); it != ref.sources.cend(); ++it)
            expectedNames.append(QString::number(it.key()) + '=' + it->name);
        QStringList workingLinks;
        const QMap<int, DataAwareItem> items = controller->workingCopy().items();
        for (const DataAwareItem &item : items)
            workingLinks.append(QStringLiteral("%1:%2:%3")
                                    .arg(item.itemId)
                                    .arg(item.dataSourceId)
                                    .arg(item.dataSourceField));
        // Only the last 300 characters of the log go into the message; the seed and step are
        // enough to replay the rest.
        const QString context = QStringLiteral("seed %1, step %2, operations:%3")
                                    .arg(seed)
                                    .arg(step)
                                    .arg(log.right(300));
        QVERIFY2(workingNames == expectedNames, qPrintable(context));
        QVERIFY2(workingLinks.join(' ') == ref.expectedLinks({1, 2, 3, 4, 5, 6}),
                 qPrintable(context));
    }

    const QString context = QStringLiteral("seed %1").arg(seed);
    // Guards against a run that tests little because most steps were skipped. Operation 6, the
    // Reset, is left out, since it is rare by design.
    for (int operation = 0; operation < 6; ++operation)
        QVERIFY2(performed.value(operation) >= 5,
                 qPrintable(QStringLiteral("%1: operation %2 ran %3 times")
                                .arg(context)
                                .arg(operation)
                                .arg(performed.value(operation))));
    if (!controller->workingCopy().isModified()) {
        // A Reset was the last step: make one change so that OK and Cancel have work to do.
        controller->renameDataSource("Today", "Now");
        ref.sources[fixture.today].name = "Now";
        for (auto &link : ref.links) {
            if (link.first == fixture.today)
                link.second = "Now";
        }
    }
    if (!commit) {
        controller->signalAndClose();
        QCOMPARE(describeModel(fixture.label.manager), modelBefore);
        QCOMPARE(describeLinks(fixture.label.canvas), linksBefore);
    } else {
        controller->updateInfoOnOk();
        QCOMPARE(describeModel(fixture.label.manager), ref.expectedModel());
        QCOMPARE(describeLinks(fixture.label.canvas), ref.expectedLinks({1, 2, 3, 4, 5, 6}));
        // Every remaining source starts with an empty list and gets one entry per connected item,
        // duplicates included. If two items show the unchanged Greeting and Products keeps its
        // name, Products gains Name twice on top of its own connections.
        QMap<int, QStringList> expectedSelection;
        for (int id : ref.sources.keys())
            expectedSelection.insert(id, {});
        for (const auto &link : qAsConst(ref.links)) {
            expectedSelection[link.first].append(link.second);
            // The label's function refers to Products.Name while it keeps its text and
            // Products keeps its name.
            if (link.first == fixture.greeting && ref.sources.contains(fixture.products)
                && ref.sources.value(fixture.greeting).properties == ref.originalGreeting
                && ref.sources.value(fixture.products).name == "Products")
                expectedSelection[fixture.products].append("Name");
        }
        // Compared after sorting, because the position of a referenced field among the source's
        // own is not fixed here. How often each field occurs is still checked.
        for (auto it = expectedSelection.cbegin(); it != expectedSelection.cend(); ++it)
            QVERIFY2(
                sorted(fixture.source(it.key())->selectedFields()) == sorted(it.value()),
                qPrintable(QStringLiteral("%1, source %2: %3 instead of %4")
                               .arg(context)
                               .arg(it.key())
                               .arg(changes::quoted(fixture.source(it.key())->selectedFields()),
                                    changes::quoted(it.value()))));
    }
    QCOMPARE(fixture.guard.changedFiles(), QString());
}

// --- Creating and editing ----------------------------------------------------------------------

void tst_ControllerChanges::addCompletesProperties_data()
{
    // A row gives the properties sent, the full list the working copy must store and the text the
    // label's model must show. Rows where stored is longer than sent test the completion of a
    // missing path, table or sheet.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file"); // file to validate first: "" none
    QTest::addColumn<QStringList>("sent"); // %1 stands for the validated file's path
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("model"); // the source's keys as the model holds them

    QTest::newRow("arc flash standard") << "ArcFlashDatasource"
                                        << "" << QStringList() << QStringList {arcFlashPath}
                                        << QStringLiteral("Path=\"%1\"").arg(arcFlashPath);
    QTest::newRow("ghs standard") << "GhsDatasource"
                                  << "" << QStringList() << QStringList {ghsPath}
                                  << QStringLiteral("Path=\"%1\"").arg(ghsPath);
    QTest::newRow("nfpa standard") << "NfpaDatasource"
                                   << "" << QStringList() << QStringList {nfpaPath}
                                   << QStringLiteral("Path=\"%1\"").arg(nfpaPath);
    // The database has a single table, so its name can be filled in: the sent list holds the path
    // alone and the stored one gains t1.
    QTest::newRow("one-table sqlite")
        << "SqliteDatasource"
        << "one.db" << QStringList {"%1"} << QStringList {"%1", "t1"} << "Path=\"%1\" Table=\"t1\"";
    QTest::newRow("sqlite with chosen table")
        << "SqliteDatasource"
        << "two.db" << QStringList {"%1", "b"} << QStringList {"%1", "b"}
        << "Path=\"%1\" Table=\"b\"";
    QTest::newRow("one-sheet workbook")
        << "XlsxDatasource"
        << "one.xlsx" << QStringList {"%1", "false"} << QStringList {"%1", "false", "Only"}
        << "Path=\"%1\" WithHeaders=\"false\" Table=\"Only\"";
    QTest::newRow("spreadsheet document, first sheet")
        << "OdsDatasource"
        << "products.ods" << QStringList {"%1", "true"} << QStringList {"%1", "true", "Products"}
        << "Path=\"%1\" WithHeaders=\"true\" Table=\"Products\"";
    QTest::newRow("spreadsheet document, chosen sheet")
        << "OdsDatasource"
        << "products.ods" << QStringList {"%1", "true", "Offset"}
        << QStringList {"%1", "true", "Offset"}
        << "Path=\"%1\" WithHeaders=\"true\" Table=\"Offset\"";
    // Nothing validated recorded a default: the name stays empty rather than the last entry
    // being read as one.
    QTest::newRow("sqlite without recorded table")
        << "SqliteDatasource"
        << "" << QStringList {"%1"} << QStringList {"%1", ""} << "Path=\"%1\" Table=\"\"";
    QTest::newRow("workbook without recorded sheet")
        << "XlsxDatasource"
        << "" << QStringList {"%1", "false"} << QStringList {"%1", "false", ""}
        << "Path=\"%1\" WithHeaders=\"false\" Table=\"\"";
    QTest::newRow("csv") << "CsvDatasource"
                         << "" << QStringList {"%1", "true"} << QStringList {"%1", "true"}
                         << "Path=\"%1\" WithHeaders=\"true\"";
    // An addition completes an empty list to one empty entry. Editing a list to empty behaves
    // differently, as editTextListToEmptyStaysEmpty() shows.
    QTest::newRow("empty text list")
        << "TextListDatasource"
        << "" << QStringList() << QStringList {""} << "TextList=[\"\"]";
    QTest::newRow("empty function") << "FunctionDatasource"
                                    << "" << QStringList() << QStringList {""} << "Function=[\"\"]";
    QTest::newRow("date and time") << "SystemDatasource"
                                   << "" << QStringList {"", "HH:mm"} << QStringList {"", "HH:mm"}
                                   << "DateFormat=\"\" TimeFormat=\"HH:mm\"";
    QTest::newRow("sequence")
        << "SequenceDatasource"
        << "" << sequenceDefaults << sequenceDefaults
        << "Start=\"1\" End=\"999\" Step=\"1\" ZeroPad=\"0\" Prefix=\"\" Suffix=\"\"";
}

// Creates every file that the rows may need, then adds one source and checks it in three places:
// the working copy, the label's model and, for some types, the fields that were read.
void tst_ControllerChanges::addCompletesProperties()
{
    QFETCH(QString, type);
    QFETCH(QString, file);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, stored);
    QFETCH(QString, model);

    LabelFixture label;
    label.addItem(1, QRectF(0, 0, 10, 10));
    const QString csvPath = label.dir.filePath("goods.csv");
    QVERIFY(changes::writeFile(csvPath, "A,B\n1,2\n"));
    QVERIFY(
        changes::writeSqlite(label.dir.filePath("one.db"), {"CREATE TABLE t1 (k TEXT, v TEXT)"}));
    QVERIFY(changes::writeSqlite(label.dir.filePath("two.db"),
                                 {"CREATE TABLE a (x TEXT)", "CREATE TABLE b (y TEXT, z TEXT)"}));
    QString error;
    QVERIFY2(changes::writeXlsx(label.dir.filePath("one.xlsx"), {"Only=Code,Name"}, &error),
             qPrintable(error));
    QVERIFY(QFile::copy(FIELDMATE_SOURCE_DIR "/tests/suite_datasources/ods/products.ods",
                        label.dir.filePath("products.ods")));
    // Registered after all files exist and before the controller is created, so validating and
    // opening them is covered too.
    changes::FileGuard guard;
    guard.addAll(label.dir.path());

    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.getQmlImageSize(QSizeF(400, 200), 400, 200);
    // Rows without a file use the CSV path for %1 whatever their type. That is enough for the rows
    // that need a path without any validated table or sheet behind it.
    const QString path = file.isEmpty() ? csvPath : label.dir.filePath(file);
    if (!file.isEmpty())
        controller.dataSourceFileSelected(path);
    // The placeholder is replaced here because the temporary folder is not known when the rows are
    // built. Entries without %1, such as the standard database paths, stay as they are.
    for (QString &entry : sent)
        entry.replace("%1", path);
    for (QString &entry : stored)
        entry.replace("%1", path);
    model.replace("%1", path);

    // Created after the file selection, so it counts only the signals of the addition itself.
    QSignalSpy listed(&controller, &FieldmateController::dataSourceInfoUpdated);
    controller.addNewDataSource(type, sent);
    QCOMPARE(listed.count(), 1);
    QVERIFY(controller.workingCopy().isModified());
    const QList<int> ids = label.manager.ids();
    QCOMPARE(ids.size(), 1);
    const DataSourceInfoRaw record = controller.workingCopy().sources().value(ids.first());
    QCOMPARE(record.dataSourceProperties, stored);
    QCOMPARE(record.dataSourceType, type);
    QCOMPARE(record.dataSourceName, label.controller.getDatasource(ids.first())->name());
    const QString line =
        changes::describeSource(ids.first(), label.controller.getDatasource(ids.first()));
    // Cuts the id, name and type off the front. In a line starting 7 "X" CsvDatasource, the type
    // begins at position 6 and is 13 characters long, so the text from position 20 on is the keys.
    QCOMPARE(line.mid(line.indexOf(type) + type.size() + 1), model);
    // Shows that the completed table name was used for reading and not merely stored.
    if (type == "SqliteDatasource" && file == "one.db")
        QCOMPARE(label.controller.getDatasource(ids.first())->fields(), (QStringList {"k", "v"}));
    // The two sheets start with different columns, Code on Products and Lot on Offset, so the
    // first field tells which sheet was read.
    if (type == "OdsDatasource")
        QCOMPARE(label.controller.getDatasource(ids.first())->fields().first(),
                 stored.last() == "Offset" ? QStringLiteral("Lot") : QStringLiteral("Code"));
    QCOMPARE(guard.changedFiles(), QString());
}

// An empty list is a valid result of an edit and must not be completed to one empty entry as in an
// addition. Cancel then has to bring back both original texts.
void tst_ControllerChanges::editTextListToEmptyStaysEmpty()
{
    ChangeLabel fixture;
    auto controller = fixture.open();
    controller->editDataSource("Colours", {});
    QCOMPARE(controller->workingCopy().sources().value(fixture.colours).dataSourceProperties,
             QStringList());
    QCOMPARE(fixture.source(fixture.colours)->datasourceProperty("TextList").toStringList(),
             QStringList());
    QVERIFY(controller->workingCopy().isModified());
    controller->signalAndClose();
    QCOMPARE(fixture.source(fixture.colours)->datasourceProperty("TextList").toStringList(),
             (QStringList {"red", "green"}));
}

// Edits reach the label at once, as the Prefix check between them shows. The values to restore
// must therefore be saved at the first edit and not overwritten at the second, for sequences and
// date sources alike.
void tst_ControllerChanges::editTwiceThenCancelRestoresFirstValues()
{
    ChangeLabel fixture;
    const QString before = describeModel(fixture.label.manager);
    auto controller = fixture.open();
    controller->editDataSource("Counter", {"2", "20", "2", "2", "A", "B"});
    QCOMPARE(fixture.source(fixture.counter)->datasourceProperty("Prefix").toString(),
             QStringLiteral("A"));
    controller->editDataSource("Counter", {"3", "30", "3", "3", "C", "D"});
    controller->editDataSource("Today", {"dd/MM/yyyy", "HH:mm"});
    controller->editDataSource("Today", {"", ""});
    controller->editDataSource("Greeting", {"Bye"});
    controller->editDataSource("No such source", {"x"}); // nothing happens
    controller->signalAndClose();
    QCOMPARE(describeModel(fixture.label.manager), before);
}

void tst_ControllerChanges::closingGivesEditedSettingsBack_data()
{
    // The entries are path, header flag, delimiter and encoding. The last two may be left off, as
    // in the row that takes the delimiter away.
    QTest::addColumn<QStringList>("edit"); // %1 stands for the source's file
    QTest::addColumn<bool>("reset"); // Reset instead of Cancel
    QTest::addColumn<bool>("semicolons"); // the source reads its file with semicolons first
    QTest::newRow("delimiter, Cancel")
        << QStringList {"%1", "true", "semicolon", ""} << false << false;
    QTest::newRow("delimiter and encoding, Cancel")
        << QStringList {"%1", "true", "semicolon", "Windows-1252"} << false << false;
    QTest::newRow("encoding, Reset") << QStringList {"%1", "true", "", "UTF-16LE"} << true << false;
    QTest::newRow("delimiter and headers, Reset")
        << QStringList {"%1", "false", "pipe", "UTF-8"} << true << false;
    QTest::newRow("delimiter taken away, Cancel") << QStringList {"%1", "true"} << false << true;
    QTest::newRow("delimiter changed, Reset")
        << QStringList {"%1", "true", "tab", "UTF-8"} << true << true;
}

void tst_ControllerChanges::closingGivesEditedSettingsBack()
{
    // The list taken before an edit leaves empty optional keys off its end: putting it back
    // empties those keys again.
    QFETCH(QStringList, edit);
    QFETCH(bool, reset);
    QFETCH(bool, semicolons);
    ChangeLabel fixture;
    QVERIFY(fixture.ready);
    HxDatasource *products = fixture.source(fixture.products);
    // Rewrites the file and sets the delimiter on the label's source before the controller opens,
    // so that semicolons are part of the state to return to. The fixture's guard already holds the
    // old checksum, so this test doesn't use it.
    if (semicolons) {
        QVERIFY(changes::writeFile(fixture.label.dir.filePath("Products.csv"),
                                   "Name;Price;Code\nTea;1.5;T1\n"));
        products->setDatasourceProperty("Delimiter", "semicolon");
    }
    const QString before = describeModel(fixture.label.manager);
    const QStringList fieldsBefore = products->fields();
    auto controller = fixture.open();
    for (QString &entry : edit)
        entry.replace("%1", fixture.label.dir.filePath("Products.csv"));
    controller->editDataSource("Products", edit);
    // Each row must make a visible difference, otherwise the restore below would have nothing to
    // prove.
    QVERIFY(describeModel(fixture.label.manager) != before);
    if (reset)
        QVERIFY(controller->restoreInfo());
    else
        controller->signalAndClose();
    QCOMPARE(describeModel(fixture.label.manager), before);
    // The field names depend on how the file is split, so equal names show that the file is being
    // read with the old settings again, beyond the stored text being equal.
    QCOMPARE(products->fields(), fieldsBefore);
}

// A source created in this session has no earlier state to return to, however often it is edited.
// Cancel must remove it rather than restore the settings from before its first edit.
void tst_ControllerChanges::editingAddedSourceThenCancel()
{
    ChangeLabel fixture;
    const QString before = describeModel(fixture.label.manager);
    auto controller = fixture.open();
    controller->addNewDataSource("SequenceDatasource", sequenceDefaults);
    const int added = fixture.greeting + 1;
    controller->editDataSource("Sequence 1", {"4", "40", "4", "0", "", ""});
    controller->editDataSource("Sequence 1", {"5", "50", "5", "0", "", ""});
    QCOMPARE(fixture.source(added)->datasourceProperty("Start").toString(), QStringLiteral("5"));
    controller->signalAndClose();
    QVERIFY(!fixture.source(added));
    QCOMPARE(describeModel(fixture.label.manager), before);
}

// The last ten characters, the length of "Datasource", are cut off and some remainders get a
// display name: System becomes Time, Csv becomes CSV. The last two rows show that the cut goes by
// length and that an unlisted remainder passes through unchanged.
void tst_ControllerChanges::analyticsNames_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("arc flash") << "ArcFlashDatasource"
                               << "ArcFlash";
    QTest::newRow("ghs") << "GhsDatasource"
                         << "GHS";
    QTest::newRow("nfpa") << "NfpaDatasource"
                          << "NFPA";
    QTest::newRow("sqlite") << "SqliteDatasource"
                            << "SQLite";
    QTest::newRow("dsn") << "DsnDatasource"
                         << "DSN";
    QTest::newRow("csv") << "CsvDatasource"
                         << "CSV";
    QTest::newRow("xlsx") << "XlsxDatasource"
                          << "XLSX";
    QTest::newRow("ods") << "OdsDatasource"
                         << "ODS";
    QTest::newRow("image folder") << "ImageFolderDatasource"
                                  << "Image Folder";
    QTest::newRow("system") << "SystemDatasource"
                            << "Time";
    QTest::newRow("text list") << "TextListDatasource"
                               << "Text List";
    QTest::newRow("function") << "FunctionDatasource"
                              << "Function";
    QTest::newRow("sequence") << "SequenceDatasource"
                              << "Sequence";
    QTest::newRow("last ten characters go whatever they are") << "CsvDatasourcX"
                                                              << "CSV";
    QTest::newRow("any remainder") << "Abc0123456789"
                                   << "Abc";
}

void tst_ControllerChanges::analyticsNames()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    LabelFixture label;
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    QCOMPARE(controller.getDataTypeForAnalytics(type), name);
}

// Each added source must write one line with its analytics type name. Opening the controller must
// write none, since exactly two lines are expected for two additions.
void tst_ControllerChanges::createEventWritten()
{
    QTemporaryDir dir;
    const QString eventFile = dir.filePath("events.jsonl");
    const QByteArray previous = qgetenv("FIELDMATE_ANALYTICS_FILE");
    // Set before the controller is created, and put back afterwards because the folder it points
    // to is deleted when this test ends.
    qputenv("FIELDMATE_ANALYTICS_FILE", eventFile.toLocal8Bit());
    {
        ChangeLabel fixture;
        auto controller = fixture.open();
        controller->addNewDataSource("SystemDatasource", {"yyyy-MM-dd", ""});
        controller->addNewDataSource("SqliteDatasource", {fixture.stockPath, "stock"});
    }
    qputenv("FIELDMATE_ANALYTICS_FILE", previous);

    QFile file(eventFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each line is one JSON object. The trim removes the final line break, which would otherwise
    // make split() return an extra empty entry and spoil the count.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QStringList dataTypes = {"Time", "SQLite"};
    for (int i = 0; i < 2; ++i) {
        QJsonParseError error;
        const QJsonObject event = QJsonDocument::fromJson(lines.at(i), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(event.value("hitTypeNumber").toInt(), 4);
        const QJsonObject data = event.value("data").toObject();
        // Compares the whole object, so an additional key fails the test just as a missing or
        // wrong one does.
        QCOMPARE(data,
                 (QJsonObject {{"eventType", "Create"},
                               {"dataType", dataTypes.at(i)},
                               {"softwareVersion", "3.0.5.5"}}));
    }
}

// --- Renaming and deleting ---------------------------------------------------------------------

void tst_ControllerChanges::namesToAvoid_data()
{
    // The first entry is the heading of the list and is dropped whatever it says; then the first
    // exact match of the excluded name goes. All Datasources, B, A, B without B thus gives A, B.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("middle") << QStringList {"All Datasources", "A", "B", "C"} << "B"
                            << QStringList {"A", "C"};
    QTest::newRow("not in list") << QStringList {"All Datasources", "A", "B", "C"} << "Z"
                                 << QStringList {"A", "B", "C"};
    QTest::newRow("twice keeps second")
        << QStringList {"All Datasources", "B", "A", "B"} << "B" << QStringList {"A", "B"};
    QTest::newRow("exact comparison")
        << QStringList {"All Datasources", "b", "B"} << "B" << QStringList {"b"};
    QTest::newRow("first entry is never a name")
        << QStringList {"B", "A"} << "B" << QStringList {"A"};
    QTest::newRow("empty") << QStringList() << "B" << QStringList();
}

// The result is the set of names a renamed source may not take: all the others, without its own.
void tst_ControllerChanges::namesToAvoid()
{
    QFETCH(QStringList, names);
    QFETCH(QString, excluded);
    QFETCH(QStringList, expected);
    LabelFixture label;
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    QCOMPARE(controller.getAllSourceNames(names, excluded), expected);
}

void tst_ControllerChanges::renameWithConnectedItems_data()
{
    // The source is always called A. For the types whose field follows the name, the field is
    // therefore A too and must become Renamed; the CSV column Name must stay.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("follows");
    QTest::newRow("image folder") << "ImageFolderDatasource"
                                  << "A" << true;
    QTest::newRow("date and time") << "SystemDatasource"
                                   << "A" << true;
    QTest::newRow("text list") << "TextListDatasource"
                               << "A" << true;
    QTest::newRow("sequence") << "SequenceDatasource"
                              << "A" << true;
    QTest::newRow("function") << "FunctionDatasource"
                              << "A" << true;
    QTest::newRow("csv") << "CsvDatasource"
                         << "Name" << false;
}

// Connects one item in the label before the controller opens and another during the session, since
// a rename has to reach both kinds. A third item is connected after the rename, using the field
// name the working copy then lists.
void tst_ControllerChanges::renameWithConnectedItems()
{
    QFETCH(QString, type);
    QFETCH(QString, field);
    QFETCH(bool, follows);

    LabelFixture label;
    Item *first = label.addItem(1, QRectF(0, 0, 8, 8));
    label.addItem(2, QRectF(10, 0, 8, 8));
    label.addItem(3, QRectF(20, 0, 8, 8));
    int id;
    if (type == "CsvDatasource") {
        id = label.addCsv("A", "Name,Price\nTea,1\n");
    } else {
        QVariantMap properties;
        if (type == "ImageFolderDatasource")
            properties.insert("Folder", label.dir.path());
        id = label.addSource(type, "A", properties);
    }
    // A bystander: its selected fields must still be empty after OK.
    const int other = label.addSource("SequenceDatasource", "B");
    LabelFixture::link(first, id, field);
    changes::FileGuard guard;
    guard.addAll(label.dir.path());

    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.getQmlImageSize(QSizeF(400, 200), 400, 200);
    const int firstItem = 1;
    const int secondItem = 3;
    controller.newPairCreated(id, secondItem, field);
    // Created after the connection above, so the counts show that the rename alone sends each
    // signal exactly once.
    QSignalSpy canvasUpdated(&controller, &FieldmateController::qmlCanvasInfoUpdated);
    QSignalSpy sourcesUpdated(&controller, &FieldmateController::dataSourceInfoUpdated);

    controller.renameDataSource("A", "Renamed");
    QCOMPARE(label.controller.getDatasource(id)->name(), QStringLiteral("Renamed"));
    QCOMPARE(controller.workingCopy().sources().value(id).dataSourceName,
             QStringLiteral("Renamed"));
    QCOMPARE(sourcesUpdated.count(), 1);
    QCOMPARE(canvasUpdated.count(), 1);
    const QString expectedField = follows ? QStringLiteral("Renamed") : field;
    for (int item : {firstItem, secondItem}) {
        const DataAwareItem record = controller.workingCopy().items().value(item);
        QCOMPARE(record.dataSourceName, QStringLiteral("Renamed"));
        QCOMPARE(record.dataSourceField, expectedField);
    }
    // The field list shows the field as the source now names it, and a connection made
    // after the rename links that field.
    QCOMPARE(controller.workingCopy().sources().value(id).dataSourceFields.first().fieldName,
             follows ? QStringLiteral("Renamed") : field);
    QCOMPARE(label.controller.getDatasource(id)->fields().first(),
             controller.workingCopy().sources().value(id).dataSourceFields.first().fieldName);
    controller.newPairCreated(
        id, 2, controller.workingCopy().sources().value(id).dataSourceFields.first().fieldName);
    controller.updateInfoOnOk();
    const QString firstField = label.controller.getDatasource(id)->fields().first();
    // The id is filled in first and the two field names in one call. With several strings, arg()
    // replaces them in a single pass, so a % sign in a field name would not be taken for a
    // placeholder.
    QCOMPARE(describeLinks(label.canvas),
             QStringLiteral("1:%1:%2 2:%1:%3 3:%1:%2").arg(id).arg(expectedField, firstField));
    // One entry per connected item, in item order 1, 2, 3. For the CSV source that is Name three
    // times.
    QCOMPARE(label.controller.getDatasource(id)->selectedFields(),
             (QStringList {expectedField, firstField, expectedField}));
    QCOMPARE(label.controller.getDatasource(other)->selectedFields(), QStringList());
    QCOMPARE(guard.changedFiles(), QString());
}

// The name to restore is the one from before the first rename: Products goes to B and then C, and
// Cancel must skip B. Each rename uses the name the source has by then.
void tst_ControllerChanges::renameTwiceThenCancel()
{
    ChangeLabel fixture;
    const QString before = describeModel(fixture.label.manager);
    auto controller = fixture.open();
    controller->renameDataSource("Products", "B");
    controller->renameDataSource("B", "C");
    controller->renameDataSource("Colours", "Hues");
    controller->deleteDataSource("Hues"); // renamed, then deleted: the name still comes back
    controller->addNewDataSource("TextListDatasource", {"x"});
    controller->renameDataSource("Text List 1", "Mine"); // created here: Cancel deletes it
    QCOMPARE(fixture.source(fixture.products)->name(), QStringLiteral("C"));
    controller->signalAndClose();
    QCOMPARE(describeModel(fixture.label.manager), before);
}

// A deletion frees the items in the working copy at once but leaves the source in the label until
// OK. This is what lets Reset list it again with its connections; the second half checks that OK
// carries the deletion out.
void tst_ControllerChanges::deleteThenResetListsAgain()
{
    ChangeLabel fixture;
    const QString before = describeModel(fixture.label.manager);
    auto controller = fixture.open();
    controller->deleteDataSource("Products");
    QVERIFY(!controller->workingCopy().sources().contains(fixture.products));
    QCOMPARE(controller->workingCopy().items().value(1).dataSourceId, -1);
    QVERIFY(fixture.source(fixture.products)); // still in the label until OK

    QVERIFY(controller->restoreInfo());
    QVERIFY(controller->workingCopy().sources().contains(fixture.products));
    const DataAwareItem item = controller->workingCopy().items().value(1);
    QCOMPARE(item.dataSourceId, fixture.products);
    QCOMPARE(item.dataSourceName, QStringLiteral("Products"));
    QCOMPARE(item.dataSourceField, QStringLiteral("Name"));
    QVERIFY(!item.selectionColor.isEmpty());
    QCOMPARE(describeModel(fixture.label.manager), before);

    // A deletion that reaches OK removes the source from the label.
    controller->deleteDataSource("Products");
    controller->updateInfoOnOk();
    QVERIFY(!fixture.source(fixture.products));
    // Takes the first blank-separated entry, which is item 1: its link to the removed source must
    // have been cleared on the canvas as well.
    QCOMPARE(describeLinks(fixture.label.canvas).section(' ', 0, 0), QStringLiteral("1:-1:"));
}

// --- Commit, revert and close ------------------------------------------------------------------

void tst_ControllerChanges::okWithoutChange()
{
    // Every source is marked with a field name that none of them has. If OK rewrote the selected
    // fields although nothing had changed, the mark would be lost and the comparison at the end
    // would fail.
    ChangeLabel fixture;
    for (int id : fixture.label.manager.ids())
        fixture.source(id)->setSelectedFields({"untouched"});
    const QString model = describeModel(fixture.label.manager);
    const QString links = describeLinks(fixture.label.canvas);
    const QString selected = describeSelectedFields(fixture.label.manager);
    auto controller = fixture.open();
    QSignalSpy complete(controller.get(), &FieldmateController::fieldmateComplete);
    controller->updateInfoOnOk();
    QCOMPARE(complete.count(), 1);
    // False means that nothing changed, so OK without changes reports the same as Cancel.
    QCOMPARE(complete.first().first().toBool(), false);
    QCOMPARE(describeModel(fixture.label.manager), model);
    QCOMPARE(describeLinks(fixture.label.canvas), links);
    QCOMPARE(describeSelectedFields(fixture.label.manager), selected);
}

// Checks that OK rewrites the selected fields only where connections changed. All sources start
// with the mark stale; Products loses it because an item was connected to it, while the other two
// keep it.
void tst_ControllerChanges::okAfterOneDrop()
{
    LabelFixture label;
    label.addItem(1, QRectF(0, 0, 10, 10));
    label.addItem(2, QRectF(20, 0, 10, 10));
    const int products = label.addCsv("Products", "Name,Price\nTea,1\n");
    const int counter = label.addSource("SequenceDatasource", "Counter");
    const int colours =
        label.addSource("TextListDatasource", "Colours", {{"TextList", QStringList {"red"}}});
    for (int id : label.manager.ids())
        label.controller.getDatasource(id)->setSelectedFields({"stale"});
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.getQmlImageSize(QSizeF(400, 200), 400, 200);
    QSignalSpy complete(&controller, &FieldmateController::fieldmateComplete);

    controller.newPairCreated(products, 2, "Price");
    controller.updateInfoOnOk();
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.first().first().toBool(), true);
    QCOMPARE(describeLinks(label.canvas), QStringLiteral("1:-1: 2:%1:Price").arg(products));
    QCOMPARE(label.controller.getDatasource(products)->selectedFields(), QStringList {"Price"});
    // Nothing was connected to or from the other sources: they keep the lists they had.
    QCOMPARE(label.controller.getDatasource(counter)->selectedFields(), QStringList {"stale"});
    QCOMPARE(label.controller.getDatasource(colours)->selectedFields(), QStringList {"stale"});
}

// Selected fields are not reduced to distinct names: items 1 and 3 both show Name, so Products
// lists it twice.
void tst_ControllerChanges::twoItemsOnOneField()
{
    ChangeLabel fixture;
    auto controller = fixture.open();
    controller->newPairCreated(fixture.products, 3, "Name");
    controller->newPairCreated(fixture.stock, 4, "Qty");
    controller->updateInfoOnOk();
    QCOMPARE(fixture.source(fixture.products)->selectedFields(), (QStringList {"Name", "Name"}));
    QCOMPARE(fixture.source(fixture.stock)->selectedFields(), QStringList {"Qty"});
    // Counter's connections did not change: it keeps the list it had (none in this fixture).
    QCOMPARE(fixture.source(fixture.counter)->selectedFields(), QStringList());
}

// Removing the last connection must write an explicit none, source -1 and an empty field, to the
// canvas item, and must empty the source's selected fields.
void tst_ControllerChanges::removedConnectionWritesNone()
{
    ChangeLabel fixture;
    auto controller = fixture.open();
    controller->newPairRemoved(fixture.products, 1, "Name");
    controller->updateInfoOnOk();
    auto *item = dynamic_cast<IDatasourceItem *>(fixture.items.value(1));
    QCOMPARE(item->datasourceId(), -1);
    QCOMPARE(item->datasourceField(), QString());
    QCOMPARE(fixture.source(fixture.products)->selectedFields(), QStringList());
}

// A connected function needs the fields it refers to, including those inside a call such as
// UPPER(). Two items show Greeting, so each reference counts twice: Products gets Name and Code
// twice plus Name from item 1, five entries in all, and Stock gets Qty twice.
void tst_ControllerChanges::functionAddsReferencedFields()
{
    ChangeLabel fixture;
    auto controller = fixture.open();
    controller->editDataSource("Greeting",
                               {"UPPER(<<Products.Name>>) <<Stock.Qty>> <<Products.Code>>"});
    controller->newPairCreated(fixture.greeting, 3, "Greeting");
    controller->newPairCreated(fixture.greeting, 4, "Greeting");
    controller->updateInfoOnOk();
    // The function's own field per item, and its references once per connected item.
    QCOMPARE(fixture.source(fixture.greeting)->selectedFields(),
             (QStringList {"Greeting", "Greeting"}));
    QCOMPARE(sorted(fixture.source(fixture.products)->selectedFields()),
             (QStringList {"Code", "Code", "Name", "Name", "Name"}));
    QCOMPARE(fixture.source(fixture.stock)->selectedFields(), (QStringList {"Qty", "Qty"}));
}

// The source exists in the label from the moment it is added, so deleting it again in the same
// session must still remove it on OK and free the item connected to it.
void tst_ControllerChanges::createdThenDeletedIsDeletedOnOk()
{
    ChangeLabel fixture;
    auto controller = fixture.open();
    controller->addNewDataSource("SequenceDatasource", sequenceDefaults);
    const int added = fixture.greeting + 1;
    QVERIFY(fixture.source(added));
    controller->newPairCreated(added, 5, "Sequence 1");
    controller->deleteDataSource("Sequence 1");
    QCOMPARE(controller->workingCopy().items().value(5).dataSourceId, -1);
    controller->updateInfoOnOk();
    QVERIFY(!fixture.source(added));
    QCOMPARE(fixture.label.manager.ids().size(), 6);
    QCOMPARE(describeLinks(fixture.label.canvas).section(' ', 4, 4), QStringLiteral("5:-1:"));
}

void tst_ControllerChanges::indexClamped_data()
{
    // The label has six sources. After two deletions four are left and the highest index is 3, so
    // 5 becomes 3 while 1 stays. With five deleted only 0 is possible.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("deletions");
    QTest::addColumn<int>("expected");
    QTest::newRow("above the highest left") << 5 << 2 << 3;
    QTest::newRow("still in range") << 1 << 2 << 1;
    QTest::newRow("last one left") << 5 << 5 << 0;
    QTest::newRow("no deletion") << 4 << 0 << 4;
}

void tst_ControllerChanges::indexClamped()
{
    QFETCH(int, index);
    QFETCH(int, deletions);
    QFETCH(int, expected);
    ChangeLabel fixture;
    fixture.label.controller.setIndex(index, false);
    QCOMPARE(fixture.label.manager.getDatasourceIndex(), index);
    auto controller = fixture.open();
    // Created after the index was set, so only the commit is counted. The signal is expected once
    // in every row, including those where the index keeps its value.
    QSignalSpy indexChanged(&fixture.label.controller, &DatasourceController::indexChanged);
    const QStringList names = {"Greeting", "Today", "Colours", "Counter", "Stock"};
    for (int i = 0; i < deletions; ++i)
        controller->deleteDataSource(names.at(i));
    // Gives OK something to commit in the row without deletions. Products is not among the names
    // to delete, so this connection is still there in every row.
    controller->newPairRemoved(fixture.products, 1, "Name");
    controller->updateInfoOnOk();
    QCOMPARE(fixture.label.manager.getDatasources().size(), 6 - deletions);
    QCOMPARE(fixture.label.manager.getDatasourceIndex(), expected);
    QCOMPARE(indexChanged.count(), 1);
    QCOMPARE(indexChanged.first().first().toInt(), expected);
}

// A Reset without changes must return false and send no signals. After an addition, a rename and a
// new connection it must undo all three and send each signal once; a second Reset then has nothing
// left to do.
void tst_ControllerChanges::resetOnlyWhenChanged()
{
    ChangeLabel fixture;
    const QString before = describeModel(fixture.label.manager);
    auto controller = fixture.open();
    QSignalSpy canvasUpdated(controller.get(), &FieldmateController::qmlCanvasInfoUpdated);
    QSignalSpy sourcesUpdated(controller.get(), &FieldmateController::dataSourceInfoUpdated);
    QCOMPARE(controller->restoreInfo(), false);
    QCOMPARE(canvasUpdated.count(), 0);
    QCOMPARE(sourcesUpdated.count(), 0);

    controller->addNewDataSource("TextListDatasource", {"x"});
    controller->renameDataSource("Counter", "Tally");
    controller->newPairCreated(fixture.stock, 3, "Lot");
    // Drops the signals that the changes themselves sent, so the counts below belong to the Reset
    // alone.
    canvasUpdated.clear();
    sourcesUpdated.clear();
    QCOMPARE(controller->restoreInfo(), true);
    QCOMPARE(canvasUpdated.count(), 1);
    QCOMPARE(sourcesUpdated.count(), 1);
    QVERIFY(!controller->workingCopy().isModified());
    QCOMPARE(describeModel(fixture.label.manager), before);
    QCOMPARE(controller->workingCopy().sources().keys(), fixture.label.manager.ids());
    QCOMPARE(controller->workingCopy().items().value(3).dataSourceId, -1);
    QCOMPARE(controller->workingCopy().items().value(2).dataSourceName, QStringLiteral("Counter"));
    QCOMPARE(controller->getQmlCanvasInfo().size(), 6);
    QCOMPARE(controller->getDataSourceInfo().size(), 6);
    QCOMPARE(controller->restoreInfo(), false);
}

void tst_ControllerChanges::unofferedItemKeepsLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("connector-excluded") << "excluded";
    QTest::newRow("print-only") << "printOnly";
    QTest::newRow("the connector's own item type") << "ownType";
}

// Items that the window doesn't offer are absent from the working copy. A commit must not mistake
// that absence for a removed connection and clear their links.
void tst_ControllerChanges::unofferedItemKeepsLink()
{
    QFETCH(QString, kind);
    ChangeLabel fixture;
    Item *hidden = kind == "ownType"
        ? fixture.label.addItem(20, QRectF(0, 20, 10, 10), QGraphicsItem::UserType + 12)
        : fixture.label.addItem(20, QRectF(0, 20, 10, 10));
    if (kind == "excluded")
        hidden->setConnectorExcluded(true);
    else if (kind == "printOnly")
        hidden->setPrintOnly(true);
    LabelFixture::link(hidden, fixture.stock, "Lot");
    auto controller = fixture.open();
    QVERIFY(!controller->workingCopy().items().contains(20));
    // A change elsewhere, needed so that OK really commits; without one the label would be left
    // alone and the test would pass trivially.
    controller->newPairCreated(fixture.products, 3, "Price");
    controller->updateInfoOnOk();
    auto *dataItem = dynamic_cast<IDatasourceItem *>(hidden);
    QCOMPARE(dataItem->datasourceId(), fixture.stock);
    QCOMPARE(dataItem->datasourceField(), QStringLiteral("Lot"));
}

// The exception to unofferedItemKeepsLink(): once its source is deleted, even an item absent from
// the working copy must lose its link, or it would point to an id that no longer exists.
void tst_ControllerChanges::unofferedItemOfDeletedSourceLosesLink()
{
    ChangeLabel fixture;
    Item *hidden = fixture.label.addItem(20, QRectF(0, 20, 10, 10));
    hidden->setConnectorExcluded(true);
    LabelFixture::link(hidden, fixture.stock, "Lot");
    auto controller = fixture.open();
    controller->deleteDataSource(fixture.label.controller.getDatasource(fixture.stock)->name());
    controller->updateInfoOnOk();
    QVERIFY(!fixture.label.controller.getDatasource(fixture.stock));
    auto *dataItem = dynamic_cast<IDatasourceItem *>(hidden);
    QCOMPARE(dataItem->datasourceId(), -1);
    QCOMPARE(dataItem->datasourceField(), QString());
}

void tst_ControllerChanges::unofferedItemFieldStaysSelected()
{
    // The label still shows the unoffered item's field, so its source must go on offering it.
    ChangeLabel fixture;
    Item *hidden = fixture.label.addItem(20, QRectF(0, 20, 10, 10));
    hidden->setConnectorExcluded(true);
    LabelFixture::link(hidden, fixture.stock, "Lot");
    auto controller = fixture.open();
    // Changes the connections of Stock, so its selected fields are rebuilt. Built from the working
    // copy alone the list would be Qty only; Lot has to come from the canvas item.
    controller->newPairCreated(fixture.stock, 3, "Qty");
    controller->updateInfoOnOk();
    QCOMPARE(sorted(fixture.source(fixture.stock)->selectedFields()), (QStringList {"Lot", "Qty"}));
}

// --- DSN -----------------------------------------------------------------------------------------

void tst_ControllerChanges::dsnAdditionsThroughWorker()
{
    // The database lies in the shared ODBC folder, outside the fixture's own folder, so it needs a
    // guard of its own.
    changes::FileGuard guard;
    guard.add(m_dsnDatabase);
    ChangeLabel fixture;
    auto controller = fixture.open();
    QCOMPARE(controller->getDsnList(), (QStringList {"None", "FieldmateParts"}));
    QCOMPARE(sorted(controller->getDsnTables("FieldmateParts")), (QStringList {"bins", "parts"}));

    QSignalSpy listed(controller.get(), &FieldmateController::dataSourceInfoUpdated);
    // The call returns before the table has been read. The properties are listed at once, and the
    // fields are checked after the signal that announces the finished read.
    controller->addNewDataSource("DsnDatasource", {"FieldmateParts", "parts"});
    const int first = fixture.greeting + 1;
    QCOMPARE(controller->workingCopy().sources().value(first).dataSourceProperties,
             (QStringList {"FieldmateParts", "parts"}));
    // wait() runs the event loop and counts only signals that arrive while it waits, so the
    // completion has to come after addNewDataSource() has returned.
    QVERIFY(listed.wait(20000));
    DataSourceInfoRaw record = controller->workingCopy().sources().value(first);
    QCOMPARE(record.dataSourceType, QStringLiteral("DsnDatasource"));
    QCOMPARE(record.dataSourceName, fixture.source(first)->name());
    QCOMPARE(record.dataSourceProperties, (QStringList {"FieldmateParts", "parts"}));
    QStringList fields;
    for (const DataSourceField &field : record.dataSourceFields)
        fields.append(field.fieldName);
    QCOMPARE(fields, (QStringList {"PartNo", "Description", "Weight"}));
    QCOMPARE(fixture.source(first)->datasourceProperty("Dsn").toString(),
             QStringLiteral("FieldmateParts"));
    const int changesAfterFirst = fixture.label.controller.changeCount();
    QVERIFY(changesAfterFirst > 0);

    // On Linux this folder has one entry per thread of the process. The count is taken after the
    // first read and serves as the upper limit once the second one is done.
    const int threadsBefore =
        QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    listed.clear();
    controller->addNewDataSource("DsnDatasource", {"FieldmateParts", "bins"});
    const int second = first + 1;
    QVERIFY(listed.wait(20000));
    record = controller->workingCopy().sources().value(second);
    fields.clear();
    for (const DataSourceField &field : record.dataSourceFields)
        fields.append(field.fieldName);
    QCOMPARE(fields, (QStringList {"Bin", "Aisle"}));
    // The first source was not re-read by the second completion.
    QCOMPARE(controller->workingCopy().sources().value(first).dataSourceFields.size(), 3);
    QVERIFY(fixture.label.controller.changeCount() > changesAfterFirst);
    // The thread may end slightly after its result has arrived, so the count is polled instead of
    // being checked once.
    QTRY_VERIFY(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()
                <= threadsBefore);

    controller->newPairCreated(second, 3, "Aisle");
    controller->updateInfoOnOk();
    QCOMPARE(fixture.source(second)->selectedFields(), QStringList {"Aisle"});
    QCOMPARE(guard.changedFiles(), QString());
}

// --- Stand-alone -------------------------------------------------------------------------------

using changes::copyExampleLabel;

// With a label file of its own, the controller resets by going back to what the file holds. The
// expected state comes from a separate load of the same file, and the guard shows that neither
// loading nor resetting writes to it.
void tst_ControllerChanges::standAloneResetReloadsFile()
{
    QTemporaryDir dir;
    QString labelPath;
    QVERIFY(copyExampleLabel(dir, &labelPath));
    changes::FileGuard guard;
    guard.addAll(dir.path());

    // What the file holds, loaded by the label-file library on its own.
    HxCanvasModel canvas({Qt::black, Qt::white}, 13824.0, 13824.0, 13824.0, 13824.0);
    HxDatasourceManager manager;
    DatasourceController datasources(&canvas, &manager);
    FileController loader(&canvas, &datasources);
    QVERIFY2(loader.loadLabel(labelPath, true, true), qPrintable(loader.lastErrors().join('\n')));
    const QString fileModel = describeModel(manager);
    const QString fileLinks = describeLinks(canvas);

    FieldmateController controller(labelPath, nullptr);
    controller.getQmlImageSize(QSizeF(1152, 576), 700, 350);
    // Both loads must agree before any change, otherwise the comparison after the Reset would say
    // nothing about the Reset.
    QCOMPARE(describeModel(*controller.labelDatasourceManager()), fileModel);
    QCOMPARE(controller.restoreInfo(), false);

    controller.renameDataSource("Products", "Goods");
    controller.addNewDataSource("SequenceDatasource", sequenceDefaults);
    controller.deleteDataSource("Inventory");
    controller.editDataSource("Today", {"", "HH:mm"});
    // In the example label, source 0 is Products and item 7 has no connection, which the checks
    // after the Reset rely on.
    controller.newPairCreated(0, 7, "Price");
    QVERIFY(describeModel(*controller.labelDatasourceManager()) != fileModel);

    QSignalSpy canvasUpdated(&controller, &FieldmateController::qmlCanvasInfoUpdated);
    QSignalSpy sourcesUpdated(&controller, &FieldmateController::dataSourceInfoUpdated);
    QCOMPARE(controller.restoreInfo(), true);
    QCOMPARE(canvasUpdated.count(), 1);
    QCOMPARE(sourcesUpdated.count(), 1);
    QCOMPARE(describeModel(*controller.labelDatasourceManager()), fileModel);
    QCOMPARE(describeLinks(*controller.labelCanvasModel()), fileLinks);
    // The working copy must be rebuilt too: the added sequence is gone and the deleted Inventory
    // is back under its id.
    QCOMPARE(controller.workingCopy().sources().keys(), manager.ids());
    QCOMPARE(controller.workingCopy().sources().value(1).dataSourceName,
             QStringLiteral("Inventory"));
    QCOMPARE(controller.workingCopy().items().value(7).dataSourceId, -1);
    QCOMPARE(controller.workingCopy().items().value(8).dataSourceName, QStringLiteral("Inventory"));
    QCOMPARE(guard.changedFiles(), QString());
}

// All four combinations of OK or Cancel, with and without a change, because each path has to end
// the event loop.
void tst_ControllerChanges::standAloneClosingEndsLoop_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("change");
    QTest::newRow("cancel") << false << false;
    QTest::newRow("cancel after a change") << false << true;
    QTest::newRow("ok") << true << false;
    QTest::newRow("ok after a change") << true << true;
}

// Stand-alone, closing ends the event loop with code 0 instead of sending fieldmateComplete. The
// test runs a loop as an application would and then looks at the label in memory.
void tst_ControllerChanges::standAloneClosingEndsLoop()
{
    QFETCH(bool, ok);
    QFETCH(bool, change);
    QTemporaryDir dir;
    QString labelPath;
    QVERIFY(copyExampleLabel(dir, &labelPath));
    changes::FileGuard guard;
    guard.addAll(dir.path());

    FieldmateController controller(labelPath, nullptr);
    controller.getQmlImageSize(QSizeF(1152, 576), 700, 350);
    QSignalSpy complete(&controller, &FieldmateController::fieldmateComplete);
    if (change) {
        controller.renameDataSource("Products", "Goods");
        controller.newPairCreated(0, 7, "Price");
    }

    QEventLoop loop;
    // Closing is postponed until the loop is running, since an exit requested before exec() starts
    // would not end it.
    QTimer::singleShot(0, &controller, [&controller, ok] {
        if (ok)
            controller.updateInfoOnOk();
        else
            controller.signalAndClose();
    });
    // Stops a loop that closing failed to end. The non-zero code makes the comparison below fail
    // instead of letting the test hang.
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(99); });
    QCOMPARE(loop.exec(), 0);
    // QCoreApplication::exit() leaves a flag that would end every later loop at once; a run of
    // the application's own loop clears it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    QCOMPARE(complete.count(), 0);
    // The inner search returns the scene item with id 7 or null. The cast of null is null again,
    // so a missing item is caught by the check that follows.
    auto *item = dynamic_cast<IDatasourceItem *>([&controller]() -> QGraphicsItem * {
        for (QGraphicsItem *graphicsItem : controller.labelCanvasModel()->items()) {
            if (auto *candidate = dynamic_cast<Item *>(graphicsItem);
                candidate && candidate->itemId() == 7)
                return graphicsItem;
        }
        return nullptr;
    }());
    QVERIFY(item);
    // OK commits to the in-memory label; Cancel leaves it as the user left it (no revert).
    QCOMPARE(item->datasourceId(), ok && change ? 0 : -1);
    // Renames act on the label at once while connections are written by OK. After Cancel with a
    // change the name is therefore Goods although item 7 is still unconnected.
    QCOMPARE(controller.labelDatasourceController()->getDatasource(0)->name(),
             change ? QStringLiteral("Goods") : QStringLiteral("Products"));
    QCOMPARE(guard.changedFiles(), QString());
}

// Supplies main() together with the application object that the event loops above need. The moc
// output is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(tst_ControllerChanges)
#include "tst_controller_changes.moc"
