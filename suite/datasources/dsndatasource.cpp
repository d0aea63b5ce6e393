// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/dsndatasource.h"

#include "suite/datasources/odbcsession.h"

DsnDatasource::TableRead DsnDatasource::readTable(const QString &dsn, const QString &wanted)
{
    TableRead read;
    // Without both keys there is nothing to read; do not make the user wait for a login.
    if (dsn.isEmpty() || wanted.isEmpty()) {
        read.error = dsn.isEmpty() ? QStringLiteral("No DSN chosen")
                                   : QStringLiteral("No table chosen for DSN %1").arg(dsn);
        read.quiet = true;
        return read;
    }
    QString error;
    std::unique_ptr<OdbcSession> session = OdbcSession::open(dsn, loginTimeoutSeconds, &error);
    if (!session) {
        read.error = error;
        return read;
    }
    const QStringList tables = session->tables();
    if (tables.isEmpty() && !session->errorString().isEmpty()) {
        read.error =
            QStringLiteral("Cannot list the tables of DSN %1: %2").arg(dsn, session->errorString());
        return read;
    }
    // Only a name the database itself lists is ever used in a statement.
    QString table = wanted;
    if (!tables.contains(table)) {
        // A label written before tables carried their schema names the table alone.
        QStringList matches;
        for (const QString &candidate : tables) {
            if (candidate.endsWith(QLatin1Char('.') + OdbcSession::tableName(QString(), table)))
                matches.append(candidate);
        }
        if (matches.size() != 1) {
            read.error = QStringLiteral("DSN %1 has no table %2").arg(dsn, table);
            return read;
        }
        table = matches.first();
    }
    const QStringList columns = session->columns(table);
    if (columns.isEmpty()) {
        read.error = QStringLiteral("Cannot read the columns of table %1 in DSN %2: %3")
                         .arg(table, dsn, session->errorString());
        return read;
    }
    read.table = table;
    read.columns = columns;
    return read;
}

void DsnDatasource::reloadFields()
{
    resetRecordAccess();
    setTable(QString());
    setFields(QStringList());
    takeTableRead(readTable(location(), wantedTable()));
}

void DsnDatasource::applyTableRead(const QString &dsn, const QString &table, const TableRead &read)
{
    m_properties.insert(QStringLiteral("Dsn"), dsn);
    m_properties.insert(QStringLiteral("Table"), table);
    resetRecordAccess();
    setTable(QString());
    setFields(QStringList());
    takeTableRead(read);
    emitDatasourceChanged();
}

void DsnDatasource::takeTableRead(const TableRead &read)
{
    if (!read.error.isEmpty()) {
        setLastError(read.error, !read.quiet);
        return;
    }
    setLastError(QString());
    setTable(read.table);
    setFields(read.columns);
}

SqlConnection DsnDatasource::openConnection() const
{
    return SqlConnection::odbc(location(), loginTimeoutSeconds);
}

std::unique_ptr<SqlSession> DsnDatasource::openSession(QString *error) const
{
    std::unique_ptr<OdbcSession> session =
        OdbcSession::open(location(), loginTimeoutSeconds, error);
    if (!session)
        return nullptr;
    // The cursor names the table in the readable form; the session resolves it to its
    // schema and name from its own listing.
    if (session->tables().isEmpty() && !session->errorString().isEmpty()) {
        if (error)
            *error = session->errorString();
        return nullptr;
    }
    return session;
}

QString DsnDatasource::location() const
{
    return datasourceProperty(QStringLiteral("Dsn")).toString();
}

QString DsnDatasource::wantedTable() const
{
    return datasourceProperty(QStringLiteral("Table")).toString();
}
