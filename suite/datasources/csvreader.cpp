// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/csvreader.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QTextCodec>

#include <memory>

#include <csv.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr qint64 chunkSize = 256 * 1024;
const char bom[] = "\xEF\xBB\xBF";

// Hands out a device's text in chunks of bytes the grammar reads: the file's own bytes for
// UTF-8 and Windows-1252 (a UTF-8 byte-order mark dropped), UTF-8 decoded from UTF-16 (its
// byte-order mark dropped). The delimiters, quotes and line breaks are ASCII in every case.
class ChunkReader
{
public:
    ChunkReader(QIODevice &device, CsvFormat::Encoding encoding, qint64 size)
        : m_device(device)
        , m_encoding(encoding)
        , m_raw(int(size), Qt::Uninitialized)
    {
        if (isUtf16()) {
            QTextCodec *codec = QTextCodec::codecForName(
                encoding == CsvFormat::Encoding::Utf16LE ? "UTF-16LE" : "UTF-16BE");
            m_decoder.reset(codec->makeDecoder(QTextCodec::IgnoreHeader));
        }
    }
    bool isUtf16() const
    {
        return m_encoding == CsvFormat::Encoding::Utf16LE
            || m_encoding == CsvFormat::Encoding::Utf16BE;
    }
    /// Bytes in *data; 0 at the end, -1 on a read error.
    qint64 next(const char **data)
    {
        for (;;) {
            const qint64 got = m_device.read(m_raw.data(), m_raw.size());
            if (got <= 0)
                return got;
            const char *p = m_raw.constData();
            qint64 length = got;
            m_chunkOffset = m_offset;
            m_offset += got;
            if (m_first) {
                m_first = false;
                if (isUtf16() && length >= 2
                    && (memcmp(p, "\xFF\xFE", 2) == 0 || memcmp(p, "\xFE\xFF", 2) == 0)) {
                    p += 2;
                    length -= 2;
                } else if (m_encoding == CsvFormat::Encoding::Utf8 && length >= 3
                           && memcmp(p, bom, 3) == 0) {
                    p += 3;
                    length -= 3;
                    m_chunkOffset += 3;
                }
            }
            if (!isUtf16()) {
                *data = p;
                return length;
            }
            m_converted = m_decoder->toUnicode(p, int(length)).toUtf8();
            if (m_converted.isEmpty())
                continue; // half a character so far
            *data = m_converted.constData();
            return m_converted.size();
        }
    }
    /// Byte offset in the device of the chunk last returned (not meaningful for UTF-16).
    qint64 chunkOffset() const { return m_chunkOffset; }

private:
    QIODevice &m_device;
    CsvFormat::Encoding m_encoding;
    QByteArray m_raw;
    QByteArray m_converted;
    std::unique_ptr<QTextDecoder> m_decoder;
    bool m_first = true;
    qint64 m_offset = 0;
    qint64 m_chunkOffset = 0;
};

// Windows-1252 byte to character, built once.
const QChar *windows1252Table()
{
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t {};
        QTextCodec *codec = QTextCodec::codecForName("Windows-1252");
        for (int i = 0; i < 256; ++i) {
            const char byte = char(i);
            const QString text = codec ? codec->toUnicode(&byte, 1) : QString(QChar(i));
            t[size_t(i)] = text.isEmpty() ? QChar(QChar::ReplacementCharacter) : text.at(0);
        }
        return t;
    }();
    return table.data();
}

int spaceOnly(unsigned char c)
{
    return c == ' ';
}

int spaceOrTab(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// libcsv holds the field it is reading in one buffer that it grows; past the limit the growth
// fails and the parse stops with CSV_ENOMEM, so one endless field cannot take all memory.
void *boundedRealloc(void *pointer, size_t size)
{
    if (size > size_t(CsvReader::maxFieldBytes))
        return nullptr;
    return realloc(pointer, size);
}

struct ParseContext
{
    const QChar *byteTable = nullptr; // Windows-1252; null for UTF-8
    int maxText = -1; // characters kept of a field; -1: all
    bool buildFields = false;
    const CsvReader::RecordFunction *onRecord = nullptr;
    bool stopped = false;
    qint64 fieldCount = 0;
    qint64 widest = 0;
    qint64 records = 0;
    qint64 firstWidth = -1;
    QStringList current;
};

void fieldEnded(void *text, size_t length, void *data)
{
    auto *context = static_cast<ParseContext *>(data);
    if (context->stopped)
        return;
    ++context->fieldCount;
    // Fields past the limit are counted only, so a record of millions of empty fields costs
    // nothing more than a narrow one.
    if (context->buildFields && context->current.size() < CsvReader::maxColumns) {
        const auto *bytes = static_cast<const unsigned char *>(text);
        if (context->maxText >= 0)
            length = std::min(length, size_t(context->maxText) * (context->byteTable ? 1 : 4));
        if (context->byteTable) {
            QString field(int(length), Qt::Uninitialized);
            QChar *out = field.data();
            for (size_t i = 0; i < length; ++i)
                out[i] = context->byteTable[bytes[i]];
            context->current.append(field);
        } else {
            QString field = QString::fromUtf8(static_cast<const char *>(text), int(length));
            if (context->maxText >= 0 && field.size() > context->maxText)
                field.truncate(context->maxText);
            context->current.append(field);
        }
    }
}

void recordEnded(int terminator, void *data)
{
    auto *context = static_cast<ParseContext *>(data);
    if (context->stopped)
        return;
    context->widest = std::max(context->widest, context->fieldCount);
    if (context->records == 0)
        context->firstWidth = context->fieldCount;
    ++context->records;
    context->fieldCount = 0;
    if (context->onRecord && *context->onRecord && !(*context->onRecord)(context->current))
        context->stopped = true;
    context->current.clear();
}

// Whether any byte of the word is the delimiter, '"', CR or LF (the classic "has zero byte"
// test on the word xor each of them); portable, unlike vector instructions.
inline bool hasSpecialByte(quint64 word, unsigned char delimiter)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    auto hasZero = [](quint64 x) { return (x - ones) & ~x & highs; };
    return hasZero(word ^ (ones * delimiter)) | hasZero(word ^ (ones * '"'))
        | hasZero(word ^ (ones * '\r')) | hasZero(word ^ (ones * '\n'));
}

// The first c in [p, end), or end.
inline const unsigned char *find(const unsigned char *p, const unsigned char *end, unsigned char c)
{
    const void *found = memchr(p, c, size_t(end - p));
    return found ? static_cast<const unsigned char *>(found) : end;
}

// Number of commas in [p, end), eight bytes at a time: a byte of t = word ^ commas is zero
// exactly where the word has a comma, and the expression marks exactly the zero bytes.
qint64 countCommas(const unsigned char *p, const unsigned char *end, unsigned char delimiter)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 lows = 0x7F7F7F7F7F7F7F7FULL;
    qint64 count = 0;
    while (end - p >= 8) {
        quint64 word;
        memcpy(&word, p, 8);
        const quint64 t = word ^ (ones * delimiter);
        count += __builtin_popcountll(~(((t & lows) + lows) | t | lows));
        p += 8;
    }
    while (p < end)
        count += *p++ == delimiter;
    return count;
}

} // namespace

CsvReader::CsvReader(const QString &path)
    : m_path(path)
{ }

CsvReader::CsvReader(QIODevice *device)
    : m_device(device)
{ }

bool CsvReader::readRecords(const RecordFunction &onRecord)
{
    return parse(true, onRecord, nullptr, nullptr);
}

bool CsvReader::readFirstRecord(QStringList *record, qint64 *width)
{
    bool found = false;
    const bool ok = parse(
        true,
        [&](const QStringList &fields) {
            *record = fields;
            found = true;
            return false;
        },
        nullptr, nullptr, width);
    if (ok && !found)
        m_error = QStringLiteral("%1 holds no record").arg(m_path);
    return ok && found;
}

bool CsvReader::readRecord(qint64 index, QStringList *record)
{
    if (index < 0)
        return false;
    qint64 position = 0;
    bool found = false;
    const bool ok = parse(
        true,
        [&](const QStringList &fields) {
            if (position++ < index)
                return true;
            *record = fields;
            found = true;
            return false;
        },
        nullptr, nullptr);
    return ok && found;
}

bool CsvReader::countColumnsAndRecords(qint64 *widestLine, qint64 *records)
{
    return parse(false, RecordFunction(), widestLine, records);
}

bool CsvReader::parse(bool buildFields, const RecordFunction &onRecord, qint64 *widestLine,
                      qint64 *records, qint64 *firstWidth)
{
    m_error.clear();
    QFile ownFile;
    QIODevice *device = m_device;
    const QString name = m_device ? QStringLiteral("the CSV text") : m_path;
    if (!device) {
        ownFile.setFileName(m_path);
        if (!ownFile.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("Cannot open %1: %2").arg(m_path, ownFile.errorString());
            return false;
        }
        device = &ownFile;
    }
    QIODevice &file = *device;

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        m_error = QStringLiteral("Cannot set up the CSV parser for %1").arg(name);
        return false;
    }
    m_errorLine = 0;
    csv_set_delim(&parser, static_cast<unsigned char>(m_format.delimiter));
    // A tab that separates fields is no blank to drop.
    csv_set_space_func(&parser, m_format.delimiter == '\t' ? spaceOnly : spaceOrTab);
    csv_set_realloc_func(&parser, boundedRealloc);
    // libcsv grows its field buffer by this much at a time (128 bytes by default): a long
    // field then costs a few reallocations, not one per 128 bytes, each copying the field.
    csv_set_blk_size(&parser, 1024 * 1024);
    ParseContext context;
    context.buildFields = buildFields;
    context.onRecord = &onRecord;
    if (m_format.encoding == CsvFormat::Encoding::Windows1252)
        context.byteTable = windows1252Table();
    context.maxText = m_maxFieldText;

    ChunkReader chunks(file, m_format.encoding, chunkSize);
    // Lines are counted as the text goes by where the file cannot be read again by offset.
    const bool countLines = m_device || chunks.isUtf16();
    qint64 linesBefore = 0;
    bool ok = true;
    while (!context.stopped) {
        const char *data = nullptr;
        const qint64 got = chunks.next(&data);
        if (got < 0) {
            m_error = QStringLiteral("Cannot read %1: %2").arg(name, file.errorString());
            ok = false;
            break;
        }
        if (got == 0)
            break;
        const size_t length = size_t(got);
        const size_t consumed = csv_parse(&parser, data, length, fieldEnded, recordEnded, &context);
        if (consumed != length) {
            // In strict mode a malformed record shows only as bytes left unconsumed.
            m_errorLine = countLines
                ? linesBefore + 1 + std::count(data, data + consumed, '\n')
                : csvLineOfOffset(m_path, chunks.chunkOffset() + qint64(consumed));
            if (csv_error(&parser) == CSV_ENOMEM)
                m_error = QStringLiteral("%1 has a field longer than %2 MiB near line %3")
                              .arg(name)
                              .arg(maxFieldBytes / (1024 * 1024))
                              .arg(m_errorLine);
            else
                m_error = QStringLiteral("%1 is not well-formed CSV near line %2 (%3)")
                              .arg(name)
                              .arg(m_errorLine)
                              .arg(QString::fromUtf8(csv_strerror(csv_error(&parser))));
            ok = false;
            break;
        }
        if (countLines)
            linesBefore += std::count(data, data + length, '\n');
    }
    // The last record arrives here when the file does not end with a line break.
    if (ok && !context.stopped && csv_fini(&parser, fieldEnded, recordEnded, &context) != 0) {
        m_error = QStringLiteral("%1 ends inside a quoted field").arg(name);
        ok = false;
    }
    csv_free(&parser);
    if (widestLine)
        *widestLine = context.widest;
    if (records)
        *records = context.records;
    if (firstWidth)
        *firstWidth = context.firstWidth;
    return ok;
}

qint64 CsvReader::widestLineFast(const QString &path, QString *error, qint64 *records)
{
    return widestLineFast(path, CsvFormat(), error, records);
}

qint64 CsvReader::widestLineFast(const QString &path, const CsvFormat &format, QString *error,
                                 qint64 *records)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return -1;
    }
    return widestLineFast(&file, path, error, records, format);
}

qint64 CsvReader::widestLineFast(QIODevice *device, const QString &path, QString *error,
                                 qint64 *records, const CsvFormat &format)
{
    enum State : unsigned char {
        RowNotBegun, // between records: blanks and line breaks are skipped
        FieldNotBegun, // after a comma: blanks skipped
        Unquoted,
        Quoted,
        QuoteSeen, // a quote inside a quoted field: its end, or the first of a pair
        AfterClose, // blanks after a closing quote
    };
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return -1;
    };

    const auto delimiter = static_cast<unsigned char>(format.delimiter);
    // Blanks around fields are dropped; a tab is none when it separates fields.
    const bool tabIsBlank = delimiter != '\t';
    auto isBlank = [tabIsBlank](unsigned char c) { return c == ' ' || (c == '\t' && tabIsBlank); };

    // Bytes that end the fast run through an unquoted field.
    std::array<bool, 256> special {};
    for (unsigned char c : {delimiter, static_cast<unsigned char>('"'),
                            static_cast<unsigned char>('\r'), static_cast<unsigned char>('\n')})
        special[c] = true;

    constexpr qint64 bufferSize = 1024 * 1024;
    ChunkReader chunks(*device, format.encoding, bufferSize);
    State state = RowNotBegun;
    qint64 fields = 0; // fields ended so far in the current record
    qint64 widest = 0;
    qint64 recordCount = 0;
    auto endRecord = [&] {
        widest = std::max(widest, fields + 1);
        ++recordCount;
        fields = 0;
        state = RowNotBegun;
    };

    for (;;) {
        const char *data = nullptr;
        const qint64 got = chunks.next(&data);
        if (got < 0)
            return fail(QStringLiteral("Cannot read %1: %2").arg(path, device->errorString()));
        if (got == 0)
            break;
        const unsigned char *p = reinterpret_cast<const unsigned char *>(data);
        const unsigned char *end = p + got;
        const unsigned char *nextQuote = nullptr;
        const unsigned char *nextCr = nullptr;
        while (p < end) {
            // Between records, a complete line without quotes and without CR is simply its
            // commas plus one (or nothing, when it is blank): counting them word-wise is as
            // fast as counting lines. The next quote and CR of the buffer are looked up once
            // and kept, so a line costs a newline search and a comma count; anything else
            // takes the byte-wise path.
            if (state == RowNotBegun) {
                if (nextQuote < p)
                    nextQuote = find(p, end, '"');
                if (nextCr < p)
                    nextCr = find(p, end, '\r');
                const unsigned char *limit = std::min(nextQuote, nextCr);
                const auto *newline =
                    static_cast<const unsigned char *>(memchr(p, '\n', size_t(limit - p)));
                if (newline) {
                    const qint64 commas = countCommas(p, newline, delimiter);
                    const unsigned char *q = p;
                    while (commas == 0 && q < newline && isBlank(*q))
                        ++q;
                    if (commas > 0 || q < newline) {
                        fields = commas;
                        endRecord();
                    }
                    p = newline + 1;
                    continue;
                }
            }
            const unsigned char c = *p;
            switch (state) {
            case Unquoted:
                // Eight bytes at a time while none of them is special.
                while (end - p >= 8) {
                    quint64 word;
                    memcpy(&word, p, 8);
                    if (hasSpecialByte(word, delimiter))
                        break;
                    p += 8;
                }
                while (p < end && !special[*p])
                    ++p;
                if (p == end)
                    continue;
                if (*p == delimiter) {
                    ++fields;
                    state = FieldNotBegun;
                } else if (*p == '"') {
                    return fail(QStringLiteral("%1 is not well-formed CSV").arg(path));
                } else {
                    endRecord();
                }
                break;
            case Quoted: {
                const void *quote = memchr(p, '"', size_t(end - p));
                if (!quote) {
                    p = end;
                    continue;
                }
                p = static_cast<const unsigned char *>(quote);
                state = QuoteSeen;
                break;
            }
            case RowNotBegun:
            case FieldNotBegun:
                if (isBlank(c)) {
                } else if (c == '\r' || c == '\n') {
                    if (state == FieldNotBegun)
                        endRecord();
                } else if (c == delimiter) {
                    ++fields;
                    state = FieldNotBegun;
                } else if (c == '"') {
                    state = Quoted;
                } else {
                    state = Unquoted;
                }
                break;
            case QuoteSeen:
            case AfterClose:
                if (isBlank(c)) {
                    state = AfterClose;
                } else if (c == '"' && state == QuoteSeen) {
                    state = Quoted;
                } else if (c == delimiter) {
                    ++fields;
                    state = FieldNotBegun;
                } else if (c == '\r' || c == '\n') {
                    endRecord();
                } else {
                    return fail(QStringLiteral("%1 is not well-formed CSV").arg(path));
                }
                break;
            }
            ++p;
        }
    }
    if (state == Quoted)
        return fail(QStringLiteral("%1 ends inside a quoted field").arg(path));
    if (state != RowNotBegun)
        endRecord();
    if (records)
        *records = recordCount;
    return widest;
}
