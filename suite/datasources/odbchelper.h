// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>
#include <QStringList>

// ODBC look-ups through unixODBC and QtSql's ODBC driver.
class ODBCHelper
{
public:
    /// The user's data source names (SQLGetDataSources, user DSNs); empty on failure.
    static QStringList userDatasources();
    /// The tables of a DSN, in the readable form DsnDatasource's "Table" takes ("schema.table"
    /// where the database has schemas), on a connection of its own that is closed afterwards;
    /// empty on failure or when connectionName is already a Qt SQL connection.
    static QStringList getTables(const QString &connectionName, const QString &dsn);
};
