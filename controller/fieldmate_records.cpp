// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/fieldmate_records.h"

#include <QMetaType>

void registerFieldmateRecordTypes()
{
    qRegisterMetaType<DataAwareItem>("DataAwareItem");
    qRegisterMetaType<DataSourceField>("DataSourceField");
    qRegisterMetaType<DataSourceInfo>("DataSourceInfo");
    // QML reads itemIds as an array through the sequential-container conversion that
    // registering QList<int> sets up.
    qRegisterMetaType<QList<int>>("QList<int>");
}

namespace {
// The records are known to Qt as soon as the library is loaded, before the first QVariant.
const struct RecordTypeRegistration
{
    RecordTypeRegistration() { registerFieldmateRecordTypes(); }
} recordTypeRegistration;
} // namespace
