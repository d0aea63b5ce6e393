// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/workingcopy.h"

#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/hxdatasource.h"

// Keeps each connection twice: the item record holds source id, source name, field and colour,
// while the source's field holds the item id and colour, so connecting, disconnecting, renaming
// and refreshing update both sides. An item cut off here gets source id -1 and empty name, field
// and colour. The edits also fill a journal keyed by source id. revert() replays that journal onto
// the label's model without emptying it, so it has to run before clear().
int WorkingCopy::findSource(const QString &name) const
{
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it) {
        if (it->dataSourceName == name)
            return it.key();
    }
    return -1;
}

void WorkingCopy::recordAdded(int id)
{
    m_added.append(id);
}

// The id must already be in m_sources, because operator[] would insert an empty record for an
// unknown one.
void WorkingCopy::editSource(int id, const QStringList &properties)
{
    // The old list has to be saved before the assignment below overwrites it. A second edit keeps
    // the first snapshot, and a source added meanwhile needs none, since revert() deletes it.
    if (!m_added.contains(id) && !m_propertiesBeforeEdit.contains(id))
        m_propertiesBeforeEdit.insert(id, m_sources.value(id).dataSourceProperties);
    m_sources[id].dataSourceProperties = properties;
}

bool WorkingCopy::renameSource(int id, const QString &oldName, const QString &newName)
{
    DataSourceInfoRaw &record = m_sources[id];
    record.dataSourceName = newName;
    const bool fieldFollows = DatasourceTypes::fieldFollowsName(record.dataSourceType);
    // The one field of such a source is named after it: the list shows the field as the
    // source now has it, so a connection made after the rename links the field that exists.
    if (fieldFollows) {
        // Only the name changes, so the field keeps its item ids and colours.
        for (DataSourceField &field : record.dataSourceFields) {
            if (field.fieldName == oldName)
                field.fieldName = newName;
        }
    }
    bool itemTouched = false;
    for (DataAwareItem &item : m_items) {
        if (item.dataSourceId != id)
            continue;
        item.dataSourceName = newName;
        if (fieldFollows)
            item.dataSourceField = newName;
        itemTouched = true;
    }
    // The first old name wins: after A to B and then B to C the journal still holds A, which is
    // what revert() restores.
    if (!m_added.contains(id) && !m_namesBeforeRename.contains(id))
        m_namesBeforeRename.insert(id, oldName);
    return itemTouched;
}

// Builds the field list anew and refills its connections from the items, which still hold the
// field names. With new fields Name and Price, an item on Price is entered at index 1, while an
// item on Size gets index -1 and is disconnected. An unknown id returns false before anything
// changes.
bool WorkingCopy::refreshFields(int id, const QStringList &fieldNames)
{
    auto record = m_sources.find(id);
    if (record == m_sources.end())
        return false;
    QList<DataSourceField> fields;
    for (const QString &name : fieldNames)
        fields.append({name, {}, {}});
    bool disconnected = false;
    for (DataAwareItem &item : m_items) {
        if (item.dataSourceId != id)
            continue;
        const int index = fieldNames.indexOf(item.dataSourceField);
        if (index >= 0) {
            fields[index].itemIds.append(item.itemId);
            fields[index].connectionColors.append(item.selectionColor);
            continue;
        }
        item.dataSourceId = -1;
        item.dataSourceName.clear();
        item.dataSourceField.clear();
        item.selectionColor.clear();
        disconnected = true;
    }
    record->dataSourceFields = fields;
    return disconnected;
}

// The model is not touched, so revert() has nothing to undo for a deletion. A source added and
// then deleted stays in m_added too, so revert() still removes it from the model.
void WorkingCopy::deleteSource(int id)
{
    m_deleted.append(id);
    m_sources.remove(id);
    // The field lists went with the source, so only the item side is left to clear.
    for (DataAwareItem &item : m_items) {
        if (item.dataSourceId != id)
            continue;
        item.dataSourceName.clear();
        item.dataSourceId = -1;
        item.selectionColor.clear();
        item.dataSourceField.clear();
    }
}

// The pointer leads into m_sources and must not be kept once that source's field list is replaced
// or the source removed.
DataSourceField *WorkingCopy::findField(int dataSourceId, const QString &fieldName)
{
    auto source = m_sources.find(dataSourceId);
    if (source == m_sources.end())
        return nullptr;
    for (DataSourceField &field : source->dataSourceFields) {
        if (field.fieldName == fieldName)
            return &field;
    }
    return nullptr;
}

bool WorkingCopy::connectItem(int dataSourceId, int itemId, const QString &fieldName,
                              const QString &color, bool *sourceKnown)
{
    auto item = m_items.find(itemId);
    *sourceKnown = item != m_items.end() && m_sources.contains(dataSourceId);
    if (item == m_items.end())
        return false;
    item->dataSourceId = dataSourceId;
    item->dataSourceName = m_sources.value(dataSourceId).dataSourceName;
    item->dataSourceField = fieldName;
    item->selectionColor = color;
    // The id and its colour are appended together, so the two lists grow in step.
    if (DataSourceField *field = findField(dataSourceId, fieldName)) {
        field->itemIds.append(itemId);
        field->connectionColors.append(color);
    }
    return true;
}

bool WorkingCopy::disconnectItem(int dataSourceId, int itemId, const QString &fieldName,
                                 bool *sourceKnown)
{
    auto item = m_items.find(itemId);
    *sourceKnown = item != m_items.end() && m_sources.contains(dataSourceId);
    if (item == m_items.end())
        return false;
    // The colour must be read before the item is cleared, as it is needed below to take the entry
    // out of the field's list.
    const QString color = item->selectionColor;
    item->dataSourceId = -1;
    item->dataSourceName.clear();
    item->dataSourceField.clear();
    item->selectionColor.clear();
    if (DataSourceField *field = findField(dataSourceId, fieldName)) {
        field->itemIds.removeOne(itemId);
        field->connectionColors.removeOne(color);
    }
    return true;
}

void WorkingCopy::revert(DatasourceController &model, const PropertyWriter &writeProperties) const
{
    for (int id : m_added)
        model.deleteDatasource(id);
    for (auto it = m_propertiesBeforeEdit.cbegin(); it != m_propertiesBeforeEdit.cend(); ++it) {
        // The lookup may give null, and such an entry is skipped.
        HxDatasource *source = model.getDatasource(it.key());
        if (!source)
            continue;
        // A source edited and then deleted has left the working copy; its type still comes
        // from the label's model, so Cancel gives it its properties back.
        QString type = m_sources.value(it.key()).dataSourceType;
        if (type.isEmpty())
            type = source->datasourceType();
        writeProperties(source, type, it.value());
    }
    for (auto it = m_namesBeforeRename.cbegin(); it != m_namesBeforeRename.cend(); ++it) {
        if (HxDatasource *source = model.getDatasource(it.key()))
            source->setName(it.value());
    }
}

void WorkingCopy::clear()
{
    m_added.clear();
    m_propertiesBeforeEdit.clear();
    m_namesBeforeRename.clear();
    m_deleted.clear();
    m_modified = false;
    m_items.clear();
    m_sources.clear();
}
