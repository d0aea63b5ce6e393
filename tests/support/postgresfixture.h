// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A private PostgreSQL cluster for one test run, with ODBC data source names pointing at it.
//
// start() runs Debian's initdb and pg_ctl (the newest /usr/lib/postgresql/*/bin, or the folder
// in FIELDMATE_PG_BINDIR) as an unprivileged user when the process runs as root (the server
// refuses root): the cluster lives in a temporary folder that user owns, listens on a Unix
// socket in that folder and on a free port of 127.0.0.1 only, and is stopped and removed by
// the destructor. A watchdog process does the same if the test process dies without it.
//
// The database "labels" belongs to the role "fieldmate_admin"; the role "fieldmate_reader"
// (password readerPassword()) may read it:
//   inventory.lots        lot_id integer primary key, code text, qty integer, price numeric,
//                         made date, checked timestamp, active boolean, note text (NULLs,
//                         non-ASCII text, a 20,000-character value)
//   inventory."bin list"  no key; a table name with a blank
//   sales.lots            same name as in inventory, other columns
//   sales."o'neil ""q"""  a table name with both quotes
//   sales.big             id integer primary key, code, qty, price, made, checked (timestamp),
//                         active (boolean); bigRows() rows
//                         (only with bigRows > 0), made with generate_series
// writeOdbcConfiguration() writes odbcinst.ini (driver "FieldmatePostgreSQL") and a user
// odbc.ini into the folder and points ODBCSYSINI and ODBCINI at them.
class PostgresFixture
{
public:
    explicit PostgresFixture(int bigRows = 0);
    ~PostgresFixture();
    PostgresFixture(const PostgresFixture &) = delete;
    PostgresFixture &operator=(const PostgresFixture &) = delete;

    /// The folder of initdb and pg_ctl, or empty when PostgreSQL is not installed.
    static QString binDir();
    /// The psqlODBC driver file, or empty when it is not installed.
    static QString odbcDriver();

    /// Creates, starts and fills the cluster; false with errorString() on failure.
    bool start();
    /// Stops the server (the cluster stays); startServer() starts it again.
    bool stopServer();
    bool startServer();
    bool isRunning() const { return m_running; }

    QString errorString() const { return m_error; }
    QString socketDir() const { return m_dir ? m_dir->path() : QString(); }
    int port() const { return m_port; }
    int bigRows() const { return m_bigRows; }
    static QString database() { return QStringLiteral("labels"); }
    static QString reader() { return QStringLiteral("fieldmate_reader"); }
    QString readerPassword() const { return m_readerPassword; }

    /// Runs SQL as the admin through psql; false with errorString() on failure.
    bool runSql(const QString &sql, QString *output = nullptr);
    /// psql's arguments and environment for the admin, for a benchmark's own psql run.
    QStringList psqlArguments() const;
    QStringList psqlEnvironment() const;
    static QString psql();

    /// Writes the ODBC files with these DSNs (name -> keys besides Driver) and sets
    /// ODBCSYSINI and ODBCINI. dsn() gives the keys of a DSN on this server.
    bool writeOdbcConfiguration(const QMap<QString, QMap<QString, QString>> &dsns);
    QMap<QString, QString> dsn(bool withPassword) const;
    QString odbcIniPath() const;

    /// A TCP port of 127.0.0.1 that nothing listens on right now.
    static int freePort();

private:
    bool runAsServerUser(const QString &program, const QStringList &arguments,
                         QString *output = nullptr, int timeoutMs = 120000);
    void startWatchdog();

    int m_bigRows;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_binDir;
    int m_port = 0;
    bool m_running = false;
    bool m_created = false;
    qint64 m_watchdog = 0;
    QString m_user; // the unprivileged user the server runs as; empty when not root
    QString m_adminPassword;
    QString m_readerPassword;
    QString m_error;
};
