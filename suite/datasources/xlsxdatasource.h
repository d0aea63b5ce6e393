#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/xlsxreader.h"

// XlsxDatasource: one sheet ("Table", the first sheet when empty) of a workbook ("Path").
// Fields and records cover the sheet's used range. With "WithHeaders" "true" the fields are
// the texts of the range's first row (an empty one becomes "Column <position>") and the
// records are the rows below; otherwise the fields are "Column 1" ... "Column N" across the
// range and every row of it is a record.
class XlsxDatasource : public HxDatasource, public HxDatasourceNotifier
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Xlsx; }
    int recordCount() const override;
    QString value(const QString &field, int record) const override;

protected:
    void reloadFields() override;

private:
    QString path() const;
    bool withHeaders() const;

    QString m_sheet; // the sheet read at the last reload
    XlsxReader::Range m_range;
    mutable int m_cachedRecord = -1;
    mutable QStringList m_cachedValues;
};
