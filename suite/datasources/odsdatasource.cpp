// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/odsdatasource.h"

#include "suite/datasources/csvformat.h"
#include "suite/datasources/xlsxreader.h"
#include "suite/datasources/xlsxxmlscanner.h"

#include <QDeadlineTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>

namespace {

// The bounds are those of workbooks: a sheet's rows and columns, a cell's characters.
constexpr qint64 maxRows = XlsxReader::maxRows;
constexpr qint64 maxColumns = XlsxReader::maxColumns;
constexpr int maxCellLength = XlsxReader::maxCellLength;
constexpr int mostSheets = 65536;

const QString kind = QStringLiteral("spreadsheet document");

// A repeat count: at least 1, at most `most` (a larger one is cut there).
qint64 repeatCount(const XlsxXmlScanner::Span &text, qint64 most)
{
    qint64 n = 0;
    for (int i = 0; i < text.size; ++i) {
        const char c = text.data[i];
        if (c < '0' || c > '9')
            return 1;
        n = std::min(n * 10 + (c - '0'), most);
    }
    return n < 1 ? 1 : n;
}

// The content part of a spreadsheet document streamed out of its archive by the scanner the
// workbook parts are read with (QXmlStreamReader alone takes five times as long), read sheet
// by sheet and row by row. It keeps the texts of one row within a column window, never the
// part, and stops where the scanner stops (a document type declaration, markup nested or run
// together beyond its bounds), at a cell text beyond the cell limit, at text in a row or
// column past the sheet's last and at the deadline. Elements are known by their local names;
// attributes by the prefixes of the format's namespaces ("table:", "office:", "text:"), which
// documents use.
class ContentReader
{
public:
    explicit ContentReader(const QString &path,
                           const QDeadlineTimer &deadline = QDeadlineTimer::Forever)
        : m_path(path)
        , m_zip(path)
        , m_deadline(deadline)
    { }
    ~ContentReader()
    {
        m_xml.reset();
        if (m_part)
            m_part->close();
        m_zip.close();
    }
    ContentReader(const ContentReader &) = delete;
    ContentReader &operator=(const ContentReader &) = delete;

    QString errorString() const
    {
        return m_error.isEmpty() && m_xml ? m_xml->errorString() : m_error;
    }

    /// Opens the archive and reads up to the spreadsheet body.
    bool open()
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            return fail(QStringLiteral("%1 is no zip archive (zip error %2)")
                            .arg(m_path)
                            .arg(m_zip.getZipError()));
        if (m_zip.setCurrentFile(QStringLiteral("mimetype"))) {
            QuaZipFile mimetype(&m_zip);
            if (mimetype.open(QIODevice::ReadOnly)) {
                const QByteArray type = mimetype.read(256).trimmed();
                mimetype.close();
                if (type.startsWith("application/vnd.oasis.opendocument.")
                    && !type.startsWith("application/vnd.oasis.opendocument.spreadsheet"))
                    return fail(QStringLiteral("%1 is a document of another kind (%2)")
                                    .arg(m_path, QString::fromLatin1(type.left(80))));
            }
        }
        if (!m_zip.setCurrentFile(QStringLiteral("content.xml")))
            return fail(QStringLiteral("%1 has no part content.xml").arg(m_path));
        m_part.reset(new QuaZipFile(&m_zip));
        if (!m_part->open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: cannot read part content.xml (zip error %2)")
                            .arg(m_path)
                            .arg(m_part->getZipError()));
        QuaZipFile *part = m_part.get();
        m_xml.reset(new XlsxXmlScanner(part, m_path + QStringLiteral(" content.xml"), [part]() {
            return part->getZipError() == UNZ_OK
                ? QString()
                : QStringLiteral("cannot inflate it (zip error %1)").arg(part->getZipError());
        }));
        m_xml->setDeadline(m_deadline,
                           QStringLiteral("reading %1 stopped at the time limit of %2 s")
                               .arg(m_path)
                               .arg(XlsxReader::scanTimeLimit() / 1000.0));
        while (readNext()) {
            if (m_xml->isStartElement() && m_xml->nameIs("spreadsheet"))
                return true;
        }
        return fail(QStringLiteral("%1 holds no spreadsheet").arg(m_path));
    }

    /// Moves to the start of the next sheet (past the rest of the current one); false at the
    /// end of the spreadsheet or on an error.
    bool nextSheet(QString *name)
    {
        if (m_inSheet && !skipTo(m_sheetDepth - 1))
            return false;
        m_inSheet = false;
        while (readNext()) {
            if (m_xml->isEndElement())
                return false; // the end of the spreadsheet body
            if (!m_xml->isStartElement())
                continue;
            if (!m_xml->nameIs("table")) {
                if (!skipTo(m_depth - 1))
                    return false;
                continue;
            }
            if (++m_sheets > mostSheets)
                return fail(QStringLiteral("%1 lists more than %2 sheets, refused")
                                .arg(m_path)
                                .arg(mostSheets));
            *name = m_xml->attribute("table:name").toString();
            m_inSheet = true;
            m_sheetDepth = m_depth;
            m_nextRow = 1;
            m_row = 0;
            m_repeat = 0;
            return true;
        }
        return false;
    }

    /// Moves to the start of the sheet named so; false when there is none.
    bool toSheet(const QString &sheet)
    {
        QString name;
        while (nextSheet(&name)) {
            if (name == sheet)
                return true;
        }
        if (errorString().isEmpty())
            m_error = QStringLiteral("%1 has no sheet named %2").arg(m_path, sheet);
        return false;
    }

    /// The columns (1-based, inclusive) whose texts the rows keep; first > last keeps none.
    void setWindow(int first, int last)
    {
        m_first = first;
        m_last = last;
        m_empty.clear();
        for (int column = first; column <= last; ++column)
            m_empty.append(QString());
        m_cells = m_empty;
    }

    /// Reads the next row element of the current sheet; false at the sheet's end or on an
    /// error.
    bool nextRow()
    {
        if (!m_inSheet)
            return false;
        while (readNext()) {
            if (m_xml->isEndElement()) {
                if (m_depth < m_sheetDepth) {
                    m_inSheet = false;
                    return false;
                }
                continue; // the end of a group of rows
            }
            if (!m_xml->isStartElement())
                continue;
            if (m_xml->nameIs("table-row"))
                return readRow();
            // Groups hold rows; everything else at this level (columns, shapes, forms) is
            // passed over.
            if (m_xml->nameIs("table-row-group") || m_xml->nameIs("table-header-rows")
                || m_xml->nameIs("table-rows"))
                continue;
            if (!skipTo(m_depth - 1))
                return false;
        }
        return false;
    }

    /// The current row's number, how many rows it stands for, and the first and last column
    /// of its cells that show a text (0 when none).
    qint64 row() const { return m_row; }
    qint64 repeat() const { return m_repeat; }
    qint64 lastRowOfRepeat() const { return m_row + m_repeat - 1; }
    qint64 firstShown() const { return m_firstShown; }
    qint64 lastShown() const { return m_lastShown; }
    /// The current row's texts of the window's columns.
    const QStringList &cells() const { return m_cells; }

private:
    bool fail(const QString &error)
    {
        if (errorString().isEmpty())
            m_error = error;
        return false;
    }

    // The next element start, element end or text; false at the end or on an error.
    bool readNext()
    {
        if (!m_xml || !m_error.isEmpty() || !m_xml->readNext())
            return false;
        if (m_xml->isStartElement())
            ++m_depth;
        else if (m_xml->isEndElement())
            --m_depth;
        return true;
    }

    // The start of the next element inside the one open at `depth`; false at its end or on an
    // error.
    bool nextChild(int depth)
    {
        while (readNext()) {
            if (m_xml->isStartElement())
                return true;
            if (m_xml->isEndElement() && m_depth < depth)
                return false;
        }
        return false;
    }

    // Reads on until the nesting is back at `depth` (the end of an element begun deeper).
    bool skipTo(int depth)
    {
        while (m_depth > depth) {
            if (!readNext())
                return errorString().isEmpty() ? fail(QStringLiteral("%1 ends early").arg(m_path))
                                               : false;
        }
        return true;
    }

    bool readRow()
    {
        m_row = m_nextRow;
        m_repeat = repeatCount(m_xml->attribute("table:number-rows-repeated"), maxRows + 1);
        m_nextRow += m_repeat;
        m_firstShown = m_lastShown = 0;
        m_cells = m_empty;
        qint64 column = 1;
        const int rowDepth = m_depth;
        while (nextChild(rowDepth)) {
            if (m_xml->nameIs("table-cell") || m_xml->nameIs("covered-table-cell")) {
                if (!readCell(&column))
                    return false;
            } else if (!skipTo(m_depth - 1)) {
                return false;
            }
        }
        if (!errorString().isEmpty())
            return false;
        if (m_firstShown > 0 && lastRowOfRepeat() > maxRows)
            return fail(QStringLiteral("%1: sheet has text beyond row %2, refused")
                            .arg(m_path)
                            .arg(maxRows));
        return true;
    }

    // One cell, or a run of identical ones; column moves past them.
    bool readCell(qint64 *column)
    {
        const qint64 repeat =
            repeatCount(m_xml->attribute("table:number-columns-repeated"), maxColumns + 1);
        // What the cell holds, for a cell that shows no paragraph (a text cell holds its text in
        // its paragraphs; looking up the other values is left to the cells of other types).
        QString value;
        const XlsxXmlScanner::Span type = m_xml->attribute("office:value-type");
        if (!type.isEmpty()) {
            const bool isText = type == "string";
            for (const char *name : {"office:string-value", "office:value", "office:date-value",
                                     "office:time-value", "office:boolean-value"}) {
                const XlsxXmlScanner::Span held = m_xml->attribute(name);
                if (!held.isEmpty()) {
                    value = held.toString();
                    break;
                }
                if (isText)
                    break;
            }
        }
        QString text;
        bool paragraphs = false;
        const int cellDepth = m_depth;
        while (nextChild(cellDepth)) {
            if (m_xml->nameIs("p")) {
                if (paragraphs)
                    text.append(QLatin1Char('\n'));
                paragraphs = true;
                if (!readParagraph(&text))
                    return false;
            } else if (!skipTo(m_depth - 1)) { // a comment, a picture
                return false;
            }
        }
        if (!errorString().isEmpty())
            return false;
        if (!paragraphs)
            text = value;
        if (text.size() > maxCellLength)
            return fail(QStringLiteral("%1: a cell holds more than %2 characters, refused")
                            .arg(m_path)
                            .arg(maxCellLength));
        const qint64 first = *column;
        const qint64 last = first + repeat - 1;
        *column = last + 1;
        if (text.isEmpty())
            return true;
        if (last > maxColumns)
            return fail(QStringLiteral("%1: sheet has text beyond column %2, refused")
                            .arg(m_path)
                            .arg(maxColumns));
        m_firstShown = m_firstShown == 0 ? first : std::min(m_firstShown, first);
        m_lastShown = std::max(m_lastShown, last);
        for (qint64 c = std::max<qint64>(first, m_first); c <= std::min<qint64>(last, m_last); ++c)
            m_cells[int(c - m_first)] = text;
        return true;
    }

    // The text of a paragraph: its characters and those of its spans and links, runs of
    // spaces, tabs and line breaks; notes are left out.
    bool readParagraph(QString *text)
    {
        const int depth = m_depth;
        while (readNext()) {
            if (m_xml->isCharacters()) {
                if (!m_xml->appendText(text))
                    return false;
                if (text->size() > maxCellLength)
                    return fail(QStringLiteral("%1: a cell holds more than %2 characters, refused")
                                    .arg(m_path)
                                    .arg(maxCellLength));
            } else if (m_xml->isEndElement()) {
                if (m_depth < depth)
                    return true;
            } else if (m_xml->isStartElement()) {
                if (m_xml->nameIs("s")) {
                    const qint64 spaces =
                        repeatCount(m_xml->attribute("text:c"), maxCellLength + 1);
                    if (text->size() + spaces > maxCellLength)
                        return fail(
                            QStringLiteral("%1: a cell holds more than %2 characters, refused")
                                .arg(m_path)
                                .arg(maxCellLength));
                    text->append(QString(int(spaces), QLatin1Char(' ')));
                } else if (m_xml->nameIs("tab")) {
                    text->append(QLatin1Char('\t'));
                } else if (m_xml->nameIs("line-break")) {
                    text->append(QLatin1Char('\n'));
                } else if (m_xml->nameIs("note") || m_xml->nameIs("annotation")
                           || m_xml->nameIs("ruby-text")) {
                    if (!skipTo(m_depth - 1))
                        return false;
                }
                // Anything else (a span, a link, a field) gives its text.
            }
        }
        return false;
    }

    QString m_path;
    QString m_error;
    QuaZip m_zip;
    std::unique_ptr<QuaZipFile> m_part;
    std::unique_ptr<XlsxXmlScanner> m_xml; // after the part it reads
    QDeadlineTimer m_deadline;
    int m_depth = 0;
    int m_sheets = 0;
    bool m_inSheet = false;
    int m_sheetDepth = 0;
    // The row read last: its number and repeat, the extent of its shown cells; the next
    // row's number.
    qint64 m_row = 0, m_repeat = 0, m_firstShown = 0, m_lastShown = 0, m_nextRow = 1;
    int m_first = 1, m_last = 0; // the column window
    QStringList m_empty;
    QStringList m_cells;
};

// The used range of the sheet the reader stands at: every row read, no text kept.
bool readUsedRange(ContentReader &reader, SpreadsheetDatasource::Range *range)
{
    reader.setWindow(1, 0);
    *range = SpreadsheetDatasource::Range();
    while (reader.nextRow()) {
        if (reader.firstShown() == 0)
            continue;
        if (!range->isValid()) {
            range->firstRow = int(reader.row());
            range->firstColumn = int(reader.firstShown());
        }
        range->firstColumn = std::min(range->firstColumn, int(reader.firstShown()));
        range->lastColumn = std::max(range->lastColumn, int(reader.lastShown()));
        range->lastRow = int(reader.lastRowOfRepeat());
    }
    return reader.errorString().isEmpty();
}

// The rows of a used range as records: every row from the first record's row to the last
// row of the range, those the sheet leaves empty as empty values, a repeated row as so many.
class OdsRecordCursor : public SheetRecordCursor
{
public:
    using SheetRecordCursor::SheetRecordCursor;

private:
    bool openSheet() override
    {
        m_reader = std::make_unique<ContentReader>(m_path);
        if (!m_reader->open() || !m_reader->toSheet(m_sheet))
            return false;
        m_reader->setWindow(m_range.firstColumn, m_range.lastColumn);
        return true;
    }
    bool readNextRow() override { return m_reader->nextRow(); }
    QString readError() const override { return m_reader->errorString(); }
    qint64 currentFirstRow() const override { return m_reader->row(); }
    qint64 currentLastRow() const override { return m_reader->lastRowOfRepeat(); }
    bool currentCells(QStringList *cells) override
    {
        *cells = m_reader->cells();
        return true;
    }

    std::unique_ptr<ContentReader> m_reader;
};

} // namespace

OdsDatasource::OdsDatasource() = default;

OdsDatasource::~OdsDatasource() = default;

DatasourceProbe OdsDatasource::probe(const QString &path)
{
    ContentReader reader(path);
    QStringList sheets;
    bool firstRowLooksLikeNames = false;
    QString name;
    if (reader.open()) {
        while (reader.nextSheet(&name)) {
            if (sheets.isEmpty()) {
                // The first row that shows a text, for the header switch's first position.
                reader.setWindow(1, int(maxColumns));
                while (reader.nextRow()) {
                    if (reader.firstShown() > 0) {
                        const int first = int(reader.firstShown());
                        firstRowLooksLikeNames = recordLooksLikeNames(
                            reader.cells().mid(first - 1, int(reader.lastShown()) - first + 1));
                        break;
                    }
                }
                reader.setWindow(1, 0);
            }
            sheets.append(name);
        }
    }
    DatasourceProbe probe =
        probeOfSheets(DatasourceTypeName::Ods, kind, path, sheets, reader.errorString());
    if (probe.usable())
        probe.format.insert(QStringLiteral("withHeaders"), firstRowLooksLikeNames);
    return probe;
}

void OdsDatasource::reloadFields()
{
    if (!clearSheet())
        return;
    const QString file = path();
    ContentReader reader(file, QDeadlineTimer(XlsxReader::scanTimeLimit()));
    if (!reader.open()) {
        setLastError(reader.errorString());
        return;
    }
    QString sheet = wantedSheet();
    QString found;
    if (sheet.isEmpty() ? !reader.nextSheet(&found) : !reader.toSheet(sheet)) {
        setLastError(reader.errorString().isEmpty() ? QStringLiteral("%1 has no sheet").arg(file)
                                                    : reader.errorString());
        return;
    }
    if (sheet.isEmpty())
        sheet = found;
    Range range;
    if (!readUsedRange(reader, &range)) {
        setLastError(reader.errorString());
        return;
    }
    if (!range.isValid()) {
        setLastError(QStringLiteral("Sheet %1 of %2 is empty").arg(sheet, file));
        return;
    }
    OdsRecordCursor first(file, sheet, range, range.firstRow, 1);
    if (!first.next()) {
        setLastError(first.errorString());
        return;
    }
    setSheet(sheet, range, first.values());
}

std::unique_ptr<HxRecordCursor> OdsDatasource::rowCursor(const QString &sheet, const Range &range,
                                                         int firstRow, int count) const
{
    return std::make_unique<OdsRecordCursor>(path(), sheet, range, firstRow, count);
}

void OdsDatasource::releaseRecordAccess() const
{
    m_cursor.reset();
    m_window.clear();
    m_windowFirst = 0;
}

QStringList OdsDatasource::recordValues(int record) const
{
    if (record < 0 || record >= recordCount())
        return QStringList();
    const int read = m_cursor ? m_cursor->record() : -1;
    if (record <= read && record >= m_windowFirst)
        return m_window.at(record % recordWindow);
    if (record < m_windowFirst || !m_cursor) {
        // Behind what is kept: from the start again.
        m_cursor = recordCursor();
        m_window = QVector<QStringList>(std::min(recordWindow, recordCount()));
        m_windowFirst = 0;
    }
    while (m_cursor->record() < record) {
        if (!m_cursor->next())
            return QStringList();
        const int current = m_cursor->record();
        m_window[current % recordWindow] = m_cursor->values();
        m_windowFirst = std::max(m_windowFirst, current - recordWindow + 1);
    }
    return m_cursor->values();
}
