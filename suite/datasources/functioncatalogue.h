// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class HxDatasource;

// The catalogue of the function language: its text functions, formatting tags and
// non-printable characters, as the function page lists them and the parser knows them.
namespace functions {

extern const char *const kContext;
extern const char *const kFunctionType;

QString tr(const char *text);
// text in double quotes for a message; a long text is cut and ends with an ellipsis.
QString quoted(const QString &text);

enum FunctionId {
    Upper,
    Lower,
    Title,
    Sentence,
    Trim,
    Left,
    Right,
    Mid,
    Replace,
    Length,
    PadLeft,
    PadRight
};

struct FunctionSpec
{
    FunctionId id;
    const char *name;
    int minArgs;
    int maxArgs;
    const char *description;
};

extern const FunctionSpec kFunctions[];
extern const int kFunctionCount;

struct TagSpec
{
    const char *name;
    const char *tag;
    const char *description;
};

extern const TagSpec kTags[];
extern const int kTagCount;

// The page inserts a non-printable character as one character at the cursor. The real control
// characters would not survive the text field (a carriage return turns into a line break
// there), so the catalogue inserts the Unicode control pictures, which are single visible
// characters that evaluation turns into the real control characters.
struct NonPrintableSpec
{
    const char *name;
    ushort symbol;
    ushort character;
    const char *description;
};

extern const NonPrintableSpec kNonPrintables[];
extern const int kNonPrintableCount;

// Index into kFunctions of the function called word; -1 when there is none.
int functionIndex(const QString &word);

bool isFunctionSource(const HxDatasource *source);

} // namespace functions
