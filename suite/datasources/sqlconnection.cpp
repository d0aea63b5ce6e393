// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/sqlconnection.h"

#include "suite/datasources/sqliteschema.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUuid>

SqlConnection SqlConnection::sqlite(const QString &path)
{
    return SqlConnection(QStringLiteral("QSQLITE"), QString(),
                         QStringLiteral("QSQLITE_OPEN_READONLY"), path);
}

SqlConnection SqlConnection::odbc(const QString &dsn, int timeoutSeconds,
                                  const QString &connectionName)
{
    // Without a login timeout a DSN whose server does not answer would block for good.
    return SqlConnection(QStringLiteral("QODBC"), connectionName,
                         QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                             .arg(timeoutSeconds),
                         dsn);
}

SqlConnection::SqlConnection(const QString &driver, const QString &connectionName,
                             const QString &options, const QString &databaseName)
    : m_name(connectionName.isEmpty() ? QUuid::createUuid().toString() : connectionName)
{
    if (QSqlDatabase::contains(m_name)) {
        // Never take over (and later remove) a connection someone else made.
        m_error = QStringLiteral("a connection named %1 exists already").arg(m_name);
        m_name.clear();
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        m_error = QStringLiteral("the Qt SQL driver %1 is not available").arg(driver);
        m_name.clear();
        return;
    }
    m_database = QSqlDatabase::addDatabase(driver, m_name);
    m_database.setConnectOptions(options);
    m_database.setDatabaseName(databaseName);
    m_open = m_database.open();
    if (!m_open)
        m_error = m_database.lastError().text();
}

SqlConnection::SqlConnection(SqlConnection &&other) noexcept
    : m_name(other.m_name)
    , m_database(other.m_database)
    , m_open(other.m_open)
    , m_error(other.m_error)
{
    other.m_name.clear();
    other.m_database = QSqlDatabase();
    other.m_open = false;
}

SqlConnection::~SqlConnection()
{
    if (m_name.isEmpty())
        return;
    m_database.close();
    // removeDatabase warns and keeps the connection while a handle to it is alive.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool SqlConnection::isSqlite() const
{
    return m_database.driverName() == QLatin1String("QSQLITE");
}

QStringList SqlConnection::tables() const
{
    if (!m_open)
        return QStringList();
    // The driver would list SQLite's internal tables as user tables.
    if (isSqlite())
        return SqliteSchema::userTables(m_database);
    return m_database.tables(QSql::Tables);
}

QString SqlConnection::findTable(const QString &table, Qt::CaseSensitivity cs) const
{
    if (table.isEmpty())
        return QString();
    const QStringList names = tables();
    for (const QString &name : names) {
        if (name.compare(table, cs) == 0)
            return name;
    }
    return QString();
}

QStringList SqlConnection::columns(const QString &table) const
{
    QStringList result;
    if (!m_open)
        return result;
    // The driver reads a dot in the name as a schema separator and leaves generated columns out.
    if (isSqlite())
        return SqliteSchema::columns(m_database, table);
    // record() quotes the name itself; the name was checked against tables() by the caller.
    const QSqlRecord record = m_database.record(table);
    for (int i = 0; i < record.count(); ++i)
        result.append(record.fieldName(i));
    return result;
}

QString SqlConnection::quoted(const QString &identifier, bool isTable) const
{
    // The SQLite driver leaves a name that starts and ends with a quote as it is, so a name
    // like "a" or "b" would reach the statement raw; quote it ourselves, doubling quotes.
    if (m_database.driverName() == QLatin1String("QSQLITE")) {
        QString text = identifier;
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return m_database.driver()->escapeIdentifier(
        identifier, isTable ? QSqlDriver::TableName : QSqlDriver::FieldName);
}
