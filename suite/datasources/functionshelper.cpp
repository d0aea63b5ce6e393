#include "suite/datasources/functionshelper.h"

#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <climits>
#include <vector>

// The function language (docs/functions.md) is parsed into a small tree and then evaluated
// into a sequence of units: characters that remember which field reference produced them,
// and zero-width formatting tags. Text functions work on the characters only, so tags and the
// field origin of every character survive UPPER, LEFT, REPLACE and the rest; the rich text
// is written from the units at the very end.

namespace {

const char *const kContext = "FunctionsHelper";
const char *const kFunctionType = "FunctionDatasource";

// Deep enough for any hand-written text, shallow enough that hostile input cannot exhaust
// the stack (parsing and evaluation recurse once per level).
constexpr int kMaxNesting = 32;
// PADLEFT/PADRIGHT widths beyond this are certainly mistakes and would allocate at will.
constexpr int kMaxPadWidth = 1000;
// Nested REPLACE calls multiply the length of a text; a result beyond this many characters
// (far more than any label holds) is refused before it exhausts memory.
constexpr int kMaxResultLength = 1000000;

QString tr(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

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

const FunctionSpec kFunctions[] = {
    { Upper, "UPPER", 1, 1,
        QT_TRANSLATE_NOOP("FunctionsHelper", "Converts the text to capital letters. UPPER(text)") },
    { Lower, "LOWER", 1, 1,
        QT_TRANSLATE_NOOP("FunctionsHelper", "Converts the text to small letters. LOWER(text)") },
    { Title, "TITLE", 1, 1,
        QT_TRANSLATE_NOOP("FunctionsHelper",
            "Capitalises the first letter of every word and makes the other letters small. "
            "TITLE(text)") },
    { Sentence, "SENTENCE", 1, 1,
        QT_TRANSLATE_NOOP("FunctionsHelper",
            "Capitalises the first letter of every sentence and makes the other letters small. "
            "SENTENCE(text)") },
    { Trim, "TRIM", 1, 1,
        QT_TRANSLATE_NOOP("FunctionsHelper",
            "Removes blanks at both ends and shortens every run of blanks inside to one. "
            "TRIM(text)") },
    { Left, "LEFT", 2, 2,
        QT_TRANSLATE_NOOP(
            "FunctionsHelper", "The first characters of the text. LEFT(text, count)") },
    { Right, "RIGHT", 2, 2,
        QT_TRANSLATE_NOOP(
            "FunctionsHelper", "The last characters of the text. RIGHT(text, count)") },
    { Mid, "MID", 3, 3,
        QT_TRANSLATE_NOOP("FunctionsHelper",
            "Part of the text, from a position (the first character is 1). MID(text, start, "
            "count)") },
    { Replace, "REPLACE", 3, 3,
        QT_TRANSLATE_NOOP("FunctionsHelper",
            "Replaces every occurrence of a text (capitals count). REPLACE(text, find, "
            "replacement)") },
    { Length, "LENGTH", 1, 1,
        QT_TRANSLATE_NOOP(
            "FunctionsHelper", "The number of characters of the text. LENGTH(text)") },
    { PadLeft, "PADLEFT", 2, 3,
        QT_TRANSLATE_NOOP("FunctionsHelper",
            "Fills the text on the left up to a width, with blanks or the given character. "
            "PADLEFT(text, width, character)") },
    { PadRight, "PADRIGHT", 2, 3,
        QT_TRANSLATE_NOOP("FunctionsHelper",
            "Fills the text on the right up to a width, with blanks or the given character. "
            "PADRIGHT(text, width, character)") },
};
constexpr int kFunctionCount = int(sizeof(kFunctions) / sizeof(kFunctions[0]));

struct TagSpec
{
    const char *name;
    const char *tag;
    const char *description;
};

const TagSpec kTags[] = {
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Bold"), "b",
        QT_TRANSLATE_NOOP("FunctionsHelper", "Shows the text between the tags in bold.") },
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Italic"), "i",
        QT_TRANSLATE_NOOP("FunctionsHelper", "Shows the text between the tags in italics.") },
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Underline"), "u",
        QT_TRANSLATE_NOOP("FunctionsHelper", "Underlines the text between the tags.") },
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Strikethrough"), "s",
        QT_TRANSLATE_NOOP("FunctionsHelper", "Strikes through the text between the tags.") },
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Superscript"), "sup",
        QT_TRANSLATE_NOOP("FunctionsHelper", "Raises the text between the tags.") },
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Subscript"), "sub",
        QT_TRANSLATE_NOOP("FunctionsHelper", "Lowers the text between the tags.") },
};
constexpr int kTagCount = int(sizeof(kTags) / sizeof(kTags[0]));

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

const NonPrintableSpec kNonPrintables[] = {
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Line feed"), 0x240A, '\n',
        QT_TRANSLATE_NOOP("FunctionsHelper", "Starts a new line (line feed, character 10).") },
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Carriage return"), 0x240D, '\r',
        QT_TRANSLATE_NOOP(
            "FunctionsHelper", "Carriage return (character 13); shown as a new line.") },
    { QT_TRANSLATE_NOOP("FunctionsHelper", "Tab"), 0x2409, '\t',
        QT_TRANSLATE_NOOP("FunctionsHelper", "Moves to the next tab stop (character 9).") },
};

// One evaluated unit: a character, or a formatting tag (open tag k = 2k, close = 2k + 1).
struct Unit
{
    QChar ch;
    qint16 tag = -1;
    qint32 field = -1; // serial of the field reference that produced the character; -1: text
};
using Units = QVector<Unit>;

Unit charUnit(QChar ch, int field = -1)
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

struct Node
{
    enum Kind { Text, Field, Call };
    Kind kind = Text;
    int position = 0; // 1-based position in the function text
    Units units; // Text
    HxDatasource *source = nullptr; // Field
    QString field; // Field
    int function = -1; // Call: index into kFunctions
    std::vector<std::vector<Node>> args; // Call
    std::vector<int> argPositions; // Call
};
using Nodes = std::vector<Node>;

bool isWordChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
}

// A word of two or more capital letters before "(" is meant as a call, so a misspelt name
// is reported; "A4(" or "Size(" stay text.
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

int functionIndex(const QString &word)
{
    for (int i = 0; i < kFunctionCount; ++i) {
        if (word == QLatin1String(kFunctions[i].name))
            return i;
    }
    return -1;
}

// Blanks that trimming of arguments and TRIM remove; line breaks are never blanks.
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

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The label's sources in ascending id order, so that the first of two equal names wins.
struct SourceList
{
    QList<int> ids;
    QList<HxDatasource *> sources;

    explicit SourceList(const HxDatasourceManager *manager)
    {
        if (!manager)
            return;
        const QHash<int, HxDatasource *> all = manager->getDatasources();
        ids = all.keys();
        std::sort(ids.begin(), ids.end());
        for (int id : qAsConst(ids))
            sources.append(all.value(id));
    }

    int indexOfName(const QString &name) const
    {
        for (int i = 0; i < sources.size(); ++i) {
            if (sources.at(i) && sources.at(i)->name() == name)
                return i;
        }
        return -1;
    }
};

bool isFunctionSource(const HxDatasource *source)
{
    return source->datasourceType() == QLatin1String(kFunctionType);
}

class Parser
{
public:
    Parser(const QString &text, const SourceList &sources)
        : m_text(text)
        , m_sources(sources)
    {
    }

    bool parse(Nodes &out) { return parseSequence(out, 0, false, false) != Stop::Error; }

    QString error() const { return m_error; }
    QMap<int, QStringList> references() const { return m_references; }

private:
    enum class Stop { End, Comma, Close, Error };

    Stop fail(const QString &message)
    {
        m_error = message;
        return Stop::Error;
    }

    static QString at(int index) { return QString::number(index + 1); }

    // Parses literal text, tags, field references and calls up to the end of the text, or,
    // inside a call, up to the comma or closing parenthesis that ends the argument.
    Stop parseSequence(Nodes &out, int depth, bool inCall, bool commaSeparates)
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
            protectedUpTo = 0;
        };
        auto trimEnd = [&]() {
            while (text.size() > protectedUpTo && text.last().tag < 0 && isBlank(text.last().ch))
                text.removeLast();
        };
        auto appendProtected = [&](const Unit &unit) {
            text.append(unit);
            protectedUpTo = text.size();
        };

        if (inCall) {
            while (m_pos < length && isBlank(m_text.at(m_pos)))
                ++m_pos;
        }
        while (m_pos < length) {
            if (text.isEmpty())
                textStart = m_pos;
            const QChar c = m_text.at(m_pos);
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
                const int tag = matchTag(&tagLength);
                if (tag >= 0) {
                    appendProtected(tagUnit(tag));
                    m_pos += tagLength;
                    continue;
                }
                if (matchLineBreakTag(&tagLength)) {
                    appendProtected(charUnit(QLatin1Char('\n')));
                    m_pos += tagLength;
                    continue;
                }
            }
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
                    if (!parseCall(out, depth + 1, function, namePos))
                        return Stop::Error;
                    continue;
                }
                for (int i = m_pos; i < end; ++i)
                    text.append(charUnit(m_text.at(i)));
                m_pos = end;
                continue;
            }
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
            for (const NonPrintableSpec &definition : kNonPrintables) {
                if (c.unicode() == definition.symbol) {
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

    bool parseCall(Nodes &out, int depth, int function, int namePos)
    {
        const FunctionSpec &definition = kFunctions[function];
        const QString name = QLatin1String(definition.name);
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
            const int argPos = m_pos;
            const Stop stop = parseSequence(arg, depth, true, definition.maxArgs > 1);
            if (stop == Stop::Error)
                return false;
            if (stop == Stop::End) {
                m_error = tr("Missing closing parenthesis for %1 at position %2")
                              .arg(name, at(namePos));
                return false;
            }
            node.args.push_back(std::move(arg));
            node.argPositions.push_back(argPos + 1);
            if (stop == Stop::Close)
                break;
        }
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

    // "<b>" or "</b>" of a catalogue tag, any capitals; returns the tag unit's number.
    int matchTag(int *tagLength) const
    {
        const bool closing = m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char('/');
        const int nameStart = m_pos + (closing ? 2 : 1);
        for (int i = 0; i < kTagCount; ++i) {
            const QLatin1String tag(kTags[i].tag);
            const int end = nameStart + tag.size();
            if (end < m_text.size() && m_text.at(end) == QLatin1Char('>')
                && m_text.midRef(nameStart, tag.size()).compare(tag, Qt::CaseInsensitive) == 0) {
                *tagLength = end + 1 - m_pos;
                return 2 * i + (closing ? 1 : 0);
            }
        }
        return -1;
    }

    // "<br>", "<br/>" or "<br />": people who know HTML type them for a new line.
    bool matchLineBreakTag(int *tagLength) const
    {
        for (const char *form : { "<br>", "<br/>", "<br />" }) {
            const QLatin1String tag(form);
            if (m_text.midRef(m_pos, tag.size()).compare(tag, Qt::CaseInsensitive) == 0) {
                *tagLength = tag.size();
                return true;
            }
        }
        return false;
    }

    // "<<" reference ">>": backslash escapes the next character; the first unescaped "."
    // separates the source name from the field name (other splits are tried when that one
    // names nothing, so an unescaped name with a dot still works when it is unambiguous).
    bool parseField(Nodes &out)
    {
        const int start = m_pos;
        const int length = m_text.size();
        QString body;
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
            if (c == QLatin1Char('>') && pos + 1 < length
                && m_text.at(pos + 1) == QLatin1Char('>')) {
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
        QString failure;
        for (int dot : qAsConst(dots)) {
            const QString sourceName = body.left(dot);
            const QString fieldName = body.mid(dot + 1);
            const int index = m_sources.indexOfName(sourceName);
            if (index < 0)
                continue;
            HxDatasource *source = m_sources.sources.at(index);
            if (isFunctionSource(source)) {
                if (failure.isEmpty())
                    failure = tr("The function data source %1 cannot be referenced at position %2")
                                  .arg(quoted(sourceName), at(start));
                continue;
            }
            if (source->fields().contains(fieldName)) {
                sourceIndex = index;
                field = fieldName;
                break;
            }
            if (failure.isEmpty())
                failure = tr("Unknown field %1 in data source %2 at position %3")
                              .arg(quoted(fieldName), quoted(sourceName), at(start));
        }
        if (sourceIndex < 0 && dots.isEmpty()) {
            if (!resolveBareName(body, start, &sourceIndex, &field))
                return false;
        }
        if (sourceIndex < 0) {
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
        QStringList &fields = m_references[m_sources.ids.at(sourceIndex)];
        if (!fields.contains(field))
            fields.append(field);
        return true;
    }

    // "<<Name>>": the only field of the source called Name, or else the field called Name
    // when exactly one source has it.
    bool resolveBareName(const QString &name, int start, int *sourceIndex, QString *field)
    {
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
            if (!source || isFunctionSource(source) || !source->fields().contains(name))
                continue;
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

    const QString &m_text;
    const SourceList &m_sources;
    int m_pos = 0;
    QString m_error;
    QMap<int, QStringList> m_references;
};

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

// Character number of every unit, counting a surrogate pair as one character; -1 for tags.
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

// Keeps the characters numbered first .. first + count - 1 and every tag.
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

enum class CaseMode { Upper, Lower, Title, Sentence };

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

// False when the result would exceed kMaxResultLength units.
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

class Evaluator
{
public:
    explicit Evaluator(int record)
        : m_record(record)
    {
    }

    bool evaluate(const Nodes &nodes, Units &out)
    {
        for (const Node &node : nodes) {
            switch (node.kind) {
            case Node::Text:
                out += node.units;
                break;
            case Node::Field: {
                const int serial = m_nextField++;
                const QString value = node.source->value(node.field, recordOf(node.source));
                for (const QChar c : value)
                    out.append(charUnit(c, serial));
                break;
            }
            case Node::Call:
                if (!call(node, out))
                    return false;
                break;
            }
            if (out.size() > kMaxResultLength)
                return tooLong(node.position);
        }
        return true;
    }

    QString error() const { return m_error; }

private:
    bool tooLong(int position)
    {
        m_error = tr("The result would be longer than %1 characters at position %2")
                      .arg(kMaxResultLength)
                      .arg(position);
        return false;
    }

    // Sources with fewer records than asked for start again from their first record, so a
    // short list repeats; an empty source gives an empty value (value() answers out of range).
    int recordOf(const HxDatasource *source) const
    {
        const int count = source->recordCount();
        if (count <= 0)
            return 0;
        return m_record % count;
    }

    bool number(const Node &node, const std::vector<Units> &args, int index, int minimum,
        int maximum, int *result)
    {
        const QString text = plainText(args.at(index)).trimmed();
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < minimum || value > maximum) {
            const QString name = QLatin1String(kFunctions[node.function].name);
            const QString range = maximum == INT_MAX ? tr("%1 or more").arg(minimum)
                                                     : tr("%1 to %2").arg(minimum).arg(maximum);
            m_error = tr("Argument %1 of %2 must be a whole number (%3), not %4, at position %5")
                          .arg(QString::number(index + 1), name, range, quoted(text),
                              QString::number(node.argPositions.at(index)));
            return false;
        }
        *result = value;
        return true;
    }

    bool call(const Node &node, Units &out)
    {
        std::vector<Units> args;
        for (const Nodes &arg : node.args) {
            Units value;
            if (!evaluate(arg, value))
                return false;
            args.push_back(value);
        }
        const Units &text = args.front();
        int a = 0;
        int b = 0;
        switch (kFunctions[node.function].id) {
        case Upper:
            out += changeCase(text, CaseMode::Upper);
            break;
        case Lower:
            out += changeCase(text, CaseMode::Lower);
            break;
        case Title:
            out += changeCase(text, CaseMode::Title);
            break;
        case Sentence:
            out += changeCase(text, CaseMode::Sentence);
            break;
        case Trim:
            out += trimmed(text);
            break;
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
            out += keepCharacters(text, qMax(0, total - a), a);
            break;
        }
        case Mid:
            if (!number(node, args, 1, 1, INT_MAX, &a) || !number(node, args, 2, 0, INT_MAX, &b))
                return false;
            out += keepCharacters(text, qint64(a) - 1, b);
            break;
        case Replace: {
            Units result;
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
            const QChar fill = fillText.isEmpty() ? QLatin1Char(' ') : fillText.at(0);
            int total = 0;
            characterIndices(text, &total);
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

    int m_record;
    int m_nextField = 0;
    QString m_error;
};

QString openTag(int tag)
{
    return QLatin1Char('<') + QLatin1String(kTags[tag].tag) + QLatin1Char('>');
}

QString closeTag(int tag)
{
    return QLatin1String("</") + QLatin1String(kTags[tag].tag) + QLatin1Char('>');
}

// Rich text from units: text escaped, line breaks as <br>, tabs kept with white-space:pre,
// runs of blanks kept with &nbsp;, tags paired (a stray closing tag is dropped, open tags
// are closed at the end), every run of characters from one field reference between markers
// (a tag ends the run).
QString richText(const Units &units)
{
    const QString marker = FunctionsHelper::marker();
    QString out;
    QVector<int> open;
    int currentField = -1;
    bool lineStart = true;
    bool previousSpace = false;
    for (int i = 0; i < units.size(); ++i) {
        const Unit &u = units.at(i);
        if (u.tag >= 0) {
            // A field's markers pair inside the tags around it, so markers and tags nest.
            if (currentField >= 0) {
                out += marker;
                currentField = -1;
            }
            const int tag = u.tag / 2;
            if (u.tag % 2 == 0) {
                out += openTag(tag);
                open.append(tag);
            } else if (open.contains(tag)) {
                QVector<int> reopen;
                while (open.last() != tag) {
                    out += closeTag(open.last());
                    reopen.prepend(open.takeLast());
                }
                out += closeTag(open.takeLast());
                for (int t : qAsConst(reopen)) {
                    out += openTag(t);
                    open.append(t);
                }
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
        case '\t':
            out += QLatin1String("<span style=\"white-space:pre\">\t</span>");
            break;
        case ' ':
            out += (previousSpace || lineStart) ? QLatin1String("&nbsp;") : QLatin1String(" ");
            space = true;
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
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
    return out;
}

QString escapedMessage(const QString &message)
{
    return message.toHtmlEscaped();
}

} // namespace

FunctionsHelper::FunctionsHelper() = default;

FunctionsHelper::~FunctionsHelper() = default;

void FunctionsHelper::setManager(HxDatasourceManager *manager)
{
    m_manager = manager;
}

QStringList FunctionsHelper::getFunctions() const
{
    QStringList list;
    for (const FunctionSpec &definition : kFunctions)
        list << QLatin1String(definition.name) << tr(definition.description);
    return list;
}

QStringList FunctionsHelper::getHtmlFunctions() const
{
    QStringList list;
    for (const TagSpec &definition : kTags)
        list << tr(definition.name) << QLatin1String(definition.tag) << tr(definition.description);
    return list;
}

QStringList FunctionsHelper::getNonPrintableFunctions() const
{
    QStringList list;
    for (const NonPrintableSpec &definition : kNonPrintables)
        list << tr(definition.name) << QString(QChar(definition.symbol)) << tr(definition.description);
    return list;
}

QStringList FunctionsHelper::getFields() const
{
    QStringList list;
    const SourceList sources(m_manager);
    for (HxDatasource *source : sources.sources) {
        if (!source || isFunctionSource(source))
            continue;
        const QString sourceName = escapeName(source->name(), QStringLiteral("\\.>"));
        for (const QString &field : source->fields())
            list << sourceName + QLatin1Char('.') + escapeName(field, QStringLiteral("\\>"));
    }
    return list;
}

QVariant FunctionsHelper::getProcessedString(QString text, int record)
{
    const SourceList sources(m_manager);
    Parser parser(text, sources);
    Nodes nodes;
    if (!parser.parse(nodes))
        return escapedMessage(parser.error());
    Evaluator evaluator(qMax(0, record));
    Units units;
    if (!evaluator.evaluate(nodes, units))
        return escapedMessage(evaluator.error());
    return richText(units);
}

QMap<int, QStringList> FunctionsHelper::checkFieldNames(QString text)
{
    const SourceList sources(m_manager);
    Parser parser(text, sources);
    Nodes nodes;
    parser.parse(nodes); // a text with an error refers to the fields found before it
    return parser.references();
}

QString FunctionsHelper::marker()
{
    return QStringLiteral("!!!###HXFUNCTIONDATASOURCE###!!!");
}
