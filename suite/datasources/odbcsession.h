// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/odbcdialect.h"
#include "suite/datasources/sqlcursor.h"

#include <QHash>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// A connection to an ODBC data source name through unixODBC's C interface, kept while a
// source reads its records. Rows are fetched into bound buffers of at most 256 characters a
// value (the rest of a longer value is read on its own), row-wise into slots of many rows.
// What differs between servers and their drivers is the DSN's OdbcDialect (odbcdialect.h):
// for PostgreSQL the connection asks for a server-side cursor (UseDeclareFetch) and rows come
// in blocks, and a query is read through two more connections on one snapshot, each fetching
// every other block of a cursor of its own (OdbcDialect::SplitRead; one connection where the
// server allows no more); for MariaDB, whose driver keeps a whole result in memory, rows come one fetch at a
// time and a large table is read in pages; so a large table never sits in memory whole.
//
// While a query runs, a worker thread of the session (one for each connection of a split
// read, whose blocks reach the reader in the query's order) fetches the next blocks into
// slots of bound buffers, a few slots ahead of the reader (a bounded queue); fetch() and text() only
// take rows from the queue, decode them in place and never call the driver. Every other call that reaches the
// driver is serialised with the worker on the session's one connection; finish(), execute()
// and the destructor stop the worker first.
//
// Tables are named in a readable form that reads back: "schema.table" where the database has
// schemas, the bare name where it has none; a part holding a dot or starting with a double
// quote is written in double quotes with inner quotes doubled (e.g. inventory."lots.2024").
class OdbcSession : public SqlSession
{
public:
    /// Connects to `dsn`, giving up after timeoutSeconds; null with *error on failure. The
    /// error never holds the connection string or a password.
    static std::unique_ptr<OdbcSession> open(const QString &dsn, int timeoutSeconds,
                                             QString *error);
    ~OdbcSession() override;

    /// Why `dsn` cannot be a data source name (characters ODBC does not allow, which would
    /// change what the connection string says); empty when it can. The text does not repeat
    /// the name, which may carry a password.
    static QString dsnNameProblem(const QString &dsn);
    /// The readable form of a table.
    static QString tableName(const QString &schema, const QString &table);

    /// User tables in the readable form; empty with errorString() on failure.
    QStringList tables();
    /// Column names of a table given in the readable form, in column order.
    QStringList columns(const QString &table);
    /// The database product's name, as the driver gives it.
    QString dbmsName() const { return m_dialect->dbmsName(); }

    QString quotedTable(const QString &table) const override;
    QString quotedColumn(const QString &column) const override;
    /// The primary key's columns in key order, else every column.
    QStringList orderColumns(const QString &table) const override;
    QString offsetClause(qint64 offset) const override;
    qint64 pageRows() const override;
    QString pageClause(qint64 offset, qint64 rows) const override;
    bool execute(const QString &statement) override;
    bool fetch() override;
    QString text(int column) const override;
    void finish() override;
    QString errorString() const override { return m_error; }

private:
    struct Column
    {
        // How the driver gives the values: as text, or (the dialect says) dates as date
        // structures and integers as 64-bit numbers, which the session writes as text.
        OdbcDialect::Binding binding = OdbcDialect::Binding::Text;
        int digits = 0; // a timestamp's digits of a second
        qint64 bytes = 0; // bytes per value in the buffer, with the end mark
        qint64 lengthAt = 0; // where the column's length (SQLLEN) is in a row
        qint64 valueAt = 0; // where its value is in a row
    };
    struct TableEntry
    {
        QString catalog;
        QString schema;
        QString name;
    };
    // Rows first..end-1 of a slot, as the driver put them there (UTF-8 or UTF-16, see m_narrow;
    // dates and integers as Column::Kind says), handed from the worker to the reader; `whole` holds the values the
    // worker read on their own (longer than their buffers, or dates read again as text), by
    // row * columns + column.
    struct View
    {
        int slot = -1;
        int first = 0;
        int end = 0;
        QHash<int, QString> whole;
    };
    // Slots of bound buffers: the reader reads one, the worker fetches into another, the rest
    // wait for the reader. A split read gives each of its two workers splitSlots of its own.
    static constexpr int slotCount = 4;
    static constexpr int splitSlots = 6;
    // One of the two connections of a split read (OdbcDialect::SplitRead), kept for the
    // session's life, with its statement and where the driver fetches to while a query runs.
    struct SplitConnection
    {
        void *environment = nullptr;
        void *connection = nullptr;
        void *statement = nullptr;
        quint64 bindOffset = 0;
        quint64 rowsInBlock = 0;
        std::thread worker;
    };

    OdbcSession() = default;
    QString diagnostics(short handleType, void *handle) const;
    bool findTable(const QString &table, TableEntry *entry) const;
    QString quotedPart(const QString &identifier) const;
    QString longValue(void *statement, int column, long row, bool position) const;
    /// The cause of a value of column (0-based) longer than its buffer that the driver cannot
    /// give whole.
    QString cannotReadWhole(int column) const;
    qint64 readLongValuesOf(void *statement, const char *base, int row, View &view,
                            const QVector<int> &days, bool anyDay, bool position) const;
    void produceSplit(int which);
    void filledInDays(QVector<int> *days, bool *anyDay) const;
    bool bindColumns(void *statement, quint64 *bindOffset, quint64 *rowsInBlock);
    bool openSplit();
    void closeSplit();
    bool executeSplit(const QString &statement, bool *shared);
    bool runOn(int which, const QString &statement, QString *firstValue = nullptr);
    void startWorker();
    void stopWorker();
    // Fetches the rows of the query: the session's own statement, or (which 0 or 1) every
    // other block of a split read through that connection.
    void produce(int which);

    void *m_environment = nullptr;
    void *m_connection = nullptr;
    void *m_statement = nullptr;
    QString m_dsn;
    std::unique_ptr<OdbcDialect> m_dialect;
    QString m_quote;
    QString m_error;
    QVector<TableEntry> m_tables;
    mutable QHash<QString, QStringList> m_order; // orderColumns() by table
    bool m_tablesListed = false;
    qint64 m_executedDay = 0; // the local day (Julian day) the running query was started
    int m_timeoutSeconds = 0;
    SplitConnection m_split[2];
    bool m_splitOpened = false; // both connections of a split read are there
    bool m_splitFailed = false; // they could not be opened: queries run on one connection
    bool m_splitting = false; // the running query is read split
    bool m_oneConnection = false; // the next query runs on the session's connection
    QVector<Column> m_columns;
    QByteArray m_slots; // m_slotsInUse slots of m_slotBytes, each of m_rowsPerSlot rows
    int m_slotsInUse = 0;
    qint64 m_slotBytes = 0;
    qint64 m_rowBytes = 0; // one row of a slot
    int m_rowsPerSlot = 0;
    quint64 m_bindOffset = 0; // where in m_slots the driver fetches to (worker's side)
    quint64 m_rowsInBlock = 0; // rows of the driver's current block (worker's side)

    // The reader's side: the part of a slot being read.
    View m_current;
    int m_rowInCurrent = -1;

    // Between the reader and the worker.
    mutable std::mutex m_driver; // held around every call into the driver while a worker may run
    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<View> m_ready;
    std::vector<int> m_outstanding; // parts of each slot waiting or being read
    int m_turn = 0; // the connection of a split read whose block the reader takes next
    bool m_workerStarted = false;
    bool m_stop = false; // the worker is asked to end
    bool m_ended = false; // the worker has put its last block (end of rows or failure)
    QString m_workerError;
    std::thread m_worker;
};
