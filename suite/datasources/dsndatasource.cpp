#include "suite/datasources/dsndatasource.h"

void DsnDatasource::reloadFields()
{
    // Without both keys there is nothing to read; do not make the user wait for a login.
    if (location().isEmpty() || wantedTable().isEmpty()) {
        setFields(QStringList());
        setLastError(location().isEmpty() ? QStringLiteral("No DSN chosen")
                                          : QStringLiteral("No table chosen for DSN %1")
                                                .arg(location()),
                     false);
        return;
    }
    SqlTableDatasource::reloadFields();
}

SqlConnection DsnDatasource::openConnection() const
{
    return SqlConnection::odbc(location(), loginTimeoutSeconds);
}

QString DsnDatasource::location() const
{
    return datasourceProperty(QStringLiteral("Dsn")).toString();
}

QString DsnDatasource::wantedTable() const
{
    return datasourceProperty(QStringLiteral("Table")).toString();
}
