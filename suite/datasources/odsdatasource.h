// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/spreadsheetdatasource.h"

#include <QVector>

#include <memory>

// OdsDatasource: one sheet ("Table", the first sheet when empty) of an OpenDocument
// spreadsheet ("Path"). Fields and records cover the sheet's used range: the rows and columns
// between the first and the last cell that shows a text. With "WithHeaders" "true" the fields
// are the texts of the range's first row (an empty one becomes "Column <position>") and the
// records are the rows below; otherwise the fields are "Column 1" ... "Column N" across the
// range and every row of it is a record.
//
// A cell's value is the text it shows (its paragraphs, joined by line breaks), so dates,
// numbers and percentages read as formatted and a formula as its stored result; a cell with no
// text but a value gives the value. The cells a merged cell covers are empty. Repeated rows
// and cells (a run of identical ones written once) are read as so many rows and cells, and a
// repeated empty filler is only counted. The document is streamed out of the archive and
// never held whole; the same bounds as for workbooks apply (rows, columns, cell length,
// nesting, tag length, no document type declaration, the time limit of a range scan).
class OdsDatasource : public SpreadsheetDatasource
{
public:
    OdsDatasource();
    ~OdsDatasource() override;

    QString datasourceType() const override { return DatasourceTypeName::Ods; }
    /// What a file is as an OpenDocument spreadsheet: its sheets in document order, hidden
    /// ones included (offered when there are several; all of them the default), and whether
    /// the first sheet's first row looks like names (format "withHeaders"); else "Not a
    /// workbook" or "No sheet".
    static DatasourceProbe probe(const QString &path);

    /// Reads on with an open cursor for a record ahead; the last recordWindow records read
    /// are kept, and a record behind them is read from the start again.
    QStringList recordValues(int record) const override;
    void releaseRecordAccess() const override;

    static constexpr int recordWindow = 1024;

protected:
    void reloadFields() override;
    /// Streams the sheet's rows once; rows the sheet leaves empty are records of empty values.
    std::unique_ptr<HxRecordCursor> rowCursor(const QString &sheet, const Range &range,
                                              int firstRow, int count) const override;

private:
    mutable std::unique_ptr<HxRecordCursor> m_cursor;
    mutable QVector<QStringList> m_window; // record i at i % recordWindow
    mutable int m_windowFirst = 0; // the oldest record the window holds
};
