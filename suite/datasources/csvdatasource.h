// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/csvformat.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/hxdatasource.h"

#include <QVector>

class CsvRecordScanner;

// CsvDatasource: a comma-separated file ("Path"; "Delimiter" and "Encoding" when it is
// written otherwise). With "WithHeaders" "true" the fields are
// the names of the first record (an empty name becomes "Column <position>") and the records
// start after it; otherwise the fields are "Column 1" ... "Column N" for the widest record.
// At most CsvReader::maxColumns columns are offered; a wider file keeps its fields up to the
// limit, columnCount() still gives its real width and lastError() says what was left out.
class CsvDatasource : public HxDatasource, public HxDatasourceNotifier
{
public:
    CsvDatasource();
    ~CsvDatasource() override;

    /// The real number of columns: of the first record with headers, else of the widest
    /// record; 0 when the file could not be read.
    qint64 columnCount() const { return m_columnCount; }
    /// The characters of a header field kept as a column name.
    static constexpr int maxNameLength = 1024;
    /// The lastError() text for a file wider than the limit.
    static QString columnLimitMessage(const QString &path, qint64 columns);

    QString datasourceType() const override { return DatasourceTypeName::Csv; }
    /// What a file is as CSV: its format as detected { delimiter, encoding, withHeaders,
    /// delimiters, encodings } (the property words of csvformat.h), or why it is no CSV.
    static DatasourceProbe probe(const QString &path);
    int recordCount() const override;
    QString value(const QString &field, int record) const override;
    /// Streams the file once (CsvRecordScanner).
    std::unique_ptr<HxRecordCursor> recordCursor() const override;
    /// Keeps the file open with a scanner and an index of every 256th record's offset, so a
    /// record ahead is reached by reading on and one behind from the nearest indexed offset.
    QStringList recordValues(int record) const override;
    void releaseRecordAccess() const override;

    /// Records between two entries of the random-access index.
    static constexpr int indexStride = 256;

    /// The name of a generated column, 1-based: "Column 3".
    static QString generatedFieldName(int position);

protected:
    void reloadFields() override;

private:
    QString path() const;
    bool withHeaders() const;
    /// "Delimiter" and "Encoding"; comma, UTF-8 when unset.
    CsvFormat format() const;

    /// values padded or cut to the number of fields.
    QStringList fitted(QStringList values) const;

    qint64 m_columnCount = 0;
    // A UTF-16 byte-order mark at the start of the file decides its encoding, whatever the
    // label says (no UTF-8 text begins with one); found when the fields are read.
    bool m_utf16Mark = false;
    bool m_utf16BigEndian = false;
    mutable qint64 m_recordCount = -1;
    mutable qint64 m_cachedRecord = -1;
    mutable QStringList m_cachedValues;
    // Random access: the open scanner, the file record it returns next, and the offsets of
    // file records 0, indexStride, 2 * indexStride, ... as far as the scanner has been.
    mutable std::unique_ptr<CsvRecordScanner> m_scanner;
    mutable qint64 m_scannerNext = 0;
    mutable QVector<qint64> m_index;
};
