// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/csvformat.h"

#include "suite/datasources/csvreader.h"
#include "suite/datasources/filecheck.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextCodec>

#include <algorithm>
#include <map>

namespace {

// Names, detects and checks the way a delimited text file is written. Two word tables translate
// between property words and format values in both directions. detectCsvFormat() decodes a sample
// from the start of the file, picks the encoding, then splits the text with each candidate
// delimiter and compares the record widths. csvFileProblem() runs that detection before it reads
// the whole file, so bad files are mostly refused early. csvLineOfOffset() turns a byte position
// into a line number for messages.
constexpr qint64 sampleSize = 64 * 1024;

struct DelimiterWord
{
    char delimiter;
    const char *word;
};
// Detection takes its candidates from CsvFormat::delimiters(), not from this table, so a new
// delimiter has to be entered in both.
const DelimiterWord delimiterWords[] = {
    {',', "comma"}, {';', "semicolon"}, {'\t', "tab"}, {'|', "pipe"}};

struct EncodingWord
{
    CsvFormat::Encoding encoding;
    const char *word;
};
// Each encoding needs a row: encodingName() gives a null string for one that is missing.
const EncodingWord encodingWords[] = {{CsvFormat::Encoding::Utf8, "UTF-8"},
                                      {CsvFormat::Encoding::Utf16LE, "UTF-16LE"},
                                      {CsvFormat::Encoding::Utf16BE, "UTF-16BE"},
                                      {CsvFormat::Encoding::Windows1252, "Windows-1252"}};

// The records of a text as field lists, by the reader's grammar loosely (quotes, doubled
// quotes, blank lines skipped); enough to count fields for detection. At most maxRecords.
QList<QStringList> splitRecords(const QString &text, QChar delimiter, int maxRecords, bool dropLast)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool any = false; // the record has a delimiter or a non-blank character
    // Quoted text is trimmed as well; that changes no field count.
    auto endField = [&] {
        record.append(field.trimmed());
        field.clear();
    };
    for (int i = 0; i < text.size() && records.size() < maxRecords; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one character: "a""b" gives a"b. The extra step skips
                // its second half, which would otherwise close the field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting even in the middle of a field, which is looser than
            // widestLineFast(), where a quote inside an unquoted field is an error.
            quoted = true;
            any = true;
        } else if (c == delimiter) {
            // A line of delimiters alone is still a record: ";;" split at semicolons gives three
            // empty fields.
            endField();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // In a CR LF pair the CR ends the record, and the LF then finds nothing collected and
            // adds none. Blank lines pass the same way.
            if (any || !field.trimmed().isEmpty()) {
                endField();
                records.append(record);
            }
            record.clear();
            field.clear();
            any = false;
        } else {
            field.append(c);
            if (!c.isSpace())
                any = true;
        }
    }
    // Takes the last record when no line break follows it. Callers set dropLast for a cut sample,
    // where that record may be incomplete and show too few fields.
    if (!dropLast && records.size() < maxRecords && (any || !field.trimmed().isEmpty())) {
        endField();
        records.append(record);
    }
    return records;
}

bool looksLikeNumber(const QString &text)
{
    bool ok = false;
    QString t = text;
    // Spaces may group digits and a comma may be the decimal sign: "1 234,5" becomes "1234,5",
    // fails, and then passes as "1234.5".
    t.remove(QLatin1Char(' '));
    t.toDouble(&ok);
    if (!ok) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        t.toDouble(&ok);
    }
    return ok;
}

bool looksLikeNames(const QStringList &record)
{
    // Without this test a record with no fields would pass the loop unchecked and count as names.
    if (record.isEmpty())
        return false;
    QSet<QString> seen;
    for (const QString &field : record) {
        if (field.isEmpty() || looksLikeNumber(field))
            return false;
        // Case folding makes "Name" and "NAME" duplicates.
        const QString key = field.toCaseFolded();
        if (seen.contains(key))
            return false;
        seen.insert(key);
    }
    return true;
}

} // namespace

bool recordLooksLikeNames(const QStringList &record)
{
    return looksLikeNames(record);
}

QString CsvFormat::delimiterName(char delimiter)
{
    for (const DelimiterWord &w : delimiterWords) {
        if (w.delimiter == delimiter)
            return QString::fromLatin1(w.word);
    }
    return QString();
}

// On failure *delimiter stays untouched; fromProperties() relies on that to keep its default.
bool CsvFormat::delimiterFromName(const QString &name, char *delimiter)
{
    for (const DelimiterWord &w : delimiterWords) {
        if (name == QLatin1String(w.word)) {
            *delimiter = w.delimiter;
            return true;
        }
    }
    return false;
}

QString CsvFormat::encodingName(Encoding encoding)
{
    for (const EncodingWord &w : encodingWords) {
        if (w.encoding == encoding)
            return QString::fromLatin1(w.word);
    }
    return QString();
}

bool CsvFormat::encodingFromName(const QString &name, Encoding *encoding)
{
    for (const EncodingWord &w : encodingWords) {
        // Letter case is ignored here but not for delimiters: "utf-8" is found, "Comma" is not.
        if (name.compare(QLatin1String(w.word), Qt::CaseInsensitive) == 0) {
            *encoding = w.encoding;
            return true;
        }
    }
    return false;
}

QStringList CsvFormat::delimiterNames()
{
    QStringList names;
    for (const DelimiterWord &w : delimiterWords)
        names.append(QString::fromLatin1(w.word));
    return names;
}

QStringList CsvFormat::encodingNames()
{
    QStringList names;
    for (const EncodingWord &w : encodingWords)
        names.append(QString::fromLatin1(w.word));
    return names;
}

CsvFormat CsvFormat::fromProperties(const QString &delimiter, const QString &encoding)
{
    CsvFormat format;
    // The results are ignored on purpose: an unknown word leaves the member at its initial value.
    delimiterFromName(delimiter, &format.delimiter);
    encodingFromName(encoding, &format.encoding);
    return format;
}

CsvDetection detectCsvFormat(const QString &path)
{
    CsvDetection result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = QStringLiteral("Not readable: %1").arg(file.errorString());
        return result;
    }
    const QByteArray sample = file.read(sampleSize);
    // Tells the splitter below that the final record may be cut: a 100 KiB file yields a 64 KiB
    // sample.
    const bool truncated = file.size() > sample.size();
    if (sample.isEmpty()) {
        result.problem = QStringLiteral("Empty file");
        return result;
    }

    QString text;
    // The mark is removed before decoding, or it would become part of the first field.
    if (sample.startsWith("\xEF\xBB\xBF")) {
        result.byteOrderMark = true;
        text = QString::fromUtf8(sample.mid(3));
    } else if (sample.startsWith("\xFF\xFE") || sample.startsWith("\xFE\xFF")) {
        result.byteOrderMark = true;
        const bool little = sample.at(0) == '\xFF';
        result.format.encoding =
            little ? CsvFormat::Encoding::Utf16LE : CsvFormat::Encoding::Utf16BE;
        QTextCodec *codec = QTextCodec::codecForName(little ? "UTF-16LE" : "UTF-16BE");
        QByteArray body = sample.mid(2);
        // UTF-16 units take two bytes, so a single byte left at the end cannot be decoded.
        if (body.size() % 2)
            body.chop(1);
        text = codec->toUnicode(body);
    } else {
        // The state holds back an incomplete sequence at the end of the sample and counts the
        // invalid ones separately.
        QTextCodec::ConverterState state;
        QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
        text = utf8->toUnicode(sample.constData(), sample.size(), &state);
        // A sequence cut by the end of the sample is no fault of the file.
        if (state.invalidChars > 0) {
            // One invalid sequence is enough to decode the whole sample again: a byte 0xE9
            // followed by a comma is no UTF-8, but is é in Windows-1252.
            result.format.encoding = CsvFormat::Encoding::Windows1252;
            text = QTextCodec::codecForName("Windows-1252")->toUnicode(sample);
        }
    }
    // Text has no NUL (a picture or random bytes nearly always do).
    if (text.contains(QChar(0))) {
        // Decoded characters are tested, not bytes, because plain letters in UTF-16 contain zero
        // bytes. Such a file without a mark is decoded as UTF-8 and ends here.
        result.problem = QStringLiteral("Not text");
        return result;
    }

    // The delimiter splitting the most records alike.
    constexpr int maxRecords = 50;
    int bestAlike = 0;
    int bestFields = 0;
    // For the lines "1,5;2", "3,5;4" and "6;7", the comma splits two records into two fields and
    // the semicolon splits three, so the semicolon wins.
    for (char candidate : CsvFormat::delimiters()) {
        const QList<QStringList> records =
            splitRecords(text, QLatin1Char(candidate), maxRecords, truncated);
        std::map<int, int> byWidth;
        for (const QStringList &record : records) {
            // A record of nothing but empty fields (a line of tabs) says little.
            const bool blank = std::all_of(record.cbegin(), record.cend(),
                                           [](const QString &field) { return field.isEmpty(); });
            // A single field means that the candidate did not occur; counting it would let an
            // absent delimiter win.
            if (record.size() > 1 && !blank)
                ++byWidth[record.size()];
        }
        for (const auto &[width, alike] : byWidth) {
            // On equal counts the greater width wins. If that is equal too, the earlier candidate
            // stays, and with no split at all the default comma does.
            if (alike > bestAlike || (alike == bestAlike && width > bestFields)) {
                bestAlike = alike;
                bestFields = width;
                result.format.delimiter = candidate;
            }
        }
    }
    // The last record is kept here even from a cut sample, so a file whose only line has no line
    // break is still judged.
    const QList<QStringList> first =
        splitRecords(text, QLatin1Char(result.format.delimiter), 1, false);
    result.firstRowLooksLikeNames = !first.isEmpty() && looksLikeNames(first.first());
    return result;
}

QString csvFileProblem(const QString &path, const CsvFormat &format)
{
    // The checks go from cheap to costly: the file itself, its first 64 KiB, then its whole
    // content.
    const QString cause = dataFileCause(path);
    if (!cause.isEmpty())
        return cause;
    // Only the problem is used; the scan below follows the format that the caller passed.
    const CsvDetection detection = detectCsvFormat(path);
    if (!detection.problem.isEmpty())
        return detection.problem;
    QString error;
    const qint64 widest = CsvReader::widestLineFast(path, format, &error);
    if (widest < 0) {
        // The parser says where.
        CsvReader reader(path);
        reader.setFormat(format);
        qint64 ignored = 0;
        qint64 records = 0;
        // The line can be unknown: an unclosed quote found at the end of the file leaves
        // errorLine() at 0, and the plain text below is returned.
        if (!reader.countColumnsAndRecords(&ignored, &records) && reader.errorLine() > 0)
            return QStringLiteral("Not well-formed CSV near line %1").arg(reader.errorLine());
        return QStringLiteral("Not well-formed CSV");
    }
    if (widest == 0)
        return QStringLiteral("No record");
    return QString();
}

qint64 csvLineOfOffset(const QString &path, qint64 offset)
{
    constexpr qint64 chunkSize = 256 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 line = 1;
    qint64 position = 0;
    while (position < offset) {
        // The minimum stops the last chunk at the offset, so later line breaks are not counted.
        const QByteArray chunk = file.read(std::min(chunkSize, offset - position));
        // An offset past the end gives the last line reached instead of looping forever.
        if (chunk.isEmpty())
            break;
        line += chunk.count('\n');
        position += chunk.size();
    }
    return line;
}
