// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// One connection to a database, kept open while a source reads its records, with at most one
// forward-only query running on it. SqliteSession and OdbcSession implement it; the record
// cursor below is the same for both.
class SqlSession
{
public:
    virtual ~SqlSession();

    /// The quoted, statement-ready name of a table the database listed (for ODBC sources the
    /// readable form that tables() gives, e.g. inventory.lots).
    virtual QString quotedTable(const QString &table) const = 0;
    virtual QString quotedColumn(const QString &column) const = 0;
    /// Quoted expressions that give the table's rows a stable order (the primary key, else
    /// the row id where the database has one); empty when no order is known.
    virtual QStringList orderColumns(const QString &table) const = 0;
    /// The clause that makes a query start at row `offset` (0-based), or empty when the
    /// database is not known to take one (the rows before are then stepped over).
    virtual QString offsetClause(qint64 offset) const = 0;
    /// Rows one query reads at most; 0 (the default): one query reads the whole table. Where
    /// the database's driver keeps a whole result in memory, the cursor reads a table in pages
    /// of this many rows, each a query of its own ending in pageClause().
    virtual qint64 pageRows() const { return 0; }
    virtual QString pageClause(qint64 offset, qint64 rows) const
    {
        Q_UNUSED(offset)
        Q_UNUSED(rows)
        return QString();
    }

    /// Runs a statement, ending any query before it; false with errorString() on failure.
    virtual bool execute(const QString &statement) = 0;
    /// Moves to the next row of the query; false at the end, and on failure with errorString().
    virtual bool fetch() = 0;
    /// The text of a column (0-based) of the current row; NULL gives an empty text.
    virtual QString text(int column) const = 0;
    /// The length in bytes of that text where the database knows it before the text is made
    /// (so an over-long value is refused before it is copied); -1 when it does not.
    virtual qint64 textBytes(int column) const
    {
        Q_UNUSED(column);
        return -1;
    }
    /// Ends the running query (the connection stays open).
    virtual void finish() = 0;
    /// Why the last call failed; empty when it succeeded.
    virtual QString errorString() const = 0;
};

/// Counters of what a cursor has done, for tests and benchmarks.
struct SqlReadStatistics
{
    int sessions = 0; ///< connections opened
    int queries = 0; ///< row queries run
    qint64 rows = 0; ///< rows fetched from the database
};

// The records of one table, read through one forward-only query in a stable order. Reading
// records in order fetches every row once; a step back or a jump far ahead starts a new query
// at that row (OFFSET) instead of reading everything before it again. Where the session reads
// in pages (pageRows()), the end of a full page starts the query of the next page.
class SqlRecordCursor
{
public:
    /// Jumps ahead by more rows than this start a new query at the row wanted, where the
    /// database takes an offset.
    static constexpr qint64 maxStepAhead = 512;

    SqlRecordCursor(std::unique_ptr<SqlSession> session, const QString &table,
                    const QStringList &columns);
    ~SqlRecordCursor();

    /// Makes `record` (0-based) the current record; false when there is no such record, and
    /// on failure with errorString().
    bool seek(qint64 record);
    /// A column of the current record (after a successful seek()).
    QString value(int column) const { return m_values.value(column); }
    /// Every column of the current record.
    const QStringList &values() const { return m_values; }
    /// Number of records; -1 on failure, with errorString().
    qint64 count();

    QString errorString() const { return m_error; }
    /// True when the last failure was the connection's, not a missing record.
    bool failed() const { return !m_error.isEmpty(); }
    const SqlReadStatistics &statistics() const { return m_statistics; }
    void countSession() { ++m_statistics.sessions; }

private:
    bool restart(qint64 offset);

    std::unique_ptr<SqlSession> m_session;
    QString m_table;
    QStringList m_columns;
    bool m_running = false; // a query is open
    bool m_atEnd = false; // the open query has no further rows
    bool m_ordered = true; // false once an ORDER BY was refused by the database
    qint64 m_position = -1; // the current record, -1 before the first
    qint64 m_pageEnd = -1; // the record after the open query's page; -1: the query reads to the end
    qint64 m_count = -1;
    QStringList m_values;
    QString m_error;
    SqlReadStatistics m_statistics;
};
