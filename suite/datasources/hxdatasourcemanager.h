// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

class HxDatasource;

// Holds the data sources of one label, keyed by id (0 and above), and the index of the
// current source: its position among the sources in ascending id order (-1 for none).
class HxDatasourceManager : public QObject
{
    Q_OBJECT
public:
    explicit HxDatasourceManager(QObject *parent = nullptr);
    ~HxDatasourceManager() override;

    QHash<int, HxDatasource *> getDatasources() const { return m_datasources; }
    int getDatasourceIndex() const { return m_index; }

    /// Takes ownership; replaces and deletes a source already stored under id.
    void insertDatasource(int id, HxDatasource *datasource);
    /// Removes and deletes; false when there was none.
    bool removeDatasource(int id);
    /// Removes and deletes every source and forgets the reserved ids; the index becomes -1.
    void clear();
    /// Ids in ascending order.
    QList<int> ids() const;
    void setDatasourceIndex(int index);

    /// Ids the label file gives to sources this program keeps but cannot use (of an unknown
    /// type, or with a setting it cannot read): a new source never takes one of them, so that
    /// saving writes them back under their own ids.
    void setReservedIds(const QSet<int> &ids) { m_reservedIds = ids; }
    QSet<int> reservedIds() const { return m_reservedIds; }

signals:
    void datasourcesChanged();
    void datasourceIndexChanged(int index);

private:
    QHash<int, HxDatasource *> m_datasources;
    int m_index = -1;
    QSet<int> m_reservedIds;
};
