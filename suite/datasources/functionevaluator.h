// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/functionparser.h"
#include "suite/datasources/functionunits.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class HxDatasource;

// Evaluates a parsed function text against one record of each referenced source.
namespace functions {

class Evaluator
{
    // Its messages are shown in the function page, translated with the catalogue's texts.
    Q_DECLARE_TR_FUNCTIONS(FunctionsHelper)

public:
    explicit Evaluator(int record);

    bool evaluate(const Nodes &nodes, Units &out);

    QString error() const { return m_error; }

private:
    bool tooLong(int position);
    bool tooMuchWork(int position);
    // Sources with fewer records than asked for start again from their first record, so a
    // short list repeats; an empty source gives an empty value (value() answers out of range).
    int recordOf(const HxDatasource *source) const;
    bool number(const Node &node, const std::vector<Units> &args, int index, int minimum,
                int maximum, int *result);
    bool call(const Node &node, Units &out);

    int m_record;
    int m_nextField = 0;
    qint64 m_evaluated = 0; // units produced so far, counted at every level (kMaxEvaluatedUnits)
    QString m_error;
};

} // namespace functions
