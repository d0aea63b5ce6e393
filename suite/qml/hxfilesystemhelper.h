#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

/// File-system queries for HxGeneralFileDialog, published as the module's singleton
/// HxFileSystemHelper. The folder model of Qt.labs.folderlistmodel reads folders on a worker
/// thread and says nothing about a folder that does not exist, so the dialog asks here first.
class HxFileSystemHelper : public QObject
{
    Q_OBJECT
    /// The user's home folder, where the dialog starts when given no folder.
    Q_PROPERTY(QString homePath READ homePath CONSTANT)

public:
    using QObject::QObject;

    QString homePath() const;

    /// The folder `path` itself when it exists, else its nearest existing ancestor; the home
    /// folder for an empty or relative path. The result is absolute and clean (no trailing "/").
    Q_INVOKABLE QString nearestExistingFolder(const QString &path) const;

    static QObject *create(QQmlEngine *engine, QJSEngine *scriptEngine);
};
