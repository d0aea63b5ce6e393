// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QVector>

// Function texts are evaluated into a sequence of units: characters that remember which field
// reference produced them, and zero-width formatting tags. The text functions work on the
// characters only, so tags and the field origin of every character survive them.
namespace functions {

// One evaluated unit: a character, or a formatting tag (open tag k = 2k, close = 2k + 1).
struct Unit
{
    QChar ch;
    qint16 tag = -1;
    qint32 field = -1; // serial of the field reference that produced the character; -1: text
};
using Units = QVector<Unit>;

Unit charUnit(QChar ch, int field = -1);
Unit tagUnit(int tag);
Units literal(const QString &text);

// The characters of units without the tags.
QString plainText(const Units &units);
// Character number of every unit, counting a surrogate pair as one character; -1 for tags.
QVector<int> characterIndices(const Units &units, int *count);
// Keeps the characters numbered first .. first + count - 1 and every tag.
Units keepCharacters(const Units &units, qint64 first, qint64 count);

enum class CaseMode { Upper, Lower, Title, Sentence };

Units changeCase(const Units &units, CaseMode mode);
// Blanks removed at both ends and every run of blanks inside shortened to one; tags stay.
Units trimmed(const Units &units);
// Every occurrence of find replaced; false when the result would exceed kMaxResultLength units.
bool replaced(const Units &units, const QString &find, const Units &replacement, Units &out);

} // namespace functions
