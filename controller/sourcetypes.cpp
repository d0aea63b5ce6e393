// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/sourcetypes.h"

#include "suite/datasources/datasourcetypes.h"

// Gives QML the type registry as one map, built on the first read and shared afterwards.
SourceTypes::SourceTypes(QObject *parent)
    : QObject(parent)
{ }

QVariantMap SourceTypes::byKey() const
{
    static const QVariantMap types = DatasourceTypes::toVariantMap();
    return types;
}
