#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/hxdatasource.h"

// CsvDatasource: a comma-separated file ("Path"). With "WithHeaders" "true" the fields are
// the names of the first record (an empty name becomes "Column <position>") and the records
// start after it; otherwise the fields are "Column 1" ... "Column N" for the widest record.
// At most CsvReader::maxColumns columns are offered; a wider file keeps its fields up to the
// limit, columnCount() still gives its real width and lastError() says what was left out.
class CsvDatasource : public HxDatasource, public HxDatasourceNotifier
{
public:
    /// The real number of columns: of the first record with headers, else of the widest
    /// record; 0 when the file could not be read.
    qint64 columnCount() const { return m_columnCount; }
    /// The lastError() text for a file wider than the limit.
    static QString columnLimitMessage(const QString &path, qint64 columns);

    QString datasourceType() const override { return DatasourceTypeName::Csv; }
    int recordCount() const override;
    QString value(const QString &field, int record) const override;

    /// The name of a generated column, 1-based: "Column 3".
    static QString generatedFieldName(int position);

protected:
    void reloadFields() override;

private:
    QString path() const;
    bool withHeaders() const;

    qint64 m_columnCount = 0;
    mutable qint64 m_recordCount = -1;
    mutable qint64 m_cachedRecord = -1;
    mutable QStringList m_cachedValues;
};
