#pragma once

#include <QString>
#include <QStringList>

// ODBC look-ups through unixODBC and QtSql's ODBC driver.
class ODBCHelper
{
public:
    /// The user's data source names (SQLGetDataSources, user DSNs); empty on failure.
    static QStringList userDatasources();
    /// The tables of a DSN, on a connection of the given name that is removed afterwards;
    /// empty on failure.
    static QStringList getTables(const QString &connectionName, const QString &dsn);
};
