// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/gadgetlistmodel.h"

#include <QMetaProperty>

namespace {

// Presents a list of gadget records as a Qt list model whose roles come from the gadget's own
// properties. roleNames() and data() both number roles from the meta-object taken in the
// constructor, so their arithmetic must stay in step. setRows() compares old and new records by
// content, so that views hear only of rows that differ, or get a reset when the length changes.
constexpr int modelDataRole = Qt::UserRole;

// Values compared as what they hold: gadgets property by property, lists element by element
// (QVariant compares neither of them by content).
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.userType() != b.userType())
        return false;
    if (const QMetaObject *meta = QMetaType::metaObjectForType(a.userType())) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!sameValue(property.readOnGadget(a.constData()),
                           property.readOnGadget(b.constData())))
                return false;
        }
        return true;
    }
    // A QStringList goes to the plain comparison below, which compares its strings. Other lists
    // are walked, so gadgets inside a QVariantList come back to the property branch.
    if (a.userType() != QMetaType::QStringList && a.canConvert<QVariantList>()) {
        const QVariantList left = a.value<QVariantList>();
        const QVariantList right = b.value<QVariantList>();
        if (left.size() != right.size())
            return false;
        for (int i = 0; i < left.size(); ++i) {
            if (!sameValue(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

GadgetListModel::GadgetListModel(int metaType, QObject *parent)
    : QAbstractListModel(parent)
    , m_meta(QMetaType::metaObjectForType(metaType))
{
    Q_ASSERT(m_meta);
}

int GadgetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QHash<int, QByteArray> GadgetListModel::roleNames() const
{
    QHash<int, QByteArray> names {{modelDataRole, QByteArrayLiteral("modelData")}};
    // The first own property gets modelDataRole + 1: for DataAwareItem that is itemId, and
    // dataSourceId gets + 2.
    for (int i = m_meta->propertyOffset(); i < m_meta->propertyCount(); ++i)
        names.insert(modelDataRole + 1 + i - m_meta->propertyOffset(), m_meta->property(i).name());
    return names;
}

QVariant GadgetListModel::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QVariant();
}

QVariant GadgetListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const QVariant &record = m_rows.at(index.row());
    if (role == modelDataRole)
        return record;
    // Inverse of the numbering in roleNames(). Lower roles such as Qt::DisplayRole give an invalid
    // QVariant.
    const int property = m_meta->propertyOffset() + role - modelDataRole - 1;
    if (role <= modelDataRole || property >= m_meta->propertyCount())
        return QVariant();
    return m_meta->property(property).readOnGadget(record.constData());
}

void GadgetListModel::setRows(const QVariantList &rows)
{
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        emit countChanged();
        return;
    }
    const QVariantList before = m_rows;
    // The new rows must be in place before dataChanged(), because views read data() while handling
    // it.
    m_rows = rows;
    // Runs of changed rows, each one dataChanged().
    for (int first = 0; first < m_rows.size(); ++first) {
        if (sameValue(before.at(first), m_rows.at(first)))
            continue;
        // With rows 1, 2 and 4 of five changed, this reports 1 to 2, then 4 to 4.
        int last = first;
        while (last + 1 < m_rows.size() && !sameValue(before.at(last + 1), m_rows.at(last + 1)))
            ++last;
        emit dataChanged(index(first), index(last));
        first = last;
    }
}
