// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

class HxDatasource;
class LabelRecords;

// The labels of a print run in order: each record of a range (0-based, inclusive) as many
// times in a row as its copies, a fixed number or the value of a field of the record.
class LabelSequence
{
public:
    /// The most copies of one record, --copies or a copies field.
    static constexpr int maxCopies = 10000;

    /// Records first .. last, copies of each.
    LabelSequence(int first, int last, int copies);

    /// Takes each record's copies from field of source, all of them read before anything is
    /// printed. False, with a message naming the first record whose value is not a whole
    /// number from 0 to maxCopies (or cannot be read), when one is not.
    bool readCopies(const LabelRecords &records, const HxDatasource *source, const QString &field,
                    QString *error);

    /// Gives the records of left (0-based) no labels: the records a check found bad.
    void leaveOut(const QSet<int> &left);

    /// Labels in the run (records x their copies).
    qint64 labels() const { return m_labels; }
    /// Labels of one record, 0-based.
    int copies(int record) const
    {
        return m_counts.empty() ? m_copies : m_counts[size_t(record - m_first)];
    }

    /// The record (0-based) of the next label; false after the last one.
    bool next(int *record);

    /// "Source.Field" of sources: the source and the field, or false with the reason. A dot
    /// may belong to either name: the split that names a source and one of its fields wins.
    static bool findField(const QHash<int, HxDatasource *> &sources, const QString &text,
                          const HxDatasource **source, QString *field, QString *error);
    /// A copies value: a whole number from 0 to maxCopies ("3", " 3 ", "3.0"); -1 otherwise.
    static int parseCopies(const QString &text);

private:
    int m_first;
    int m_last;
    int m_copies;
    std::vector<quint16> m_counts;
    qint64 m_labels;
    int m_record;
    int m_left;
};
