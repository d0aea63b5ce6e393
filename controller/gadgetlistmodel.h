// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QAbstractListModel>
#include <QVariantList>

// The rows of one of the window's lists (the items, the sources) as a list model: one row per
// record of a gadget type (DataAwareItem, DataSourceInfo), a role per property of the gadget
// by its name, and "modelData" for the whole record. setRows() replaces the records: rows
// whose properties did not change stay as they are, changed ones report dataChanged(), and a
// list of another length is reset; so a view keeps its delegates over an update that changes
// a few rows.
class FIELDMATE_EXPORT GadgetListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    /// A model of records of the gadget type metaType (qMetaTypeId<DataAwareItem>()).
    GadgetListModel(int metaType, QObject *parent = nullptr);

    void setRows(const QVariantList &rows);
    const QVariantList &rows() const { return m_rows; }
    int count() const { return m_rows.size(); }
    /// The record of row, for QML (a gadget: its properties read by name, as a ListModel's
    /// get() gives a row); nothing outside the rows.
    Q_INVOKABLE QVariant get(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    const QMetaObject *m_meta;
    QVariantList m_rows;
};
