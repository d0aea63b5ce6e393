// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/sqliteschema.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace SqliteSchema {

QStringList userTables(const QSqlDatabase &database)
{
    QStringList result;
    // pragma_table_list marks the shadow tables a virtual table keeps its data in. It is read
    // once: asked per table (a correlated subquery) it lists every table for each of them.
    QSet<QString> shadows;
    QSqlQuery shadowQuery(database);
    shadowQuery.setForwardOnly(true);
    if (!shadowQuery.exec(QStringLiteral(
            "SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'shadow'")))
        return result;
    while (shadowQuery.next())
        shadows.insert(shadowQuery.value(0).toString());
    QSqlQuery query(database);
    query.setForwardOnly(true);
    const bool ok = query.exec(
        QStringLiteral("SELECT m.name FROM main.sqlite_master AS m WHERE m.type = 'table'"
                       " AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY m.rowid"));
    if (!ok)
        return result;
    while (query.next()) {
        QString name = query.value(0).toString();
        if (!shadows.contains(name))
            result.append(std::move(name));
    }
    return result;
}

QStringList columns(const QSqlDatabase &database, const QString &table)
{
    QStringList result;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // hidden: 0 a plain column, 1 a hidden column of a virtual table, 2 and 3 a generated
    // column (virtual, stored).
    if (!query.prepare(QStringLiteral(
            "SELECT name FROM pragma_table_xinfo(?, 'main') WHERE hidden <> 1 ORDER BY cid")))
        return result;
    query.addBindValue(table);
    if (!query.exec())
        return result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

} // namespace SqliteSchema
