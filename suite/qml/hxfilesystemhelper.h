// SPDX-License-Identifier: LGPL-2.1-or-later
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
    /// The folder of the file last chosen in any file dialog of this run; empty until then.
    /// Dialogs given no folder of their own start here.
    Q_PROPERTY(QString lastUsedFolder READ lastUsedFolder WRITE setLastUsedFolder NOTIFY
                   lastUsedFolderChanged)

public:
    using QObject::QObject;

    QString homePath() const;
    QString lastUsedFolder() const { return m_lastUsedFolder; }
    void setLastUsedFolder(const QString &folder);

    /// The folder `path` itself when it exists, else its nearest existing ancestor; the home
    /// folder for an empty or relative path. The result is absolute and clean (no trailing "/").
    Q_INVOKABLE QString nearestExistingFolder(const QString &path) const;

    /// What a path typed into a dialog names: "folder", "file" or "" when nothing is there.
    /// A relative path is taken inside `base`, and "~" stands for the home folder.
    Q_INVOKABLE QString pathKind(const QString &path, const QString &base = QString()) const;

    /// `path` made absolute and clean the way pathKind() reads it.
    Q_INVOKABLE QString resolvedPath(const QString &path, const QString &base = QString()) const;

    static QObject *create(QQmlEngine *engine, QJSEngine *scriptEngine);

signals:
    void lastUsedFolderChanged();

private:
    QString m_lastUsedFolder;
};
