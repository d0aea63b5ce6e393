#include "suite/datasources/dsndatasource.h"

#include "suite/datasources/odbcsession.h"

void DsnDatasource::reloadFields()
{
    resetRecordAccess();
    setTable(QString());
    setFields(QStringList());
    // Without both keys there is nothing to read; do not make the user wait for a login.
    if (location().isEmpty() || wantedTable().isEmpty()) {
        setLastError(location().isEmpty()
                ? QStringLiteral("No DSN chosen")
                : QStringLiteral("No table chosen for DSN %1").arg(location()),
            false);
        return;
    }
    QString error;
    std::unique_ptr<OdbcSession> session
        = OdbcSession::open(location(), loginTimeoutSeconds, &error);
    if (!session) {
        setLastError(error);
        return;
    }
    const QStringList tables = session->tables();
    if (tables.isEmpty() && !session->errorString().isEmpty()) {
        setLastError(QStringLiteral("Cannot list the tables of DSN %1: %2")
                         .arg(location(), session->errorString()));
        return;
    }
    // Only a name the database itself lists is ever used in a statement.
    QString table = wantedTable();
    if (!tables.contains(table)) {
        // A label written before tables carried their schema names the table alone.
        QStringList matches;
        for (const QString &candidate : tables) {
            if (candidate.endsWith(QLatin1Char('.') + OdbcSession::tableName(QString(), table)))
                matches.append(candidate);
        }
        if (matches.size() != 1) {
            setLastError(QStringLiteral("DSN %1 has no table %2").arg(location(), table));
            return;
        }
        table = matches.first();
    }
    const QStringList columns = session->columns(table);
    if (columns.isEmpty()) {
        setLastError(QStringLiteral("Cannot read the columns of table %1 in DSN %2: %3")
                         .arg(table, location(), session->errorString()));
        return;
    }
    setLastError(QString());
    setTable(table);
    setFields(columns);
}

SqlConnection DsnDatasource::openConnection() const
{
    return SqlConnection::odbc(location(), loginTimeoutSeconds);
}

std::unique_ptr<SqlSession> DsnDatasource::openSession(QString *error) const
{
    std::unique_ptr<OdbcSession> session
        = OdbcSession::open(location(), loginTimeoutSeconds, error);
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
