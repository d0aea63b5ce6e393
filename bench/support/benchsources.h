// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// Data sources the window and controller benchmarks fill their labels with.

#include <QList>
#include <QString>

class DatasourceController;

namespace bench {

// Writes count CSV files (folder/name0.csv, name1.csv, ...) of columns fields named
// namePrefix0, namePrefix1, ... and one record (0, 1, ...), and adds each to sources as a CSV
// source with headers. Their ids, or an empty list when a file could not be written.
QList<int> addWideCsvSources(DatasourceController &sources, const QString &folder,
                             const QString &name, int count, int columns,
                             const QString &namePrefix);

} // namespace bench
