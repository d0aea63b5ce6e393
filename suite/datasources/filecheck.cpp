#include "suite/datasources/filecheck.h"

#include <QFileInfo>

QString problemWithDataFile(const QString &path, bool emptyIsProblem)
{
    if (path.isEmpty())
        return QStringLiteral("No file chosen");
    const QFileInfo info(path);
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
