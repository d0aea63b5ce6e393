// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/csvdatasource.h"

#include "suite/datasources/csvreader.h"
#include "suite/datasources/csvrecordscanner.h"
#include "suite/datasources/filecheck.h"

#include <QVariantMap>

#include <algorithm>
#include <climits>
#include <limits>

// Serves a delimited text file as named fields and numbered records. reloadFields() has to run
// first: it settles the UTF-16 flags, the field names and, without headers, the record count, and
// the reading methods build on these. Records are then read in order through recordCursor(), which
// has a scanner of its own, or by number through recordValues(), which keeps one open scanner, an
// offset index and the last record between calls. That shared state is changed inside const
// methods and dropped as a whole by releaseRecordAccess(). probe() judges a file without any of
// this state.
QString CsvDatasource::generatedFieldName(int position)
{
    return QStringLiteral("Column %1").arg(position);
}

QString CsvDatasource::columnLimitMessage(const QString &path, qint64 columns)
{
    return QStringLiteral("%1 has %2 columns; only the first %3 are offered")
        .arg(path)
        .arg(columns)
        .arg(CsvReader::maxColumns);
}

QString CsvDatasource::path() const
{
    return datasourceProperty(QStringLiteral("Path")).toString();
}

bool CsvDatasource::withHeaders() const
{
    return datasourceProperty(QStringLiteral("WithHeaders")).toString() == QLatin1String("true");
}

CsvFormat CsvDatasource::format() const
{
    CsvFormat format =
        CsvFormat::fromProperties(datasourceProperty(QStringLiteral("Delimiter")).toString(),
                                  datasourceProperty(QStringLiteral("Encoding")).toString());
    // The flags from reloadFields() outrank the property: a file labelled Windows-1252 that begins
    // with a UTF-16LE mark is read as UTF-16LE.
    if (m_utf16Mark)
        format.encoding =
            m_utf16BigEndian ? CsvFormat::Encoding::Utf16BE : CsvFormat::Encoding::Utf16LE;
    return format;
}

namespace {

bool isUtf16(const CsvFormat &format)
{
    return format.encoding == CsvFormat::Encoding::Utf16LE
        || format.encoding == CsvFormat::Encoding::Utf16BE;
}

class CsvRecordCursor : public HxRecordCursor
{
public:
    CsvRecordCursor(const QString &path, bool skipHeader, int fieldCount, const CsvFormat &format)
        : m_scanner(path, format.delimiter)
        , m_skipHeader(skipHeader)
        , m_fieldCount(fieldCount)
    {
        // Limit and encoding are set before the scanner is opened, which waits for the first
        // next().
        m_scanner.setFieldLimit(fieldCount);
        m_scanner.setWindows1252(format.encoding == CsvFormat::Encoding::Windows1252);
        if (isUtf16(format))
            m_scanner.setUtf16(format.encoding == CsvFormat::Encoding::Utf16BE);
    }

    bool next() override
    {
        // The end and a failure are both final: after either, later calls return false without
        // touching the scanner.
        if (m_done)
            return false;
        if (!m_opened) {
            m_opened = true;
            // Without fields there is nothing to deliver, so the short-circuit ends the cursor
            // before the file is opened.
            if (m_fieldCount == 0 || !m_scanner.open()) {
                setErrorString(m_scanner.errorString());
                m_done = true;
                return false;
            }
            // The header lands in m_values only to be overwritten by the read below. A file that
            // ends before it has no records.
            if (m_skipHeader && !m_scanner.next(&m_values)) {
                setErrorString(m_scanner.errorString());
                m_done = true;
                return false;
            }
        }
        if (!m_scanner.next(&m_values)) {
            setErrorString(m_scanner.errorString());
            m_done = true;
            return false;
        }
        // Each delivered record has exactly m_fieldCount values: with three fields, "a,b" becomes
        // a, b and a null string, and a longer record loses its tail. This is the rule of
        // fitted(), applied in place.
        if (m_values.size() < m_fieldCount) {
            m_values.reserve(m_fieldCount);
            while (m_values.size() < m_fieldCount)
                m_values.append(QString());
        } else if (m_values.size() > m_fieldCount) {
            m_values.erase(m_values.begin() + m_fieldCount, m_values.end());
        }
        // Only delivered records advance the number, so a skipped header takes none.
        setCurrent(record() + 1, m_values);
        return true;
    }

private:
    CsvRecordScanner m_scanner;
    bool m_skipHeader;
    int m_fieldCount;
    bool m_opened = false;
    bool m_done = false;
    QStringList m_values;
};

} // namespace

CsvDatasource::CsvDatasource() = default;

CsvDatasource::~CsvDatasource() = default;

// These members describe one open scanner and must be reset together: offsets or a position kept
// from an earlier scanner would send the next one to the wrong record. The record count and the
// UTF-16 flags belong to reloadFields() and stay.
void CsvDatasource::releaseRecordAccess() const
{
    m_scanner.reset();
    m_scannerNext = 0;
    m_index.clear();
    m_cachedRecord = -1;
    m_cachedValues.clear();
}

// Everything is reset before the file is looked at, so an early return leaves no fields, a column
// count of 0 and the cause in lastError().
void CsvDatasource::reloadFields()
{
    m_columnCount = 0;
    m_recordCount = -1;
    releaseRecordAccess();
    setFields(QStringList());
    setLastError(QString());

    m_utf16Mark = false;
    const QString file = path();
    const QString problem = problemWithDataFile(file);
    if (!problem.isEmpty()) {
        setLastError(problem, !file.isEmpty());
        return;
    }
    // The file's start as the create dialog (and fieldmate-inspect) judge it, so that both
    // give a file the same verdict.
    const CsvDetection detection = detectCsvFormat(file);
    if (detection.problem == QLatin1String("Not text")) {
        setLastError(QStringLiteral("%1 is not text: it holds a NUL byte").arg(file));
        return;
    }
    if (!detection.problem.isEmpty()) {
        setLastError(QStringLiteral("%1: %2").arg(file, detection.problem));
        return;
    }
    // A UTF-8 mark is not recorded here; the "Encoding" property stays in charge then.
    if (detection.byteOrderMark && isUtf16(detection.format)) {
        m_utf16Mark = true;
        m_utf16BigEndian = detection.format.encoding == CsvFormat::Encoding::Utf16BE;
    }
    // format() reads the flags set just above, so it must not be called earlier.
    const CsvFormat csvFormat = format();
    CsvReader reader(file);
    reader.setFormat(csvFormat);
    // With headers the first record alone gives the fields. m_recordCount stays -1, and the scan
    // of the whole file waits until recordCount() is asked.
    if (withHeaders()) {
        // A column name is a name: its first maxNameLength characters are enough.
        reader.setMaxFieldText(maxNameLength);
        QStringList names;
        qint64 width = 0;
        // width counts all columns of the record, while names stops at CsvReader::maxColumns; the
        // comparison below relies on that difference.
        if (!reader.readFirstRecord(&names, &width)) {
            setLastError(reader.errorString());
            return;
        }
        // The header "id,,name" gives the fields id, Column 2 and name.
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).isEmpty())
                names[i] = generatedFieldName(i + 1);
        }
        m_columnCount = width;
        setFields(names);
        if (width > CsvReader::maxColumns)
            setLastError(columnLimitMessage(file, width));
        return;
    }
    // The whole file decides how many columns there are: the widest record.
    QString error;
    qint64 records = 0;
    const qint64 widest = CsvReader::widestLineFast(file, csvFormat, &error, &records);
    if (widest < 0) {
        // The scanner names the fault; the parser can also say where it is.
        qint64 ignored = 0;
        // This second pass runs only after a failure. If the parser finds no fault, the scanner's
        // text is kept.
        if (!reader.countColumnsAndRecords(&ignored, &records))
            error = reader.errorString();
        setLastError(error);
        return;
    }
    // A record counts as at least one column, so 0 means that the file has nothing but blank
    // lines.
    if (widest == 0) {
        setLastError(QStringLiteral("%1 holds no record").arg(file));
        return;
    }
    m_recordCount = records;
    m_columnCount = widest;
    // The minimum is taken in 64 bits, before the cast, so a huge width cannot overflow int.
    const int offered = int(std::min<qint64>(widest, CsvReader::maxColumns));
    QStringList names;
    names.reserve(offered);
    for (int i = 1; i <= offered; ++i)
        names.append(generatedFieldName(i));
    setFields(names);
    if (widest > offered)
        setLastError(columnLimitMessage(file, widest));
}

int CsvDatasource::recordCount() const
{
    if (fields().isEmpty())
        return 0;
    // The first call after a load with headers scans the whole file and keeps the count. A failed
    // scan answers 0 and leaves -1 in place, so the next call tries again.
    if (m_recordCount < 0) {
        QString error;
        qint64 records = 0;
        if (CsvReader::widestLineFast(path(), format(), &error, &records) < 0)
            return 0;
        m_recordCount = records;
    }
    // m_recordCount includes the header: 5 file records with headers give 4. The clamp below keeps
    // the result from 0 to INT_MAX.
    const qint64 count = m_recordCount - (withHeaders() ? 1 : 0);
    return int(std::min<qint64>(std::max<qint64>(count, 0), INT_MAX));
}

std::unique_ptr<HxRecordCursor> CsvDatasource::recordCursor() const
{
    // Path, format and field count are handed over now, and the cursor's own scanner leaves the
    // position of recordValues() alone.
    return std::make_unique<CsvRecordCursor>(path(), withHeaders(), fields().size(), format());
}

QStringList CsvDatasource::fitted(QStringList values) const
{
    const int count = fields().size();
    while (values.size() < count)
        values.append(QString());
    if (values.size() > count)
        values.erase(values.begin() + count, values.end());
    return values;
}

QStringList CsvDatasource::recordValues(int record) const
{
    // The range test keeps a negative record from matching the -1 that marks an empty cache.
    if (record >= 0 && record == m_cachedRecord)
        return m_cachedValues; // the same record for each of its fields
    if (record < 0 || fields().isEmpty())
        return QStringList();
    // Turns the caller's number into a file record: with headers, record 0 is file record 1.
    // Widening first keeps the addition from overflowing at INT_MAX.
    const qint64 index = qint64(record) + (withHeaders() ? 1 : 0);
    const CsvFormat csvFormat = format();
    if (!m_scanner) {
        m_scanner = std::make_unique<CsvRecordScanner>(path(), csvFormat.delimiter);
        m_scanner->setFieldLimit(fields().size());
        m_scanner->setWindows1252(csvFormat.encoding == CsvFormat::Encoding::Windows1252);
        // A UTF-16 file is read on from the start: its index stays empty.
        if (isUtf16(csvFormat))
            m_scanner->setUtf16(csvFormat.encoding == CsvFormat::Encoding::Utf16BE);
        m_scannerNext = 0;
        m_index.clear();
        if (!m_scanner->open()) {
            m_scanner.reset();
            return QStringList();
        }
    }
    // Behind the scanner, or ahead of it by more than the nearest indexed record: start
    // from the index.
    const qint64 known = qMin<qint64>(index / indexStride, m_index.size() - 1);
    // known is the last usable index entry, or -1 while the index is empty. For file record 700
    // with entries for 0, 256, 512 and 768, known is 2. A scanner at 900 or at 100 seeks to record
    // 512 and reads on; one at 600 simply reads on, since 512 lies behind it. With an empty index,
    // going back means starting again at offset 0.
    if (index < m_scannerNext || (known >= 0 && known * indexStride > m_scannerNext)) {
        const qint64 from = qMax<qint64>(known, 0);
        if (!m_scanner->seek(known >= 0 ? m_index.at(int(known)) : 0)) {
            releaseRecordAccess();
            return QStringList();
        }
        m_scannerNext = from * indexStride;
    }
    QStringList values;
    // Reads up to and including the wanted record; each pass replaces values, so the last one
    // remains.
    while (m_scannerNext <= index) {
        if (!m_scanner->next(&values)) {
            if (m_scanner->hasError()) {
                // As a failed load is: the cause reaches whoever asks the source why.
                const_cast<CsvDatasource *>(this)->setLastError(m_scanner->errorString());
                releaseRecordAccess();
            } else {
                // Past the last record: the index stays, the next call seeks from it.
                m_scannerNext = std::numeric_limits<qint64>::max();
            }
            return QStringList();
        }
        // The size test stops a stretch read again after a seek from adding its offsets twice, so
        // entry k is always file record k * indexStride.
        if (!m_scanner->isUtf16() && m_scannerNext % indexStride == 0
            && m_scannerNext / indexStride == m_index.size())
            m_index.append(m_scanner->recordOffset());
        ++m_scannerNext;
    }
    // Stored under the caller's number, not the file record, because the test at the top compares
    // that. Failed reads are not cached.
    m_cachedRecord = record;
    m_cachedValues = fitted(values);
    return m_cachedValues;
}

QString CsvDatasource::value(const QString &field, int record) const
{
    // When two columns share a name, the first one answers.
    const int column = fields().indexOf(field);
    if (column < 0 || record < 0)
        return QString();
    // A failed read gives an empty list, for which value() returns a null string.
    return recordValues(record).value(column);
}

DatasourceProbe CsvDatasource::probe(const QString &path)
{
    const QString kind = QStringLiteral("CSV file");
    const CsvDetection detection = detectCsvFormat(path);
    // The scan of the whole file runs only when the sample raised no objection.
    const QString problem =
        detection.problem.isEmpty() ? csvFileProblem(path, detection.format) : detection.problem;
    if (!problem.isEmpty())
        return DatasourceProbe::refused(problem, kind);
    DatasourceProbe probe;
    probe.type = DatasourceTypeName::Csv;
    probe.kind = kind;
    probe.format = {
        {QStringLiteral("delimiter"), CsvFormat::delimiterName(detection.format.delimiter)},
        {QStringLiteral("encoding"), CsvFormat::encodingName(detection.format.encoding)},
        {QStringLiteral("withHeaders"), detection.firstRowLooksLikeNames},
        {QStringLiteral("delimiters"), CsvFormat::delimiterNames()},
        {QStringLiteral("encodings"), CsvFormat::encodingNames()},
    };
    return probe;
}
