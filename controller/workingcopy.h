// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"
#include "controller/fieldmate_records.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class DatasourceController;
class HxDatasource;

// The connector's working copy of one label: the data-aware items with their connections, the
// data sources with their settings and fields, and the journal of what was done to the
// label's own data-source model meanwhile (sources added, settings edited, names changed,
// sources deleted), which is what Cancel and Reset undo and OK commits.
//
// Connections and deletions live only here until OK; additions, edits and renames reach the
// label's model at once (a new source must be read to offer its fields), so the journal keeps
// what they replaced.
class FIELDMATE_EXPORT WorkingCopy
{
public:
    /// Writes a properties list onto a source of the model (the controller's
    /// updateDataSourceProperties); used to give edited sources their settings back.
    using PropertyWriter =
        std::function<void(HxDatasource *source, const QString &type, const QStringList &list)>;

    QMap<int, DataAwareItem> &items() { return m_items; }
    const QMap<int, DataAwareItem> &items() const { return m_items; }
    QMap<int, DataSourceInfoRaw> &sources() { return m_sources; }
    const QMap<int, DataSourceInfoRaw> &sources() const { return m_sources; }

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    /// Id of the first source, in ascending id order, with exactly this name; -1 when none.
    int findSource(const QString &name) const;

    /// A source was added to the model: Cancel deletes it again.
    void recordAdded(int id);
    /// Sets a source's properties list, keeping the first list it had for Cancel.
    void editSource(int id, const QStringList &properties);
    /// Renames a source and what refers to it; true when an item was touched (the items' list
    /// must be rebuilt then).
    bool renameSource(int id, const QString &oldName, const QString &newName);
    /// Gives a source the fields it has now (after it was pointed at another file): the
    /// connections of a field that is still there are kept, with their colours; items on a
    /// field that is gone are disconnected (then true).
    bool refreshFields(int id, const QStringList &fieldNames);
    /// Takes a source out of the working copy and disconnects its items; OK deletes it.
    void deleteSource(int id);

    /// Connects an item to a field with the colour given; false when the item is not offered
    /// (nothing changes). *sourceKnown tells whether the source's field list took it.
    bool connectItem(int dataSourceId, int itemId, const QString &fieldName, const QString &color,
                     bool *sourceKnown);
    /// Removes an item's connection; the same answers as connectItem().
    bool disconnectItem(int dataSourceId, int itemId, const QString &fieldName, bool *sourceKnown);

    QList<int> addedSources() const { return m_added; }
    QList<int> deletedSources() const { return m_deleted; }
    QMap<int, QStringList> propertiesBeforeEdit() const { return m_propertiesBeforeEdit; }
    QMap<int, QString> namesBeforeRename() const { return m_namesBeforeRename; }

    /// Undoes the journal on the label's model: deletes the added sources, gives edited ones
    /// their first properties and renamed ones their first names.
    void revert(DatasourceController &model, const PropertyWriter &writeProperties) const;

    /// Forgets the journal and the copy (after OK, Cancel or Reset).
    void clear();

private:
    DataSourceField *findField(int dataSourceId, const QString &fieldName);

    QMap<int, DataAwareItem> m_items;
    QMap<int, DataSourceInfoRaw> m_sources;
    bool m_modified = false;
    QList<int> m_added;
    QList<int> m_deleted;
    QMap<int, QStringList> m_propertiesBeforeEdit;
    QMap<int, QString> m_namesBeforeRename;
};
