// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QObject>
#include <QString>

// The folders the window's file dialogs start in, and where the standard databases are.
// Reached from QML as FieldmateController.folders.
class FIELDMATE_EXPORT Folders : public QObject
{
    Q_OBJECT
    /// The label file's folder, where file dialogs open when they have no better folder;
    /// empty when there is no label file (a host's label that was never saved).
    Q_PROPERTY(QString label READ label CONSTANT)
public:
    /// labelFilePath: the label file, empty when there is none.
    explicit Folders(const QString &labelFilePath, QObject *parent = nullptr);

    QString label() const { return m_label; }

    /// Folder of the standard databases: the fixed folder /usr/share/data/Corvanta/databases/,
    /// or where it does not exist the sample databases below the program's own prefix
    /// (<data folder>/fieldmate/databases/).
    static QString standardDatabases();
    /// The standard database file of a data-source type (its registry entry's standardFile):
    /// in the fixed folder, else below the program's own prefix; where neither has it, the
    /// path in the fixed folder, as the place to put it. The fixed folder alone for a type
    /// without a standard file.
    static QString standardDatabaseFile(const QString &type);

private:
    QString m_label;
};
