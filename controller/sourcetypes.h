// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QObject>
#include <QVariantMap>

// The data-source type registry (DatasourceTypes) as QML reads it. Reached from QML as
// FieldmateController.sourceTypes, e.g. FieldmateController.sourceTypes.byKey.csv.name.
class FIELDMATE_EXPORT SourceTypes : public QObject
{
    Q_OBJECT
    /// Short key ("csv", "xlsx", "ods", "sqlite", "dsn", "arcFlash", "ghs", "nfpa",
    /// "imageFolder", "system", "textList", "function", "sequence") -> { name (the type
    /// string), displayName, propertyKeys, fieldFollowsName, standardDatabase, editedInWizard,
    /// listedInFilter, fileSuffix, ... } (DatasourceTypes::toVariantMap).
    Q_PROPERTY(QVariantMap byKey READ byKey CONSTANT)
public:
    explicit SourceTypes(QObject *parent = nullptr);

    QVariantMap byKey() const;
};
