// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QObject>
#include <QString>

// The folders the window's file dialogs start in. Reached from QML as
// FieldmateController.folders.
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

private:
    QString m_label;
};
