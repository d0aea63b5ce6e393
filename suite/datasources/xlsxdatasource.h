// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/spreadsheetdatasource.h"
#include "suite/datasources/xlsxreader.h"

#include <QVector>

#include <memory>

class QTemporaryFile;

// XlsxDatasource: one sheet ("Table", the first sheet when empty) of a workbook ("Path").
// Fields and records cover the sheet's used range, from its first row that holds a text (a
// dimension that begins at empty rows above the data is taken from there). With "WithHeaders" "true" the fields are
// the texts of the range's first row (an empty one becomes "Column <position>") and the
// records are the rows below; otherwise the fields are "Column 1" ... "Column N" across the
// range and every row of it is a record.
class XlsxDatasource : public SpreadsheetDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Xlsx; }
    /// What a file is as a workbook: its sheets in workbook order (offered when there are
    /// several; all of them the default) and whether the first sheet's first row looks like
    /// names (format "withHeaders"), or "Not a workbook" / "No sheet".
    static DatasourceProbe probe(const QString &path);
    XlsxDatasource();
    ~XlsxDatasource() override;
    /// Keeps a row stream open and the records read so far in a temporary row store: a
    /// record already read comes from the store, one further on is streamed to (storing the
    /// rows in between), so no row of the sheet is read twice.
    QStringList recordValues(int record) const override;
    void releaseRecordAccess() const override;

protected:
    void reloadFields() override;
    /// A sheet with a dimension element as the source reads it; one without is not scanned
    /// for its range: its first rows (from the first that holds a text, rows it does not
    /// store as empty ones) across the columns they fill.
    QList<QStringList> leadingRows(const QString &path, const QString &sheet, int count,
                                   QString *error) override;
    /// Streams the sheet's rows once (XlsxSheetStream); rows the sheet does not store are
    /// records of empty values.
    std::unique_ptr<HxRecordCursor> rowCursor(const QString &sheet, const Range &range,
                                              int firstRow, int count) const override;

private:
    mutable int m_cachedRecord = -1;
    mutable QStringList m_cachedValues;
    // Random access: the open cursor, the store of the records it has passed (serialized
    // one after the other) and each stored record's offset in the store.
    mutable std::unique_ptr<HxRecordCursor> m_cursor;
    mutable std::unique_ptr<QTemporaryFile> m_store;
    mutable QVector<qint64> m_storeOffsets;
    mutable qint64 m_storeEnd = 0;
    // Without a usable store (no writable temporary folder, a full disk) the cursor alone
    // answers: reading on, and from the start again for a record behind it.
    mutable bool m_withoutStore = false;
};
