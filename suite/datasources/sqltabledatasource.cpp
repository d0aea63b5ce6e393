#include "suite/datasources/sqltabledatasource.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

void SqlTableDatasource::reloadFields()
{
    m_table.clear();
    m_cachedRecord = -1;
    m_cachedValues.clear();
    setFields(QStringList());
    setLastError(QString());

    const QString table = wantedTable();
    if (table.isEmpty()) {
        setLastError(QStringLiteral("No table chosen for %1").arg(location()), false);
        return;
    }
    SqlConnection connection = openConnection();
    if (!connection.isOpen()) {
        setLastError(QStringLiteral("Cannot open %1: %2").arg(location(), connection.errorString()));
        return;
    }
    // Only a name the database itself lists is ever used in a statement.
    const QString actual = connection.findTable(table, tableMatching());
    if (actual.isEmpty()) {
        const QString driverError = connection.database().lastError().text();
        setLastError(QStringLiteral("%1 has no table %2%3")
                         .arg(location(), table,
                              driverError.trimmed().isEmpty() ? QString()
                                                              : QStringLiteral(" (") + driverError
                                      + QLatin1Char(')')));
        return;
    }
    const QStringList columns = connection.columns(actual);
    if (columns.isEmpty()) {
        setLastError(QStringLiteral("Cannot read the columns of table %1 in %2: %3")
                         .arg(actual, location(), connection.database().lastError().text()));
        return;
    }
    m_table = actual;
    setFields(columns);
}

int SqlTableDatasource::recordCount() const
{
    if (m_table.isEmpty())
        return 0;
    SqlConnection connection = openConnection();
    if (!connection.isOpen())
        return 0;
    int count = 0;
    {
        QSqlQuery query(connection.database());
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + connection.quoted(m_table, true))
            && query.next())
            count = query.value(0).toInt();
    }
    return count;
}

QString SqlTableDatasource::value(const QString &field, int record) const
{
    const QStringList columns = fields();
    const int column = columns.indexOf(field);
    if (column < 0 || record < 0 || m_table.isEmpty())
        return QString();
    if (record == m_cachedRecord)
        return m_cachedValues.value(column);

    SqlConnection connection = openConnection();
    if (!connection.isOpen())
        return QString();
    QStringList values;
    {
        QStringList quotedColumns;
        for (const QString &name : columns)
            quotedColumns.append(connection.quoted(name, false));
        QString statement = QStringLiteral("SELECT ") + quotedColumns.join(QLatin1Char(','))
            + QStringLiteral(" FROM ") + connection.quoted(m_table, true);
        if (supportsLimit())
            statement += QStringLiteral(" LIMIT 1 OFFSET ") + QString::number(record);
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        if (!query.exec(statement))
            return QString();
        const int skip = supportsLimit() ? 0 : record;
        for (int i = 0; i < skip; ++i) {
            if (!query.next())
                return QString();
        }
        if (!query.next())
            return QString();
        for (int i = 0; i < columns.size(); ++i)
            values.append(query.value(i).toString());
    }
    m_cachedRecord = record;
    m_cachedValues = values;
    return values.value(column);
}
