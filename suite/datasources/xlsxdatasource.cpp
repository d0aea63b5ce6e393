// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/xlsxdatasource.h"

#include "suite/datasources/csvdatasource.h"
#include "suite/datasources/filecheck.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

namespace {

// The rows of a used range as records: every row from the first record's row to the last
// row of the range, those the sheet does not store as empty values.
class XlsxRecordCursor : public HxRecordCursor
{
public:
    XlsxRecordCursor(const QString &path, const QString &sheet, const XlsxReader::Range &range,
                     int firstRecordRow, int count)
        : m_path(path)
        , m_sheet(sheet)
        , m_range(range)
        , m_firstRow(firstRecordRow)
        , m_count(count)
    { }

    bool next() override
    {
        const int record = this->record() + 1;
        if (m_failed || record >= m_count)
            return false;
        if (!m_stream && !open())
            return false;
        const int row = m_firstRow + record;
        // Stored rows before the wanted one (the header, or rows above) are passed over.
        while (!m_ended && m_stream->row() < row) {
            if (!m_stream->next()) {
                if (!m_stream->errorString().isEmpty())
                    return fail(m_stream->errorString());
                m_ended = true;
            }
        }
        if (!m_ended && m_stream->row() == row) {
            if (!m_stream->cells(&m_values))
                return fail(m_stream->errorString());
        } else {
            m_values = m_empty;
        }
        setCurrent(record, m_values);
        return true;
    }

private:
    bool open()
    {
        m_reader = std::make_unique<XlsxReader>(m_path);
        if (!m_reader->open())
            return fail(m_reader->errorString());
        m_stream = std::make_unique<XlsxSheetStream>(m_reader.get(), m_sheet, m_range.firstColumn,
                                                     m_range.lastColumn);
        if (!m_stream->isOpen())
            return fail(m_stream->errorString());
        for (int i = 0; i < m_range.width(); ++i)
            m_empty.append(QString());
        return true;
    }

    bool fail(const QString &error)
    {
        setErrorString(error.isEmpty()
                           ? QStringLiteral("Cannot read sheet %1 of %2").arg(m_sheet, m_path)
                           : error);
        m_failed = true;
        return false;
    }

    QString m_path;
    QString m_sheet;
    XlsxReader::Range m_range;
    int m_firstRow;
    int m_count;
    std::unique_ptr<XlsxReader> m_reader; // before the stream, which uses it
    std::unique_ptr<XlsxSheetStream> m_stream;
    bool m_ended = false;
    bool m_failed = false;
    QStringList m_values;
    QStringList m_empty;
};

} // namespace

XlsxDatasource::XlsxDatasource() = default;

XlsxDatasource::~XlsxDatasource() = default;

QString XlsxDatasource::path() const
{
    return datasourceProperty(QStringLiteral("Path")).toString();
}

bool XlsxDatasource::withHeaders() const
{
    return datasourceProperty(QStringLiteral("WithHeaders")).toString() == QLatin1String("true");
}

void XlsxDatasource::reloadFields()
{
    releaseRecordAccess();
    m_sheet.clear();
    m_range = XlsxReader::Range();
    setFields(QStringList());
    setLastError(QString());

    const QString file = path();
    const QString problem = problemWithDataFile(file);
    if (!problem.isEmpty()) {
        setLastError(problem, !file.isEmpty());
        return;
    }
    XlsxReader reader(file);
    if (!reader.open()) {
        setLastError(reader.errorString());
        return;
    }
    const QStringList sheets = reader.sheetNames();
    QString sheet = datasourceProperty(QStringLiteral("Table")).toString();
    if (sheet.isEmpty() && !sheets.isEmpty())
        sheet = sheets.first();
    if (!sheets.contains(sheet)) {
        setLastError(sheets.isEmpty()
                         ? QStringLiteral("%1 has no sheet").arg(file)
                         : QStringLiteral("%1 has no sheet named %2").arg(file, sheet));
        return;
    }
    XlsxReader::Range range;
    if (!reader.usedRange(sheet, &range)) {
        setLastError(reader.errorString());
        return;
    }
    if (!range.isValid()) {
        setLastError(QStringLiteral("Sheet %1 of %2 is empty").arg(sheet, file));
        return;
    }
    QStringList names;
    if (withHeaders()) {
        if (!reader.readRow(sheet, range.firstRow, range.firstColumn, range.lastColumn, &names)) {
            setLastError(reader.errorString());
            return;
        }
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).isEmpty())
                names[i] = CsvDatasource::generatedFieldName(i + 1);
        }
    } else {
        for (int i = 1; i <= range.width(); ++i)
            names.append(CsvDatasource::generatedFieldName(i));
    }
    m_sheet = sheet;
    m_range = range;
    setFields(names);
}

int XlsxDatasource::recordCount() const
{
    if (fields().isEmpty())
        return 0;
    return std::max(0, m_range.height() - (withHeaders() ? 1 : 0));
}

std::unique_ptr<HxRecordCursor> XlsxDatasource::recordCursor() const
{
    return std::make_unique<XlsxRecordCursor>(
        path(), m_sheet, m_range, m_range.firstRow + (withHeaders() ? 1 : 0), recordCount());
}

void XlsxDatasource::releaseRecordAccess() const
{
    m_withoutStore = false;
    m_cursor.reset();
    m_store.reset();
    m_storeOffsets.clear();
    m_storeEnd = 0;
    m_cachedRecord = -1;
    m_cachedValues.clear();
}

QStringList XlsxDatasource::recordValues(int record) const
{
    if (record < 0 || record >= recordCount())
        return QStringList();
    // A read that stopped part-way (a shared string past its bound, a part that declares a
    // document type) keeps its cause where the source's user looks for one.
    auto readFailed = [this] {
        if (m_cursor && !m_cursor->errorString().isEmpty())
            const_cast<XlsxDatasource *>(this)->setLastError(m_cursor->errorString());
        return QStringList();
    };
    if (record == m_cachedRecord)
        return m_cachedValues;
    if (!m_store && !m_withoutStore) {
        m_store = std::make_unique<QTemporaryFile>(
            QDir::temp().filePath(QStringLiteral("fieldmate-rows-XXXXXX")));
        if (!m_store->open()) {
            m_store.reset();
            m_withoutStore = true;
        }
        m_cursor = recordCursor();
        m_storeOffsets.clear();
        m_storeEnd = 0;
    }
    if (m_withoutStore) {
        if (!m_cursor || record < m_cursor->record())
            m_cursor = recordCursor();
        while (m_cursor->record() < record) {
            if (!m_cursor->next())
                return readFailed();
        }
        m_cachedRecord = record;
        m_cachedValues = m_cursor->values();
        return m_cachedValues;
    }
    QStringList values;
    if (record < m_storeOffsets.size()) {
        // Read before: from the store.
        if (!m_store->seek(m_storeOffsets.at(record)))
            return QStringList();
        QDataStream in(m_store.get());
        in >> values;
        if (in.status() != QDataStream::Ok)
            return QStringList();
    } else {
        // Further on: stream to it, storing every record passed.
        if (!m_store->seek(m_storeEnd))
            return QStringList();
        QDataStream out(m_store.get());
        while (m_storeOffsets.size() <= record) {
            if (!m_cursor->next())
                return readFailed();
            out << m_cursor->values();
            if (out.status() != QDataStream::Ok || m_store->error() != QFileDevice::NoError) {
                // The store cannot grow: go on with the cursor alone.
                m_store.reset();
                m_storeOffsets.clear();
                m_withoutStore = true;
                m_cursor.reset();
                return recordValues(record);
            }
            m_storeOffsets.append(m_storeEnd);
            m_storeEnd = m_store->pos();
        }
        values = m_cursor->values();
    }
    m_cachedRecord = record;
    m_cachedValues = values;
    return values;
}

QString XlsxDatasource::value(const QString &field, int record) const
{
    const int column = fields().indexOf(field);
    if (column < 0 || record < 0)
        return QString();
    return recordValues(record).value(column);
}
