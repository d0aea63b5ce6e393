// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/spreadsheetdatasource.h"

#include "suite/datasources/csvdatasource.h"
#include "suite/datasources/csvformat.h"
#include "suite/datasources/filecheck.h"

#include <algorithm>

// Handles one sheet of a spreadsheet file as a table of texts, whatever the file's kind. A reload
// goes through clearSheet() and then setSheet(), which leave the sheet's name, its range and the
// fields behind. recordCount() and recordCursor() work from that state and from the header switch,
// and rowCursor() of the derived class supplies the rows. SheetRecordCursor turns the rows a file
// stores into one record per row of the range, filling gaps with empty records.
SpreadsheetDatasource::SpreadsheetDatasource() = default;

SpreadsheetDatasource::~SpreadsheetDatasource() = default;

QString SpreadsheetDatasource::path() const
{
    return datasourceProperty(QStringLiteral("Path")).toString();
}

bool SpreadsheetDatasource::withHeaders() const
{
    return datasourceProperty(QStringLiteral("WithHeaders")).toString() == QLatin1String("true");
}

QString SpreadsheetDatasource::wantedSheet() const
{
    return datasourceProperty(QStringLiteral("Table")).toString();
}

bool SpreadsheetDatasource::clearSheet()
{
    // The old sheet is dropped before the file is checked, so a failed check leaves a source
    // without fields, for which recordCount() gives 0.
    releaseRecordAccess();
    m_sheet.clear();
    m_range = Range();
    setFields(QStringList());
    setLastError(QString());
    const QString file = path();
    const QString problem = problemWithDataFile(file);
    if (problem.isEmpty())
        return true;
    setLastError(problem, !file.isEmpty());
    return false;
}

void SpreadsheetDatasource::setSheet(const QString &sheet, const Range &range,
                                     const QStringList &firstRow)
{
    QStringList names;
    // value() gives an empty text past the end of firstRow, so a short row is filled up with
    // generated names: width 3 with "A", "" gives "A", "Column 2", "Column 3".
    for (int i = 0; i < range.width(); ++i) {
        const QString text = withHeaders() ? firstRow.value(i) : QString();
        names.append(text.isEmpty() ? CsvDatasource::generatedFieldName(i + 1) : text);
    }
    m_sheet = sheet;
    m_range = range;
    setFields(names);
}

DatasourceProbe SpreadsheetDatasource::probeOfSheets(const QString &type, const QString &kind,
                                                     const QString &path, const QStringList &sheets,
                                                     const QString &error)
{
    // The error is tested first because a failed read may come with no sheets too, and would
    // otherwise be reported as "No sheet".
    if (!error.isEmpty())
        return DatasourceProbe::refused(QStringLiteral("Not a workbook"), kind, error);
    if (sheets.isEmpty())
        return DatasourceProbe::refused(QStringLiteral("No sheet"), kind, path);
    DatasourceProbe probe;
    probe.type = type;
    probe.kind = kind;
    probe.defaultTables = sheets;
    if (sheets.size() > 1)
        probe.tables = sheets;
    return probe;
}

QList<QStringList> SpreadsheetDatasource::firstRows(const QString &type, const QString &path,
                                                    const QString &sheet, int count, QString *error)
{
    QString failure;
    QList<QStringList> rows;
    std::unique_ptr<HxDatasource> made(DatasourceTypes::create(type));
    // The cast of a null pointer is null as well, so a type that could not be made takes the same
    // error path.
    auto *source = dynamic_cast<SpreadsheetDatasource *>(made.get());
    if (!source)
        failure = QStringLiteral("%1 is no spreadsheet type").arg(type);
    else if (count > 0)
        rows = source->leadingRows(path, sheet, count, &failure);
    if (error)
        *error = failure;
    return rows;
}

QList<QStringList> SpreadsheetDatasource::leadingRows(const QString &path, const QString &sheet,
                                                      int count, QString *error)
{
    QList<QStringList> rows;
    setDatasourceProperties({{QStringLiteral("Path"), path},
                             {QStringLiteral("WithHeaders"), QStringLiteral("false")},
                             {QStringLiteral("Table"), sheet}});
    *error = lastError();
    if (!error->isEmpty())
        return rows;
    const std::unique_ptr<HxRecordCursor> cursor = recordCursor();
    while (rows.size() < count && cursor->next())
        rows.append(cursor->values());
    *error = cursor->errorString();
    // Rows read before a failure are returned along with the error.
    return rows;
}

bool SpreadsheetDatasource::rowLooksLikeNames(const QStringList &row)
{
    int first = 0;
    int last = int(row.size()) - 1;
    while (first <= last && row.at(first).isEmpty())
        ++first;
    while (last >= first && row.at(last).isEmpty())
        --last;
    // For "", "Name", "Age", "" the loops end at 1 and 2, so mid(1, 2) is judged; in a row without
    // a text first passes last.
    return first <= last && recordLooksLikeNames(row.mid(first, last - first + 1));
}

int SpreadsheetDatasource::recordCount() const
{
    if (fields().isEmpty())
        return 0;
    // The header row is no record: a range 5 rows high gives 4 records with headers, and one of a
    // single row gives 0.
    return std::max(0, m_range.height() - (withHeaders() ? 1 : 0));
}

std::unique_ptr<HxRecordCursor> SpreadsheetDatasource::recordCursor() const
{
    return rowCursor(m_sheet, m_range, m_range.firstRow + (withHeaders() ? 1 : 0), recordCount());
}

QString SpreadsheetDatasource::value(const QString &field, int record) const
{
    // With duplicate field names the first column is the one found.
    const int column = fields().indexOf(field);
    if (column < 0 || record < 0)
        return QString();
    return recordValues(record).value(column);
}

SheetRecordCursor::SheetRecordCursor(const QString &path, const QString &sheet,
                                     const SpreadsheetDatasource::Range &range, int firstRow,
                                     int count)
    : m_path(path)
    , m_sheet(sheet)
    , m_range(range)
    , m_firstRow(firstRow)
    , m_count(count)
{
    for (int i = 0; i < range.width(); ++i)
        m_empty.append(QString());
}

bool SheetRecordCursor::next()
{
    const int record = this->record() + 1;
    if (m_failed || record >= m_count)
        return false;
    if (!m_opened) {
        m_opened = true;
        if (!openSheet())
            return stop(readError());
    }
    // Stored rows before the wanted one (the header, or rows above) are passed over; a row
    // the sheet does not store is one without a text.
    const qint64 row = qint64(m_firstRow) + record;
    // One stored row may stand for a run. If it covers rows 4 to 6, row 5 needs no further read;
    // for row 7 the next stored row is read, and if that is row 9, rows 7 and 8 come out empty
    // while it waits. Before the first read currentLastRow() must lie below the wanted row, or
    // nothing is read.
    while (!m_ended && currentLastRow() < row) {
        if (!readNextRow()) {
            if (!readError().isEmpty())
                return stop(readError());
            // The end of the stored rows does not end the records: the rest, up to m_count, are
            // empty.
            m_ended = true;
        }
    }
    if (m_ended || currentFirstRow() > row) {
        setCurrent(record, m_empty);
        return true;
    }
    if (!currentCells(&m_values))
        return stop(readError());
    setCurrent(record, m_values);
    return true;
}

bool SheetRecordCursor::stop(const QString &error)
{
    setErrorString(error.isEmpty()
                       ? QStringLiteral("Cannot read sheet %1 of %2").arg(m_sheet, m_path)
                       : error);
    m_failed = true;
    return false;
}
