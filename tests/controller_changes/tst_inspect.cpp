// SPDX-License-Identifier: LGPL-2.1-or-later
// The fieldmate-inspect tool, run as a process on real files.

#include "changesfixture.h"
#include "tests/support/smallworkbook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// A label of one text item linked to field `field` of one source "Stock".
QByteArray linkedLabel(const QString &type, const QJsonObject &properties, const QString &field)
{
    // The item's datasourceId 0 matches the id 0 of the single source; that link is what ties the
    // text to field `field`. The properties are passed through untouched, so each caller gives the
    // keys its source type needs: Path and Table for SQLite, WithHeaders as well for a workbook.
    return QJsonDocument(QJsonObject {{"format", "hx-label"},
                                      {"version", 1},
                                      {"canvas", QJsonObject {{"width", 100}, {"height", 50}}},
                                      {"items",
                                       QJsonArray {QJsonObject {{"kind", "text"},
                                                                {"id", 1},
                                                                {"x", 0},
                                                                {"y", 0},
                                                                {"width", 90},
                                                                {"height", 20},
                                                                {"datasourceId", 0},
                                                                {"datasourceField", field}}}},
                                      {"datasources",
                                       QJsonArray {QJsonObject {{"id", 0},
                                                                {"type", type},
                                                                {"name", "Stock"},
                                                                {"properties", properties}}}}})
        .toJson();
}

} // namespace

// Runs the built tools as separate processes and judges them by exit code and output alone.
// initTestCase writes the sample files once into m_dir, most tests read them from there, and
// cleanupTestCase checks that they are unchanged. QtTest calls the private slots in the order
// declared here, with initTestCase first and cleanupTestCase last, and takes the rows of a test
// from the slot of the same name ending in _data.
class tst_Inspect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void describesEachFile_data();
    void describesEachFile();
    void oneLinePerFileInOrder();
    void unusableFileGivesStatusOne();
    void noFileIsUsageError();
    void walDatabaseInReadOnlyFolder();
    void workbookRefusedAlike_data();
    void workbookRefusedAlike();
    void cleanupTestCase();

private:
    // The outcome of one fieldmate-inspect call. An exitCode of -1 with no objects means the tool
    // did not start, did not finish in time, crashed, or printed a line that is not a JSON object.
    // No test expects -1, so comparing exitCode first catches all of these.
    struct Run
    {
        int exitCode = -1;
        QList<QJsonObject> objects;
        QByteArray standardOutput;
    };
    // Kept out of the slots section, since QtTest would otherwise take it for a test.
    Run run(const QStringList &arguments);

    QTemporaryDir m_dir;
    // Filled at the end of initTestCase and read in cleanupTestCase, so it spans every test
    // between them.
    changes::FileGuard m_guard;
};

// Writes every shared sample file. When a check fails here QtTest runs none of the tests, so they
// can rely on the files being there.
void tst_Inspect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFileInfo(QStringLiteral(FIELDMATE_BUILD_DIR "/bin/fieldmate-inspect")).isExecutable());
    QVERIFY(changes::writeFile(m_dir.filePath("Report.csv"), "Name,Price\nTea,1.5\n"));
    QString error;
    // The part before "=" comes back as the sheet name: describesEachFile expects the tables Stock
    // and Prices for this file.
    QVERIFY2(
        changes::writeXlsx(m_dir.filePath("book.xlsx"), {"Stock=Lot,Qty", "Prices=Code"}, &error),
        qPrintable(error));
    QVERIFY2(changes::writeXlsx(m_dir.filePath("single.xlsx"), {"Only=A,B"}, &error),
             qPrintable(error));
    QVERIFY2(changes::writeSqlite(m_dir.filePath("two.db"),
                                  {"CREATE TABLE a (x INTEGER, y TEXT)", "CREATE TABLE b (z REAL)"},
                                  &error),
             qPrintable(error));
    QVERIFY2(changes::writeSqlite(m_dir.filePath("one.db"), {"CREATE TABLE t1 (k TEXT)"}, &error),
             qPrintable(error));
    // Files no source can be made of.
    QByteArray random(3000, '\0');
    // The fixed seed gives the same 3000 bytes on every run, so the expected "Not text" cannot
    // vary by chance.
    QRandomGenerator generator(14);
    for (char &byte : random)
        byte = char(generator.bounded(256));
    QVERIFY(changes::writeFile(m_dir.filePath("empty.csv"), QByteArray()));
    QVERIFY(changes::writeFile(m_dir.filePath("random.csv"), random));
    // The length is given because the data holds NULs: without it the array would end at the first
    // one, after 8 of the 16 bytes.
    QVERIFY(changes::writeFile(m_dir.filePath("picture.csv"),
                               QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)));
    QVERIFY(changes::writeFile(m_dir.filePath("broken.csv"), "a,b\n\"x\"y,z\n"));
    QVERIFY(changes::writeFile(m_dir.filePath("text.xlsx"), "plain text\n"));
    QVERIFY(changes::writeFile(m_dir.filePath("text.db"), "plain text, not a database\n"));
    // Semicolons separate the fields and the comma is part of the number 1,50; the file is still
    // expected to be accepted as CSV.
    QVERIFY(changes::writeFile(m_dir.filePath("semicolons.csv"),
                               "\"Name\";\"Preis\"\n\"Tee\";\"1,50\"\n"));
    QVERIFY(changes::writeFile(m_dir.filePath("text.ods"), "plain text\n"));
    QVERIFY(QFile::copy(FIELDMATE_SOURCE_DIR "/tests/suite_datasources/ods/products.ods",
                        m_dir.filePath("products.ods")));
    // Workbooks whose shared strings the rows cannot be read through.
    const QByteArray sharedCell =
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>";
    // The cell has type "s", so its value 0 is an index into the shared strings and not a number.
    // The row cannot be read without that part.
    QVERIFY(smallworkbook::writeZip(
        m_dir.filePath("dtd-strings.xlsx"),
        smallworkbook::withSharedStrings(sharedCell, smallworkbook::dtdSharedStrings)));
    // 5 << 20 is 5242880 bytes, above the 4194304 that the expected message names as the limit.
    QVERIFY(
        smallworkbook::writeZip(m_dir.filePath("nul-strings.xlsx"),
                                smallworkbook::withSharedStrings(
                                    sharedCell, "<sst>" + QByteArray(5 << 20, '\0') + "</sst>")));
    // Must stay after the last file is written above, as cleanupTestCase expects no change from
    // here on.
    m_guard.addAll(m_dir.path());
    // Added by name because the folder does not hold it. SQLite's default open mode creates an
    // absent database, so a tool that opened it that way would leave a file behind.
    m_guard.add(m_dir.filePath("missing.db"));
}

// Works in a folder of its own, apart from m_dir, because it changes permissions and the guard
// watches the shared files.
void tst_Inspect::walDatabaseInReadOnlyFolder()
{
    // A sound database in WAL mode, in a folder its reader cannot write: SQLite cannot make
    // the shared-memory file it reads through. fieldmate-inspect and fieldmate-print give it
    // one verdict, naming the folder as the cause.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The equivalent of mode 0755: only the owner may write.
    const QFileDevice::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // QTemporaryDir makes its folder accessible to the owner alone, so without this a tool running
    // as nobody could not even reach the database.
    QVERIFY(QFile::setPermissions(dir.path(), open)); // others may pass through
    const QString shelf = dir.filePath("shelf");
    QVERIFY(QDir(dir.path()).mkdir("shelf"));
    const QString database = dir.filePath("shelf/stock.db");
    QString error;
    QVERIFY2(changes::writeSqlite(database,
                                  {"PRAGMA journal_mode=WAL", "CREATE TABLE t (name TEXT)",
                                   "INSERT INTO t VALUES ('tea')"},
                                  &error),
             qPrintable(error));
    QFile header(database);
    QVERIFY(header.open(QIODevice::ReadOnly));
    QCOMPARE(header.read(20).mid(18, 2), QByteArray("\x02\x02", 2)); // WAL mode
    header.close();
    // SQLite removes this file when the last connection closes. If it were still there, a reader
    // might use it and the expected failure would not occur.
    QVERIFY(!QFile::exists(database + "-shm"));
    const QString label = dir.filePath("label.json");
    QVERIFY(changes::writeFile(
        label,
        linkedLabel("SqliteDatasource", QJsonObject {{"Path", database}, {"Table", "t"}}, "name")));
    // Has to follow the creation of the database, which needs write access to the folder.
    QVERIFY(QFile::setPermissions(shelf, open & ~QFileDevice::WriteOwner));
    // Declared after dir, so it runs before dir's destructor, which needs write access to the
    // shelf to delete its contents. It also runs when a QVERIFY or QSKIP leaves the function
    // early.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(shelf, open); });

    // Root writes into any folder: the tools then run as nobody.
    QStringList prefix;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        // Checked here and not in runTool, since QSKIP works by returning from the function it
        // stands in.
        if (setpriv.isEmpty())
            QSKIP("running as root without setpriv: cannot drop privileges");
        // Clearing the supplementary groups keeps root's group memberships from granting access.
        prefix = QStringList {setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }
    // Returns the tool's exit code, or -1 when it did not start, timed out or crashed. Unlike
    // run(), it collects standard error too, after standard output.
    auto runTool = [&](const QString &tool, const QStringList &arguments, QByteArray *output) {
        QStringList command =
            prefix + QStringList {QStringLiteral(FIELDMATE_BUILD_DIR "/bin/") + tool} + arguments;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR"); // root's; the tools need none
        process.setProcessEnvironment(environment);
        // Set to a folder that nobody can enter too, wherever the test itself was started.
        process.setWorkingDirectory(dir.path());
        // The first entry is the program: setpriv when there is a prefix, with the tool among its
        // arguments, else the tool itself. start() takes the list by reference, so it sees it
        // without the entry removed by takeFirst().
        process.start(command.takeFirst(), command);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        *output = process.readAllStandardOutput() + process.readAllStandardError();
        return process.exitCode();
    };
    // Both tools are checked against this one string, so a change of wording in just one of them
    // fails the test.
    const QString cause = "a WAL database in a folder that cannot be written (" + shelf + ")";
    QByteArray inspected;
    QCOMPARE(runTool("fieldmate-inspect", {database}, &inspected), 1);
    // Standard output comes first in the collected bytes, so the text up to the first newline is
    // the JSON object, whatever follows from standard error.
    const QJsonObject object =
        QJsonDocument::fromJson(inspected.left(inspected.indexOf('\n'))).object();
    // "Not readable: " is 14 characters long, blank included.
    QCOMPARE(object.value("problem").toString().left(14), QString("Not readable: "));
    QVERIFY2(object.value("problem").toString().contains(cause), inspected.constData());
    QByteArray printed;
    QCOMPARE(runTool("fieldmate-print", {label, "--output", dir.filePath("out.pdf")}, &printed), 1);
    QVERIFY2(QString::fromUtf8(printed).contains(cause), printed.constData());
    QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
}

void tst_Inspect::workbookRefusedAlike_data()
{
    // Each cause is only a part of the message, as the two tools may put different words around
    // it. The second stops before the byte limit; describesEachFile checks the full text.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cause");
    QTest::newRow("document type in the shared strings")
        << "dtd-strings.xlsx"
        << "part xl/sharedStrings.xml declares a document type, refused";
    QTest::newRow("megabytes of NULs in the shared strings")
        << "nul-strings.xlsx"
        << "part xl/sharedStrings.xml holds a tag or text of more than";
}

// fieldmate-inspect and fieldmate-print give a workbook one verdict, with the same cause.
void tst_Inspect::workbookRefusedAlike()
{
    QFETCH(QString, file);
    QFETCH(QString, cause);
    const Run inspected = run({m_dir.filePath(file)});
    QCOMPARE(inspected.exitCode, 1);
    // A refused file still gets its own object, with the reason under "problem".
    QCOMPARE(inspected.objects.size(), 1);
    QVERIFY2(inspected.objects.first().value("problem").toString().contains(cause),
             inspected.standardOutput.constData());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString label = dir.filePath("label.json");
    QVERIFY(changes::writeFile(label,
                               linkedLabel("XlsxDatasource",
                                           QJsonObject {{"Path", m_dir.filePath(file)},
                                                        {"Table", "Data"},
                                                        {"WithHeaders", "true"}},
                                           "Name")));
    QProcess print;
    // The cause is then found whichever stream the tool writes it to.
    print.setProcessChannelMode(QProcess::MergedChannels);
    print.start(QStringLiteral(FIELDMATE_BUILD_DIR "/bin/fieldmate-print"),
                {label, "--output", dir.filePath("out.pdf")});
    QVERIFY(print.waitForFinished(60000));
    const QByteArray printed = print.readAll();
    QCOMPARE(print.exitCode(), 1);
    QVERIFY2(QString::fromUtf8(printed).contains(cause), printed.constData());
    // A refused source must not leave a PDF behind.
    QVERIFY(!QFile::exists(dir.filePath("out.pdf")));
}

void tst_Inspect::cleanupTestCase()
{
    QCOMPARE(m_guard.changedFiles(), QString());
}

// Starts the tool in m_dir, so tests may pass bare file names, and parses each line of its output
// as one JSON object.
tst_Inspect::Run tst_Inspect::run(const QStringList &arguments)
{
    Run result;
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(FIELDMATE_BUILD_DIR "/bin/fieldmate-inspect"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    const QList<QByteArray> lines = result.standardOutput.split('\n');
    for (const QByteArray &line : lines) {
        // Output ending in a newline splits into one last empty piece: two lines give three
        // pieces.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // One bad line discards the whole result, exit code included, so the caller's exit code
        // check fails even if the tool returned 0.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return Run();
        result.objects.append(document.object());
    }
    return result;
}

// The rows show how the table fields relate. With a single table, "tables" is empty and
// "defaultTable" is an array of its name, such as ["Only"]. Workbooks with several sheets list all
// of them in both. A database with two tables lists them in "tables", gives their fields in
// "columns" and has a null "defaultTable".
void tst_Inspect::describesEachFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QJsonObject>("columns");
    QTest::addColumn<QJsonValue>("defaultTable");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QJsonValue>("problem");

    // A JSON null, which differs from an absent key: QJsonObject::value() gives Undefined for
    // that, and the two do not compare equal.
    const QJsonValue none = QJsonValue::Null;
    QTest::newRow("csv") << "Report.csv"
                         << "CsvDatasource" << QStringList() << QJsonObject() << none << 0 << none;
    QTest::newRow("xlsx two sheets")
        << "book.xlsx"
        << "XlsxDatasource" << QStringList {"Stock", "Prices"} << QJsonObject()
        << QJsonValue(QJsonArray {"Stock", "Prices"}) << 0 << none;
    QTest::newRow("xlsx one sheet") << "single.xlsx"
                                    << "XlsxDatasource" << QStringList() << QJsonObject()
                                    << QJsonValue(QJsonArray {"Only"}) << 0 << none;
    // The hidden sheet is listed like the others, in its place.
    const QJsonArray sheets {"Products", "Hidden", "Offset", "Blank"};
    QTest::newRow("ods four sheets, one hidden")
        << "products.ods"
        << "OdsDatasource" << QStringList {"Products", "Hidden", "Offset", "Blank"} << QJsonObject()
        << QJsonValue(sheets) << 0 << none;
    QTest::newRow("sqlite two tables")
        << "two.db"
        << "SqliteDatasource" << QStringList {"a", "b"}
        << QJsonObject {{"a", QJsonArray {"x", "y"}}, {"b", QJsonArray {"z"}}} << none << 0 << none;
    QTest::newRow("sqlite one table") << "one.db"
                                      << "SqliteDatasource" << QStringList() << QJsonObject()
                                      << QJsonValue(QJsonArray {"t1"}) << 0 << none;
    // The type stays empty although the name ends in .db, as for every file that is refused.
    QTest::newRow("missing") << "missing.db"
                             << "" << QStringList() << QJsonObject() << none << 1
                             << QJsonValue("No such file");
    QTest::newRow("semicolon csv")
        << "semicolons.csv"
        << "CsvDatasource" << QStringList() << QJsonObject() << none << 0 << none;
    // The expected message depends on what the file name promises: plain text named .db is "Not a
    // database", while named .xlsx it is "Not a workbook".
    const struct
    {
        const char *file;
        const char *problem;
    } refused[] = {
        {"empty.csv", "Empty file"},
        {"random.csv", "Not text"},
        {"picture.csv", "Not text"},
        {"broken.csv", "Not well-formed CSV near line 2"},
        {"text.xlsx", "Not a workbook"},
        {"text.db", "Not a database"},
        {"text.ods", "Not a workbook"},
        {"dtd-strings.xlsx",
         "Not a workbook: part xl/sharedStrings.xml declares a document type, refused"},
        {"nul-strings.xlsx",
         "Not a workbook: part xl/sharedStrings.xml holds a tag or text of more than 4194304 "
         "bytes, refused"},
    };
    // The file name doubles as the row name, so a failure report shows which file it concerns.
    for (const auto &row : refused)
        QTest::newRow(row.file) << row.file << "" << QStringList() << QJsonObject() << none << 1
                                << QJsonValue(row.problem);
}

// Passes an absolute path and compares every field of the one object printed, so a change to the
// tool's output format shows up here.
void tst_Inspect::describesEachFile()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(QStringList, tables);
    QFETCH(QJsonObject, columns);
    QFETCH(QJsonValue, defaultTable);
    QFETCH(int, exitCode);
    QFETCH(QJsonValue, problem);

    const QString path = m_dir.filePath(file);
    const Run result = run({path});
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.objects.size(), 1);
    const QJsonObject object = result.objects.first();
    // keys() returns the names sorted, so this list is alphabetical whatever order the tool
    // prints. All seven must be present even when their value is null.
    QCOMPARE(object.keys(),
             (QStringList {"columns", "defaultTable", "path", "problem", "shortName", "tables",
                           "type"}));
    QCOMPARE(object.value("path").toString(), path);
    // The short name is the file name without its folder.
    QCOMPARE(object.value("shortName").toString(), file);
    QCOMPARE(object.value("type").toString(), type);
    QCOMPARE(object.value("tables").toArray(), QJsonArray::fromStringList(tables));
    QCOMPARE(object.value("columns").toObject(), columns);
    QCOMPARE(object.value("defaultTable"), defaultTable);
    QCOMPARE(object.value("problem"), problem);
}

void tst_Inspect::oneLinePerFileInOrder()
{
    // A relative path is reported as given; one compact object per line.
    const Run result = run({"two.db", "Report.csv", "book.xlsx"});
    QCOMPARE(result.exitCode, 0);
    // run() skips empty lines, so only this count would reveal a blank line between the objects.
    QCOMPARE(result.standardOutput.count('\n'), 3);
    QCOMPARE(result.objects.size(), 3);
    QCOMPARE(result.objects.at(0).value("path").toString(), QStringLiteral("two.db"));
    QCOMPARE(result.objects.at(0).value("type").toString(), QStringLiteral("SqliteDatasource"));
    // This file follows two.db, whose column map is not empty, so a map carried over would be
    // caught by the next check.
    QCOMPARE(result.objects.at(1).value("type").toString(), QStringLiteral("CsvDatasource"));
    // The column map belongs to the file just validated, not to an earlier one.
    QCOMPARE(result.objects.at(1).value("columns").toObject(), QJsonObject());
    QCOMPARE(result.objects.at(2).value("type").toString(), QStringLiteral("XlsxDatasource"));
}

void tst_Inspect::unusableFileGivesStatusOne()
{
    // The missing file stands in the middle to show that the tool goes on: one.db is still
    // described, yet the status is 1 for the whole call.
    const Run result = run({"Report.csv", "missing.db", "one.db"});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.objects.size(), 3);
    QCOMPARE(result.objects.at(1).value("type").toString(), QString());
    QCOMPARE(result.objects.at(2).value("type").toString(), QStringLiteral("SqliteDatasource"));
}

void tst_Inspect::noFileIsUsageError()
{
    // Starts the process directly because run() does not keep standard error, where the usage text
    // is expected.
    QProcess process;
    process.start(QStringLiteral(FIELDMATE_BUILD_DIR "/bin/fieldmate-inspect"), {});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Status 2 keeps a wrong call apart from status 1, which means that a file could not be used.
    QCOMPARE(process.exitCode(), 2);
    // A program reading the JSON lines must not find the usage text among them.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(process.readAllStandardError().contains("usage: fieldmate-inspect FILE..."));
}

// Creates a QCoreApplication, so the test needs no display. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_Inspect)
#include "tst_inspect.moc"
