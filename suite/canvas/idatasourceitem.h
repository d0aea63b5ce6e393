// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>

// Interface of the canvas items that can show the value of one field of one data source.
// Every IDatasourceItem is also an Item.
class IDatasourceItem
{
public:
    virtual ~IDatasourceItem() = default;

    /// Id of the linked data source, -1 for none.
    virtual int datasourceId() const = 0;
    virtual void setDatasourceId(int id) = 0;
    /// Name of the linked field, empty for none.
    virtual QString datasourceField() const = 0;
    virtual void setDatasourceField(const QString &field) = 0;
};
