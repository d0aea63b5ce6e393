// SPDX-License-Identifier: LGPL-2.1-or-later
#include "copies.h"

#include "suite/datasources/hxdatasource.h"
#include "suite/records/labelrecords.h"

#include <QStringList>

// Hands out the record of each label in a run, one next() call at a time, and keeps the run's
// total in m_labels. While m_counts is empty all records share m_copies; readCopies() or
// leaveOut() fills it with one count per record, indexed from m_first. Both also put the position
// back to the first record, so they belong before the first next(), and readCopies() before
// leaveOut().
static_assert(LabelSequence::maxCopies <= 65535, "copies are kept in 16 bits");

// The product is made in 64 bits, since a million records of 10000 copies already exceed an int.
LabelSequence::LabelSequence(int first, int last, int copies)
    : m_first(first)
    , m_last(last)
    , m_copies(copies)
    , m_labels(qint64(last - first + 1) * copies)
    , m_record(first)
    , m_left(copies)
{ }

// A failure leaves the counts and the total partly filled, so the sequence must not be used after
// it.
bool LabelSequence::readCopies(const LabelRecords &records, const HxDatasource *source,
                               const QString &field, QString *error)
{
    m_counts.assign(size_t(m_last - m_first + 1), 0);
    m_labels = 0;
    QString problem;
    for (int record = m_first; record <= m_last; ++record) {
        const QString value = records.sourceValue(source, field, record, &problem);
        const int copies = problem.isEmpty() ? parseCopies(value) : -1;
        if (copies < 0) {
            const QString what = problem.isEmpty()
                ? QStringLiteral("\"%1\" is not a whole number from 0 to %2")
                      .arg(value.left(40))
                      .arg(maxCopies)
                : problem;
            *error = QStringLiteral("record %1: the copies field %2.%3: %4")
                         .arg(record + 1)
                         .arg(source->name(), field, what);
            return false;
        }
        m_counts[size_t(record - m_first)] = quint16(copies);
        m_labels += copies;
    }
    m_record = m_first;
    m_left = m_counts.empty() ? 0 : m_counts.front();
    return true;
}

void LabelSequence::leaveOut(const QSet<int> &left)
{
    if (left.isEmpty())
        return;
    // A fixed number is spread over all records first, so that single ones can then be set to 0.
    if (m_counts.empty())
        m_counts.assign(size_t(m_last - m_first + 1), quint16(m_copies));
    for (const int record : left) {
        if (record < m_first || record > m_last)
            continue;
        // The total drops by the record's own count before that count is cleared; leaving out the
        // same record again subtracts 0.
        m_labels -= m_counts[size_t(record - m_first)];
        m_counts[size_t(record - m_first)] = 0;
    }
    m_record = m_first;
    m_left = m_counts.front();
}

bool LabelSequence::next(int *record)
{
    // Skips records without copies: counts 2, 0, 1 from record 4 on give 4, 4, 6 and then false,
    // also on later calls.
    while (m_left == 0) {
        if (m_record >= m_last)
            return false;
        ++m_record;
        m_left = copies(m_record);
    }
    --m_left;
    *record = m_record;
    return true;
}

bool LabelSequence::findField(const QHash<int, HxDatasource *> &sources, const QString &text,
                              const HxDatasource **source, QString *field, QString *error)
{
    bool named = false;
    // Tries each dot from the left: "a.b.c" is read as source "a", field "b.c", then as source
    // "a.b", field "c".
    for (int dot = text.indexOf(QLatin1Char('.')); dot > 0;
         dot = text.indexOf(QLatin1Char('.'), dot + 1)) {
        const QString sourceName = text.left(dot);
        const QString fieldName = text.mid(dot + 1);
        for (const HxDatasource *candidate : sources) {
            if (candidate->name() != sourceName)
                continue;
            named = true;
            if (candidate->fields().contains(fieldName)) {
                *source = candidate;
                *field = fieldName;
                return true;
            }
        }
    }
    if (!text.contains(QLatin1Char('.')))
        *error = QStringLiteral("--copies-field takes Source.Field, not \"%1\"").arg(text);
    else if (named)
        *error = QStringLiteral("--copies-field %1: the source has no such field").arg(text);
    else
        *error = QStringLiteral("--copies-field %1: the label has no such source").arg(text);
    return false;
}

int LabelSequence::parseCopies(const QString &text)
{
    const QChar *at = text.constData();
    const QChar *end = at + text.size();
    while (at < end && at->isSpace())
        ++at;
    while (end > at && end[-1].isSpace())
        --end;
    if (at < end && *at == QLatin1Char('+'))
        ++at;
    if (at == end)
        return -1;
    int value = 0;
    int digits = 0;
    for (; at < end && at->unicode() >= '0' && at->unicode() <= '9'; ++at, ++digits) {
        value = value * 10 + (at->unicode() - '0');
        // Tested after every digit, so a long number ends here before value can overflow.
        if (value > maxCopies)
            return -1;
    }
    if (digits == 0)
        return -1;
    // A spreadsheet's whole number may come as "3.0".
    if (at < end && *at == QLatin1Char('.')) {
        for (++at; at < end && *at == QLatin1Char('0'); ++at) { }
    }
    // Anything left over makes the value invalid: "3.00" gives 3, but "3.5" stops at the 5 and
    // gives -1.
    return at == end ? value : -1;
}
