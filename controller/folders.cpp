// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/folders.h"

#include "suite/datasources/datasourcetypes.h"
#include "suite/qmlutils/installlocation.h"

#include <QFileInfo>
#include <QStringList>

namespace {

const QString fixedDatabaseFolder = QStringLiteral("/usr/share/data/Corvanta/databases/");

// The fixed folder first; a copy installed without it (under another prefix, without root)
// takes the sample databases it installed below its own prefix.
QStringList databaseFolders()
{
    QStringList folders {fixedDatabaseFolder};
    const QString own = fieldmateOwnDataFolder();
    if (!own.isEmpty())
        folders << own + QStringLiteral("/databases/");
    return folders;
}

} // namespace

Folders::Folders(const QString &labelFilePath, QObject *parent)
    : QObject(parent)
    , m_label(labelFilePath.isEmpty() ? QString() : QFileInfo(labelFilePath).absolutePath())
{ }

QString Folders::standardDatabases()
{
    for (const QString &folder : databaseFolders()) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return fixedDatabaseFolder;
}

QString Folders::standardDatabaseFile(const QString &type)
{
    const DatasourceType *entry = DatasourceTypes::find(type);
    const QString file = entry ? entry->standardFile : QString();
    if (!file.isEmpty()) {
        for (const QString &folder : databaseFolders()) {
            if (QFileInfo::exists(folder + file))
                return folder + file;
        }
    }
    return fixedDatabaseFolder + file;
}
