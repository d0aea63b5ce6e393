// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What an SQLite file really holds, read from the file's own schema rather than through the
// Qt driver (which lists SQLite's internal tables as user tables, splits a dotted table name
// into schema and table, and leaves generated columns out).
namespace SqliteSchema {

/// The user tables of the main database in schema order: no views, no internal tables
/// (any name starting with "sqlite_"), no shadow tables of virtual tables. Empty on failure.
QStringList userTables(const QSqlDatabase &database);

/// The columns of a table in column order, generated columns included and the hidden
/// columns of virtual tables left out. The name is bound, never spliced into the statement.
/// Empty on failure or for a table that does not exist.
QStringList columns(const QSqlDatabase &database, const QString &table);

/// Why a sound database file cannot be read without writing beside it, or empty: a database
/// in WAL mode needs its shared-memory file (path + "-shm"), which SQLite makes in the file's
/// folder; when that is missing and the folder cannot be written, every read fails (SQLite
/// says only "attempt to write a readonly database"). The text names the folder.
QString walFolderProblem(const QString &path);

} // namespace SqliteSchema
