#include "suite/qml/hxfilesystemhelper.h"

#include <QDir>
#include <QFileInfo>

QString HxFileSystemHelper::homePath() const
{
    return QDir::homePath();
}

QString HxFileSystemHelper::nearestExistingFolder(const QString &path) const
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return QDir::homePath();
    QString candidate = QDir::cleanPath(path);
    while (!QFileInfo(candidate).isDir()) {
        const QString parent = QFileInfo(candidate).absolutePath();
        if (parent == candidate)
            return QDir::rootPath();
        candidate = parent;
    }
    return candidate;
}

QObject *HxFileSystemHelper::create(QQmlEngine *engine, QJSEngine *scriptEngine)
{
    Q_UNUSED(engine)
    Q_UNUSED(scriptEngine)
    return new HxFileSystemHelper;
}
