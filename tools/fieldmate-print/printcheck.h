// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/records/recordcheck.h"

#include <QList>
#include <QSet>
#include <QString>

class HxCanvasModel;
class HxDatasourceManager;

// The check of fieldmate-print (--check, and before every print): which records of a range
// cannot be drawn, and why.
struct PrintCheck
{
    /// The label's own content that cannot be drawn, then every record's problems in order.
    QList<RecordCheck::Problem> problems;
    /// 0-based records with at least one problem.
    QSet<int> badRecords;

    /// Checks records first .. last (0-based, inclusive).
    static PrintCheck run(const HxCanvasModel *label, HxDatasourceManager *manager, int first,
                          int last);
    /// The records first .. last that can be drawn, in order.
    QList<int> goodRecords(int first, int last) const;
    /// "3, 7-9, 12": records (0-based) written from 1, runs joined.
    static QString recordList(const QList<int> &records);
};
