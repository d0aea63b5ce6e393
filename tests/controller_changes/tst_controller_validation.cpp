// SPDX-License-Identifier: LGPL-2.1-or-later
// Validation of data files: choosing a file for a new source, and pointing an existing source at
// another file. Every file is real and made here; none may change.

#include "../controller/labelfixture.h"
#include "changesfixture.h"
#include "controller/editedfile.h"
#include "controller/fieldmate_controller.h"
#include "suite/logging/logger.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The validated map holds the default table under this key, next to the real table names.
// describeColumns() therefore leaves it out, and fileSelected() checks it on its own.
const QString defaultKey = QStringLiteral("HXDATASOURCE_PROPERTIES_EMPTY_TABLE_NAME");

// Used to make a database whose table names differ from the arc flash set in case only.
QStringList upper(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result.append(name.toUpper());
    return result;
}

// The table-to-columns map without the default-table key, as "table=[columns]" words.
QString describeColumns(const QMap<QString, QStringList> &map)
{
    // QMap is walked in key order, so the text does not depend on the order in which tables were
    // found. For ab.db it is a=["x","y"] b=["z"].
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key() != defaultKey)
            parts.append(it.key() + '=' + changes::quoted(it.value()));
    }
    return parts.join(' ');
}

} // namespace

// The files are made once in initTestCase() and shared by the cases, so a case that changed one
// would alter what later cases see. init() and cleanup() run around each data row and check that
// neither a file nor a database connection is left different.
class tst_ControllerValidation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fileSelected_data();
    void fileSelected();
    void missingFileIsLogged();
    void validationStartsEmpty();

    void fileModified_data();
    void fileModified();
    void unknownSourceName();
    void repointedCsvKeepsItsDelimiter_data();
    void repointedCsvKeepsItsDelimiter();

private:
    // Only joins the names and does not look at the disk, so it serves for files that are meant to
    // be missing too.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void makeDatabase(const QString &name, const QStringList &statements);
    void makeWorkbook(const QString &name, const QStringList &sheets);

    QTemporaryDir m_dir;
    // Filled at the end of initTestCase(); changedFiles() gives an empty string as long as no
    // watched file differs.
    changes::FileGuard m_guard;
    // The names of the database connections that were open before the current row, taken by init()
    // and compared in cleanup().
    QStringList m_connections;
};

void tst_ControllerValidation::makeDatabase(const QString &name, const QStringList &statements)
{
    QString error;
    // On failure QVERIFY2 returns from this helper only, not from initTestCase(). The failure is
    // recorded all the same, and Qt Test then runs none of the cases.
    QVERIFY2(changes::writeSqlite(path(name), statements, &error), qPrintable(name + ": " + error));
}

void tst_ControllerValidation::makeWorkbook(const QString &name, const QStringList &sheets)
{
    QString error;
    // Each entry of sheets has the form Name=Column,Column. Nothing after the equals sign, as in
    // "Mid=", makes a sheet without column names.
    QVERIFY2(changes::writeXlsx(path(name), sheets, &error), qPrintable(name + ": " + error));
}

void tst_ControllerValidation::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());

    // The control characters show that a new source's CSV file is judged by its suffix, in any
    // case of letters: fileSelected() expects this file to be accepted.
    QVERIFY(changes::writeFile(path("Report.CSV"), "not,really\x01\x02 read\n"));
    // A real database under a name that ends in .csv. Its complete suffix is backup.csv, not csv,
    // and the matching row expects it to be opened as SQLite.
    makeDatabase("data.backup.csv", {"CREATE TABLE t (a TEXT)"});
    makeDatabase("nodot", {"CREATE TABLE a (x TEXT)", "CREATE TABLE b (y TEXT)"});
    makeWorkbook("one.xlsx", {"Only=Code,Name"});
    // The sheets are not in alphabetical order, so the expected lists show that the order of the
    // workbook is kept.
    makeWorkbook("three.xlsx", {"Zeta=A", "Alpha=B,C", "Mid="});
    // Starts with the bytes of a zip archive, as a workbook does, but has no archive behind them;
    // text.xlsx lacks even that start. Both must be refused.
    QVERIFY(changes::writeFile(path("broken.xlsx"), "PK\x03\x04 this is no workbook"));
    QVERIFY(changes::writeFile(path("text.xlsx"), "plain text\n"));
    // The cases work on a copy inside the temporary directory, where the guard watches it along
    // with the other files.
    QVERIFY(QFile::copy(FIELDMATE_SOURCE_DIR "/tests/suite_datasources/ods/products.ods",
                        path("products.ods")));
    QVERIFY(changes::writeFile(path("text.ods"), "plain text\n"));

    // The arc flash tables in capitals, with two more that do not belong to the set: neither may
    // prevent the file from being recognised.
    makeDatabase("arcflash.db",
                 changes::createTables(upper(changes::arcFlashTableNames())
                                       + QStringList {"extra", "more"}));
    // mid(1) drops the first name, which leaves the set one table short; nfpa-part.db is made the
    // same way.
    makeDatabase("arcflash-part.db", changes::createTables(changes::arcFlashTableNames().mid(1)));
    makeDatabase("arc-and-ghs.db",
                 changes::createTables(changes::ghsTableNames() + changes::arcFlashTableNames()));
    makeDatabase("ghs.db", changes::createTables(changes::ghsTableNames()));
    // Keeps the first 41 names; the row that uses this file counts it as one table short.
    makeDatabase("ghs-part.db", changes::createTables(changes::ghsTableNames().mid(0, 41)));
    makeDatabase("nfpa.db", changes::createTables(changes::nfpaTableNames()));
    makeDatabase("nfpa-part.db", changes::createTables(changes::nfpaTableNames().mid(1)));
    makeDatabase("t1.db", {"CREATE TABLE t1 (k TEXT, v INTEGER)"});
    makeDatabase("ab.db", {"CREATE TABLE a (x TEXT, y INTEGER)", "CREATE TABLE b (z REAL)"});
    makeDatabase("view.db", {"CREATE TABLE t (k TEXT)", "CREATE VIEW v AS SELECT k FROM t"});
    // AUTOINCREMENT makes SQLite add its own table sqlite_sequence, and ANALYZE adds sqlite_stat1.
    // Only t may be counted, which makes this a database with one table.
    makeDatabase("internal.db",
                 {"CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, k TEXT)",
                  "CREATE INDEX tk ON t (k)", "INSERT INTO t (k) VALUES ('x')", "ANALYZE"});
    makeDatabase("dotted.db",
                 {"CREATE TABLE \"a.b\" (x TEXT)",
                  "CREATE TABLE c (x TEXT, y TEXT GENERATED ALWAYS AS (x) VIRTUAL)"});
    // SQLite takes a file of zero bytes for a valid database without tables, so opening it
    // succeeds; the validation must still refuse it, as there is nothing to choose.
    QVERIFY(changes::writeFile(path("empty.db"), QByteArray()));
    QVERIFY(changes::writeFile(path("text.db"), "this is a text file, not a database\n"));

    // Files that existing sources are pointed at.
    QVERIFY(changes::writeFile(path("orig.csv"), "A,B,C,D\n1,2,3,4\n"));
    QVERIFY(changes::writeFile(path("five.csv"), "V,W,X,Y,Z\n1,2,3,4,5\n"));
    QVERIFY(changes::writeFile(path("retitled.csv"), "p,q,r,s\n1,2,3,4\n"));
    QVERIFY(changes::writeFile(path("six.csv"), "1,2,3,4,5,6\n"));
    QVERIFY(changes::writeFile(path("ragged.csv"), "p,q\n1,2,3,4\n"));
    QVERIFY(changes::writeFile(path("quoted.csv"), "\"a,b\",c,d\n1,2,3\n"));
    QVERIFY(changes::writeFile(path("three.csv"), "p,q,r\n1,2,3\n"));
    // The semicolon files hold names like those of the comma files, so only the delimiter decides
    // which columns are found.
    QVERIFY(changes::writeFile(path("orig-semicolon.csv"), "A;B;C;D\n1;2;3;4\n"));
    QVERIFY(changes::writeFile(path("five-semicolon.csv"), "V;A;X;Y;Z\n1;2;3;4;5\n"));
    QVERIFY(changes::writeFile(path("superset.csv"), "Z,C,Y,A,B,D,X\n1,2,3,4,5,6,7\n"));
    // The length is passed because the literal holds zero bytes: read as a C string it would end
    // after "A,B" and its line break, and the file would be plain text.
    QVERIFY(changes::writeFile(path("binary.csv"), QByteArray("A,B\n\0\x01\x02\0\xff\n", 11)));
    QVERIFY(changes::writeFile(path("reordered.csv"), "B,D,A\n1,2,3\n"));
    QVERIFY(changes::writeFile(path("seven.csv"), "Q,B,R,A,S,T,U\n1,2,3,4,5,6,7\n"));
    // Stock is the second sheet here, so a source set to the table Stock must find it by name;
    // taking the first sheet would give only Lot.
    makeWorkbook("stock-reordered.xlsx", {"Other=Lot", "Stock=Bin,Extra,Lot"});
    makeWorkbook("orig.xlsx", {"Other=X", "Stock=Lot,Qty,Bin"});
    makeWorkbook("stock-wide.xlsx", {"Stock=A,B,C,D"});
    makeWorkbook("stock-narrow.xlsx", {"Stock=A,B"});
    makeWorkbook("stock-lower.xlsx", {"stock=A,B,C"});
    makeWorkbook("no-stock.xlsx", {"Sheet1=A,B,C"});
    makeDatabase("orig.db", {"CREATE TABLE stock (Lot TEXT, Qty INTEGER)"});
    // LOT differs from the original's Lot in case, while qty differs from Qty; the rows below
    // connect one name that matches exactly and one that does not.
    makeDatabase(
        "stock-case.db",
        {"CREATE TABLE stock (LOT TEXT, qty INTEGER, extra TEXT)", "CREATE TABLE other (a TEXT)"});
    makeDatabase("stock-table-case.db", {"CREATE TABLE Stock (Lot TEXT, Qty INTEGER)"});
    makeDatabase("stock-missing-column.db", {"CREATE TABLE stock (Lot TEXT, Amount INTEGER)"});

    // Done after the last file is written, because the guard compares with the state it finds now.
    m_guard.addAll(m_dir.path());
    // Two files that do not exist are watched too: opening a missing path with SQLite's default
    // flags creates the file, and that must not happen.
    m_guard.add(path("missing.db"));
    m_guard.add(path("Ghost.CSV"));
    // An empty or wrong directory would never show a change, so the number of watched files is
    // checked before the guard is relied on.
    QVERIFY(m_guard.count() > 30);
}

void tst_ControllerValidation::cleanupTestCase()
{
    // Comparing with an empty string instead of testing for one makes a failure print what
    // changedFiles() returned.
    QCOMPARE(m_guard.changedFiles(), QString());
}

void tst_ControllerValidation::init()
{
    // Taken anew for each row, so a connection left behind is reported in the row that opened it.
    m_connections = QSqlDatabase::connectionNames();
}

void tst_ControllerValidation::cleanup()
{
    // Every check removes the connection it opened.
    QCOMPARE(QSqlDatabase::connectionNames(), m_connections);
    QCOMPARE(m_guard.changedFiles(), QString());
}

void tst_ControllerValidation::fileSelected_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    // Empty when there is nothing for the user to choose: a database with the one table t gives no
    // list but the default table t. With two tables the list is a and b, there is no default, and
    // columns describes both.
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("defaultTable"); // empty: no default-table entry
    QTest::addColumn<QString>("columns");

    QTest::newRow("suffix in capitals") << "Report.CSV"
                                        << "CsvDatasource" << QStringList() << QStringList() << "";
    // The suffix alone is not enough: a CSV file that does not exist gets an empty type, like the
    // other refused files.
    QTest::newRow("missing csv") << "Ghost.CSV"
                                 << "" << QStringList() << QStringList() << "";
    QTest::newRow("complete suffix backup.csv")
        << "data.backup.csv"
        << "SqliteDatasource" << QStringList() << QStringList {"t"} << "";
    QTest::newRow("no dot") << "nodot"
                            << "SqliteDatasource" << QStringList {"a", "b"} << QStringList()
                            << "a=[\"x\"] b=[\"y\"]";
    QTest::newRow("one sheet") << "one.xlsx"
                               << "XlsxDatasource" << QStringList() << QStringList {"Only"} << "";
    // With several sheets the names appear twice, as the tables to choose from and again in the
    // default entry; the columns of a sheet are not reported.
    QTest::newRow("three sheets") << "three.xlsx"
                                  << "XlsxDatasource" << QStringList {"Zeta", "Alpha", "Mid"}
                                  << QStringList {"Zeta", "Alpha", "Mid"} << "";
    QTest::newRow("spreadsheet document")
        << "products.ods"
        << "OdsDatasource" << QStringList {"Products", "Hidden", "Offset", "Blank"}
        << QStringList {"Products", "Hidden", "Offset", "Blank"} << "";
    QTest::newRow("text as spreadsheet document") << "text.ods"
                                                  << "" << QStringList() << QStringList() << "";
    QTest::newRow("broken workbook") << "broken.xlsx"
                                     << "" << QStringList() << QStringList() << "";
    QTest::newRow("text as workbook") << "text.xlsx"
                                      << "" << QStringList() << QStringList() << "";
    QTest::newRow("arc flash in capitals with extras")
        << "arcflash.db"
        << "ArcFlashDatasource" << QStringList() << QStringList() << "";
    // Both sets are complete in this file, and arc flash takes precedence over GHS.
    QTest::newRow("arc flash and ghs")
        << "arc-and-ghs.db"
        << "ArcFlashDatasource" << QStringList() << QStringList() << "";
    QTest::newRow("ghs") << "ghs.db"
                         << "GhsDatasource" << QStringList() << QStringList() << "";
    QTest::newRow("nfpa") << "nfpa.db"
                          << "NfpaDatasource" << QStringList() << QStringList() << "";
    // Without its full set the file is an ordinary database, so its tables are offered with their
    // columns like those of any other.
    QTest::newRow("arc flash less one table")
        << "arcflash-part.db"
        << "SqliteDatasource" << QStringList(changes::arcFlashTableNames().mid(1)) << QStringList()
        << QStringLiteral(
               "equipment_ppe=[\"id\",\"name\"] languages=[\"id\",\"name\"] ppe=[\"id\",\"name\"] "
               "string_names=[\"id\",\"name\"] strings=[\"id\",\"name\"]");
    QTest::newRow("one table") << "t1.db"
                               << "SqliteDatasource" << QStringList() << QStringList {"t1"} << "";
    QTest::newRow("two tables") << "ab.db"
                                << "SqliteDatasource" << QStringList {"a", "b"} << QStringList()
                                << "a=[\"x\",\"y\"] b=[\"z\"]";
    QTest::newRow("views are not tables")
        << "view.db"
        << "SqliteDatasource" << QStringList() << QStringList {"t"} << "";
    QTest::newRow("internal tables are not tables")
        << "internal.db"
        << "SqliteDatasource" << QStringList() << QStringList {"t"} << "";
    // The dotted name has to work as a key too: the loop in fileSelected() asks
    // getDataSourceFields() for "a.b" as it stands.
    QTest::newRow("dotted name and generated column")
        << "dotted.db"
        << "SqliteDatasource" << QStringList {"a.b", "c"} << QStringList()
        << "a.b=[\"x\"] c=[\"x\",\"y\"]";
    QTest::newRow("empty database") << "empty.db"
                                    << "" << QStringList() << QStringList() << "";
    // SQLite opens any file lazily; one that is no database is refused, not taken as empty.
    QTest::newRow("text file as database") << "text.db"
                                           << "" << QStringList() << QStringList() << "";
    QTest::newRow("missing") << "missing.db"
                             << "" << QStringList() << QStringList() << "";
}

void tst_ControllerValidation::fileSelected()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, defaultTable);
    QFETCH(QString, columns);

    LabelFixture label;
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    // Attached before the call; the count is read directly after it, so the signal has to be sent
    // before dataSourceFileSelected() returns.
    QSignalSpy validated(&controller, &FieldmateController::fileSourceValidated);
    controller.dataSourceFileSelected(path(file));
    QCOMPARE(validated.count(), 1);
    const QList<QVariant> arguments = validated.first();
    QCOMPARE(arguments.at(0).toString(), path(file));
    QCOMPARE(arguments.at(1).toString(), file);
    // A refused file is reported by the same signal with an empty type, so the count of one above
    // holds for good and bad files alike.
    QCOMPARE(arguments.at(2).toString(), type);
    QCOMPARE(arguments.at(3).toStringList(), tables);

    const QMap<QString, QStringList> map = controller.lastValidatedTableFields();
    // Asked separately because value() gives an empty list for an absent key as well, which would
    // hide an entry that is present but empty.
    QCOMPARE(map.contains(defaultKey), !defaultTable.isEmpty());
    QCOMPARE(map.value(defaultKey), defaultTable);
    QCOMPARE(describeColumns(map), columns);
    for (const QString &table : qAsConst(tables)) {
        // Only plain SQLite rows report columns for each table; the spreadsheet rows list tables
        // too, but their map holds no columns.
        if (type == "SqliteDatasource")
            QCOMPARE(controller.getDataSourceFields(table), map.value(table));
    }
    // The loop compares the controller with its own map, so one answer is also checked against
    // names written out here.
    if (file == "ab.db")
        QCOMPARE(controller.getDataSourceFields("a"), (QStringList {"x", "y"}));
}

void tst_ControllerValidation::missingFileIsLogged()
{
    QStringList debugRecords;
    const QMetaObject::Connection connection =
        connect(loggerInstance(), &Logger::recordWritten, this,
                [&debugRecords](Logger::LogLevel level, const QString &, int, const QString &,
                                const QString &message) {
                    // Only records at the Warning level are kept; messages of other levels may
                    // come without upsetting the count below.
                    if (level == Logger::Warning)
                        debugRecords.append(message);
                });
    LabelFixture label;
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.dataSourceFileSelected(path("missing.db"));
    controller.dataSourceFileSelected(path("ab.db")); // a usable file logs nothing of the kind
    // The lambda holds a reference to the local list, so it is disconnected as soon as the two
    // calls are done.
    disconnect(connection);
    // One record for two calls: missing.db gives it, ab.db adds none.
    QCOMPARE(debugRecords.size(), 1);
    QVERIFY2(debugRecords.first().contains("Failed to open database"),
             qPrintable(debugRecords.first()));
    QVERIFY2(debugRecords.first().contains(path("missing.db")), qPrintable(debugRecords.first()));
    // The failed attempt to open the database must not have created it.
    QVERIFY(!QFileInfo::exists(path("missing.db")));
}

void tst_ControllerValidation::validationStartsEmpty()
{
    LabelFixture label;
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.dataSourceFileSelected(path("ab.db"));
    QVERIFY(!controller.getDataSourceFields("a").isEmpty());
    controller.dataSourceFileSelected(path("missing.db")); // a failed validation empties it too
    QVERIFY(controller.lastValidatedTableFields().isEmpty());
    // A workbook with three sheets leaves a default entry in the map. The CSV file chosen next has
    // no tables, so anything found afterwards would be left over from the workbook.
    controller.dataSourceFileSelected(path("three.xlsx"));
    controller.dataSourceFileSelected(path("Report.CSV"));
    QVERIFY(controller.lastValidatedTableFields().isEmpty());
}

void tst_ControllerValidation::fileModified_data()
{
    // A re-point follows the names of the connected fields: a file the source's type can read
    // is taken whatever its column count and order when it holds every connected name, offered
    // with the names it lacks when it does not, and refused only when it cannot be read.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("connected");
    QTest::addColumn<bool>("usable");
    // The names the question must report, in the order of connection. It stays empty both for a
    // file that fits and for one that cannot be read; usable tells these two apart.
    QTest::addColumn<QStringList>("missing");

    const QStringList none;
    QTest::newRow("csv, superset") << "CsvDatasource"
                                   << "superset.csv" << QStringList {"A", "C"} << true << none;
    QTest::newRow("csv, reordered and fewer columns")
        << "CsvDatasource"
        << "reordered.csv" << QStringList {"A", "D", "B"} << true << none;
    QTest::newRow("csv, names missing")
        << "CsvDatasource"
        << "five.csv" << QStringList {"A", "B", "C"} << true << QStringList {"A", "B", "C"};
    // The header is Q,B,R,A,S,T,U: of the connected B, D and A only D is not there, and the places
    // of the other two do not matter.
    QTest::newRow("csv, one name missing, seven columns")
        << "CsvDatasource"
        << "seven.csv" << QStringList {"B", "D", "A"} << true << QStringList {"D"};
    // Without connections there is no name to look for, so three columns in place of four are
    // accepted without a question.
    QTest::newRow("csv, nothing connected, fewer columns") << "CsvDatasource"
                                                           << "three.csv" << none << true << none;
    // The header holds three names, "a,b", "c" and "d". The connected a is not one of them,
    // although it is a part of the first.
    QTest::newRow("csv, quoted comma is one name")
        << "CsvDatasource"
        << "quoted.csv" << QStringList {"a", "c"} << true << QStringList {"a"};
    QTest::newRow("csv, not text") << "CsvDatasource"
                                   << "binary.csv" << QStringList {"A"} << false << none;
    QTest::newRow("csv, missing") << "CsvDatasource"
                                  << "missing.csv" << none << false << none;
    // The new sheet has A, B, C and D, so of the two connected names only Lot is reported.
    QTest::newRow("xlsx, same sheet wider")
        << "XlsxDatasource"
        << "stock-wide.xlsx" << QStringList {"A", "Lot"} << true << QStringList {"Lot"};
    QTest::newRow("xlsx, reordered superset")
        << "XlsxDatasource"
        << "stock-reordered.xlsx" << QStringList {"Bin", "Lot"} << true << none;
    QTest::newRow("xlsx, narrower without the names")
        << "XlsxDatasource"
        << "stock-narrow.xlsx" << QStringList {"Qty"} << true << QStringList {"Qty"};
    // Sheet names compare exactly. Without a sheet called Stock the source has nothing to read, so
    // the file is refused instead of being offered with missing names.
    QTest::newRow("xlsx, sheet name in other case") << "XlsxDatasource"
                                                    << "stock-lower.xlsx" << none << false << none;
    QTest::newRow("xlsx, no such sheet") << "XlsxDatasource"
                                         << "no-stock.xlsx" << none << false << none;
    QTest::newRow("xlsx, not a workbook") << "XlsxDatasource"
                                          << "broken.xlsx" << none << false << none;
    QTest::newRow("sqlite, superset") << "SqliteDatasource"
                                      << "stock-case.db" << QStringList {"qty"} << true << none;
    // The column is LOT in this file and Lot in the connection. SQLite itself ignores case in
    // names, but here the two count as different.
    QTest::newRow("sqlite, names differ in case")
        << "SqliteDatasource"
        << "stock-case.db" << QStringList {"Lot"} << true << QStringList {"Lot"};
    // The same rule for the table: Stock is not stock, although a query would accept either.
    QTest::newRow("sqlite, table in other case") << "SqliteDatasource"
                                                 << "stock-table-case.db" << none << false << none;
    QTest::newRow("sqlite, column missing")
        << "SqliteDatasource"
        << "stock-missing-column.db" << QStringList {"Lot", "Qty"} << true << QStringList {"Qty"};
    QTest::newRow("sqlite, text file") << "SqliteDatasource"
                                       << "text.db" << none << false << none;
    QTest::newRow("sqlite, missing") << "SqliteDatasource"
                                     << "missing.db" << none << false << none;
    QTest::newRow("ghs, full") << "GhsDatasource"
                               << "ghs.db" << none << true << none;
    QTest::newRow("ghs, one table short") << "GhsDatasource"
                                          << "ghs-part.db" << none << false << none;
    QTest::newRow("nfpa, full") << "NfpaDatasource"
                                << "nfpa.db" << none << true << none;
    QTest::newRow("nfpa, one table short") << "NfpaDatasource"
                                           << "nfpa-part.db" << none << false << none;
    // The set of table names is the exception to exact comparison: capitals and extra tables are
    // accepted, as they are for a new source.
    QTest::newRow("arc flash, capitals") << "ArcFlashDatasource"
                                         << "arcflash.db" << none << true << none;
    QTest::newRow("arc flash, one table short") << "ArcFlashDatasource"
                                                << "arcflash-part.db" << none << false << none;
    QTest::newRow("arc flash, ghs file") << "ArcFlashDatasource"
                                         << "ghs.db" << none << false << none;
}

void tst_ControllerValidation::fileModified()
{
    QFETCH(QString, type);
    QFETCH(QString, file);
    QFETCH(QStringList, connected);
    QFETCH(bool, usable);
    QFETCH(QStringList, missing);

    LabelFixture label;
    QVariantMap properties;
    QString original;
    // Path comes first in each set of properties; the checks further down rely on it being entry 0
    // of the record.
    if (type == "CsvDatasource") {
        original = path("orig.csv");
        properties = {{"Path", original}, {"WithHeaders", "true"}};
    } else if (type == "XlsxDatasource") {
        original = path("orig.xlsx");
        properties = {{"Path", original}, {"WithHeaders", "true"}, {"Table", "Stock"}};
    } else if (type == "SqliteDatasource") {
        original = path("orig.db");
        properties = {{"Path", original}, {"Table", "stock"}};
    } else {
        // These types are recognised by their set of tables, so no table is named. In their
        // accepted rows the chosen file is also the original, and the choice must still mark the
        // working copy as modified.
        original = path(type == "GhsDatasource"        ? "ghs.db"
                            : type == "NfpaDatasource" ? "nfpa.db"
                                                       : "arcflash.db");
        properties = {{"Path", original}};
    }
    const int id = label.addSource(type, "Source", properties);
    HxDatasource *source = label.controller.getDatasource(id);
    // Shows that the original file was readable and has the expected names before the re-point is
    // tried.
    if (type == "CsvDatasource")
        QCOMPARE(source->fields(), (QStringList {"A", "B", "C", "D"}));
    else if (type == "XlsxDatasource")
        QCOMPARE(source->fields(), (QStringList {"Lot", "Qty", "Bin"}));
    else if (type == "SqliteDatasource")
        QCOMPARE(source->fields(), (QStringList {"Lot", "Qty"}));
    label.addItem(1, QRectF(0, 0, 10, 10));
    QList<Item *> items;
    for (int i = 0; i < connected.size(); ++i) {
        // Ids start at 10 to stay clear of item 1, and a step of 20 keeps items of width 10 apart:
        // the third one lies from 40 to 50.
        Item *item = label.addItem(10 + i, QRectF(20 * i, 20, 10, 10));
        LabelFixture::link(item, id, connected.at(i));
        items.append(item);
    }

    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    // Called before the working copy is read. fileSelected() does without it, since it looks only
    // at the validation.
    controller.getQmlImageSize(QSizeF(400, 200), 400, 200);
    // A copy of the property values, with the path first, to compare with after the re-point.
    const QStringList before = controller.workingCopy().sources().value(id).dataSourceProperties;
    QCOMPARE(before.first(), original);
    QSignalSpy invalid(&controller, &FieldmateController::invalidEditedFileName);
    QSignalSpy lacking(controller.editedFileQuestion(), &EditedFile::lacksFields);
    QSignalSpy sourcesUpdated(&controller, &FieldmateController::dataSourceInfoUpdated);

    const QStringList connections = QSqlDatabase::connectionNames();
    controller.dataSourceFileModified("Source", path(file));
    // The connection used to inspect the file must be gone by the time the call returns, whichever
    // way the check ended.
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
    // No list update is sent during the call itself; repointRereadsFields() in the edges test
    // waits for it to come later.
    QCOMPARE(sourcesUpdated.count(), 0);
    // A file that cannot be read gives invalidEditedFileName; one that lacks names gives the
    // question instead, and the two never come together. With the question unanswered, the source
    // and the working copy stay as they were in both cases.
    if (!usable || !missing.isEmpty()) {
        QCOMPARE(invalid.count(), usable ? 0 : 1);
        QCOMPARE(lacking.count(), usable ? 1 : 0);
        if (usable)
            QCOMPARE(lacking.first().at(2).toStringList(), missing);
        QCOMPARE(source->datasourceProperty("Path").toString(), original);
        QCOMPARE(controller.workingCopy().sources().value(id).dataSourceProperties, before);
        QVERIFY(!controller.workingCopy().isModified());
        return;
    }
    QCOMPARE(invalid.count(), 0);
    QCOMPARE(lacking.count(), 0);
    QVERIFY(controller.workingCopy().isModified());
    QCOMPARE(source->datasourceProperty("Path").toString(), path(file));
    // Only the path may change. The sheet or table name and the header setting have to come
    // through the re-point as they were.
    QStringList expected = before;
    expected[0] = path(file);
    QCOMPARE(controller.workingCopy().sources().value(id).dataSourceProperties, expected);
    // Starts at 1 because entry 0 is the path checked above. Value i of the record belongs to key
    // i of keysOfType(), so each remaining setting is compared on the source as well.
    for (int i = 1; i < before.size(); ++i)
        QCOMPARE(source->datasourceProperty(changes::keysOfType(type).at(i)).toString(),
                 before.at(i));
    // The connections follow the names into the new file.
    for (int i = 0; i < connected.size(); ++i) {
        const DataAwareItem item = controller.workingCopy().items().value(10 + i);
        QCOMPARE(item.dataSourceId, id);
        QCOMPARE(item.dataSourceField, connected.at(i));
    }

    // Closing without OK undoes the re-point on the source itself, which had already been given
    // the new path.
    controller.signalAndClose();
    QCOMPARE(source->datasourceProperty("Path").toString(), original);
    QCOMPARE(changes::describeSource(id, source).contains(original), true);
}

void tst_ControllerValidation::unknownSourceName()
{
    LabelFixture label;
    label.addItem(1, QRectF(0, 0, 10, 10));
    const int id = label.addCsv("Products", "A,B\n1,2\n");
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.getQmlImageSize(QSizeF(400, 200), 400, 200);
    QSignalSpy invalid(&controller, &FieldmateController::invalidEditedFileName);
    // The file is readable, so the name alone is the reason for the refusal.
    controller.dataSourceFileModified("products", path("five.csv")); // names compare exactly
    controller.dataSourceFileModified("Nothing", path("five.csv"));
    // Both a name that differs in case and one that matches nothing are reported through the
    // signal otherwise used for an unreadable file.
    QCOMPARE(invalid.count(), 2);
    QCOMPARE(label.controller.getDatasource(id)->datasourceProperty("Path").toString(),
             label.dir.filePath("Products.csv"));
    QVERIFY(!controller.workingCopy().isModified());
}

void tst_ControllerValidation::repointedCsvKeepsItsDelimiter_data()
{
    QTest::addColumn<QString>("file");
    // True when the file, read with semicolons, still has the connected column A; the case then
    // expects the re-point without a question.
    QTest::addColumn<bool>("fits");
    QTest::newRow("wider, same delimiter") << "five-semicolon.csv" << true;
    // Read with semicolons the comma file is one column named "V,W,X,Y,Z": A is not in it.
    QTest::newRow("commas read as one column") << "five.csv" << false;
}

void tst_ControllerValidation::repointedCsvKeepsItsDelimiter()
{
    // A semicolon source pointed at another file reads it with semicolons too.
    QFETCH(QString, file);
    QFETCH(bool, fits);
    LabelFixture label;
    label.addItem(1, QRectF(0, 0, 10, 10));
    const int id = label.addSource("CsvDatasource", "Source",
                                   {{"Path", path("orig-semicolon.csv")},
                                    {"WithHeaders", "true"},
                                    {"Delimiter", "semicolon"}});
    HxDatasource *source = label.controller.getDatasource(id);
    // Four fields show that the semicolon setting is in force before the re-point; read with
    // commas, the header would be one field.
    QCOMPARE(source->fields(), (QStringList {"A", "B", "C", "D"}));
    LabelFixture::link(label.addItem(2, QRectF(20, 0, 10, 10)), id, "A");
    FieldmateController controller(&label.canvas, &label.controller, nullptr);
    controller.getQmlImageSize(QSizeF(400, 200), 400, 200);
    QSignalSpy lacking(controller.editedFileQuestion(), &EditedFile::lacksFields);
    controller.dataSourceFileModified("Source", path(file));
    QCOMPARE(lacking.count(), fits ? 0 : 1);
    // In the second row the question stays unanswered, so the source must still have its original
    // path.
    QCOMPARE(source->datasourceProperty("Path").toString(),
             path(fits ? file : "orig-semicolon.csv"));
    // The header V;A;X;Y;Z is split into five fields, which shows that the delimiter was kept
    // along with the new path.
    if (fits)
        QCOMPARE(source->fields(), (QStringList {"V", "A", "X", "Y", "Z"}));
    // Comes after the checks because closing without OK puts the original path back, as
    // fileModified() shows.
    controller.signalAndClose();
}

QTEST_MAIN(tst_ControllerValidation)
#include "tst_controller_validation.moc"
