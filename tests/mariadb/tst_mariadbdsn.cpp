// SPDX-License-Identifier: LGPL-2.1-or-later
// DSN sources against a real MariaDB server (a private server started by the test, see
// tests/support/mariadbfixture.h) through MariaDB's Connector/ODBC: the tables of the DSN's
// database only, odd names, values by type, long values, login failures, a large table read
// in pages, the server stopped mid-read, fieldmate-inspect on the DSN, and no password anywhere
// a session leaves text behind.

#include "../support/dsnchecks.h"
#include "../support/mariadbfixture.h"
#include "../support/postgresfixture.h"
#include "suite/datasources/dsndatasource.h"
#include "suite/datasources/odbchelper.h"
#include "suite/logging/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUuid>
#include <QtTest>

namespace {

// Handed to the fixture, to checkBigTable() and to checkCursorLost(), so the number of rows made
// and the number expected cannot drift apart. The ids in big run from 1, so record r, counted from
// 0, holds id r + 1.
const int bigRows = 1000000;

// Values around the bound buffer's end (1,024 bytes of UTF-8 for a text column): ASCII, two-byte
// characters ending on it and across it, three-byte ones, and far longer values.
struct LongValue
{
    const char *name;
    QString text;
};

// Each entry's position is also its key: initTestCase() inserts value i with n = i, and
// longValuesWhole() reads it back as record i. The order can change freely, as both sides call
// this function.
QList<LongValue> longValues()
{
    const QString o = QStringLiteral("Ø");
    const QString jp = QStringLiteral("日");
    // The bytes decide the case. "x" and 512 characters of two bytes make 1025, so the last
    // character takes bytes 1024 and 1025. 341 characters of three bytes end at 1023, so the 342nd
    // begins on byte 1024. In the 256 and 257 case the bar is byte 513, which shifts the second
    // run so that one of its characters also lies on 1024 and 1025. The last value repeats 8
    // characters of 11 bytes 12,500 times, 137,500 bytes in all.
    return {{"1023 ASCII bytes", QString(1023, QLatin1Char('a'))},
            {"1024 ASCII bytes", QString(1024, QLatin1Char('b'))},
            {"1025 ASCII bytes", QString(1025, QLatin1Char('c'))},
            {"512 two-byte characters, 1024 bytes", o.repeated(512)},
            {"a two-byte character across the end", QStringLiteral("x") + o.repeated(512)},
            {"342 three-byte characters", jp.repeated(342)},
            {"256 and 257 characters of two bytes",
             o.repeated(256) + QStringLiteral("|") + o.repeated(257)},
            {"100,000 characters", (QStringLiteral("label ") + o + jp).repeated(12500)}};
}

// Makes a string literal for MariaDB, where a backslash escapes the next character by default, so
// it is doubled as well as the quote: it's becomes 'it''s'.
QString sqlText(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

class TestMariaDbDsn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tablesOfTheDsnsDatabaseOnly();
    void columnsAndValues_data();
    void columnsAndValues();
    void longValuesWhole_data();
    void longValuesWhole();
    void loginFailures_data();
    void loginFailures();
    void largeTableInPages();
    void inspectTool_data();
    void inspectTool();
    void serverStoppedMidRead();
    void noSecretLeftBehind();

private:
    // Made in initTestCase(), and still null when that skips because something is not installed.
    std::unique_ptr<MariaDbFixture> m_server;
    // Holds the log file and is removed, with its contents, when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_logFile;
    QStringList m_records; // every log record written during the run
};

void TestMariaDbDsn::initTestCase()
{
    // Sends QStandardPaths to test locations, so that the run leaves the user's own settings and
    // data alone. It comes before any other call that might ask for such a path.
    QStandardPaths::setTestModeEnabled(true);
    // A skip here skips every test in the class, so a machine without the packages reports a skip
    // and not a failure.
    if (MariaDbFixture::server().isEmpty() || MariaDbFixture::client().isEmpty())
        QSKIP("MariaDB's server is not installed: install the Debian packages mariadb-server and "
              "odbc-mariadb");
    if (MariaDbFixture::odbcDriver().isEmpty())
        QSKIP("MariaDB's ODBC driver is not installed: install odbc-mariadb");
    QVERIFY(m_dir.isValid());
    m_logFile = m_dir.filePath(QStringLiteral("fieldmate.log"));
    // Set before setupLogger(), so that the path is already there when logging starts. Processes
    // started later, such as the one in inspectTool(), inherit the variable too.
    qputenv("FIELDMATE_LOG_FILE", QFile::encodeName(m_logFile));
    setupLogger();
    // Connected before the server starts, so the messages logged during the setup are kept as
    // well. Only the message text is stored, without level or source position.
    connect(loggerInstance(), &Logger::recordWritten, this,
            [this](Logger::LogLevel, const QString &, int, const QString &,
                   const QString &message) { m_records.append(message); });

    m_server = std::make_unique<MariaDbFixture>(bigRows);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // MEDIUMTEXT because TEXT ends at 65,535 bytes and the longest value has 137,500. The primary
    // key n gives the records a fixed order, which longValuesWhole() counts on.
    QString insert =
        QStringLiteral("USE labels; CREATE TABLE lengths (n INT PRIMARY KEY, t MEDIUMTEXT);");
    const QList<LongValue> values = longValues();
    for (int i = 0; i < values.size(); ++i)
        insert += QStringLiteral("INSERT INTO lengths VALUES (%1, %2);")
                      .arg(i)
                      .arg(sqlText(values.at(i).text));
    QVERIFY2(m_server->runSql(insert), qPrintable(m_server->errorString()));

    // The DSNs for loginFailures() differ from the working one in a single setting each, so each
    // can fail for one reason only. QMap::insert() replaces a value already stored under the key.
    QMap<QString, QString> wrongPassword = m_server->dsn(false);
    wrongPassword.insert(QStringLiteral("Password"), QStringLiteral("not-the-password"));
    QMap<QString, QString> nobody = m_server->dsn(true);
    // A port that was free when asked for, so no server is expected to answer there and the
    // connection itself fails, before any login.
    nobody.insert(QStringLiteral("Port"), QString::number(PostgresFixture::freePort()));
    QMap<QString, QString> noDatabase = m_server->dsn(true);
    noDatabase.insert(QStringLiteral("Database"), QStringLiteral("no_such_database"));
    // The same server reached through its Unix socket: with Server and Port taken out, only the
    // socket path says where to connect.
    QMap<QString, QString> socket = m_server->dsn(true);
    socket.remove(QStringLiteral("Server"));
    socket.remove(QStringLiteral("Port"));
    socket.insert(QStringLiteral("Socket"), m_server->socketPath());
    QVERIFY2(m_server->writeOdbcConfiguration(
                 {{QStringLiteral("FieldmateMy"), m_server->dsn(true)},
                  {QStringLiteral("FieldmateMySocket"), socket},
                  {QStringLiteral("FieldmateMyWrongPassword"), wrongPassword},
                  {QStringLiteral("FieldmateMyNobody"), nobody},
                  {QStringLiteral("FieldmateMyNoDatabase"), noDatabase}}),
             qPrintable(m_server->errorString()));
}

// Destroys the fixture at the end of the run. reset() on a null pointer does nothing, so this also
// holds after a skipped setup.
void TestMariaDbDsn::cleanupTestCase()
{
    m_server.reset();
}

void TestMariaDbDsn::tablesOfTheDsnsDatabaseOnly()
{
    // Not archive's tables (one of the same name), not the server's own databases.
    const QStringList expected {"\"lots.2024\"", "big",  "bin list",
                                "lengths",       "lots", "o'neil \"q\""};
    // Both ways of connecting must give the same list. Each call gets a new UUID as its first
    // argument, so no two calls share one. The result is sorted here, so the order in which tables
    // are reported does not matter; expected has to be in QString's order, with the quote before
    // the letters.
    for (const QString &dsn :
         {QStringLiteral("FieldmateMy"), QStringLiteral("FieldmateMySocket")}) {
        QStringList tables = ODBCHelper::getTables(QUuid::createUuid().toString(), dsn);
        tables.sort();
        QCOMPARE(tables, expected);
    }
}

void TestMariaDbDsn::columnsAndValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<QStringList>>("records"); // in key order; all rows when no key
    QTest::addColumn<QString>("error"); // part of lastError(), or empty

    // 20,000 characters, well past the 1,024-byte buffer, so one row of an ordinary table also
    // needs the long read.
    const QString longNote = QStringLiteral("long ").repeated(4000);
    // NULL is expected as an empty string. Lot 10 comes after lot 4, which shows that the key is
    // ordered as a number: as text, 10 would follow 1.
    QTest::newRow("types, NULL, non-ASCII, long text")
        << "lots"
        << QStringList {"lot_id", "code", "qty", "price", "made", "checked", "active", "note"}
        << QList<QStringList> {{"1", "L-001", "-40", "0.05", "1999-12-31", "2000-01-01 00:00:00",
                                "0", ""},
                               {"2", "L-002", "", "", "", "", "", longNote},
                               {"3", "L-003", "7", "12.50", "2024-02-29", "2024-03-01 08:15:00",
                                "1", QStringLiteral("Größe Ø 5 µm – “quoted”")},
                               {"4", QStringLiteral("Ø-4"), "2147483647", "-99999999.99",
                                "0001-01-01", "9999-12-31 23:59:59", "1", ""},
                               {"10", QStringLiteral("日本語ラベル"), "0", "1234567.89",
                                "2030-06-15", "2030-06-15 23:59:59", "1", ""}}
        << QString();
    // The row B-1 is there twice and must come back twice, so rows may not be merged or dropped
    // when no key tells them apart.
    QTest::newRow("no key, name with a blank")
        << "bin list" << QStringList {"bin", "aisle"}
        << QList<QStringList> {{"A-9", ""}, {"B-1", "1"}, {"B-1", "1"}, {"B-2", "2"}} << QString();
    QTest::newRow("quotes in names") << "o'neil \"q\"" << QStringList {"it's", "say \"hi\""}
                                     << QList<QStringList> {{"a", "b"}} << QString();
    // The table is named in the form getTables() lists it, quotes included. Without them a dot
    // parts database and table, as in archive.lots below. The column tick`s contains the character
    // MariaDB quotes names with.
    QTest::newRow("dot in a name, backquote in a column")
        << "\"lots.2024\"" << QStringList {"tick`s", "a.b"} << QList<QStringList> {{"1", "x"}}
        << QString();
    // This table and archive.lots exist on the server but outside the DSN's database, so both must
    // be reported as missing, with no fields and no records.
    QTest::newRow("table of another database")
        << "only_archived" << QStringList() << QList<QStringList>() << "has no table";
    QTest::newRow("another database named")
        << "archive.lots" << QStringList() << QList<QStringList>() << "has no table";
    QTest::newRow("hostile name") << "lots`; DROP TABLE lots; --" << QStringList()
                                  << QList<QStringList>() << "has no table";
}

void TestMariaDbDsn::columnsAndValues()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QList<QStringList>, records);
    QFETCH(QString, error);

    DsnDatasource source;
    source.setDatasourceProperty(QStringLiteral("Dsn"), QStringLiteral("FieldmateMy"));
    source.setDatasourceProperty(QStringLiteral("Table"), table);
    dsnchecks::checkColumnsAndValues(source, fields, records, error);
}

void TestMariaDbDsn::longValuesWhole_data()
{
    // The record number is the value's index in longValues(), which equals its key n.
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("text");
    const QList<LongValue> values = longValues();
    for (int i = 0; i < values.size(); ++i)
        QTest::newRow(values.at(i).name) << i << values.at(i).text;
}

// A value longer than its buffer is read whole, also where the buffer ends inside a character.
void TestMariaDbDsn::longValuesWhole()
{
    QFETCH(int, record);
    QFETCH(QString, text);
    DsnDatasource source;
    source.setDatasourceProperty(QStringLiteral("Dsn"), QStringLiteral("FieldmateMy"));
    source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("lengths"));
    QVERIFY2(source.lastError().isEmpty(), qPrintable(source.lastError()));
    // The value is read in two ways, directly by record number and through a cursor, and both must
    // return the whole text.
    QCOMPARE(source.value(QStringLiteral("t"), record), text);
    const std::unique_ptr<HxRecordCursor> cursor = source.recordCursor();
    // A cursor starts before the first record, so record 0 takes one call of next() and record r
    // takes r + 1.
    for (int r = 0; r <= record; ++r)
        QVERIFY2(cursor->next(), qPrintable(cursor->errorString()));
    // Column 1 is t; column 0 is the key n.
    QCOMPARE(cursor->value(1), text);
}

void TestMariaDbDsn::loginFailures_data()
{
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("reason"); // part of the server's or the driver's reason
    QTest::newRow("wrong password") << "FieldmateMyWrongPassword"
                                    << "Access denied for user 'fieldmate_reader'";
    QTest::newRow("no such database") << "FieldmateMyNoDatabase"
                                      << "no_such_database";
    QTest::newRow("nobody listens") << "FieldmateMyNobody"
                                    << "Can't connect";
    QTest::newRow("unknown DSN") << "NoSuchDsn"
                                 << "not found";
}

void TestMariaDbDsn::loginFailures()
{
    QFETCH(QString, dsn);
    QFETCH(QString, reason);
    DsnDatasource source;
    source.setDatasourceProperty(QStringLiteral("Dsn"), dsn);
    source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("lots"));
    // The message must name the DSN in a fixed prefix and then give the reason, of which the row
    // holds only a part, since the rest is worded by the driver or the server.
    dsnchecks::checkLoginFailed(source, dsn, QStringLiteral("Login failed for DSN %1: ").arg(dsn),
                                reason);
}

// The driver keeps a whole result in memory, so a large table is read in pages: every record in
// key order, the record bar's jumps without reading the rows between.
void TestMariaDbDsn::largeTableInPages()
{
    DsnDatasource source;
    source.setDatasourceProperty(QStringLiteral("Dsn"), QStringLiteral("FieldmateMy"));
    source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("big"));
    dsnchecks::checkBigTable(source, bigRows, 10);
    // A failed check inside a helper returns from the helper only, so the test has to stop itself
    // here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(source.value(QStringLiteral("id"), 5), QStringLiteral("6"));
    // One session and three queries fetched 13 rows out of a million, which shows that a jump does
    // not read the rows it passes. These are exact totals, so another read added above can change
    // them.
    const SqlReadStatistics done = source.readStatistics();
    QCOMPARE(done.sessions, 1);
    QCOMPARE(done.queries, 3);
    QCOMPARE(done.rows, qint64(10 + 2 + 1));
}

void TestMariaDbDsn::inspectTool_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines"); // each line's path, then its columns or problem
    // The lines are compared by position after the output is sorted, so they must stand in
    // QString's order: the name with the leading quote first, then big before bin list.
    QTest::newRow("every table")
        << "dsn:FieldmateMy" << 0
        << QStringList {"dsn:FieldmateMy/\"lots.2024\" tick`s,a.b",
                        "dsn:FieldmateMy/big id,code,qty,price,made,checked,active",
                        "dsn:FieldmateMy/bin list bin,aisle",
                        "dsn:FieldmateMy/lengths n,t",
                        "dsn:FieldmateMy/lots lot_id,code,qty,price,made,checked,active,note",
                        "dsn:FieldmateMy/o'neil \"q\" it's,say \"hi\""};
    QTest::newRow("one table") << "dsn:FieldmateMy/bin list" << 0
                               << QStringList {"dsn:FieldmateMy/bin list bin,aisle"};
    QTest::newRow("no such table")
        << "dsn:FieldmateMy/only_archived" << 1
        << QStringList {"dsn:FieldmateMy/only_archived DSN FieldmateMy has no table only_archived"};
    // Only the beginning of the line is given, because the driver's own reason follows the colon.
    QTest::newRow("wrong password")
        << "dsn:FieldmateMyWrongPassword" << 1
        << QStringList {
               "dsn:FieldmateMyWrongPassword Login failed for DSN FieldmateMyWrongPassword: "};
}

// fieldmate-inspect run as a process on the DSNs: one JSON line per table, sorted as listed.
void TestMariaDbDsn::inspectTool()
{
    QFETCH(QString, argument);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    const QString program = QStringLiteral(FIELDMATE_BUILD_DIR "/bin/fieldmate-inspect");
    QVERIFY(QFileInfo(program).isExecutable());
    QProcess process;
    // The argument goes in as a list item and not through a shell, so blanks and quotes in a table
    // name need no escaping.
    process.start(program, {argument});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errors = process.readAllStandardError();
    // Checked before the output is parsed, so that a password is caught in any part of it, on
    // stderr as well as stdout.
    QVERIFY(!output.contains(m_server->readerPassword().toUtf8()));
    QVERIFY(!errors.contains(m_server->readerPassword().toUtf8()));
    QStringList read;
    for (const QByteArray &line : output.split('\n')) {
        // Splitting output that ends in a newline leaves an empty last piece.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
        // Every key must be there, even when its value is null. The test for problem below relies
        // on this: a missing key gives an undefined value, for which isNull() is false, and the
        // line would pass as a table that was read.
        for (const char *key :
             {"path", "shortName", "type", "tables", "columns", "defaultTable", "problem"})
            QVERIFY2(object.contains(QLatin1String(key)), line.constData());
        const QString path = object.value(QStringLiteral("path")).toString();
        // A problem that is not null marks a source that could not be read. Such a line must have
        // no type, and its problem text takes the place of the columns.
        if (!object.value(QStringLiteral("problem")).isNull()) {
            QCOMPARE(object.value(QStringLiteral("type")).toString(), QString());
            read.append(path + QLatin1Char(' ')
                        + object.value(QStringLiteral("problem")).toString());
            continue;
        }
        QCOMPARE(object.value(QStringLiteral("type")).toString(), QStringLiteral("DsnDatasource"));
        const QString table = object.value(QStringLiteral("shortName")).toString();
        // "columns" is an object with the table's short name as key and an array of column names
        // as value. If the name is not found the list stays empty, and the comparison below fails.
        QStringList columns;
        for (const QJsonValue &column :
             object.value(QStringLiteral("columns")).toObject().value(table).toArray())
            columns.append(column.toString());
        read.append(path + QLatin1Char(' ') + columns.join(QLatin1Char(',')));
    }
    read.sort();
    // The sizes are compared first, which keeps read.at(i) within range in the loop.
    QCOMPARE(read.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(read.at(i).startsWith(lines.at(i)), qPrintable(read.at(i)));
}

// A read of the large table with the server stopped in the middle ends with the connection's
// error, as value() says it; both connect again once the server is back.
void TestMariaDbDsn::serverStoppedMidRead()
{
    DsnDatasource source;
    source.setDatasourceProperty(QStringLiteral("Dsn"), QStringLiteral("FieldmateMy"));
    source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("big"));
    // Makes the source connect while the server is up, so that the later failure is a lost
    // connection and not a first login that fails.
    QCOMPARE(source.value(QStringLiteral("id"), 0), QStringLiteral("1"));
    auto cursor = source.recordCursor();
    // Leaves the cursor ten records into the table, the number passed to checkCursorLost() below.
    for (int r = 0; r < 10; ++r)
        QVERIFY(cursor->next());

    QVERIFY2(m_server->stopServer(), qPrintable(m_server->errorString()));
    dsnchecks::checkCursorLost(cursor.get(), 10, bigRows, QStringLiteral("FieldmateMy"));
    if (QTest::currentTestFailed())
        return;
    // A record far from the one read before, so it has to be fetched from the server. value() has
    // no error result of its own: it returns an empty string, and lastError() holds the reason.
    QCOMPARE(source.value(QStringLiteral("id"), 500000), QString());
    QVERIFY2(
        source.lastError().startsWith(QLatin1String("Cannot read the records of FieldmateMy: ")),
        qPrintable(source.lastError()));

    QVERIFY2(m_server->startServer(), qPrintable(m_server->errorString()));
    // The macro calls value() again and again until it matches or time runs out. The limit is the
    // source's retry delay plus five seconds, so at least one new attempt to connect fits in.
    // Record 500000 holds id 500001.
    QTRY_COMPARE_WITH_TIMEOUT(source.value(QStringLiteral("id"), 500000), QStringLiteral("500001"),
                              SqlTableDatasource::retryDelayMs + 5000);
    // A successful read must also clear the error left by the stopped server.
    QVERIFY2(source.lastError().isEmpty(), qPrintable(source.lastError()));
}

void TestMariaDbDsn::noSecretLeftBehind()
{
    // Sources that read, fail to log in and lose their server, all logged.
    {
        DsnDatasource good;
        good.setDatasourceProperty(QStringLiteral("Dsn"), QStringLiteral("FieldmateMy"));
        good.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("lots"));
        QCOMPARE(good.value(QStringLiteral("code"), 3), QStringLiteral("Ø-4"));
        // The returned lists are not used; the calls are made for what they log when the login or
        // the connection fails.
        ODBCHelper::getTables(QUuid::createUuid().toString(),
                              QStringLiteral("FieldmateMyWrongPassword"));
        ODBCHelper::getTables(QUuid::createUuid().toString(), QStringLiteral("FieldmateMyNobody"));
        DsnDatasource wrong;
        wrong.setDatasourceProperty(QStringLiteral("Dsn"),
                                    QStringLiteral("FieldmateMyWrongPassword"));
        wrong.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("lots"));
        QVERIFY(!wrong.lastError().isEmpty());
        // The error text is shown to users as well as logged, so it is searched along with the
        // records.
        m_records.append(wrong.lastError());
    }
    QFile logFile(m_logFile);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    const QByteArray log = logFile.readAll();
    // Proves that the failed login did reach the log. Without this, an empty log would pass the
    // search below while showing nothing.
    QVERIFY2(log.contains("Login failed for DSN FieldmateMyWrongPassword"), log.constData());
    const QByteArray password = m_server->readerPassword().toUtf8();
    const QByteArray records = m_records.join(QLatin1Char('\n')).toUtf8();
    const QList<QPair<const char *, QByteArray>> texts {{"log file", log},
                                                        {"log records", records}};
    // An empty result means the password was not found in any of the texts; otherwise the result
    // is printed as the reason for the failure.
    const QString secret = dsnchecks::secretIn(texts, password);
    QVERIFY2(secret.isEmpty(), qPrintable(secret));
}

// The class is declared in this source file, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestMariaDbDsn)
#include "tst_mariadbdsn.moc"
