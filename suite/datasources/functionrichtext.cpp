// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/functionrichtext.h"

#include "suite/datasources/functioncatalogue.h"
#include "suite/datasources/functionlimits.h"

#include <vector>

namespace functions {

namespace {

QString openTag(int tag)
{
    return QLatin1Char('<') + QLatin1String(kTags[tag].tag) + QLatin1Char('>');
}

QString closeTag(int tag)
{
    return QLatin1String("</") + QLatin1String(kTags[tag].tag) + QLatin1Char('>');
}

} // namespace

bool richText(const Units &units, const QString &marker, QString *result)
{
    QString &out = *result;
    out.clear();
    // Tags of one kind nest by count: only the outermost of a kind is written, so at most
    // kTagCount tags are open in the output and repairing an overlap (closing the tags above
    // one and opening them again) costs at most that many tags, however deep the nesting.
    std::vector<int> depth(size_t(kTagCount), 0);
    QVector<int> open; // kinds open in the output, outermost first
    int currentField = -1;
    bool lineStart = true;
    bool previousSpace = false;
    for (int i = 0; i < units.size(); ++i) {
        if (out.size() > kMaxRichTextLength)
            return false;
        const Unit &u = units.at(i);
        if (u.tag >= 0) {
            // A field's markers pair inside the tags around it, so markers and tags nest.
            if (currentField >= 0) {
                out += marker;
                currentField = -1;
            }
            const int tag = u.tag / 2;
            if (u.tag % 2 == 0) {
                if (depth[tag]++ == 0) {
                    out += openTag(tag);
                    open.append(tag);
                }
            } else if (depth[tag] > 0 && --depth[tag] == 0) {
                const int at = open.indexOf(tag);
                for (int k = open.size() - 1; k >= at; --k)
                    out += closeTag(open.at(k));
                open.remove(at);
                for (int k = at; k < open.size(); ++k)
                    out += openTag(open.at(k));
            }
            continue;
        }
        if (u.field != currentField) {
            if (currentField >= 0)
                out += marker;
            if (u.field >= 0)
                out += marker;
            currentField = u.field;
        }
        const ushort c = u.ch.unicode();
        bool space = false;
        switch (c) {
        case '\r': {
            int next = i + 1;
            while (next < units.size() && units.at(next).tag >= 0)
                ++next;
            if (next < units.size() && units.at(next).ch == QLatin1Char('\n'))
                break; // CR LF is one line break, written with the LF
            out += QLatin1String("<br>");
            lineStart = true;
            previousSpace = false;
            continue;
        }
        case '\n':
            out += QLatin1String("<br>");
            lineStart = true;
            previousSpace = false;
            continue;
        case '\t': out += QLatin1String("<span style=\"white-space:pre\">\t</span>"); break;
        case ' ':
            out += (previousSpace || lineStart) ? QLatin1String("&nbsp;") : QLatin1String(" ");
            space = true;
            break;
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default:
            // Other control characters would vanish in rich text; show their pictures.
            out += (c < 0x20 || c == 0x7F) ? QChar(c == 0x7F ? 0x2421 : 0x2400 + c) : u.ch;
            break;
        }
        lineStart = false;
        previousSpace = space;
    }
    if (currentField >= 0)
        out += marker;
    while (!open.isEmpty())
        out += closeTag(open.takeLast());
    return out.size() <= kMaxRichTextLength;
}

} // namespace functions
