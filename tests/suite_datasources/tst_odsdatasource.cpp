// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/odsdatasource.h"
#include "tests/support/smallworkbook.h"

#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>

#include <memory>

// OpenDocument spreadsheets: a document written by an office suite (ods/products.ods, made
// from ods/products.fods by ods/make-fixtures.sh) and documents made here for the edges.
class TestOdsDatasource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void probe_data();
    void probe();
    void readSheet_data();
    void readSheet();
    void randomAccess();
    void editedDocuments_data();
    void editedDocuments();

private:
    QString fixture(const QString &name) const
    {
        return QStringLiteral(FIELDMATE_SOURCE_DIR "/tests/suite_datasources/ods/") + name;
    }
    // Writes the entries, part name to content, as a new zip file and returns its path. Each call
    // uses a fresh file name, so documents made for different data rows exist side by side.
    QString writeZip(const QMap<QString, QByteArray> &entries);
    // A one-sheet document ("Data") whose sheet holds rows.
    QString writeDocument(const QByteArray &rows);

    QTemporaryDir m_dir;
    // Raised before each use, so the first document is made-1.ods.
    int m_counter = 0;
};

namespace {

using Records = QList<QStringList>;

// Opens the document, body and spreadsheet elements, which contentTail closes in reverse order.
// Sheets go between the two; joined with nothing between them they make a well-formed document
// without a sheet.
const QByteArray contentHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<office:document-content "
                               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">"
                               "<office:body><office:spreadsheet>";
const QByteArray contentTail = "</office:spreadsheet></office:body></office:document-content>";
const QByteArray spreadsheetType = "application/vnd.oasis.opendocument.spreadsheet";

// The text is inserted as it is, without escaping. Tests rely on this to pass markup such as
// text:s or nested spans, so plain text containing < or & would have to be escaped by the caller.
QByteArray cell(const QByteArray &text)
{
    return "<table:table-cell office:value-type=\"string\"><text:p>" + text
        + "</text:p></table:table-cell>";
}

// A repeat above 1 adds the attribute that lets one element stand for many rows: row(cells, 3) is
// a single element with number-rows-repeated="3". With the default of 1 the attribute is left out.
QByteArray row(const QByteArray &cells, int repeat = 1)
{
    const QByteArray repeated =
        repeat > 1 ? " table:number-rows-repeated=\"" + QByteArray::number(repeat) + "\"" : "";
    return "<table:table-row" + repeated + ">" + cells + "</table:table-row>";
}

// One element stands for the whole run of cells, so emptyCells(16384) is as short in the file as
// emptyCells(2).
QByteArray emptyCells(int count)
{
    return "<table:table-cell table:number-columns-repeated=\"" + QByteArray::number(count)
        + "\"/>";
}

// Walks the cursor to its end and collects the values, checking that record numbers run 0, 1, 2
// and so on without a gap. It ends the program with qFatal because the QCOMPARE macros return
// without a value and do not fit a function that returns one. After a complete read, error is
// empty.
Records readAll(const HxDatasource &source, QString *error)
{
    Records records;
    const std::unique_ptr<HxRecordCursor> cursor = source.recordCursor();
    while (cursor->next()) {
        if (cursor->record() != records.size())
            qFatal("records out of turn");
        records.append(cursor->values());
    }
    *error = cursor->errorString();
    return records;
}

// Hands over path, header choice and sheet name in one call. An empty sheet name selects the first
// sheet, as the first row of readSheet_data() expects.
std::unique_ptr<OdsDatasource> openSheet(const QString &path, const QString &sheet,
                                         bool withHeaders)
{
    auto source = std::make_unique<OdsDatasource>();
    source->setDatasourceProperties(
        {{"Path", path}, {"WithHeaders", withHeaders ? "true" : "false"}, {"Table", sheet}});
    return source;
}

} // namespace

void TestOdsDatasource::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY(QFileInfo::exists(fixture("products.ods")));
}

QString TestOdsDatasource::writeZip(const QMap<QString, QByteArray> &entries)
{
    const QString path = m_dir.filePath(QStringLiteral("made-%1.ods").arg(++m_counter));
    if (!smallworkbook::writeZip(path, entries, 9))
        qFatal("cannot write zip");
    return path;
}

QString TestOdsDatasource::writeDocument(const QByteArray &rows)
{
    return writeZip({{"mimetype", spreadsheetType},
                     {"content.xml",
                      contentHead + "<table:table table:name=\"Data\">" + rows + "</table:table>"
                          + contentTail}});
}

void TestOdsDatasource::probe_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<bool>("firstRowNames");

    // Hidden sheets are listed as the document has them, in its order.
    QTest::newRow("written by an office suite")
        << fixture("products.ods") << QString()
        << QStringList {"Products", "Hidden", "Offset", "Blank"} << true;
    // A number in the first row speaks against a header row, so withHeaders is expected to be
    // false even though the second cell holds a word.
    QTest::newRow("one sheet, numbers first") << writeDocument(row(cell("1") + cell("Name")))
                                              << QString() << QStringList {"Data"} << false;
    // The names stand in row 5, columns C and D, after four empty rows and two empty columns. The
    // guess has to look at the first row that shows text, not at row 1.
    QTest::newRow("names after empty rows and columns")
        << writeDocument(row(emptyCells(3), 4) + row(emptyCells(2) + cell("A") + cell("B")))
        << QString() << QStringList {"Data"} << true;
    QTest::newRow("no sheet") << writeZip(
        {{"mimetype", spreadsheetType}, {"content.xml", contentHead + contentTail}})
                              << "No sheet" << QStringList() << false;
    // The content is the same as in the row before; only the mimetype entry differs. That entry
    // alone turns "No sheet" into "Not a workbook".
    QTest::newRow("a text document")
        << writeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                     {"content.xml", contentHead + contentTail}})
        << "Not a workbook" << QStringList() << false;
    QTest::newRow("no content part")
        << writeZip({{"mimetype", spreadsheetType}}) << "Not a workbook" << QStringList() << false;
    // contentHead is cut at its root element because an XML declaration is allowed only at the
    // start of a document. Without the cut the text would be malformed anyway, and the row would
    // not show that the document type declaration is the cause.
    QTest::newRow("a document type declaration")
        << writeZip({{"mimetype", spreadsheetType},
                     {"content.xml",
                      "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"x\">]>"
                          + contentHead.mid(contentHead.indexOf("<office:document"))
                          + "<table:table table:name=\"Data\"/>" + contentTail}})
        << "Not a workbook" << QStringList() << false;
    // The flat XML document gets the ending .ods, so the file name fits and only the content can
    // reveal that it is no zip.
    const QString flat = m_dir.filePath("flat.ods");
    QVERIFY(QFile::copy(fixture("products.fods"), flat));
    QTest::newRow("a flat document, not a zip")
        << flat << "Not a workbook" << QStringList() << false;
    QTest::newRow("missing") << m_dir.filePath("missing.ods") << "No such file" << QStringList()
                             << false;
}

void TestOdsDatasource::probe()
{
    QFETCH(QString, path);
    QFETCH(QString, problem);
    QFETCH(QStringList, sheets);
    QFETCH(bool, firstRowNames);

    const DatasourceProbe found = DatasourceTypes::probeFile(path);
    QCOMPARE(found.problem, problem);
    QCOMPARE(found.usable(), problem.isEmpty());
    // A type is reported only together with an empty problem, so callers cannot take one from a
    // file that failed the probe.
    QCOMPARE(found.type, problem.isEmpty() ? DatasourceTypeName::Ods : QString());
    QCOMPARE(found.defaultTables, sheets);
    // The tables list is filled only when there is a choice to make: four sheets give four names,
    // while one sheet gives an empty list and appears in defaultTables alone.
    QCOMPARE(found.tables, sheets.size() > 1 ? sheets : QStringList());
    if (problem.isEmpty())
        QCOMPARE(found.format.value("withHeaders").toBool(), firstRowNames);
}

void TestOdsDatasource::readSheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("withHeaders");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Records>("records");

    // Expected three times in a row below, as separate records with equal values.
    const QStringList same {"Same", "Same", "Same", "", "", ""};
    // Numbers, dates and percentages as the cells show them, formulas by their stored result,
    // two paragraphs as two lines, a merged cell's text in its first cell, runs of spaces.
    QTest::newRow("first sheet, headers")
        << QString() << true << QStringList {"Code", "Name", "Price", "Added", "Share", "Total"}
        << Records {{"A-1", "Tea", "1,234.50", "2024-03-01", "12.5%", "2,469.00"},
                    {"B-2", "two\nlines", "3.00", "2024-12-24", "100.0%", "6.00"},
                    {"Merged note", "", "a   b", "", "", ""},
                    same,
                    same,
                    same,
                    {"Last", "", "", "", "", ""}};
    QTest::newRow("hidden sheet") << "Hidden" << false << QStringList {"Column 1"}
                                  << Records {{"Secret"}};
    // The used range starts at the first row and column that show a text.
    QTest::newRow("offset range, headers")
        << "Offset" << true << QStringList {"Lot", "Qty", "Bin"}
        << Records {{"L1", "7", "B9"}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"L2", "", ""}};
    // The same sheet as in the row before, read without headers: the names Lot, Qty and Bin become
    // the first record, so there are six records instead of five, and the fields are numbered from
    // 1.
    QTest::newRow("offset range, no headers")
        << "Offset" << false << QStringList {"Column 1", "Column 2", "Column 3"}
        << Records {{"Lot", "Qty", "Bin"}, {"L1", "7", "B9"}, {"", "", ""},
                    {"", "", ""},          {"", "", ""},      {"L2", "", ""}};
    QTest::newRow("empty sheet") << "Blank" << true << QStringList() << Records();
    // The sheet is called Products. Sheet names are matched with their letter case, so this
    // spelling finds nothing.
    QTest::newRow("no such sheet") << "products" << true << QStringList() << Records();
}

void TestOdsDatasource::readSheet()
{
    QFETCH(QString, sheet);
    QFETCH(bool, withHeaders);
    QFETCH(QStringList, fields);
    QFETCH(Records, records);

    const auto source = openSheet(fixture("products.ods"), sheet, withHeaders);
    QCOMPARE(source->fields(), fields);
    // An error is expected exactly when there are no fields. That covers the empty sheet too,
    // which counts as an error and not as a success with zero records.
    QCOMPARE(source->lastError().isEmpty(), !fields.isEmpty());
    QCOMPARE(source->recordCount(), records.size());
    QString error;
    QCOMPARE(readAll(*source, &error), records);
    QCOMPARE(error, QString());
    // After the pass with the cursor, the same records are read again by field name and index, so
    // both ways of access must agree.
    for (int i = 0; i < records.size(); ++i) {
        for (int column = 0; column < fields.size(); ++column)
            QCOMPARE(source->value(fields.at(column), i), records.at(i).at(column));
    }
}

void TestOdsDatasource::randomAccess()
{
    // More records than the window keeps: forwards, backwards within the window, and back
    // past it to the start.
    const int count = OdsDatasource::recordWindow * 2 + 10;
    // The header row takes the name N, so record i holds the text of the number i and each
    // expected value can be worked out from its index.
    QByteArray rows = row(cell("N"));
    for (int i = 0; i < count; ++i)
        rows += row(cell(QByteArray::number(i)));
    const auto source = openSheet(writeDocument(rows), "Data", true);
    QCOMPARE(source->recordCount(), count);
    // The order matters. It goes forwards, jumps to the end, then back to count - recordWindow,
    // the oldest of the last recordWindow records. Record 3 lies before those and needs a new
    // start. The indexes count and -1 are outside the range and must give an empty list.
    for (const int record : {0, 5, count - 1, count - 2, count - OdsDatasource::recordWindow, 3,
                             count / 2, count, -1}) {
        const QStringList expected =
            record >= 0 && record < count ? QStringList {QString::number(record)} : QStringList();
        QCOMPARE(source->recordValues(record), expected);
    }
    // Giving up record access must not make the source unusable: the next read has to set it up
    // again by itself.
    source->releaseRecordAccess();
    QCOMPARE(source->recordValues(7), QStringList {"7"});
}

// The error column holds a part of the expected message, and an empty one means that the document
// must be read. The numbers sit on the sheet limits of 1048576 rows and 16384 columns: in the row
// with fillers, 1 + 1 + 1048574 rows and 1 + 16383 columns fill the sheet exactly.
void TestOdsDatasource::editedDocuments_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Records>("records");
    QTest::addColumn<QString>("error");

    const QByteArray header = row(cell("A"));
    QTest::newRow("a repeated row is so many records")
        << header + row(cell("R"), 3) + row(cell("S")) << QStringList {"A"}
        << Records {{"R"}, {"R"}, {"R"}, {"S"}} << QString();
    // The fillers an office suite writes to the sheet's end are counted, never made.
    QTest::newRow("fillers to the last row and column")
        << row(cell("A") + emptyCells(16383)) + row(cell("x") + emptyCells(16383))
            + row(emptyCells(16384), 1048574)
        << QStringList {"A"} << Records {{"x"}} << QString();
    // A repeated cell with text counts as that many cells, so one element fills A, B and C.
    QTest::newRow("repeated cells within the range")
        << row(cell("A") + cell("B") + cell("C"))
            + row("<table:table-cell table:number-columns-repeated=\"3\" "
                  "office:value-type=\"string\"><text:p>v</text:p></table:table-cell>")
        << QStringList {"A", "B", "C"} << Records {{"v", "v", "v"}} << QString();
    // With no paragraph to show, the text comes from the value attributes. The second row is also
    // wider than the header row, so the column without a name is called Column 2.
    QTest::newRow("a value without a paragraph")
        << header
            + row("<table:table-cell office:value-type=\"float\" office:value=\"42\"/>"
                  "<table:table-cell office:value-type=\"boolean\" "
                  "office:boolean-value=\"true\"/>")
        << QStringList {"A", "Column 2"} << Records {{"42", "true"}} << QString();
    // Text inside spans and links stays in its place and the tab element becomes a tab character.
    // The annotation and the note hold paragraphs of their own, which must not be mixed into the
    // cell's text.
    QTest::newRow("spans, links, tabs; notes left out") << header
            + row("<table:table-cell><office:annotation><text:p>note</text:p></office:annotation>"
                  "<text:p>a<text:span>b</text:span><text:a>c</text:a><text:tab/>d"
                  "<text:note><text:note-body><text:p>n</text:p></text:note-body></text:note>"
                  "</text:p></table:table-cell>") << QStringList {"A"}
                                                        << Records {{"abc\td"}} << QString();
    // 32767 characters is the longest text accepted; the next row, with one character more, is
    // refused. A refused document has neither fields nor records, not even the valid ones before
    // the fault.
    QTest::newRow("a cell of the longest text")
        << header + row(cell(QByteArray(32767, 'x'))) << QStringList {"A"}
        << Records {{QString(32767, 'x')}} << QString();
    QTest::newRow("a cell longer than a cell may be")
        << header + row(cell(QByteArray(32768, 'x'))) << QStringList() << Records()
        << "more than 32767 characters";
    // A tag of a few bytes stands for 40000 spaces, so the limit has to apply to the expanded text
    // and not to its length in the file.
    QTest::newRow("spaces past the cell limit")
        << header + row(cell("<text:s text:c=\"40000\"/>")) << QStringList() << Records()
        << "more than 32767 characters";
    // The header and 1048575 empty rows fill all 1048576 rows, which puts "late" in row 1048577.
    QTest::newRow("text past the last row")
        << header + row(emptyCells(1), 1048575) + row(cell("late")) << QStringList() << Records()
        << "beyond row 1048576";
    // After 16384 empty cells the text lands in column 16385, one past the last.
    QTest::newRow("text past the last column")
        << row(emptyCells(16384) + cell("wide")) << QStringList() << Records()
        << "beyond column 16384";
    // The 300 nested spans alone exceed the limit of 256, whatever the depth of the elements
    // around them.
    QTest::newRow("nesting beyond bounds") << header
            + row(cell(QByteArray("<text:span>").repeated(300)
                       + QByteArray("</text:span>").repeated(300)))
                                           << QStringList() << Records() << "deeper than 256";
    // Inflated, a run of spaces longer than any tag or text: the reader stops at the bound.
    QTest::newRow("a run that only inflation makes")
        << header + row("<table:table-cell" + QByteArray(5 * 1024 * 1024, ' ') + "/>")
        << QStringList() << Records() << "more than 4194304 bytes";
}

void TestOdsDatasource::editedDocuments()
{
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, fields);
    QFETCH(Records, records);
    QFETCH(QString, error);

    const auto source = openSheet(writeDocument(rows), "Data", true);
    QCOMPARE(source->fields(), fields);
    // The message is matched by a part of it, so the wording around it may change. For the last
    // data row it is the limit of 4194304 bytes, which the run of 5242880 spaces exceeds.
    QVERIFY2(error.isEmpty() ? source->lastError().isEmpty() : source->lastError().contains(error),
             qPrintable(source->lastError()));
    QCOMPARE(source->recordCount(), records.size());
    QString readError;
    QCOMPARE(readAll(*source, &readError), records);
    // The cursor's error stays empty even for refused documents: it yields no records, and the
    // cause is given by lastError() of the source.
    QCOMPARE(readError, QString());
}

QTEST_GUILESS_MAIN(TestOdsDatasource)
#include "tst_odsdatasource.moc"
