// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private MariaDB server for one test run, with ODBC data source names pointing at it.
//
// start() runs Debian's mariadb-install-db and mariadbd (as the user `mysql` when the process
// runs as root): the data lives in a temporary folder, the server listens on a Unix socket in
// that folder and on a free port of 127.0.0.1 only, and is stopped and removed by the
// destructor. A watchdog process does the same if the test process dies without it.
//
// The database "labels" (utf8mb4) is read by the user "fieldmate_reader" (password
// readerPassword()), who may read the database "archive" too:
//   lots          lot_id INT primary key, code VARCHAR(20), qty INT, price DECIMAL(10,2),
//                 made DATE, checked DATETIME, active BOOLEAN, note TEXT (NULLs, non-ASCII
//                 text, values of 255 to 257 and of 20,000 characters)
//   `bin list`    no key; a table name with a blank
//   `o'neil "q"`  a name with both quotes, columns with quotes
//   `lots.2024`   a name with a dot; its column `tick``s` holds a backquote
//   big           id INT primary key, code, qty, price, made, checked, active; bigRows rows
//   archive.lots, archive.only_archived: tables of the other database, not to be listed
// writeOdbcConfiguration() writes odbcinst.ini (driver "FieldmateMariaDB") and a user odbc.ini
// into the folder and points ODBCSYSINI and ODBCINI at them.
class MariaDbFixture
{
public:
    explicit MariaDbFixture(int bigRows = 0);
    ~MariaDbFixture();
    MariaDbFixture(const MariaDbFixture &) = delete;
    MariaDbFixture &operator=(const MariaDbFixture &) = delete;

    /// The server program, or empty when MariaDB's server is not installed.
    static QString server();
    /// The client program (mariadb), or empty.
    static QString client();
    /// Connector/ODBC's driver file, or empty when it is not installed.
    static QString odbcDriver();

    /// Creates, starts and fills the server; false with errorString() on failure.
    bool start();
    /// Stops the server (the data stays); startServer() starts it again.
    bool stopServer();
    bool startServer();

    QString errorString() const { return m_error; }
    QString socketPath() const;
    /// The server's own temporary folder, inside its data folder's parent.
    QString tmpPath() const;
    int port() const { return m_port; }
    static QString database() { return QStringLiteral("labels"); }
    static QString reader() { return QStringLiteral("fieldmate_reader"); }
    QString readerPassword() const { return m_readerPassword; }

    /// Runs SQL as the server's administrator through the client; false with errorString().
    bool runSql(const QString &sql, QString *output = nullptr);
    /// The client's arguments for the administrator on the socket (a benchmark's own run).
    QStringList clientArguments() const;

    /// Writes the ODBC files with these DSNs (name -> keys besides Driver) and sets
    /// ODBCSYSINI and ODBCINI. dsn() gives the keys of a DSN on this server.
    bool writeOdbcConfiguration(const QMap<QString, QMap<QString, QString>> &dsns);
    QMap<QString, QString> dsn(bool withPassword) const;

private:
    bool waitUntilAnswering();
    void startWatchdog();

    int m_bigRows;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server;
    int m_port = 0;
    qint64 m_watchdog = 0;
    bool m_asRoot = false;
    QString m_readerPassword;
    QString m_error;
};
