// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QChar>
#include <QString>

// The character classes and tokens of the function language that the parser recognises.
namespace functions {

bool isWordChar(QChar c);
// A word of two or more capital letters before "(" is meant as a call, so a misspelt name
// is reported; "A4(" or "Size(" stay text.
bool looksLikeFunctionName(const QString &word);
// Blanks that trimming of arguments and TRIM remove; line breaks are never blanks.
bool isBlank(QChar c);
// "<b>" or "</b>" of a catalogue tag at pos, any capitals; returns the tag unit's number
// (open tag k = 2k, close = 2k + 1) or -1.
int matchTag(const QString &text, int pos, int *tagLength);
// "<br>", "<br/>" or "<br />" at pos: people who know HTML type them for a new line.
bool matchLineBreakTag(const QString &text, int pos, int *tagLength);
// name with a backslash before every character of special, as a field reference writes it.
QString escapeName(const QString &name, const QString &special);

} // namespace functions
