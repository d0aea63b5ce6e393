// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/functioncatalogue.h"

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/functionlimits.h"
#include "suite/datasources/hxdatasource.h"

#include <QCoreApplication>

namespace functions {

// Holds the fixed tables that describe the function language, with the lookups and message helpers
// that go with them. FunctionsHelper walks the tables to build its lists, and a row's index also
// serves as its identity: parsed calls carry an index into kFunctions, and tag units are numbered
// from the index into kTags. Descriptions and display names stay untranslated here and go through
// tr() when a list is built, while function names and tag words are used as they stand.
const char *const kContext = "FunctionsHelper";

QString tr(const char *text)
{
    // The context must match the literal in each QT_TRANSLATE_NOOP below, which only marks a text
    // for extraction; with another context the lookup finds no translation and returns the source
    // text.
    return QCoreApplication::translate(kContext, text);
}

// Exactly 60 characters are kept whole; 61 become the first 60 plus the ellipsis, so the result
// never exceeds 63 characters with its quotes.
QString quoted(const QString &text)
{
    // A name in a hostile text may be a megabyte long; the message stays readable.
    if (text.size() > kMaxQuotedLength)
        return QLatin1Char('"') + text.left(kMaxQuotedLength) + QChar(0x2026) + QLatin1Char('"');
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Rows follow the order of FunctionId. The two numbers are the fewest and most arguments: PADLEFT
// with 2, 3 may omit its character and then fills with blanks.
const FunctionSpec kFunctions[] = {
    {Upper, "UPPER", 1, 1,
     QT_TRANSLATE_NOOP("FunctionsHelper", "Converts the text to capital letters. UPPER(text)")},
    {Lower, "LOWER", 1, 1,
     QT_TRANSLATE_NOOP("FunctionsHelper", "Converts the text to small letters. LOWER(text)")},
    {Title, "TITLE", 1, 1,
     QT_TRANSLATE_NOOP(
         "FunctionsHelper",
         "Capitalises the first letter of every word and makes the other letters small. "
         "TITLE(text)")},
    {Sentence, "SENTENCE", 1, 1,
     QT_TRANSLATE_NOOP(
         "FunctionsHelper",
         "Capitalises the first letter of every sentence and makes the other letters small. "
         "SENTENCE(text)")},
    {Trim, "TRIM", 1, 1,
     QT_TRANSLATE_NOOP(
         "FunctionsHelper",
         "Removes blanks at both ends and shortens every run of blanks inside to one. "
         "TRIM(text)")},
    {Left, "LEFT", 2, 2,
     QT_TRANSLATE_NOOP("FunctionsHelper", "The first characters of the text. LEFT(text, count)")},
    {Right, "RIGHT", 2, 2,
     QT_TRANSLATE_NOOP("FunctionsHelper", "The last characters of the text. RIGHT(text, count)")},
    {Mid, "MID", 3, 3,
     QT_TRANSLATE_NOOP(
         "FunctionsHelper",
         "Part of the text, from a position (the first character is 1). MID(text, start, "
         "count)")},
    {Replace, "REPLACE", 3, 3,
     QT_TRANSLATE_NOOP("FunctionsHelper",
                       "Replaces every occurrence of a text (capitals count). REPLACE(text, find, "
                       "replacement)")},
    {Length, "LENGTH", 1, 1,
     QT_TRANSLATE_NOOP("FunctionsHelper", "The number of characters of the text. LENGTH(text)")},
    {PadLeft, "PADLEFT", 2, 3,
     QT_TRANSLATE_NOOP(
         "FunctionsHelper",
         "Fills the text on the left up to a width, with blanks or the given character. "
         "PADLEFT(text, width, character)")},
    {PadRight, "PADRIGHT", 2, 3,
     QT_TRANSLATE_NOOP(
         "FunctionsHelper",
         "Fills the text on the right up to a width, with blanks or the given character. "
         "PADRIGHT(text, width, character)")},
};
// Counted here because the header declares the array without a size, so sizeof cannot work in
// other files.
const int kFunctionCount = int(sizeof(kFunctions) / sizeof(kFunctions[0]));

// Row k opens as unit 2k and closes as 2k + 1, so italic, row 1, uses 2 and 3; richText() halves
// the number to get back to the row.
const TagSpec kTags[] = {
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Bold"), "b",
     QT_TRANSLATE_NOOP("FunctionsHelper", "Shows the text between the tags in bold.")},
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Italic"), "i",
     QT_TRANSLATE_NOOP("FunctionsHelper", "Shows the text between the tags in italics.")},
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Underline"), "u",
     QT_TRANSLATE_NOOP("FunctionsHelper", "Underlines the text between the tags.")},
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Strikethrough"), "s",
     QT_TRANSLATE_NOOP("FunctionsHelper", "Strikes through the text between the tags.")},
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Superscript"), "sup",
     QT_TRANSLATE_NOOP("FunctionsHelper", "Raises the text between the tags.")},
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Subscript"), "sub",
     QT_TRANSLATE_NOOP("FunctionsHelper", "Lowers the text between the tags.")},
};
const int kTagCount = int(sizeof(kTags) / sizeof(kTags[0]));

// Each symbol is 0x2400 plus its control code: line feed, 10, gives 0x240A.
const NonPrintableSpec kNonPrintables[] = {
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Line feed"), 0x240A, '\n',
     QT_TRANSLATE_NOOP("FunctionsHelper", "Starts a new line (line feed, character 10).")},
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Carriage return"), 0x240D, '\r',
     QT_TRANSLATE_NOOP("FunctionsHelper", "Carriage return (character 13); shown as a new line.")},
    {QT_TRANSLATE_NOOP("FunctionsHelper", "Tab"), 0x2409, '\t',
     QT_TRANSLATE_NOOP("FunctionsHelper", "Moves to the next tab stop (character 9).")},
};
const int kNonPrintableCount = int(sizeof(kNonPrintables) / sizeof(kNonPrintables[0]));

// Capitals count: "TRIM" gives 4, "trim" gives -1. UPPER has index 0, so test the result against
// -1, not for truth.
int functionIndex(const QString &word)
{
    for (int i = 0; i < kFunctionCount; ++i) {
        if (word == QLatin1String(kFunctions[i].name))
            return i;
    }
    return -1;
}

// source must not be null; getFields() checks that first, then leaves out the sources for which
// this is true.
bool isFunctionSource(const HxDatasource *source)
{
    const DatasourceType *type = DatasourceTypes::find(source->datasourceType());
    // A type that find() does not know counts as an ordinary source.
    return type && type->readsOtherSources;
}

} // namespace functions
