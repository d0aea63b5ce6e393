// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/functionunits.h"

#include "suite/datasources/functionlexer.h"
#include "suite/datasources/functionlimits.h"

#include <vector>

namespace functions {

// Builds and transforms sequences of units, where a unit is either a character with its field
// origin or a formatting tag, told apart by tag being negative for characters. The transformations
// decide by the characters alone and carry the tags of their input through in order, so that
// opening and closing tags still pair afterwards. Each one reads its input unchanged and produces
// a new sequence. Character counting goes through characterIndices, so a surrogate pair is never
// cut in half by keepCharacters.
Unit charUnit(QChar ch, int field)
{
    Unit u;
    u.ch = ch;
    u.field = field;
    return u;
}

Unit tagUnit(int tag)
{
    Unit u;
    u.tag = qint16(tag);
    return u;
}

QString plainText(const Units &units)
{
    QString out;
    out.reserve(units.size());
    for (const Unit &u : units) {
        if (u.tag < 0)
            out += u.ch;
    }
    return out;
}

// Numbers characters as a reader counts them: both halves of a surrogate pair share one index and
// tags get -1. The units "A", tag, high, low, "B" give 0, -1, 1, 1, 2 and a count of 3.
QVector<int> characterIndices(const Units &units, int *count)
{
    QVector<int> indices(units.size(), -1);
    int next = 0;
    bool pendingHigh = false;
    for (int i = 0; i < units.size(); ++i) {
        const Unit &u = units.at(i);
        // pendingHigh is left alone here, so a pair with a tag between its halves still counts as
        // one character.
        if (u.tag >= 0)
            continue;
        if (pendingHigh && u.ch.isLowSurrogate()) {
            indices[i] = next - 1;
            pendingHigh = false;
            continue;
        }
        pendingHigh = u.ch.isHighSurrogate();
        indices[i] = next++;
    }
    *count = next;
    return indices;
}

// A negative first just shortens the range: first -1 with count 3 keeps characters 0 and 1. A
// count of zero or less leaves only the tags. The 64-bit arguments keep first + count from
// overflowing for large int values.
Units keepCharacters(const Units &units, qint64 first, qint64 count)
{
    int total = 0;
    const QVector<int> indices = characterIndices(units, &total);
    Units out;
    for (int i = 0; i < units.size(); ++i) {
        const int index = indices.at(i);
        if (index < 0 || (index >= first && index < first + count))
            out.append(units.at(i));
    }
    return out;
}

Units changeCase(const Units &units, CaseMode mode)
{
    Units out;
    out.reserve(units.size());
    bool inWord = false;
    bool capitalizeNext = true;
    bool sentenceEnded = false;
    for (int i = 0; i < units.size(); ++i) {
        const Unit &u = units.at(i);
        if (u.tag >= 0) {
            out.append(u);
            continue;
        }
        // Only halves that stand directly next to each other are joined; if a tag comes between
        // them, each is handled alone.
        const bool pair = u.ch.isHighSurrogate() && i + 1 < units.size() && units.at(i + 1).tag < 0
            && units.at(i + 1).ch.isLowSurrogate();
        const uint code = pair ? QChar::surrogateToUcs4(u.ch, units.at(i + 1).ch) : u.ch.unicode();
        const bool letter = QChar::isLetter(code);
        bool upper = mode == CaseMode::Upper;
        switch (mode) {
        case CaseMode::Upper:
        case CaseMode::Lower: break;
        case CaseMode::Title:
            upper = letter && !inWord;
            // Digits and apostrophes continue a word, so "don't" becomes "Don't" and "3rd" keeps
            // its small letters.
            inWord = letter || QChar::isDigit(code) || code == '\'';
            break;
        case CaseMode::Sentence:
            if (letter) {
                upper = capitalizeNext;
                capitalizeNext = false;
                sentenceEnded = false;
            } else if (code == '.' || code == '!' || code == '?') {
                sentenceEnded = true;
            } else if (u.ch.isSpace()) {
                // A sentence ends only when a space follows the mark. In "3.5 apples" the 5 clears
                // sentenceEnded again, so the dot does not cause a capital later.
                if (sentenceEnded)
                    capitalizeNext = true;
            } else {
                sentenceEnded = false;
            }
            break;
        }
        if (code < 0x80) {
            // ASCII, by far the most common, without a string per character
            char c = char(code);
            if (upper && c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (!upper && c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            out.append(charUnit(QLatin1Char(c), u.field));
            continue;
        }
        // Full case mapping: one character may become several ("\u00df" gives "SS").
        QString character(u.ch);
        // Steps over the low half, which would otherwise be handled a second time in the next
        // round.
        if (pair)
            character += units.at(++i).ch;
        const QString changed = upper ? character.toUpper() : character.toLower();
        for (const QChar c : changed)
            out.append(charUnit(c, u.field));
    }
    return out;
}

// Drops blanks at both ends and shortens inner runs to one blank, looking through tags: "a",
// blank, tag, blank, "b" loses the second blank. If there is nothing but blanks and tags, first
// ends up beyond last and only the tags remain.
Units trimmed(const Units &units)
{
    int first = 0;
    while (first < units.size() && (units.at(first).tag >= 0 || isBlank(units.at(first).ch)))
        ++first;
    int last = units.size() - 1;
    while (last >= first && (units.at(last).tag >= 0 || isBlank(units.at(last).ch)))
        --last;
    Units out;
    out.reserve(units.size());
    bool lastKeptIsBlank = false; // the last character kept, whatever tags came after it
    for (int i = 0; i < units.size(); ++i) {
        const Unit &u = units.at(i);
        if (u.tag >= 0) {
            out.append(u);
            continue;
        }
        if (i < first || i > last)
            continue;
        const bool blank = isBlank(u.ch);
        // keep the first blank of a run, ignoring tags between blanks
        if (blank && lastKeptIsBlank)
            continue;
        out.append(u);
        lastKeptIsBlank = blank;
    }
    return out;
}

namespace {

// Starts of the occurrences of find in text, left to right and not overlapping, as
// QString::indexOf finds them one after the other, but in time linear in both lengths
// (Knuth-Morris-Pratt), so a long pattern costs no more than a short one.
QVector<int> occurrences(const QString &text, const QString &find)
{
    QVector<int> starts;
    const int m = find.size();
    if (m == 0 || text.size() < m)
        return starts;
    // border[i] is the length of the longest proper beginning of find that also ends at i; "abab"
    // gives 0, 0, 1, 2. After a mismatch the search falls back to that length and never rereads
    // text.
    std::vector<int> border(size_t(m), 0);
    for (int i = 1, k = 0; i < m; ++i) {
        while (k > 0 && find.at(i) != find.at(k))
            k = border[size_t(k - 1)];
        if (find.at(i) == find.at(k))
            ++k;
        border[size_t(i)] = k;
    }
    for (int i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && text.at(i) != find.at(k))
            k = border[size_t(k - 1)];
        if (text.at(i) == find.at(k))
            ++k;
        if (k == m) {
            starts.append(i - m + 1);
            // Searching "aaa" for "aa" therefore finds only start 0. The reset also keeps
            // find.at(k) within the pattern.
            k = 0; // the next occurrence starts after this one
        }
    }
    return starts;
}

} // namespace

// Expects out to be empty and separate from units, since it is appended to while units is read. On
// false, out holds an incomplete result.
bool replaced(const Units &units, const QString &find, const Units &replacement, Units &out)
{
    if (find.isEmpty()) {
        out = units;
        return true;
    }
    QString plain;
    // Leads from an index in plain back to the unit. For "a", tag, "b", "c" it holds 0, 2, 3, so
    // "bc", found at 1, covers units 2 to 3. A match can thus run across tags.
    QVector<int> unitOf;
    for (int i = 0; i < units.size(); ++i) {
        if (units.at(i).tag < 0) {
            plain += units.at(i).ch;
            unitOf.append(i);
        }
    }
    int next = 0;
    for (const int match : occurrences(plain, find)) {
        const int firstUnit = unitOf.at(match);
        const int lastUnit = unitOf.at(match + find.size() - 1);
        // Checked before copying, so a long replacement can't push out far beyond the limit first.
        // Tags kept from inside the match are not counted here; the next check or the final one
        // includes them.
        if (qint64(out.size()) + (firstUnit - next) + replacement.size() > kMaxResultLength)
            return false;
        for (int i = next; i < firstUnit; ++i)
            out.append(units.at(i));
        out += replacement;
        // tags inside the replaced text stay, so that opening and closing tags still pair
        for (int i = firstUnit; i <= lastUnit; ++i) {
            if (units.at(i).tag >= 0)
                out.append(units.at(i));
        }
        next = lastUnit + 1;
    }
    for (int i = next; i < units.size(); ++i)
        out.append(units.at(i));
    return out.size() <= kMaxResultLength;
}

Units literal(const QString &text)
{
    Units out;
    for (const QChar c : text)
        out.append(charUnit(c));
    return out;
}

} // namespace functions
