// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A database connection of its own for one look-up: uniquely named (a fresh QUuid), used only
// on the thread that made it, and closed and removed when the object goes out of scope. Any
// QSqlQuery on it must be destroyed before.
class SqlConnection
{
public:
    /// A read-only connection to an SQLite file; a missing file is not created.
    static SqlConnection sqlite(const QString &path);
    /// A connection to an ODBC data source name, giving up after timeoutSeconds.
    static SqlConnection odbc(const QString &dsn, int timeoutSeconds = 5,
                              const QString &connectionName = QString());

    SqlConnection(SqlConnection &&other) noexcept;
    SqlConnection &operator=(SqlConnection &&) = delete;
    SqlConnection(const SqlConnection &) = delete;
    ~SqlConnection();

    bool isOpen() const { return m_open; }
    /// Why opening failed, with the driver's text.
    QString errorString() const { return m_error; }
    QSqlDatabase &database() { return m_database; }

    /// User tables (no views, no system tables; for SQLite none of its internal "sqlite_"
    /// tables); empty on failure.
    QStringList tables() const;
    /// The actual name of the table called `table`, compared case-sensitively or not;
    /// empty when the connection has no such table.
    QString findTable(const QString &table, Qt::CaseSensitivity cs) const;
    /// Column names of a table known to exist, in column order (for SQLite, generated
    /// columns included).
    QStringList columns(const QString &table) const;
    /// The quoted form of a table or column name, for the rare statement we build.
    QString quoted(const QString &identifier, bool isTable) const;

private:
    bool isSqlite() const;
    SqlConnection(const QString &driver, const QString &connectionName, const QString &options,
                  const QString &databaseName);

    QString m_name;
    QSqlDatabase m_database;
    bool m_open = false;
    QString m_error;
};
