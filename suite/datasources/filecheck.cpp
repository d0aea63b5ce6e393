// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/filecheck.h"

#include <QFileInfo>

// Both functions run the same checks in the same order and return the first cause found, or an
// empty text when none applies. They look only at what QFileInfo reports and never open the file,
// so a later open can still fail.
QString problemWithDataFile(const QString &path, bool emptyIsProblem)
{
    if (path.isEmpty())
        return QStringLiteral("No file chosen");
    const QFileInfo info(path);
    // Existence comes first because a missing path also counts as unreadable and would otherwise
    // get the wrong message.
    if (!info.exists())
        return QStringLiteral("%1 does not exist").arg(path);
    if (info.isDir())
        return QStringLiteral("%1 is a folder, not a file").arg(path);
    if (!info.isReadable())
        return QStringLiteral("%1 is not readable").arg(path);
    if (emptyIsProblem && info.size() == 0)
        return QStringLiteral("%1 is empty").arg(path);
    return QString();
}

QString dataFileCause(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("No file chosen");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("No such file");
    if (info.isDir())
        return QStringLiteral("A folder, not a file");
    if (!info.isReadable())
        return QStringLiteral("Not readable");
    // Unlike problemWithDataFile(), an empty file is a cause here whatever the caller wants.
    if (info.size() == 0)
        return QStringLiteral("Empty file");
    return QString();
}
