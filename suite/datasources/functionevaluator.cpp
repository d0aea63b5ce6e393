// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/functionevaluator.h"

#include "suite/datasources/functioncatalogue.h"
#include "suite/datasources/functionlimits.h"
#include "suite/datasources/hxdatasource.h"

#include <climits>

namespace functions {

// Walks the parsed nodes in order and appends the units they produce to the caller's buffer.
// evaluate() and call() recurse into each other: a call first evaluates each argument into a
// buffer of its own, then applies its function to them. The first failure stores its message and
// returns false through every level, leaving the output possibly half filled. Field numbers and
// the work count run on across levels and are never reset, so one object suits one evaluation.
Evaluator::Evaluator(int record)
    : m_record(record)
{ }

bool Evaluator::evaluate(const Nodes &nodes, Units &out)
{
    for (const Node &node : nodes) {
        const int before = out.size();
        switch (node.kind) {
        case Node::Text: out += node.units; break;
        case Node::Field: {
            // Every occurrence takes a new number, even when the same field appears twice, so the
            // units of each stay distinguishable.
            const int serial = m_nextField++;
            const QString value = node.source->value(node.field, recordOf(node.source));
            // Checked before copying, so an oversized value is never expanded into units; the
            // 64-bit sum cannot overflow.
            if (qint64(out.size()) + value.size() > kMaxResultLength)
                return tooLong(node.position);
            for (const QChar c : value)
                out.append(charUnit(c, serial));
            break;
        }
        case Node::Call:
            if (!call(node, out))
                return false;
            break;
        }
        // Text and call results are measured only after being appended; this applies to argument
        // buffers too.
        if (out.size() > kMaxResultLength)
            return tooLong(node.position);
        // Nested work adds up: for UPPER(LOWER(x)) with a five-character x, the field, LOWER and
        // UPPER count 5 each, 15 in all. This bounds deep nesting even where the final result is
        // short.
        m_evaluated += out.size() - before;
        if (m_evaluated > kMaxEvaluatedUnits)
            return tooMuchWork(node.position);
    }
    return true;
}

bool Evaluator::tooMuchWork(int position)
{
    m_error = tr("The functions would work through more than %1 characters at position %2")
                  .arg(kMaxEvaluatedUnits)
                  .arg(position);
    return false;
}

bool Evaluator::tooLong(int position)
{
    m_error = tr("The result would be longer than %1 characters at position %2")
                  .arg(kMaxResultLength)
                  .arg(position);
    return false;
}

int Evaluator::recordOf(const HxDatasource *source) const
{
    const int count = source->recordCount();
    // Also keeps the remainder below from dividing by zero. With 3 records, record 7 becomes 7 % 3
    // = 1.
    if (count <= 0)
        return 0;
    return m_record % count;
}

// Blanks around the number are accepted, but an empty text, "2.5" or a value beyond int fails. On
// failure the result is left untouched.
bool Evaluator::number(const Node &node, const std::vector<Units> &args, int index, int minimum,
                       int maximum, int *result)
{
    const QString text = plainText(args.at(index)).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum) {
        const QString name = QLatin1String(kFunctions[node.function].name);
        const QString range = maximum == INT_MAX ? tr("%1 or more").arg(minimum)
                                                 : tr("%1 to %2").arg(minimum).arg(maximum);
        // Passing all the texts in one arg() call keeps a "%1" inside the user's quoted text from
        // being taken for a placeholder.
        m_error = tr("Argument %1 of %2 must be a whole number (%3), not %4, at position %5")
                      .arg(QString::number(index + 1), name, range, quoted(text),
                           QString::number(node.argPositions.at(index)));
        return false;
    }
    *result = value;
    return true;
}

bool Evaluator::call(const Node &node, Units &out)
{
    std::vector<Units> args;
    for (const Nodes &arg : node.args) {
        Units value;
        if (!evaluate(arg, value))
            return false;
        args.push_back(value);
    }
    // Relies on at least one argument, which the minimum in every kFunctions row asks for.
    const Units &text = args.front();
    int a = 0;
    int b = 0;
    switch (kFunctions[node.function].id) {
    case Upper: out += changeCase(text, CaseMode::Upper); break;
    case Lower: out += changeCase(text, CaseMode::Lower); break;
    case Title: out += changeCase(text, CaseMode::Title); break;
    case Sentence: out += changeCase(text, CaseMode::Sentence); break;
    case Trim: out += trimmed(text); break;
    case Left:
        if (!number(node, args, 1, 0, INT_MAX, &a))
            return false;
        out += keepCharacters(text, 0, a);
        break;
    case Right: {
        if (!number(node, args, 1, 0, INT_MAX, &a))
            return false;
        int total = 0;
        characterIndices(text, &total);
        // With 5 characters and a count of 2 the part starts at 5 - 2 = 3; a count of 9 starts at
        // 0 and keeps the whole text.
        out += keepCharacters(text, qMax(0, total - a), a);
        break;
    }
    case Mid:
        // The user counts from 1 and keepCharacters() from 0, hence the minimum of 1 and the
        // subtraction below. The first bad argument stops the check, so its message stands.
        if (!number(node, args, 1, 1, INT_MAX, &a) || !number(node, args, 2, 0, INT_MAX, &b))
            return false;
        out += keepCharacters(text, qint64(a) - 1, b);
        break;
    case Replace: {
        Units result;
        // The search text is reduced to plain text, while the replacement is handed over as units.
        if (!replaced(text, plainText(args.at(1)), args.at(2), result))
            return tooLong(node.position);
        out += result;
        break;
    }
    case Length: {
        int total = 0;
        characterIndices(text, &total);
        out += literal(QString::number(total));
        break;
    }
    case PadLeft:
    case PadRight: {
        if (!number(node, args, 1, 0, kMaxPadWidth, &a))
            return false;
        const QString fillText = args.size() > 2 ? plainText(args.at(2)) : QString();
        // Only the first character of the fill counts: "ab" pads with "a", and a missing or empty
        // one with a blank.
        const QChar fill = fillText.isEmpty() ? QLatin1Char(' ') : fillText.at(0);
        int total = 0;
        characterIndices(text, &total);
        // Width 8 with 5 characters gives 3 fill characters; a width below the length gives none,
        // so the text is never cut.
        const Units padding = literal(QString(qMax(0, a - total), fill));
        if (kFunctions[node.function].id == PadLeft)
            out += padding + text;
        else
            out += text + padding;
        break;
    }
    }
    return true;
}

} // namespace functions
