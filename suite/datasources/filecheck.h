#pragma once

#include <QString>

// Why a data file cannot be read (missing, a folder, unreadable, empty), or an empty text
// when it looks readable.
QString problemWithDataFile(const QString &path, bool emptyIsProblem = true);
