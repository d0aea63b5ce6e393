// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/records/recordcheck.h"

#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"

// Gives the text form of a problem; the sign of record picks which of the two forms is used.
QString RecordCheck::Problem::line() const
{
    if (record < 0)
        return QStringLiteral("item %1: %2").arg(itemId).arg(cause);
    // Shows the 0-based record counted from 1: record 0, item 3, Products.Price reads "record 1:
    // item 3 (Products.Price): ...". The three texts go into one arg() call, so a "%4" inside a
    // source name is not taken for a place marker.
    return QStringLiteral("record %1: item %2 (%3.%4): %5")
        .arg(record + 1)
        .arg(itemId)
        .arg(source, field, cause);
}

bool RecordCheck::Problem::operator==(const Problem &other) const
{
    return record == other.record && itemId == other.itemId && source == other.source
        && field == other.field && cause == other.cause;
}

// Takes everything check() needs apart from the record values: a private copy of each linked item
// and the source names. With a null model both stay empty.
RecordCheck::RecordCheck(const HxCanvasModel *model, HxDatasourceManager *manager)
    : m_records(model, manager)
    , m_model(model)
    , m_manager(manager)
{
    if (!model)
        return;
    for (const Item *item : model->canvasItems()) {
        const auto *linkable = dynamic_cast<const LinkableItem *>(item);
        if (!linkable || !linkable->isLinked())
            continue;
        // setRecordValue() changes an item, so it is called on a clone and the model's own item
        // keeps its state.
        std::unique_ptr<Item> copy = item->clone();
        if (auto *copied = dynamic_cast<LinkableItem *>(copy.get())) {
            // m_items holds a plain pointer, while m_copies owns the object. Moving the unique_ptr
            // afterwards leaves the item at the same address, so the pointer stays valid as long
            // as m_copies keeps it.
            m_items.insert(item->itemId(), copied);
            m_copies.push_back(std::move(copy));
        }
    }
    if (manager) {
        // Names are stored by source id once, so check() can name a source without asking the
        // manager for every record.
        const QHash<int, HxDatasource *> sources = manager->getDatasources();
        for (auto it = sources.cbegin(); it != sources.cend(); ++it)
            m_sourceNames.insert(it.key(), it.value()->name());
    }
}

// Defined here because the header just declares Item, and destroying the unique_ptrs in m_copies
// needs the complete type.
RecordCheck::~RecordCheck() = default;

int RecordCheck::recordCount() const
{
    return m_records.recordCount();
}

QList<RecordCheck::Problem> RecordCheck::labelProblems() const
{
    QList<Problem> problems;
    if (!m_model)
        return problems;
    for (const Item *item : m_model->canvasItems()) {
        const auto *barcode = dynamic_cast<const BarcodeItem *>(item);
        if (!barcode)
            continue;
        const QString cause = barcode->ownValueProblem();
        // Record -1 with empty source and field makes line() print the short "item ID: cause"
        // form.
        if (!cause.isEmpty())
            problems.append({-1, item->itemId(), QString(), QString(), cause});
    }
    return problems;
}

// Each call overwrites the value the copies hold from the previous record, so it is not const and
// one RecordCheck must not run two calls at once.
QList<RecordCheck::Problem> RecordCheck::check(int record)
{
    QList<Problem> problems;
    const QList<LabelRecords::ItemValue> values = m_records.values(record);
    for (const LabelRecords::ItemValue &value : values) {
        // A value that could not be read is reported with its own cause and is not put on the
        // copy; a value that was read is then judged by the item itself.
        QString cause = value.problem;
        if (cause.isEmpty()) {
            // An id without a copy gives a null pointer here and adds no problem.
            if (LinkableItem *item = m_items.value(value.itemId)) {
                item->setRecordValue(value.value);
                cause = item->recordValueProblem();
            }
        }
        if (!cause.isEmpty())
            problems.append({record, value.itemId, m_sourceNames.value(value.datasourceId),
                             value.field, cause});
    }
    return problems;
}

void RecordCheck::release() const
{
    m_records.release();
}
