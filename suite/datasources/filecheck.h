// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>

// Why a data file cannot be read (missing, a folder, unreadable, empty), or an empty text
// when it looks readable.
QString problemWithDataFile(const QString &path, bool emptyIsProblem = true);

/// The same as a short cause without the path, for a message's second line: "No such file",
/// "A folder, not a file", "Not readable", "Empty file"; empty when the file looks readable.
QString dataFileCause(const QString &path);
