// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/functionlexer.h"

#include "suite/datasources/functioncatalogue.h"

namespace functions {

// Recognises single tokens of the function language at a given position; the caller moves on by
// itself, using the length that the two tag matchers store only when they succeed. Words are
// judged by plain ASCII codes, while blanks follow Qt's Unicode idea of a space. escapeName goes
// the other way and writes a name so that it can be read back. No state is kept between calls.
bool isWordChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

bool looksLikeFunctionName(const QString &word)
{
    if (word.size() < 2)
        return false;
    for (const QChar c : word) {
        const ushort u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || u == '_'))
            return false;
    }
    return true;
}

bool isBlank(QChar c)
{
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

QString escapeName(const QString &name, const QString &special)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (special.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The caller has already seen "<" at pos. For "</b>" at 0 the name starts at 2 and ">" is expected
// at 3, which gives length 4 and an odd number. Insisting on ">" keeps a short tag name from
// matching the start of a longer one.
int matchTag(const QString &text, int pos, int *tagLength)
{
    const bool closing = pos + 1 < text.size() && text.at(pos + 1) == QLatin1Char('/');
    const int nameStart = pos + (closing ? 2 : 1);
    for (int i = 0; i < kTagCount; ++i) {
        const QLatin1String tag(kTags[i].tag);
        const int end = nameStart + tag.size();
        if (end < text.size() && text.at(end) == QLatin1Char('>')
            && text.midRef(nameStart, tag.size()).compare(tag, Qt::CaseInsensitive) == 0) {
            *tagLength = end + 1 - pos;
            return 2 * i + (closing ? 1 : 0);
        }
    }
    return -1;
}

bool matchLineBreakTag(const QString &text, int pos, int *tagLength)
{
    for (const char *form : {"<br>", "<br/>", "<br />"}) {
        const QLatin1String tag(form);
        if (text.midRef(pos, tag.size()).compare(tag, Qt::CaseInsensitive) == 0) {
            *tagLength = tag.size();
            return true;
        }
    }
    return false;
}

} // namespace functions
