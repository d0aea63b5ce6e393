// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/sqlcursor.h"

#include <QHash>
#include <QVector>

#include <memory>

// A connection to an ODBC data source name through unixODBC's C interface, kept while a
// source reads its records. Rows are fetched in blocks into bound buffers; for the PostgreSQL
// driver the connection also asks for a server-side cursor (UseDeclareFetch), so a large
// table never sits in memory whole.
//
// Tables are named in a readable form that reads back: "schema.table" where the database has
// schemas, the bare name where it has none; a part holding a dot or starting with a double
// quote is written in double quotes with inner quotes doubled (e.g. inventory."lots.2024").
class OdbcSession : public SqlSession
{
public:
    /// Connects to `dsn`, giving up after timeoutSeconds; null with *error on failure. The
    /// error never holds the connection string or a password.
    static std::unique_ptr<OdbcSession> open(
        const QString &dsn, int timeoutSeconds, QString *error);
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
    QString dbmsName() const { return m_dbms; }

    QString quotedTable(const QString &table) const override;
    QString quotedColumn(const QString &column) const override;
    /// The primary key's columns in key order, else every column.
    QStringList orderColumns(const QString &table) const override;
    QString offsetClause(qint64 offset) const override;
    bool execute(const QString &statement) override;
    bool fetch() override;
    QString text(int column) const override;
    void finish() override;
    QString errorString() const override { return m_error; }

private:
    struct Column
    {
        qint64 width = 0; // characters per value in the buffer, with the end mark
        QVector<char16_t> buffer; // rows x width
        QVector<qint64> indicator; // per row: byte length or a null/no-total mark
    };
    struct TableEntry
    {
        QString schema;
        QString name;
    };

    OdbcSession() = default;
    QString diagnostics(short handleType, void *handle) const;
    bool findTable(const QString &table, TableEntry *entry) const;
    QString quotedPart(const QString &identifier) const;
    QString longValue(int column) const;

    void *m_environment = nullptr;
    void *m_connection = nullptr;
    void *m_statement = nullptr;
    QString m_dsn;
    QString m_dbms;
    QString m_quote;
    QString m_error;
    QVector<TableEntry> m_tables;
    mutable QHash<QString, QStringList> m_order; // orderColumns() by table
    bool m_tablesListed = false;
    QVector<Column> m_columns;
    unsigned long m_rowsInBlock = 0;
    long m_rowInBlock = -1;
    bool m_blockTruncated = false;
};
