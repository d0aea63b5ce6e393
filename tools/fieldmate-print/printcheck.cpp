// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/fieldmate-print/printcheck.h"

#include <QStringList>

// Finds the records of a range that cannot be drawn and writes record lists as text. run()
// collects the label's own problems first, then those of each record in ascending order, and
// goodRecords() leaves out the records marked there. A label problem marks no record, so problems
// can be filled while badRecords is empty.
PrintCheck PrintCheck::run(const HxCanvasModel *label, HxDatasourceManager *manager, int first,
                           int last)
{
    PrintCheck result;
    RecordCheck check(label, manager);
    result.problems = check.labelProblems();
    for (int record = first; record <= last; ++record) {
        const QList<RecordCheck::Problem> problems = check.check(record);
        if (problems.isEmpty())
            continue;
        result.problems += problems;
        result.badRecords.insert(record);
    }
    check.release();
    return result;
}

QList<int> PrintCheck::goodRecords(int first, int last) const
{
    QList<int> records;
    for (int record = first; record <= last; ++record) {
        if (!badRecords.contains(record))
            records.append(record);
    }
    return records;
}

QString PrintCheck::recordList(const QList<int> &records)
{
    QStringList parts;
    for (int i = 0; i < records.size();) {
        int j = i;
        // Extends the run while the next record follows directly, so the input must be ascending:
        // 2, 6, 7, 8 gives "3, 7-9".
        while (j + 1 < records.size() && records.at(j + 1) == records.at(j) + 1)
            ++j;
        parts.append(j == i
                         ? QString::number(records.at(i) + 1)
                         : QStringLiteral("%1-%2").arg(records.at(i) + 1).arg(records.at(j) + 1));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}
