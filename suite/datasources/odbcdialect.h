// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>

#include <memory>

// What differs between the database servers an OdbcSession talks to, one class per server and
// its ODBC driver: the keywords added to the connection string, how values are bound, which
// catalogue the tables are listed from, and how a query starts at a row or reads a page.
// OdbcDialect itself is the plain form for any other driver; forDsn() picks the one for the
// driver a DSN names (psqlODBC: PostgreSQL; Connector/ODBC of MariaDB: MariaDB).
class OdbcDialect
{
public:
    /// How the values of a column are asked for.
    enum class Binding {
        Text, ///< as text (UTF-8 or UTF-16, see narrowText())
        Date, ///< as an SQL_DATE_STRUCT, written as the driver writes it for text
        Timestamp, ///< as an SQL_TIMESTAMP_STRUCT, likewise
        Integer ///< as a 64-bit number, written in decimal
    };

    virtual ~OdbcDialect();

    /// The dialect for the driver the DSN names (its odbc.ini entry, the driver's file).
    static std::unique_ptr<OdbcDialect> forDsn(const QString &dsn);

    /// Keywords for the connection string after "DSN=name;" (each ending in ';'); *loginSeconds
    /// is the login timeout to set on the connection, which a dialect may drop (0) when the
    /// DSN carries its own. Empty *error when it can connect.
    virtual QString connectionOptions(const QString &dsn, int timeoutSeconds, int *loginSeconds,
                                      QString *error) const;
    /// Text is bound as UTF-8 (SQL_C_CHAR) rather than UTF-16 (SQL_C_WCHAR).
    virtual bool narrowText() const { return false; }
    /// Bytes of UTF-8 bound per character of a value's declared width.
    virtual int bytesPerCharacter() const { return 3; }
    /// How a column of this SQL type (SQLDescribeCol's) is bound.
    virtual Binding binding(int sqlType) const;
    /// Rows are fetched in blocks of many rows at a time (a row array), and a value longer than
    /// its buffer is read after positioning on its row; false: one row per fetch, the rest of
    /// a long value read from the fetched row at once.
    virtual bool blockFetch() const { return true; }
    /// Characters bound per value at most; the rest of a longer value is read on its own
    /// (SQLGetData). A driver that cannot position on a row of a block cannot give that rest,
    /// so by default values are bound as wide as such drivers describe their text columns.
    virtual qint64 boundWidth() const { return 8192; }
    /// Tables are listed from the connection's current database only (its catalogue), where
    /// the driver would list every database of the server.
    virtual bool currentCatalogOnly() const { return false; }
    /// The clause that makes a query start at row `offset` (0-based); empty when not known.
    virtual QString offsetClause(qint64 offset) const;
    /// Rows one query reads at most; 0: one query reads the whole table. A driver that keeps
    /// the whole result of a query in memory reads a large table in pages of this many rows.
    virtual qint64 pageRows() const { return 0; }
    /// The clause that makes a query read `rows` rows from row `offset` (with pageRows()).
    virtual QString pageClause(qint64 offset, qint64 rows) const;

    /// How a query is read by two connections at once, each fetching every other block of rows
    /// from a cursor of its own over the same snapshot of the database, so that one server
    /// prepares and sends a block while the rows of the other are taken apart. Empty
    /// statements: the dialect reads a query through one connection.
    struct SplitRead
    {
        QString begin; ///< first in each connection's transaction
        QString exportSnapshot; ///< gives the first connection's snapshot as one value
        QString useSnapshot; ///< %1: that value, made the second connection's snapshot
        QString declare; ///< %1: the query; opens the cursor both connections read
        QString fetch; ///< %1: rows; gives the next block of rows of the cursor
        QString skip; ///< %1: rows; moves the cursor past a block without sending it
    };
    virtual SplitRead splitRead() const { return SplitRead(); }
    /// Rows of one block of a split read.
    virtual int splitBlockRows() const { return 0; }
    /// Keywords for the connection string of the connections of a split read (as
    /// connectionOptions()).
    virtual QString splitConnectionOptions(const QString &dsn, int timeoutSeconds,
                                           int *loginSeconds, QString *error) const
    {
        return connectionOptions(dsn, timeoutSeconds, loginSeconds, error);
    }

    /// The database product's name, as the driver gives it after the login.
    void setDbmsName(const QString &name) { m_dbms = name; }
    QString dbmsName() const { return m_dbms; }

protected:
    OdbcDialect() = default;

private:
    QString m_dbms;
};
