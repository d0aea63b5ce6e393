// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/records/labelrecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class HxCanvasModel;
class HxDatasourceManager;
class Item;
class LinkableItem;

// Which records of a label cannot be drawn, found without drawing: for every record, every
// connected item is given its value on a copy of its own, which says why it cannot draw it
// (LinkableItem::recordValueProblem): a barcode value that breaks its symbology's rule, a
// missing or unreadable picture, a text wider or higher than its frame when the item does not
// wrap; and every value that cannot be read at all (LabelRecords::ItemValue::problem).
// Items that are not connected are checked once (labelProblems): a barcode whose own value
// breaks its rule.
//
// The model's items are copied when the check is made; the records are read through
// LabelRecords, so the model and the manager must outlive the check and stay unchanged while
// records are checked. A check made and used on one thread may run on any thread, as long as
// nothing else uses the model and the manager meanwhile.
class RecordCheck
{
public:
    struct Problem
    {
        /// 0-based record; -1 for the label's own content (the same on every record).
        int record = -1;
        qint16 itemId = 0;
        /// The source's name and the field; empty for an item that is not connected.
        QString source;
        QString field;
        QString cause;

        /// "record N: item ID (Source.Field): cause" (N from 1), or "item ID: cause" for the
        /// label's own content.
        QString line() const;
        bool operator==(const Problem &other) const;
    };

    RecordCheck(const HxCanvasModel *model, HxDatasourceManager *manager);
    ~RecordCheck();

    int recordCount() const;
    /// Items whose own content cannot be drawn.
    QList<Problem> labelProblems() const;
    /// The problems of one record (0-based), in ascending item-id order.
    QList<Problem> check(int record);
    /// Gives up what the sources keep open (LabelRecords::release).
    void release() const;

private:
    LabelRecords m_records;
    const HxCanvasModel *m_model;
    HxDatasourceManager *m_manager;
    std::vector<std::unique_ptr<Item>> m_copies;
    QHash<qint16, LinkableItem *> m_items;
    QHash<int, QString> m_sourceNames;
};
