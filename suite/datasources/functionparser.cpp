// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/functionparser.h"

#include "suite/datasources/functioncatalogue.h"
#include "suite/datasources/functionlexer.h"
#include "suite/datasources/functionlimits.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"

#include <QHash>

#include <algorithm>

namespace functions {

// Turns a function text into a tree of nodes by recursive descent, resolving field references on
// the way. parseSequence walks the text and hands over to parseField at "<<" and to parseCall at a
// function name, and parseCall comes back to parseSequence for each argument. They share m_pos,
// which each leaves just after what it has consumed. The first error stores its message in m_error
// and unwinds the whole descent, but the references recorded until then remain readable. The
// parser only refers to the text and the SourceList, so both must outlive it.
SourceList::SourceList(const HxDatasourceManager *manager)
{
    if (!manager)
        return;
    const QHash<int, HxDatasource *> all = manager->getDatasources();
    ids = all.keys();
    std::sort(ids.begin(), ids.end());
    for (int id : qAsConst(ids)) {
        HxDatasource *source = all.value(id);
        if (source && !m_firstByName.contains(source->name())) {
            m_firstByName.insert(source->name(), sources.size());
            m_nameLengths.insert(source->name().size());
        }
        // Appended even when null or when the name is already taken, so that ids and sources keep
        // the same indices. Null entries never get into m_firstByName, so an index found by name
        // leads to a real source.
        sources.append(source);
    }
}

int SourceList::indexOfName(const QString &name) const
{
    return m_firstByName.value(name, -1);
}

// The set of field names is built on the first question about a source and reused for later ones.
// The source at index must not be null.
bool SourceList::hasField(int index, const QString &field) const
{
    auto it = m_fieldSets.find(index);
    if (it == m_fieldSets.end()) {
        const QStringList fields = sources.at(index)->fields();
        it = m_fieldSets.insert(index, QSet<QString>(fields.begin(), fields.end()));
    }
    return it->contains(field);
}

Parser::Parser(const QString &text, const SourceList &sources)
    : m_text(text)
    , m_sources(sources)
{ }

// With inCall false, parseSequence can only end with End or Error. After an error, out may hold
// the nodes completed before it. Position and references are not reset, so a Parser serves for one
// parse.
bool Parser::parse(Nodes &out)
{
    return parseSequence(out, 0, false, false) != Stop::Error;
}

Parser::Stop Parser::fail(const QString &message)
{
    m_error = message;
    return Stop::Error;
}

// Literal characters gather in text, and flush turns them into one Text node before each field or
// call and at the end, so nodes stand in the order of the function text. Inside a call the
// argument's outer blanks are dropped; outside calls nothing is trimmed.
Parser::Stop Parser::parseSequence(Nodes &out, int depth, bool inCall, bool commaSeparates)
{
    const int length = m_text.size();
    Units text;
    int protectedUpTo = 0; // escaped text at the end of an argument is never trimmed
    int parenDepth = 0;
    int textStart = m_pos;
    auto flush = [&]() {
        if (!text.isEmpty()) {
            Node node;
            node.kind = Node::Text;
            node.position = textStart + 1;
            node.units = text;
            out.push_back(std::move(node));
            text.clear();
        }
        // The limit counts units of the buffer that was just emptied, so it has to start again
        // from zero.
        protectedUpTo = 0;
    };
    auto trimEnd = [&]() {
        while (text.size() > protectedUpTo && text.last().tag < 0 && isBlank(text.last().ch))
            text.removeLast();
    };
    // Moves the limit to the end of the buffer, so trimEnd stops there. In an argument ending with
    // "a", an escaped blank and a plain blank, the limit is 2 and only the plain blank is removed.
    auto appendProtected = [&](const Unit &unit) {
        text.append(unit);
        protectedUpTo = text.size();
    };

    // Skips blanks in the source text, not in the units, so a leading escaped blank is kept: it
    // starts with a backslash and ends this loop.
    if (inCall) {
        while (m_pos < length && isBlank(m_text.at(m_pos)))
            ++m_pos;
    }
    while (m_pos < length) {
        // While nothing is buffered the start follows the scan, so a Text node is positioned at
        // its own first character and not at the node before it.
        if (text.isEmpty())
            textStart = m_pos;
        const QChar c = m_text.at(m_pos);
        // Tested before everything else, so an escaped "<", comma, parenthesis or symbol loses its
        // meaning. A backslash at the very end stands for itself; m_pos then goes one past the
        // length, which the loop condition allows for.
        if (c == QLatin1Char('\\')) {
            appendProtected(charUnit(m_pos + 1 < length ? m_text.at(m_pos + 1) : c));
            m_pos += 2;
            continue;
        }
        if (c == QLatin1Char('<')) {
            if (m_pos + 1 < length && m_text.at(m_pos + 1) == QLatin1Char('<')) {
                flush();
                if (!parseField(out))
                    return Stop::Error;
                continue;
            }
            int tagLength = 0;
            // A "<" that starts neither a field reference nor a known tag falls through to the end
            // of the loop and stays literal text.
            const int tag = matchTag(m_text, m_pos, &tagLength);
            if (tag >= 0) {
                appendProtected(tagUnit(tag));
                m_pos += tagLength;
                continue;
            }
            if (matchLineBreakTag(m_text, m_pos, &tagLength)) {
                appendProtected(charUnit(QLatin1Char('\n')));
                m_pos += tagLength;
                continue;
            }
        }
        // A word is taken whole, so a function name at the end of a longer word is not a call, and
        // neither is a name with a blank before its "(". A word that is no call is copied at once,
        // and its "(" is then handled as an ordinary parenthesis.
        if (isWordChar(c)) {
            int end = m_pos;
            while (end < length && isWordChar(m_text.at(end)))
                ++end;
            const QString word = m_text.mid(m_pos, end - m_pos);
            const bool call = end < length && m_text.at(end) == QLatin1Char('(')
                && (functionIndex(word) >= 0 || looksLikeFunctionName(word));
            if (call) {
                const int function = functionIndex(word);
                if (function < 0)
                    return fail(tr("Unknown function %1 at position %2").arg(word, at(m_pos)));
                flush();
                const int namePos = m_pos;
                m_pos = end;
                // The top level has depth 0, so the outermost call has depth 1.
                if (!parseCall(out, depth + 1, function, namePos))
                    return Stop::Error;
                continue;
            }
            for (int i = m_pos; i < end; ++i)
                text.append(charUnit(m_text.at(i)));
            m_pos = end;
            continue;
        }
        // Plain parentheses are counted so that the ones in "(b, c)" inside an argument neither
        // close the call nor let their comma split it. Parentheses and commas that end nothing go
        // on below and become text, as does each comma in a function that takes a single argument.
        if (inCall) {
            if (c == QLatin1Char('(')) {
                ++parenDepth;
            } else if (c == QLatin1Char(')')) {
                if (parenDepth == 0) {
                    trimEnd();
                    flush();
                    ++m_pos;
                    return Stop::Close;
                }
                --parenDepth;
            } else if (c == QLatin1Char(',') && commaSeparates && parenDepth == 0) {
                trimEnd();
                flush();
                ++m_pos;
                return Stop::Comma;
            }
        }
        bool symbol = false;
        for (int i = 0; i < kNonPrintableCount; ++i) {
            const NonPrintableSpec &definition = kNonPrintables[i];
            if (c.unicode() == definition.symbol) {
                // Protected, so that a character that counts as a blank survives the trimming of
                // the argument.
                appendProtected(charUnit(QChar(definition.character)));
                symbol = true;
                break;
            }
        }
        if (!symbol)
            text.append(charUnit(c));
        ++m_pos;
    }
    flush();
    return Stop::End;
}

// Expects m_pos on the opening parenthesis. Each round parses one argument: Comma asks for another
// round, Close ends the call, and End means that the text ran out first.
bool Parser::parseCall(Nodes &out, int depth, int function, int namePos)
{
    const FunctionSpec &definition = kFunctions[function];
    const QString name = QLatin1String(definition.name);
    // Checked before descending, so calls at depth 32 are accepted and one at depth 33 is refused
    // without parsing its arguments.
    if (depth > kMaxNesting) {
        m_error = tr("Functions are nested more than %1 deep at position %2")
                      .arg(kMaxNesting)
                      .arg(at(namePos));
        return false;
    }
    Node node;
    node.kind = Node::Call;
    node.position = namePos + 1;
    node.function = function;
    ++m_pos; // the opening parenthesis
    for (;;) {
        Nodes arg;
        // Taken before parseSequence skips blanks, so the stored position is the one right after
        // the "(" or comma.
        const int argPos = m_pos;
        const Stop stop = parseSequence(arg, depth, true, definition.maxArgs > 1);
        if (stop == Stop::Error)
            return false;
        if (stop == Stop::End) {
            m_error =
                tr("Missing closing parenthesis for %1 at position %2").arg(name, at(namePos));
            return false;
        }
        node.args.push_back(std::move(arg));
        node.argPositions.push_back(argPos + 1);
        if (stop == Stop::Close)
            break;
    }
    // Empty parentheses count as one empty argument, because the closing parenthesis ends a
    // sequence that has simply produced no nodes.
    const int count = int(node.args.size());
    if (count < definition.minArgs || count > definition.maxArgs) {
        const QString expected = definition.minArgs == definition.maxArgs
            ? QString::number(definition.minArgs)
            : tr("%1 or %2").arg(definition.minArgs).arg(definition.maxArgs);
        m_error = tr("%1 expects %2 arguments, not %3, at position %4")
                      .arg(name, expected, QString::number(count), at(namePos));
        return false;
    }
    out.push_back(std::move(node));
    return true;
}

// "<<" reference ">>": backslash escapes the next character; the first unescaped "."
// separates the source name from the field name (other splits are tried when that one
// names nothing, so an unescaped name with a dot still works when it is unambiguous).
bool Parser::parseField(Nodes &out)
{
    const int start = m_pos;
    const int length = m_text.size();
    QString body;
    // Offsets into body, where escapes are already resolved, so an escaped dot is not listed.
    // "A\.B.C" gives the body "A.B.C" and the single offset 3, which splits it into source "A.B"
    // and field "C".
    QVector<int> dots;
    int pos = start + 2;
    bool closed = false;
    while (pos < length) {
        const QChar c = m_text.at(pos);
        if (c == QLatin1Char('\\') && pos + 1 < length) {
            body += m_text.at(pos + 1);
            pos += 2;
            continue;
        }
        // The first unescaped ">>" ends the reference, while a single ">" belongs to the name. In
        // "<<a>>>" the last ">" is left over as text.
        if (c == QLatin1Char('>') && pos + 1 < length && m_text.at(pos + 1) == QLatin1Char('>')) {
            closed = true;
            pos += 2;
            break;
        }
        if (c == QLatin1Char('.'))
            dots.append(body.size());
        body += c;
        ++pos;
    }
    if (!closed) {
        m_error = tr("Missing >> for the field reference at position %1").arg(at(start));
        return false;
    }
    m_pos = pos;

    int sourceIndex = -1;
    QString field;
    // Keeps the message of the leftmost split that named a source but failed. It is only reported
    // when no later split succeeds.
    QString failure;
    for (int dot : qAsConst(dots)) {
        // Only a split whose left part is as long as some source's name can name one; the
        // others are not copied (a reference of a million dots stays linear).
        if (!m_sources.isNameLength(dot))
            continue;
        const QString sourceName = body.left(dot);
        const int index = m_sources.indexOfName(sourceName);
        if (index < 0)
            continue;
        const QString fieldName = body.mid(dot + 1);
        HxDatasource *source = m_sources.sources.at(index);
        if (isFunctionSource(source)) {
            if (failure.isEmpty())
                failure = tr("The function data source %1 cannot be referenced at position %2")
                              .arg(quoted(sourceName), at(start));
            continue;
        }
        if (m_sources.hasField(index, fieldName)) {
            sourceIndex = index;
            field = fieldName;
            break;
        }
        if (failure.isEmpty())
            failure = tr("Unknown field %1 in data source %2 at position %3")
                          .arg(quoted(fieldName), quoted(sourceName), at(start));
    }
    // Only a reference without an unescaped dot is tried as a bare name, so a field whose own name
    // has a dot needs it escaped here.
    if (sourceIndex < 0 && dots.isEmpty()) {
        if (!resolveBareName(body, start, &sourceIndex, &field))
            return false;
    }
    if (sourceIndex < 0) {
        // No split named a known source. dots has an entry at this point, since a bare name has
        // either been resolved or returned above.
        if (failure.isEmpty()) {
            failure = tr("Unknown data source %1 at position %2")
                          .arg(quoted(body.left(dots.first())), at(start));
        }
        m_error = failure;
        return false;
    }

    Node node;
    node.kind = Node::Field;
    node.position = start + 1;
    node.source = m_sources.sources.at(sourceIndex);
    node.field = field;
    out.push_back(std::move(node));
    const int id = m_sources.ids.at(sourceIndex);
    QStringList &fields = m_references[id];
    // Each reference gets its own node, but a field is listed once per source, at its first
    // appearance. The set spares a search through the list for every repeated reference.
    if (!m_referenced.contains({id, field})) {
        m_referenced.insert({id, field});
        fields.append(field);
    }
    return true;
}

// "<<Name>>": the only field of the source called Name, or else the field called Name
// when exactly one source has it.
bool Parser::resolveBareName(const QString &name, int start, int *sourceIndex, QString *field)
{
    // A source called name takes precedence over fields of that name. If it is a function source
    // the reference fails at once; if it has no field or several, the search goes on among the
    // fields of all sources.
    const int named = m_sources.indexOfName(name);
    if (named >= 0) {
        HxDatasource *source = m_sources.sources.at(named);
        if (isFunctionSource(source)) {
            m_error = tr("The function data source %1 cannot be referenced at position %2")
                          .arg(quoted(name), at(start));
            return false;
        }
        if (source->fields().size() == 1) {
            *sourceIndex = named;
            *field = source->fields().first();
            return true;
        }
    }
    int found = -1;
    for (int i = 0; i < m_sources.sources.size(); ++i) {
        HxDatasource *source = m_sources.sources.at(i);
        // The null test has to come first, because hasField uses the source without checking it.
        if (!source || isFunctionSource(source) || !m_sources.hasField(i, name))
            continue;
        // A second hit is an error instead of a silent choice of the lower id, so the search can't
        // stop at the first one.
        if (found >= 0) {
            m_error = tr("The field %1 at position %2 is in more than one data source; "
                         "write it as <<Data source.%3>>")
                          .arg(quoted(name), at(start), name);
            return false;
        }
        found = i;
    }
    if (found < 0) {
        m_error = tr("Unknown field %1 at position %2").arg(quoted(name), at(start));
        return false;
    }
    *sourceIndex = found;
    *field = name;
    return true;
}

} // namespace functions
