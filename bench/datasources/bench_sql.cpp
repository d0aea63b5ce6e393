// SPDX-License-Identifier: LGPL-2.1-or-later
// Figures for reading every value of every record of an SQL source, each beside a reference
// reading the same table in the same run:
//  - SQLite tables of 10,000 and 100,000 rows: the source's record cursor and its value()
//    calls record after record, beside Debian's Python 3 with its sqlite3 module;
//  - a PostgreSQL table of 1,000,000 rows on a private server (the tests' fixture) through a
//    DSN and psqlODBC, beside `psql -c "\copy (SELECT ...) TO '/dev/null'"`.
// Memory: the resident set before a pass and its peak during the pass (VmHWM, reset before
// each pass through /proc/self/clear_refs).
//     bench_sql [--pg-rows N] [--runs N] [--skip-postgres] [--skip-sqlite]

#include "../../tests/support/postgresfixture.h"
#include "suite/datasources/dsndatasource.h"
#include "suite/datasources/sqlitedatasource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

QTextStream out(stdout);

qint64 statusKilobytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Pass
{
    double ms = 0;
    qint64 records = 0;
    qint64 characters = 0;
    double rssBeforeMb = 0;
    double peakMb = 0;
    QString error;
};

Pass cursorPass(const HxDatasource &source)
{
    Pass pass;
    resetPeak();
    pass.rssBeforeMb = statusKilobytes("VmRSS:") / 1024.0;
    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<HxRecordCursor> cursor = source.recordCursor();
    while (cursor->next()) {
        for (const QString &value : cursor->values())
            pass.characters += value.size();
        ++pass.records;
    }
    pass.ms = clock.nsecsElapsed() / 1e6;
    pass.peakMb = statusKilobytes("VmHWM:") / 1024.0;
    pass.error = cursor->errorString();
    return pass;
}

Pass valuePass(const HxDatasource &source, int records)
{
    Pass pass;
    resetPeak();
    pass.rssBeforeMb = statusKilobytes("VmRSS:") / 1024.0;
    const QStringList fields = source.fields();
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < records; ++r) {
        for (const QString &field : fields)
            pass.characters += source.value(field, r).size();
        ++pass.records;
    }
    pass.ms = clock.nsecsElapsed() / 1e6;
    pass.peakMb = statusKilobytes("VmHWM:") / 1024.0;
    source.releaseRecordAccess();
    return pass;
}

void report(const QString &what, const Pass &pass, double referenceMs)
{
    out << QStringLiteral("  %1 %2 ms (%3 x the reference), %4 records, %5 characters, "
                          "RSS %6 MB before, peak %7 MB%8")
               .arg(what, -26)
               .arg(pass.ms, 8, 'f', 1)
               .arg(referenceMs > 0 ? pass.ms / referenceMs : 0, 0, 'f', 2)
               .arg(pass.records)
               .arg(pass.characters)
               .arg(pass.rssBeforeMb, 0, 'f', 1)
               .arg(pass.peakMb, 0, 'f', 1)
               .arg(pass.error.isEmpty() ? QString() : QStringLiteral(", ERROR ") + pass.error)
        << Qt::endl;
}

bool writeSqlite(const QString &path, int rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray sql =
        QStringLiteral(
            "CREATE TABLE lots (id INTEGER PRIMARY KEY, code TEXT, qty INTEGER, price REAL, "
            "made TEXT, note TEXT);"
            "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1) "
            "INSERT INTO lots SELECT n, printf('LOT-%07d', n), n % 1000, (n % 10000) / 100.0, "
            "date('2020-01-01', '+' || (n % 2000) || ' days'), "
            "CASE WHEN n % 10 = 0 THEN NULL ELSE 'Größe ' || n END FROM g;")
            .arg(rows)
            .toUtf8();
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Python's own time for the loop, measured inside Python (interpreter start-up left out).
double pythonMs(const QString &path)
{
    const QString script =
        QStringLiteral("import sqlite3, sys, time\n"
                       "con = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                       "start = time.perf_counter()\n"
                       "n = 0\n"
                       "for row in con.execute('SELECT id, code, qty, price, made, note FROM "
                       "lots ORDER BY rowid'):\n"
                       "    for v in row:\n"
                       "        n += len(str(v)) if v is not None else 0\n"
                       "print((time.perf_counter() - start) * 1000, n)\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        out << "  python3 failed: " << python.readAllStandardError() << Qt::endl;
        return -1;
    }
    return python.readAllStandardOutput().trimmed().split(' ').first().toDouble();
}

void sqliteFigures(const QString &folder)
{
    out << "SQLite: every value of every record, beside Python's sqlite3 (/usr/bin/python3)"
        << Qt::endl;
    double cursorMs[2] = {0, 0};
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        const QString path = folder + QStringLiteral("/lots-%1.db").arg(sizes[i]);
        if (!writeSqlite(path, sizes[i])) {
            out << "  cannot write " << path << Qt::endl;
            return;
        }
        SqliteDatasource source;
        source.setDatasourceProperty(QStringLiteral("Path"), path);
        source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("lots"));
        // Warm the file cache for both readers alike.
        cursorPass(source);
        const double python = pythonMs(path);
        const Pass cursor = cursorPass(source);
        const Pass values = valuePass(source, source.recordCount());
        const double pythonAfter = pythonMs(path);
        const double reference = std::min(python, pythonAfter);
        out << QStringLiteral(" %1 rows: python3 sqlite3 %2 ms (best of two around ours)")
                   .arg(sizes[i])
                   .arg(reference, 0, 'f', 1)
            << Qt::endl;
        report(QStringLiteral("record cursor"), cursor, reference);
        report(QStringLiteral("value() record by record"), values, reference);
        cursorMs[i] = cursor.ms;
    }
    out << QStringLiteral(" growth 10,000 -> 100,000 rows (cursor): %1 x (linear: 10 x)")
               .arg(cursorMs[1] / cursorMs[0], 0, 'f', 2)
        << Qt::endl;
}

void postgresFigures(int rows, int runs)
{
    out << QStringLiteral("PostgreSQL through psqlODBC: %1 rows, beside psql \\copy to /dev/null")
               .arg(rows)
        << Qt::endl;
    if (PostgresFixture::binDir().isEmpty() || PostgresFixture::odbcDriver().isEmpty()) {
        out << "  skipped: PostgreSQL or its ODBC driver is not installed" << Qt::endl;
        return;
    }
    PostgresFixture server(rows);
    QElapsedTimer setup;
    setup.start();
    if (!server.start()
        || !server.writeOdbcConfiguration({{QStringLiteral("BenchPg"), server.dsn(true)}})) {
        out << "  fixture failed: " << server.errorString() << Qt::endl;
        return;
    }
    out << QStringLiteral("  cluster made and filled in %1 ms").arg(setup.elapsed()) << Qt::endl;

    const auto psqlCopy = [&server]() {
        QProcess psql;
        psql.setEnvironment(server.psqlEnvironment());
        QElapsedTimer clock;
        clock.start();
        psql.start(PostgresFixture::psql(),
                   server.psqlArguments()
                       << QStringLiteral("-c")
                       << QStringLiteral("\\copy (SELECT id, code, qty, price, made FROM sales.big "
                                         "ORDER BY id) TO '/dev/null'"));
        if (!psql.waitForFinished(600000) || psql.exitCode() != 0) {
            out << "  psql failed: " << psql.readAllStandardError() << Qt::endl;
            return -1.0;
        }
        return clock.nsecsElapsed() / 1e6;
    };

    DsnDatasource source;
    source.setDatasourceProperty(QStringLiteral("Dsn"), QStringLiteral("BenchPg"));
    source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("sales.big"));
    if (!source.lastError().isEmpty()) {
        out << "  " << source.lastError() << Qt::endl;
        return;
    }
    psqlCopy(); // warm the server's cache
    // Each run: psql, our record cursor, psql again; the reference of a run is the better of
    // its two psql times. The machine may be loaded, so every run is reported.
    for (int run = 1; run <= runs; ++run) {
        const double before = psqlCopy();
        const Pass cursor = cursorPass(source);
        const double after = psqlCopy();
        const double reference = std::min(before, after);
        out << QStringLiteral("  run %1: psql \\copy: %2 ms and %3 ms (before and after ours)")
                   .arg(run)
                   .arg(before, 0, 'f', 1)
                   .arg(after, 0, 'f', 1)
            << Qt::endl;
        report(QStringLiteral("record cursor"), cursor, reference);
        if (run == runs) {
            const Pass values = valuePass(source, rows);
            const double last = psqlCopy();
            report(QStringLiteral("value() record by record"), values, std::min(after, last));
        }
    }
    const SqlReadStatistics done = source.readStatistics();
    out << QStringLiteral("  value() pass: %1 connection(s), %2 query(ies), %3 rows fetched")
               .arg(done.sessions)
               .arg(done.queries)
               .arg(done.rows)
        << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    int pgRows = 1000000;
    const int rowsAt = arguments.indexOf(QStringLiteral("--pg-rows"));
    if (rowsAt > 0 && rowsAt + 1 < arguments.size())
        pgRows = arguments.at(rowsAt + 1).toInt();
    int runs = 3;
    const int runsAt = arguments.indexOf(QStringLiteral("--runs"));
    if (runsAt > 0 && runsAt + 1 < arguments.size())
        runs = std::max(1, arguments.at(runsAt + 1).toInt());
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    if (!arguments.contains(QStringLiteral("--skip-sqlite")))
        sqliteFigures(folder.path());
    if (!arguments.contains(QStringLiteral("--skip-postgres")))
        postgresFigures(pgRows, runs);
    return 0;
}
