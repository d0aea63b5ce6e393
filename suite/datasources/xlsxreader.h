// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QuaZip;
class XlsxSheetStream;

// Reads what the data sources need from an XLSX workbook: sheet names in workbook order, a
// sheet's used range and the cells of single rows. Every XML part is streamed out of the zip
// archive in small chunks and never held whole, whatever its size; memory is bounded by
// what is kept (the cells of the columns asked for), not by the part. A document type
// declaration is refused (no entity expansion), and so are rows and columns beyond the
// format's limits, rows out of order, a row of more cells than a sheet has columns, a cell
// text longer than the format allows and markup nested or run together beyond sane bounds.
// Failures give empty results and errorString() names the file and the cause.
class XlsxReader
{
public:
    static constexpr int maxRows = 1048576; // row 1,048,576 is the last a sheet may have
    static constexpr int maxColumns = 16384; // column XFD
    static constexpr int maxCellLength = 32767; // characters of one cell's text

    /// A sheet's used range, 1-based and inclusive; invalid when the sheet has no cell.
    struct Range
    {
        int firstRow = 0;
        int firstColumn = 0;
        int lastRow = 0;
        int lastColumn = 0;
        bool isValid() const { return firstRow > 0 && firstColumn > 0; }
        int width() const { return isValid() ? lastColumn - firstColumn + 1 : 0; }
        int height() const { return isValid() ? lastRow - firstRow + 1 : 0; }
    };

    /// Called while the cells of a sheet are scanned for its used range, with the inflated
    /// bytes read so far and the part's inflated size as the archive states it (0 when
    /// unknown); returning false stops the scan with an error.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    explicit XlsxReader(const QString &path);
    ~XlsxReader();

    /// Opens the archive and reads the workbook's sheet list; false when the file is no
    /// readable workbook.
    bool open();
    QString path() const { return m_path; }
    QStringList sheetNames() const { return m_sheetNames; }

    /// The used range from the sheet's dimension element or, when it has none, from its
    /// cells (a scan bounded by scanTimeLimit() and the progress function). False when the
    /// sheet does not exist or cannot be read.
    bool usedRange(const QString &sheet, Range *range);
    /// Texts of the cells of one row (1-based), from firstColumn to lastColumn; empty cells
    /// give empty texts. Reading stops at the end of that row. False when the sheet cannot be
    /// read.
    bool readRow(const QString &sheet, int row, int firstColumn, int lastColumn,
                 QStringList *cells);

    /// Reads the shared-string part through with the bounds of the streamed rows and within
    /// scanTimeLimit(), so that a workbook whose rows would fail on it is refused at once;
    /// false (errorString() says why) when its markup is refused. A workbook without the part
    /// passes. Read once; the shared-string look-ups of the rows give the same answer.
    bool checkSharedStrings();

    QString errorString() const { return m_error; }

    void setProgress(const Progress &progress) { m_progress = progress; }
    /// Longest scan of a sheet's cells for its used range, in milliseconds (default two
    /// minutes); past it the scan stops with an error naming the row reached.
    static qint64 scanTimeLimit();
    static void setScanTimeLimit(qint64 milliseconds);

    /// "C12" -> row 12, column 3; false for text that is no cell reference or lies beyond
    /// the format's limits.
    static bool parseCellReference(const QString &text, int *row, int *column);
    /// Column number -> letters ("AB" for 28); empty outside 1..maxColumns.
    static QString columnName(int column);

private:
    friend class XlsxSheetStream;

    QString partOfSheet(const QString &sheet) const;
    /// Fills in the texts of the shared strings whose indexes are the hash's keys.
    bool lookUpSharedStrings(QHash<int, QString> *strings);
    /// The whole shared-string table for streamed rows, loaded once when it is small enough;
    /// false when it is not (then lookUpSharedStrings() serves).
    bool loadSharedStringTable();

    QString m_path;
    QString m_error;
    std::unique_ptr<QuaZip> m_zip;
    QStringList m_sheetNames;
    QHash<QString, QString> m_sheetParts; // sheet name -> zip entry of its XML
    QString m_sharedStringsPart;
    Progress m_progress;
    enum class TableState { NotLoaded, Loaded, TooLarge };
    TableState m_tableState = TableState::NotLoaded;
    QVector<QString> m_sharedStringTable;
    enum class StringsCheck { NotChecked, Sound, Refused };
    StringsCheck m_stringsCheck = StringsCheck::NotChecked; // checkSharedStrings(), kept
    QString m_stringsProblem;
};

// Reads the rows of one sheet in the order they are stored, one at a time, keeping only the
// cells of the columns asked for; nothing of a row outside that window is held. Rows that
// the sheet does not store (empty rows) are skipped. The stream owns its own handle on the
// archive, so several streams and the reader's own look-ups can be used side by side.
//
//     XlsxSheetStream rows(&reader, sheet, range.firstColumn, range.lastColumn);
//     while (rows.next())
//         use(rows.row(), rows.cells());
//     if (!rows.errorString().isEmpty()) ...
class XlsxSheetStream
{
public:
    /// Opens the sheet of an open reader and reads up to its first row. firstColumn >
    /// lastColumn keeps no cell (only the rows' numbers and extents are read).
    XlsxSheetStream(XlsxReader *reader, const QString &sheet, int firstColumn, int lastColumn);
    ~XlsxSheetStream();
    XlsxSheetStream(const XlsxSheetStream &) = delete;
    XlsxSheetStream &operator=(const XlsxSheetStream &) = delete;

    /// False when the sheet could not be opened; errorString() says why.
    bool isOpen() const;
    /// The sheet's dimension element when it has a valid one (invalid otherwise).
    XlsxReader::Range dimension() const;

    /// Reads the next stored row; false at the end of the sheet's data or on an error
    /// (errorString() not empty).
    bool next();
    /// Advances to the row numbered `row`, skipping the rows before it without reading
    /// their cells. True when the sheet stores that row (it is then the current row); false
    /// when it does not (the current row is then the first one after it, if any), when
    /// `row` lies behind the current row, or on an error.
    bool seek(int row);

    /// Number of the current row (0 before the first next()/seek()).
    int row() const;
    /// First and last column of the cells the current row stores (0 when none).
    int rowFirstColumn() const;
    int rowLastColumn() const;
    /// Texts of the current row from firstColumn to lastColumn, shared strings looked up,
    /// booleans as TRUE/FALSE; columns without a cell give empty texts. False on an error.
    bool cells(QStringList *texts);

    /// Inflated bytes of the sheet's part read so far, and its size as the archive states it.
    qint64 bytesRead() const;
    qint64 totalBytes() const;

    QString errorString() const;

private:
    friend class XlsxReader;
    // With a time limit (milliseconds, negative for none) and a progress function.
    XlsxSheetStream(XlsxReader *reader, const QString &sheet, int firstColumn, int lastColumn,
                    qint64 timeLimit, const XlsxReader::Progress &progress);

    struct Private;
    std::unique_ptr<Private> d;
};
