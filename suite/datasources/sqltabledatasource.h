// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/sqlconnection.h"
#include "suite/datasources/sqlcursor.h"

#include <QElapsedTimer>

#include <memory>

// Common part of the sources that read one table of a database: fields are the table's
// column names in column order, records its rows in a stable order (the primary key, or the
// row id of an SQLite table).
//
// Records are read through one connection kept while the source reads and one forward-only
// query (SqlRecordCursor): reading them in order fetches each row once, and a jump to a far
// record starts a query at that record instead of reading the ones before. The connection is
// made on the first value asked for and dropped when the location changes or the database
// fails; after a failure a new connection is tried no sooner than retryDelayMs later.
class SqlTableDatasource : public HxDatasource, public HxDatasourceNotifier
{
public:
    ~SqlTableDatasource() override;

    int recordCount() const override;
    QString value(const QString &field, int record) const override;
    /// A cursor with a connection of its own, running one forward-only query.
    std::unique_ptr<HxRecordCursor> recordCursor() const override;
    QStringList recordValues(int record) const override;
    /// Drops the kept connection (it is made again when next needed).
    void releaseRecordAccess() const override { closeRecords(); }

    /// What the record reading has done since the location was last set.
    SqlReadStatistics readStatistics() const;
    /// Drops the kept connection (it is made again when next needed).
    void closeRecords() const;

    static constexpr int retryDelayMs = 5000;

protected:
    SqlTableDatasource() = default;
    void reloadFields() override;

    /// A new connection to the source's database.
    virtual SqlConnection openConnection() const = 0;
    /// A connection kept for reading records; null with *error on failure.
    virtual std::unique_ptr<SqlSession> openSession(QString *error) const = 0;
    /// Text naming the database in messages (file path, DSN).
    virtual QString location() const = 0;
    /// The table as the properties name it.
    virtual QString wantedTable() const = 0;
    /// How the table name is matched against the database's tables.
    virtual Qt::CaseSensitivity tableMatching() const { return Qt::CaseSensitive; }

    /// Forgets the kept connection, the read counters and a past read failure; for a
    /// reloadFields() of its own.
    void resetRecordAccess();
    /// The table's name as the database knows it, set by reloadFields().
    void setTable(const QString &table);
    QString table() const { return m_table; }

private:
    SqlRecordCursor *cursor() const;
    void readFailed(const QString &error) const;

    QString m_table; // the table's actual name, found at the last reload
    mutable std::unique_ptr<SqlRecordCursor> m_cursor;
    mutable SqlReadStatistics m_earlier; // of cursors dropped since the last reload
    mutable QElapsedTimer m_failedAt;
    mutable bool m_readFailed = false; // lastError() tells of a failed read
};
