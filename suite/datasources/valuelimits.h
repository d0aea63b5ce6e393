// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QtGlobal>

/// The longest value one field of one record may hold, for every kind of source: 16 MiB of
/// text (bytes of the file's or the database's text, UTF-8 for SQLite and CSV, characters for
/// a DSN). A longer value stops the read with a message that names the source, where the
/// value is and the bound; it is never cut short in silence. Workbook cells have the format's
/// own, smaller bound (32,767 characters).
constexpr qint64 maxValueBytes = 16 * 1024 * 1024;
