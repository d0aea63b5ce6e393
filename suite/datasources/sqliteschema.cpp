// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/sqliteschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace SqliteSchema {

QStringList userTables(const QSqlDatabase &database)
{
    QStringList result;
    // pragma_table_list marks the shadow tables a virtual table keeps its data in. It is read
    // once (asked per table, in a correlated subquery, it lists every table for each of them),
    // and only when there is a virtual table at all: it takes a tenth of a second for 20,000
    // tables, where the schema's own list takes milliseconds.
    QSet<QString> shadows;
    QSqlQuery virtualQuery(database);
    virtualQuery.setForwardOnly(true);
    if (!virtualQuery.exec(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table'"
                                          " AND sql LIKE 'CREATE VIRTUAL TABLE%' LIMIT 1")))
        return result;
    if (virtualQuery.next()) {
        QSqlQuery shadowQuery(database);
        shadowQuery.setForwardOnly(true);
        if (!shadowQuery.exec(QStringLiteral(
                "SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'shadow'")))
            return result;
        while (shadowQuery.next())
            shadows.insert(shadowQuery.value(0).toString());
    }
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

QString walFolderProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The header: its magic text, then at bytes 18 and 19 the write and read versions, 2 for
    // WAL mode.
    const QByteArray header = file.read(20);
    if (header.size() < 20 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        || header.at(18) != 2 || header.at(19) != 2)
        return QString();
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (QFileInfo::exists(path + QStringLiteral("-shm")) || QFileInfo(folder).isWritable())
        return QString();
    return QStringLiteral("a WAL database in a folder that cannot be written (%1): SQLite "
                          "must make its %2-shm file there to read it")
        .arg(QDir::toNativeSeparators(folder), info.fileName());
}

} // namespace SqliteSchema
