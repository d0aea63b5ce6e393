// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>

/// Reads everything the data sources read from the workbook at path (sheet names, each
/// sheet's used range, its first row, its rows streamed) and checks what the reader
/// promises about them: ranges and row numbers within the format's limits, rows ascending,
/// every row as wide as asked.
void exerciseWorkbook(const QString &path);
