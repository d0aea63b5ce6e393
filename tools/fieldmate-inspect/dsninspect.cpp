// SPDX-License-Identifier: LGPL-2.1-or-later
#include "dsninspect.h"

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/dsndatasource.h"
#include "suite/datasources/odbcsession.h"

#include <QJsonArray>

namespace {

// Turns one "dsn:" argument into JSON objects with a fixed set of keys and hands each to the
// caller's write function. inspect() splits the argument, then either reads the one table named
// after the slash or opens a session and goes through its tables. answer() builds the base object
// that problem() and tableAnswer() fill in. *usable is only ever set to false here, so the caller
// sets it to true once and can share it between arguments.
const QLatin1String prefix("dsn:");

QJsonObject answer(const QString &path, const QString &shortName)
{
    QJsonObject object;
    object.insert(QStringLiteral("path"), path);
    object.insert(QStringLiteral("shortName"), shortName);
    object.insert(QStringLiteral("type"), QString());
    object.insert(QStringLiteral("tables"), QJsonArray());
    object.insert(QStringLiteral("columns"), QJsonObject());
    object.insert(QStringLiteral("defaultTable"), QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("problem"), QJsonValue(QJsonValue::Null));
    return object;
}

QJsonObject problem(const QString &path, const QString &shortName, const QString &text)
{
    QJsonObject object = answer(path, shortName);
    object.insert(QStringLiteral("problem"), text);
    return object;
}

// The path is rebuilt from the DSN and the table instead of repeating the argument: when
// readTable() answers "public.items" for "dsn:Shop/items", the path becomes
// "dsn:Shop/public.items".
QJsonObject tableAnswer(const QString &dsn, const QString &table, const QStringList &columns)
{
    QJsonObject object = answer(prefix + dsn + QLatin1Char('/') + table, table);
    object.insert(QStringLiteral("type"), DatasourceTypeName::Dsn);
    QJsonObject tableColumns;
    tableColumns.insert(table, QJsonArray::fromStringList(columns));
    object.insert(QStringLiteral("columns"), tableColumns);
    return object;
}

} // namespace

bool DsnInspect::isDsn(const QString &argument)
{
    return argument.startsWith(prefix);
}

bool DsnInspect::inspect(const QString &argument,
                         const std::function<bool(const QJsonObject &)> &write, bool *usable)
{
    const QString rest = argument.mid(prefix.size());
    const int slash = rest.indexOf(QLatin1Char('/'));
    const QString dsn = slash < 0 ? rest : rest.left(slash);
    const QString wanted = slash < 0 ? QString() : rest.mid(slash + 1);

    // Null and empty differ here: "dsn:Shop" leaves wanted null and lists every table, while
    // "dsn:Shop/" gives an empty, non-null name that goes to readTable().
    if (!wanted.isNull()) {
        // As the window reads the table a label names (a bare name found in its only schema).
        const DsnDatasource::TableRead read = DsnDatasource::readTable(dsn, wanted);
        if (!read.error.isEmpty()) {
            *usable = false;
            return write(problem(argument, wanted, read.error));
        }
        return write(tableAnswer(dsn, read.table, read.columns));
    }

    QString error;
    const std::unique_ptr<OdbcSession> session =
        OdbcSession::open(dsn, DsnDatasource::loginTimeoutSeconds, &error);
    if (!session) {
        *usable = false;
        return write(problem(argument, dsn, error));
    }
    const QStringList tables = session->tables();
    // Tested before the list itself, so that a failed listing gives the server's reason and not
    // "No table".
    if (!session->errorString().isEmpty()) {
        *usable = false;
        return write(problem(argument, dsn,
                             QStringLiteral("Cannot list the tables of DSN %1: %2")
                                 .arg(dsn, session->errorString())));
    }
    if (tables.isEmpty()) {
        *usable = false;
        return write(problem(argument, dsn, QStringLiteral("No table")));
    }
    for (const QString &table : tables) {
        const QStringList columns = session->columns(table);
        // An empty column list counts as a failed read. The table gets its own problem object and
        // the loop goes on; only a failed write ends it early.
        if (columns.isEmpty()) {
            *usable = false;
            if (!write(problem(prefix + dsn + QLatin1Char('/') + table, table,
                               QStringLiteral("Cannot read the columns of table %1 in DSN %2: %3")
                                   .arg(table, dsn, session->errorString()))))
                return false;
            continue;
        }
        if (!write(tableAnswer(dsn, table, columns)))
            return false;
    }
    return true;
}
