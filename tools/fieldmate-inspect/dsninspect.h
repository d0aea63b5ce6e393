// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

// fieldmate-inspect's answer for an ODBC data source name: "dsn:NAME" lists every table of the
// DSN, "dsn:NAME/TABLE" one table (the readable form the DSN page lists; the first '/' ends the
// name). One object per table in the form of a file's: path "dsn:NAME/TABLE", shortName the
// table, type "DsnDatasource", tables [], columns {TABLE: [...]}, defaultTable null, problem
// null; a DSN that cannot be read gives one object with its problem and an empty type. Never a
// password: messages carry the DSN's name and the server's reason only.
namespace DsnInspect {

/// True when `argument` names a DSN ("dsn:" in front).
bool isDsn(const QString &argument);
/// Writes the objects for `argument` through `write` (false: stop, output failed). *usable is
/// false when the DSN or table cannot be read. Returns false when writing failed.
bool inspect(const QString &argument, const std::function<bool(const QJsonObject &)> &write,
             bool *usable);

} // namespace DsnInspect
