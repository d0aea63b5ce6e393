#include "suite/datasources/functionunits.h"

#include "suite/datasources/functionlexer.h"
#include "suite/datasources/functionlimits.h"

namespace functions {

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

QVector<int> characterIndices(const Units &units, int *count)
{
    QVector<int> indices(units.size(), -1);
    int next = 0;
    bool pendingHigh = false;
    for (int i = 0; i < units.size(); ++i) {
        const Unit &u = units.at(i);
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
        QString character(u.ch);
        if (u.ch.isHighSurrogate() && i + 1 < units.size() && units.at(i + 1).tag < 0
            && units.at(i + 1).ch.isLowSurrogate()) {
            character += units.at(++i).ch;
        }
        const uint code = character.toUcs4().value(0);
        const bool letter = QChar::isLetter(code);
        bool upper = mode == CaseMode::Upper;
        switch (mode) {
        case CaseMode::Upper:
        case CaseMode::Lower:
            break;
        case CaseMode::Title:
            upper = letter && !inWord;
            inWord = letter || QChar::isDigit(code) || character == QLatin1String("'");
            break;
        case CaseMode::Sentence:
            if (letter) {
                upper = capitalizeNext;
                capitalizeNext = false;
                sentenceEnded = false;
            } else if (character == QLatin1String(".") || character == QLatin1String("!")
                || character == QLatin1String("?")) {
                sentenceEnded = true;
            } else if (character.at(0).isSpace()) {
                if (sentenceEnded)
                    capitalizeNext = true;
            } else {
                sentenceEnded = false;
            }
            break;
        }
        const QString changed = upper ? character.toUpper() : character.toLower();
        for (const QChar c : changed)
            out.append(charUnit(c, u.field));
    }
    return out;
}

Units trimmed(const Units &units)
{
    int first = 0;
    while (first < units.size() && (units.at(first).tag >= 0 || isBlank(units.at(first).ch)))
        ++first;
    int last = units.size() - 1;
    while (last >= first && (units.at(last).tag >= 0 || isBlank(units.at(last).ch)))
        --last;
    Units out;
    for (int i = 0; i < units.size(); ++i) {
        const Unit &u = units.at(i);
        if (u.tag >= 0) {
            out.append(u);
            continue;
        }
        if (i < first || i > last)
            continue;
        if (isBlank(u.ch)) {
            // keep the first blank of a run, ignoring tags between blanks
            int previous = out.size() - 1;
            while (previous >= 0 && out.at(previous).tag >= 0)
                --previous;
            if (previous >= 0 && isBlank(out.at(previous).ch))
                continue;
        }
        out.append(u);
    }
    return out;
}

bool replaced(const Units &units, const QString &find, const Units &replacement, Units &out)
{
    if (find.isEmpty()) {
        out = units;
        return true;
    }
    QString plain;
    QVector<int> unitOf;
    for (int i = 0; i < units.size(); ++i) {
        if (units.at(i).tag < 0) {
            plain += units.at(i).ch;
            unitOf.append(i);
        }
    }
    int next = 0;
    int from = 0;
    int match;
    while ((match = plain.indexOf(find, from)) >= 0) {
        const int firstUnit = unitOf.at(match);
        const int lastUnit = unitOf.at(match + find.size() - 1);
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
        from = match + find.size();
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
