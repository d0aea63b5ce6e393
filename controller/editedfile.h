// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The question the controller asks when a file chosen for an existing source
// (FieldmateController::dataSourceFileModified) fits but lacks fields that items are
// connected to, and its answer. Reached from QML as FieldmateController.editedFile.
class FIELDMATE_EXPORT EditedFile : public QObject
{
    Q_OBJECT
public:
    /// repoint: points the named source at the file, the items connected to fields the file
    /// lacks losing their connection (the controller's own step).
    using Repoint = std::function<void(const QString &dataSourceName, const QString &fileName)>;
    explicit EditedFile(Repoint repoint, QObject *parent = nullptr);

    /// After lacksFields(): points the source at the file all the same.
    Q_INVOKABLE void accept(const QString &dataSourceName, const QString &fileName);

signals:
    /// The file fits dataSourceName but lacks missingFields; nothing was changed yet.
    void lacksFields(const QString &dataSourceName, const QString &fileName,
                     const QStringList &missingFields);

private:
    Repoint m_repoint;
};
