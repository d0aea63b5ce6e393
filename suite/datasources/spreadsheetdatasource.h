// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/xlsxreader.h"

#include <memory>

// What the sources of one sheet of a spreadsheet file share ("Path", "WithHeaders", "Table"):
// the sheet's used range read at the last reload, the fields taken from its first row or
// generated across it, and the records below (with headers) or all its rows. A kind of
// spreadsheet file reads the sheet's range and first row in reloadFields() and makes the
// cursor over its rows.
class SpreadsheetDatasource : public HxDatasource, public HxDatasourceNotifier
{
public:
    using Range = XlsxReader::Range;

    /// The probe's answer for a file whose sheets were read (in file order, none when
    /// `error` says why): "Not a workbook" on an error, "No sheet" without sheets, else the
    /// type with every sheet as the default and the sheets to choose from when there are two
    /// or more.
    static DatasourceProbe probeOfSheets(const QString &type, const QString &kind,
                                         const QString &path, const QStringList &sheets,
                                         const QString &error);
    /// The first rows (at most `count`) of a sheet (the first one when empty) of a file of a
    /// spreadsheet type, as a source of that type without headers reads them: each row over
    /// the sheet's used range, from its first row that holds a text. Empty for an empty sheet,
    /// a type that is no spreadsheet or a file that cannot be read (error then says why).
    static QList<QStringList> firstRows(const QString &type, const QString &path,
                                        const QString &sheet, int count, QString *error = nullptr);
    /// Whether a sheet's row looks like column names: its cells from the first to the last
    /// one with a text pass recordLooksLikeNames() (csvformat.h); false for a row without a
    /// text. The header switch of a new source over the sheet starts on when it does.
    static bool rowLooksLikeNames(const QStringList &row);

    ~SpreadsheetDatasource() override;
    int recordCount() const override;
    QString value(const QString &field, int record) const override;
    std::unique_ptr<HxRecordCursor> recordCursor() const override;

protected:
    SpreadsheetDatasource();
    QString path() const;
    bool withHeaders() const;
    /// The sheet asked for ("Table"); empty for the first one.
    QString wantedSheet() const;
    /// Forgets the sheet read before (no fields, no error, record access released); false,
    /// with the error set, when the file is missing, a folder, unreadable or empty.
    bool clearSheet();
    /// The sheet read: its range and the texts of the range's first row, from which the
    /// fields are made (an empty name becomes "Column <position>").
    void setSheet(const QString &sheet, const Range &range, const QStringList &firstRow);
    /// The first rows for firstRows(), read as this source would read them without headers:
    /// by default its records after a reload with the path, "false" and the sheet.
    virtual QList<QStringList> leadingRows(const QString &path, const QString &sheet, int count,
                                           QString *error);
    /// Rows firstRow ... firstRow + count - 1 of the sheet, one record each.
    virtual std::unique_ptr<HxRecordCursor> rowCursor(const QString &sheet, const Range &range,
                                                      int firstRow, int count) const = 0;

    QString m_sheet; // the sheet read at the last reload
    Range m_range;
};

// A cursor over the rows of a sheet's range, for the kinds of spreadsheet file: what it was
// asked for, the empty record of the range's width, and how it stops on a failure.
class SheetRecordCursor : public HxRecordCursor
{
public:
    SheetRecordCursor(const QString &path, const QString &sheet,
                      const SpreadsheetDatasource::Range &range, int firstRow, int count);
    bool next() final;

protected:
    // What a kind of file does for the cursor: open the sheet (false with readError()), read
    // on to the next row it stores (false at the end, or on an error with readError()), say
    // which rows the current one stands for and hand over its texts of the range's columns.
    virtual bool openSheet() = 0;
    virtual bool readNextRow() = 0;
    virtual QString readError() const = 0;
    virtual qint64 currentFirstRow() const = 0;
    virtual qint64 currentLastRow() const = 0;
    virtual bool currentCells(QStringList *cells) = 0;
    /// Stops the cursor for good with error (or, when empty, that the sheet cannot be read).
    bool stop(const QString &error);

    const QString m_path;
    const QString m_sheet;
    const SpreadsheetDatasource::Range m_range;
    const int m_firstRow;
    const int m_count;
    bool m_failed = false;
    QStringList m_empty; // a record of the range's width without a text

private:
    bool m_opened = false;
    bool m_ended = false;
    QStringList m_values;
};
