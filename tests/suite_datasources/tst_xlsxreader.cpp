#include "suite/datasources/xlsxdatasource.h"
#include "suite/datasources/xlsxreader.h"
#include "suite/logging/logger.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

const char workbookXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char workbookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

QByteArray sheetXml(const QByteArray &body, const QByteArray &prolog = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prolog
        + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + body
        + "</worksheet>";
}

} // namespace

class TestXlsxReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sheetsAndRanges();
    void fieldsAndValues_data();
    void fieldsAndValues();
    void rangeFromCellsWithoutDimension();
    void badInput_data();
    void badInput();

private:
    QString writeZip(const QMap<QString, QByteArray> &entries);
    QString writeWorkbook();
    QTemporaryDir m_dir;
    int m_counter = 0;
};

void TestXlsxReader::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

QString TestXlsxReader::writeZip(const QMap<QString, QByteArray> &entries)
{
    const QString path = m_dir.filePath(QStringLiteral("crafted-%1.xlsx").arg(++m_counter));
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        qFatal("cannot create zip");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key()))
            || file.write(it.value()) != it.value().size())
            qFatal("cannot write zip entry");
        file.close();
    }
    zip.close();
    return path;
}

QString TestXlsxReader::writeWorkbook()
{
    const QString path = m_dir.filePath(QStringLiteral("book-%1.xlsx").arg(++m_counter));
    if (QProcess::execute(QStringLiteral(XLSX_FIXTURE_WRITER), {path}) != 0)
        qFatal("cannot write workbook");
    return path;
}

void TestXlsxReader::sheetsAndRanges()
{
    XlsxReader reader(writeWorkbook());
    QVERIFY(reader.open());
    QCOMPARE(reader.sheetNames(), (QStringList{"Zeta", "Staff", "Empty"}));
    XlsxReader::Range range;
    QVERIFY(reader.usedRange(QStringLiteral("Staff"), &range));
    QCOMPARE(range.firstRow, 2);
    QCOMPARE(range.firstColumn, 2);
    QCOMPARE(range.lastRow, 4);
    QCOMPARE(range.lastColumn, 5);
    QCOMPARE(range.width(), 4);
    QVERIFY(!reader.usedRange(QStringLiteral("staff"), &range)); // names are exact
}

void TestXlsxReader::fieldsAndValues_data()
{
    QTest::addColumn<QString>("withHeaders");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("lastRecord");

    QTest::newRow("headers") << "true"
                             << QStringList{"Name", "42", "Column 3", QString::fromUtf8("Größe")} << 2
                             << QStringList{"Bob", "", "TRUE", ""};
    QTest::newRow("no headers") << "false"
                                << QStringList{"Column 1", "Column 2", "Column 3", "Column 4"} << 3
                                << QStringList{"Bob", "", "TRUE", ""};
}

void TestXlsxReader::fieldsAndValues()
{
    QFETCH(QString, withHeaders);
    QFETCH(QStringList, fields);
    QFETCH(int, records);
    QFETCH(QStringList, lastRecord);

    XlsxDatasource source;
    source.setDatasourceProperty(QStringLiteral("Path"), writeWorkbook());
    source.setDatasourceProperty(QStringLiteral("WithHeaders"), withHeaders);
    source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("Staff"));
    QCOMPARE(source.fields(), fields);
    QCOMPARE(source.recordCount(), records);
    QStringList last;
    for (const QString &field : fields)
        last.append(source.value(field, records - 1));
    QCOMPARE(last, lastRecord);
    QCOMPARE(source.value(fields.at(1), 0), withHeaders == "true" ? QString("1.5")
                                                                           : QString("42"));

    source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("Zeta"));
    QCOMPARE(source.fields().size(), 1);
    source.setDatasourceProperty(QStringLiteral("Table"), QStringLiteral("No such sheet"));
    QVERIFY(source.fields().isEmpty());
    QVERIFY(source.lastError().contains(QStringLiteral("No such sheet")));
}

void TestXlsxReader::rangeFromCellsWithoutDimension()
{
    const QString path = writeZip({
        {"xl/workbook.xml", workbookXml},
        {"xl/_rels/workbook.xml.rels", workbookRels},
        {"xl/worksheets/sheet1.xml",
         sheetXml("<sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>Head</t></is></c>"
                  "<c r=\"D2\"><v>7</v></c></row><row r=\"5\"><c r=\"C5\"><v>1</v></c></row>"
                  "</sheetData>")},
    });
    XlsxReader reader(path);
    QVERIFY(reader.open());
    XlsxReader::Range range;
    QVERIFY(reader.usedRange(QStringLiteral("Data"), &range));
    QCOMPARE(range.firstRow, 2);
    QCOMPARE(range.firstColumn, 2);
    QCOMPARE(range.lastRow, 5);
    QCOMPARE(range.lastColumn, 4);

    XlsxDatasource source;
    source.setDatasourceProperty(QStringLiteral("WithHeaders"), QStringLiteral("true"));
    source.setDatasourceProperty(QStringLiteral("Path"), path);
    QCOMPARE(source.fields(), (QStringList{"Head", "Column 2", "7"}));
    QCOMPARE(source.recordCount(), 3);
    QCOMPARE(source.value(QStringLiteral("Column 2"), 2), QStringLiteral("1"));
}

void TestXlsxReader::badInput_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // part of lastError()

    QTest::newRow("missing") << m_dir.filePath("missing.xlsx") << "does not exist";
    QTest::newRow("folder") << m_dir.path() << "folder";
    {
        const QString path = m_dir.filePath("text.xlsx");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,Age\nAnn,3\n");
        QTest::newRow("not a zip") << path << "zip";
    }
    QTest::newRow("no workbook") << writeZip({{"hello.txt", "hello"}}) << "no workbook";
    const QByteArray lol =
        "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>";
    QTest::newRow("entity expansion in sheet")
        << writeZip({{"xl/workbook.xml", workbookXml},
                     {"xl/_rels/workbook.xml.rels", workbookRels},
                     {"xl/worksheets/sheet1.xml",
                      sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&d;</t>"
                               "</is></c></row></sheetData>",
                               lol)}})
        << "document type";
    QTest::newRow("DTD in workbook")
        << writeZip({{"xl/workbook.xml",
                      QByteArray("<?xml version=\"1.0\"?><!DOCTYPE workbook [<!ENTITY x \"y\">]>")
                          + QByteArray(workbookXml).mid(38)},
                     {"xl/_rels/workbook.xml.rels", workbookRels}})
        << "document type";
    QTest::newRow("malformed sheet")
        << writeZip({{"xl/workbook.xml", workbookXml},
                     {"xl/_rels/workbook.xml.rels", workbookRels},
                     {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\">"}})
        << "not well-formed";
    QTest::newRow("sheet part missing")
        << writeZip({{"xl/workbook.xml", workbookXml}, {"xl/_rels/workbook.xml.rels", workbookRels}})
        << "no part";
    {
        // Several megabytes of rows without a dimension: beyond the limit set in the test.
        QByteArray rows;
        for (int r = 1; rows.size() < 3 * 1024 * 1024; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r)
                + "\"><v>1</v></c></row>";
        QTest::newRow("sheet beyond the size limit")
            << writeZip({{"xl/workbook.xml", workbookXml},
                         {"xl/_rels/workbook.xml.rels", workbookRels},
                         {"xl/worksheets/sheet1.xml", sheetXml("<sheetData>" + rows + "</sheetData>")}})
            << "inflates beyond";
    }
}

void TestXlsxReader::badInput()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const qint64 limit = XlsxReader::maxPartSize();
    XlsxReader::setMaxPartSize(1024 * 1024);

    QByteArray before;
    if (QFileInfo(path).isFile()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    QSignalSpy logged(loggerInstance(), &Logger::recordWritten);
    XlsxDatasource source;
    source.setDatasourceProperty(QStringLiteral("WithHeaders"), QStringLiteral("true"));
    source.setDatasourceProperty(QStringLiteral("Path"), path);
    XlsxReader::setMaxPartSize(limit);

    QVERIFY(source.fields().isEmpty());
    QVERIFY2(source.lastError().contains(path), qPrintable(source.lastError()));
    QVERIFY2(source.lastError().contains(expected), qPrintable(source.lastError()));
    QCOMPARE(source.recordCount(), 0);
    bool mentioned = false;
    for (const QList<QVariant> &record : logged)
        mentioned = mentioned || record.at(4).toString().contains(path);
    QVERIFY(mentioned);
    if (!before.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
    }
}

QTEST_GUILESS_MAIN(TestXlsxReader)
#include "tst_xlsxreader.moc"
