// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/sqlcursor.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// A read-only SQLite connection through the library's C interface: the rows come as the
// library's own text, with no per-value conversion on the way.
class SqliteSession : public SqlSession
{
public:
    /// Opens the file read-only (a missing file is not created); null with *error on failure.
    static std::unique_ptr<SqliteSession> open(const QString &path, QString *error);
    ~SqliteSession() override;

    QString quotedTable(const QString &table) const override;
    QString quotedColumn(const QString &column) const override;
    /// The row id for an ordinary table, the primary key for a table without row ids.
    QStringList orderColumns(const QString &table) const override;
    QString offsetClause(qint64 offset) const override;
    bool execute(const QString &statement) override;
    bool fetch() override;
    QString text(int column) const override;
    qint64 textBytes(int column) const override;
    void finish() override;
    QString errorString() const override { return m_error; }

    static QString quoted(const QString &identifier);

private:
    SqliteSession() = default;
    QString lastError() const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_error;
};
