// SPDX-License-Identifier: LGPL-2.1-or-later
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(120000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QJsonObject item(const QString &kind, int id, double x, double y, double w, double h, int source,
                 const QString &field, const QJsonObject &content = {})
{
    return {{"kind", kind},
            {"id", id},
            {"x", x},
            {"y", y},
            {"width", w},
            {"height", h},
            {"datasourceId", source},
            {"datasourceField", field},
            {"content", content}};
}

} // namespace

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void csvLabelToPdf_data();
    void csvLabelToPdf();
    void pngPages();
    void progressLines();
    void unreadableInput_data();
    void unreadableInput();
    void symbologiesScan_data();
    void symbologiesScan();
    void checkListsBadRecords_data();
    void checkListsBadRecords();
    void longCode128Value_data();
    void longCode128Value();
    void exampleLabelsScan_data();
    void exampleLabelsScan();

private:
    QString writeLabel(const QString &name, const QString &csvPath, int labelsPerPage);
    QString pageText(const QString &pdf, int page);
    QTemporaryDir m_dir;
    QString m_csv;
};

void TestPrint::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *tool : {"pdfinfo", "pdftotext"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 "poppler-utils (scripts/debian-packages.txt) is needed");
    // 25 records: quoted commas, a quoted line break, a short record, blank lines.
    QByteArray csv = "Name,Lot,Price\n";
    for (int r = 1; r <= 25; ++r) {
        if (r == 7)
            csv += "\"Jam, no. 7\",\"LOT\n7\",1.07\n\n";
        else if (r == 9)
            csv += "Product 9\n";
        else
            csv += "Product " + QByteArray::number(r) + ",LOT-" + QByteArray::number(r) + ","
                + QByteArray::number(r) + ".50\n";
    }
    m_csv = m_dir.filePath("products.csv");
    QFile file(m_csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
}

QString TestPrint::writeLabel(const QString &name, const QString &csvPath, int labelsPerPage)
{
    // The printable part leaves out a 10-unit margin at the left; an item lies wholly in it.
    const QJsonObject canvas {
        {"width", 210},
        {"height", 100},
        {"labelsPerPage", labelsPerPage},
        {"printableRect", QJsonObject {{"x", 10}, {"y", 0}, {"width", 200}, {"height", 100}}}};
    const QJsonArray items {
        item("text", 1, 12, 5, 190, 20, 0, "Name", {{"text", "own name"}}),
        item("text", 2, 12, 30, 190, 20, 0, "Lot"),
        item("barcode", 3, 12, 55, 190, 40, 0, "Name"),
        item("text", 4, 0, 0, 9, 9, -1, QString(), {{"text", "margin"}}),
        item("text", 5, 150, 5, 50, 20, 0, "Price"),
    };
    const QJsonArray sources {
        QJsonObject {{"id", 0},
                     {"type", "CsvDatasource"},
                     {"name", "Products"},
                     {"properties", QJsonObject {{"Path", csvPath}, {"WithHeaders", "true"}}}}};
    const QJsonObject label {{"format", "hx-label"},
                             {"version", 1},
                             {"canvas", canvas},
                             {"items", items},
                             {"datasources", sources}};
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the label");
    file.write(QJsonDocument(label).toJson());
    return path;
}

QString TestPrint::pageText(const QString &pdf, int page)
{
    const Run text =
        run("pdftotext",
            {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
    return text.status == 0 ? text.out : QStringLiteral("pdftotext failed: ") + text.err;
}

void TestPrint::csvLabelToPdf_data()
{
    QTest::addColumn<int>("labelsPerPage");
    QTest::addColumn<QString>("records"); // --records, empty for all
    QTest::addColumn<int>("firstRecord");
    QTest::addColumn<int>("lastRecord");
    QTest::newRow("all, one a page") << 1 << QString() << 1 << 25;
    QTest::newRow("all, two a page") << 2 << QString() << 1 << 25;
    QTest::newRow("range, three a page") << 3 << "5-12" << 5 << 12;
    QTest::newRow("to the end") << 2 << "20-" << 20 << 25;
    QTest::newRow("one record") << 1 << "7" << 7 << 7;
}

void TestPrint::csvLabelToPdf()
{
    QFETCH(int, labelsPerPage);
    QFETCH(QString, records);
    QFETCH(int, firstRecord);
    QFETCH(int, lastRecord);
    const QString label =
        writeLabel(QStringLiteral("label-%1.json").arg(labelsPerPage), m_csv, labelsPerPage);
    const QString pdf = m_dir.filePath(QStringLiteral("out-%1.pdf").arg(QTest::currentDataTag()));
    QStringList arguments {label, "--output", pdf};
    if (!records.isEmpty())
        arguments += {"--records", records};
    const Run print = run(FIELDMATE_PRINT, arguments);
    QVERIFY2(print.status == 0, qPrintable(print.err));

    const int labels = lastRecord - firstRecord + 1;
    const int pages = (labels + labelsPerPage - 1) / labelsPerPage;
    const Run info = run("pdfinfo", {pdf});
    QCOMPARE(info.status, 0);
    QVERIFY2(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
             qPrintable(info.out));
    // Each label is the printable rectangle, 200 x 100 points, side by side.
    QVERIFY2(info.out.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+%1 x 100 pts").arg(200 * labelsPerPage))),
             qPrintable(info.out));

    // Every page holds exactly its records' values, in order.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pageText(pdf, page);
        QVERIFY(!text.contains("own name"));
        QVERIFY(!text.contains("<<"));
        QVERIFY(!text.contains("margin")); // outside the printable rectangle
        for (int r = firstRecord; r <= lastRecord; ++r) {
            const bool here = (r - firstRecord) / labelsPerPage == page - 1;
            const QString name =
                r == 7 ? QStringLiteral("Jam, no. 7") : QStringLiteral("Product %1").arg(r);
            QVERIFY2(
                text.contains(QRegularExpression("\\b" + QRegularExpression::escape(name) + "\\b"))
                    == here,
                qPrintable(QStringLiteral("page %1, record %2:\n%3").arg(page).arg(r).arg(text)));
            if (here && r != 7 && r != 9)
                QVERIFY2(text.contains(QStringLiteral("%1.50").arg(r)), qPrintable(text));
        }
    }
}

void TestPrint::pngPages()
{
    const QString label = writeLabel("label-png.json", m_csv, 2);
    const Run print = run(
        FIELDMATE_PRINT,
        {label, "--records", "1-5", "--dpi", "144", "--output", m_dir.filePath("page-%03d.png")});
    QVERIFY2(print.status == 0, qPrintable(print.err));
    for (int page = 1; page <= 3; ++page) {
        const QImage image(
            m_dir.filePath(QStringLiteral("page-%1.png").arg(page, 3, 10, QLatin1Char('0'))));
        QCOMPARE(image.size(), QSize(800, 200)); // 2 x 200 by 100 points at 144 dpi
    }
    QVERIFY(!QFile::exists(m_dir.filePath("page-004.png")));
    // The last page has one label: its right half is blank.
    const QImage last(m_dir.filePath("page-003.png"));
    bool ink = false;
    for (int y = 0; y < last.height() && !ink; ++y)
        for (int x = 401; x < last.width() && !ink; ++x)
            ink = (last.pixel(x, y) & 0xffffff) != 0xffffff;
    QVERIFY(!ink);
}

void TestPrint::progressLines()
{
    const QString label = writeLabel("label-progress.json", m_csv, 2);
    const QString pdf = m_dir.filePath("progress.pdf");
    const Run every = run(FIELDMATE_PRINT, {label, "--progress", "0", "--output", pdf});
    QVERIFY2(every.status == 0, qPrintable(every.err));
    for (int page = 1; page <= 13; ++page)
        QVERIFY2(every.err.contains(QStringLiteral("fieldmate-print: page %1 of 13 (%2%)\n")
                                        .arg(page)
                                        .arg(page * 100 / 13)),
                 qPrintable(every.err));
    QVERIFY(every.err.contains(
        QRegularExpression("fieldmate-print: 13 pages, 25 labels in [0-9.]+ s\n")));
    // A short run shows no progress by default, and --quiet never does.
    for (const QStringList &options :
         {QStringList {}, QStringList {"--quiet", "--progress", "0"}}) {
        const Run quiet = run(FIELDMATE_PRINT, QStringList {label, "--output", pdf} + options);
        QCOMPARE(quiet.status, 0);
        QVERIFY2(!quiet.err.contains("fieldmate-print: page"), qPrintable(quiet.err));
        QVERIFY2(!quiet.err.contains("cannot be drawn"), qPrintable(quiet.err));
    }
}

void TestPrint::unreadableInput_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("arguments"); // LABEL stands for a good label
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no label file")
        << "none" << QStringList {"--output", "x.pdf"} << 1 << "does not exist";
    QTest::newRow("not a label") << "garbage" << QStringList {"--output", "x.pdf"} << 1
                                 << "garbage";
    QTest::newRow("missing CSV") << "missing-csv" << QStringList {"--output", "x.pdf"} << 1
                                 << "nothere.csv";
    QTest::newRow("malformed CSV record")
        << "bad-csv" << QStringList {"--output", "x.pdf"} << 1 << "near line";
    QTest::newRow("records beyond the end")
        << "good" << QStringList {"--records", "20-30", "--output", "x.pdf"} << 2
        << "has 25 records";
    QTest::newRow("records backwards")
        << "good" << QStringList {"--records", "9-3", "--output", "x.pdf"} << 2 << "--records";
    QTest::newRow("no output") << "good" << QStringList {} << 2 << "--output";
    QTest::newRow("png without number") << "good" << QStringList {"--output", "x.png"} << 2 << "%d";
    QTest::newRow("unwritable output")
        << "good" << QStringList {"--output", "/proc/x.pdf"} << 1 << "cannot write /proc/x.pdf";
}

void TestPrint::unreadableInput()
{
    QFETCH(QString, what);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QString label;
    if (what == "none") {
        label = m_dir.filePath("none.json");
    } else if (what == "garbage") {
        label = m_dir.filePath("garbage.json");
        QFile file(label);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
    } else if (what == "missing-csv") {
        label = writeLabel("label-missing.json", m_dir.filePath("nothere.csv"), 1);
    } else if (what == "bad-csv") {
        // Fine at the start (the header is read), broken 300 KB on.
        QByteArray csv = "Name,Lot,Price\n";
        while (csv.size() < 300000)
            csv += "a,b,c\n";
        csv += "d,e\"f,g\n";
        const QString path = m_dir.filePath("bad.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(csv);
        file.close();
        label = writeLabel("label-bad.json", path, 1);
    } else {
        label = writeLabel("label-good.json", m_csv, 1);
    }
    for (QString &argument : arguments) {
        if (argument == "x.pdf" || argument == "x.png")
            argument = m_dir.filePath(argument);
    }
    const Run print = run(FIELDMATE_PRINT, QStringList {label} + arguments);
    QCOMPARE(print.status, status);
    // The tool's own message, not only a log line, names the cause.
    bool said = false;
    for (const QString &line : print.err.split('\n'))
        said = said || (line.startsWith("fieldmate-print: ") && line.contains(message));
    QVERIFY2(said, qPrintable(print.err));
    QVERIFY(!QFile::exists(m_dir.filePath("x.pdf")));
}

namespace {

// A label of one barcode item in symbology, linked to the field Code of codes.csv.
QString writeCodeLabel(const QTemporaryDir &dir, const QString &name, const QString &symbology,
                       const QByteArray &csv, const QJsonArray &extraItems = {})
{
    const QString csvPath = dir.filePath(name + ".csv");
    QFile data(csvPath);
    if (!data.open(QIODevice::WriteOnly))
        qFatal("cannot write the CSV file");
    data.write(csv);
    data.close();
    const QJsonObject canvas {
        {"width", 200},
        {"height", 100},
        {"printableRect", QJsonObject {{"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}}}};
    QJsonArray items {
        item("barcode", 1, 10, 10, 180, 80, 0, "Code", {{"symbology", symbology}, {"value", ""}})};
    for (const QJsonValue &extra : extraItems)
        items.append(extra);
    const QJsonArray sources {
        QJsonObject {{"id", 0},
                     {"type", "CsvDatasource"},
                     {"name", "Codes"},
                     {"properties", QJsonObject {{"Path", csvPath}, {"WithHeaders", "true"}}}}};
    const QJsonObject label {{"format", "hx-label"},
                             {"version", 1},
                             {"canvas", canvas},
                             {"items", items},
                             {"datasources", sources}};
    const QString path = dir.filePath(name + ".json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the label");
    file.write(QJsonDocument(label).toJson());
    return path;
}

QByteArray csvField(const QString &value)
{
    QString quoted = value;
    quoted.replace('"', "\"\"");
    return '"' + quoted.toUtf8() + '"';
}

// What a scanner reads: the data only, GS1 separators and the symbology prefix left out.
QString decoded(const QString &symbology, const QString &png)
{
    const Run read = symbology == "datamatrix" ? run("dmtxread", {"-N1", png})
                                               : run("zbarimg", {"-q", "--raw", png});
    QString text = read.out.trimmed();
    text.remove(QChar(0x1d));
    if (text.startsWith("]C1"))
        text = text.mid(3);
    return text;
}

} // namespace

void TestPrint::symbologiesScan_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read"); // what the scanner gives back
    QTest::addColumn<QString>("bad"); // a value breaking the rule
    QTest::addColumn<QString>("cause");
    // zbar reads Code 128's extended (Latin-1) characters without their high bit, so the
    // scanned row keeps to ASCII; the value rules test the rest.
    QTest::newRow("code128") << "code128"
                             << "LOT-24117-A/x 9"
                             << "LOT-24117-A/x 9" << QString::fromUtf8("5 €")
                             << "Code 128 cannot encode";
    QTest::newRow("code128 13400 eights") << "code128"
                                          << "LOT-1"
                                          << "LOT-1" << QString(13400, '8') << "too long";
    QTest::newRow("ean13") << "ean13"
                           << "501234567890"
                           << "5012345678900"
                           << "5012345678901"
                           << "check digit";
    QTest::newRow("ean8") << "ean8"
                          << "96385074"
                          << "96385074"
                          << "963850"
                          << "7 or 8 digits";
    QTest::newRow("upca") << "upca"
                          << "03600029145"
                          << "0036000291452"
                          << "036000291453"
                          << "check digit";
    // zbar gives UPC-E back expanded to its UPC-A number, as EAN-13.
    QTest::newRow("upce") << "upce"
                          << "0123456"
                          << "0012345000065"
                          << "2123456"
                          << "number system";
    QTest::newRow("code39") << "code39"
                            << "LOT-24117 A"
                            << "LOT-24117 A"
                            << "lot-1"
                            << "Code 39 cannot encode";
    QTest::newRow("itf14") << "itf14"
                           << "1540014128876"
                           << "15400141288763"
                           << "15400141288764"
                           << "check digit";
    QTest::newRow("gs1-128") << "gs1-128"
                             << "(01)09501101530003(17)250101(10)LOT1"
                             << "01095011015300031725010110LOT1"
                             << "(01)09501101530004(17)250101(10)LOT1"
                             << "checksum";
    QTest::newRow("qr") << "qr" << QString::fromUtf8("https://example.org/p?n=Crème brûlée €")
                        << QString::fromUtf8("https://example.org/p?n=Crème brûlée €")
                        << QString(8000, '8') << "too long";
    QTest::newRow("datamatrix") << "datamatrix"
                                << "LOT-24117-A/500g"
                                << "LOT-24117-A/500g" << QString(4000, 'x') << "too long";
}

// Each symbology prints bars a scanner reads back as the value; a value that breaks the rule
// stops the print before any page is written, and --skip-bad prints the others.
void TestPrint::symbologiesScan()
{
    QFETCH(QString, symbology);
    QFETCH(QString, value);
    QFETCH(QString, read);
    QFETCH(QString, bad);
    QFETCH(QString, cause);
    const QString reader = symbology == "datamatrix" ? "dmtxread" : "zbarimg";
    if (QStandardPaths::findExecutable(reader).isEmpty())
        QFAIL(qPrintable(reader + " (zbar-tools, dmtx-utils) is needed"));
    const QString name = "scan-" + QString(QTest::currentDataTag()).replace(' ', '-');
    const QString label = writeCodeLabel(m_dir, name, symbology,
                                         "Code\n" + csvField(value) + "\n" + csvField(bad) + "\n");
    const QString pattern = m_dir.filePath(name + "-%d.png");
    const QString page1 = m_dir.filePath(name + "-1.png");

    const Run stopped = run(FIELDMATE_PRINT, {label, "--output", pattern});
    QCOMPARE(stopped.status, 1);
    QVERIFY2(stopped.err.contains("fieldmate-print: record 2: item 1 (Codes.Code): "),
             qPrintable(stopped.err));
    QVERIFY2(stopped.err.contains(cause, Qt::CaseInsensitive), qPrintable(stopped.err));
    QVERIFY(!QFile::exists(page1));

    const Run skipped = run(FIELDMATE_PRINT, {label, "--skip-bad", "--output", pattern});
    QVERIFY2(skipped.status == 0, qPrintable(skipped.err));
    QVERIFY2(skipped.err.contains("fieldmate-print: left out 1 record: 2"),
             qPrintable(skipped.err));
    QVERIFY(QFile::exists(page1));
    QVERIFY(!QFile::exists(m_dir.filePath(name + "-2.png")));
    QCOMPARE(QImage(page1).size(), QSize(833, 417)); // 200 x 100 points at 300 dpi
    QCOMPARE(decoded(symbology, page1), read);

    // PDF draws the same bars as vectors.
    const QString pdf = m_dir.filePath(name + ".pdf");
    const Run inPdf = run(FIELDMATE_PRINT, {label, "--records", "1", "--output", pdf});
    QVERIFY2(inPdf.status == 0, qPrintable(inPdf.err));
    if (!QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
        const QString raster = m_dir.filePath(name + "-pdf");
        QCOMPARE(run("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, raster}).status, 0);
        QCOMPARE(decoded(symbology, raster + ".png"), read);
    }
}

void TestPrint::checkListsBadRecords_data()
{
    QTest::addColumn<QString>("records"); // --records, empty for all
    QTest::addColumn<QStringList>("lines");
    const QStringList all {
        "item 3: EAN-13 takes 12 or 13 digits, not \"12\"",
        "record 2: item 1 (Codes.Code): EAN-13: Invalid check digit '1', expecting '0'",
        "record 3: item 1 (Codes.Code): No value to encode",
        "record 4: item 1 (Codes.Code): EAN-13 takes 12 or 13 digits, not \"50123 45678900\"",
        "record 4: item 2 (Codes.Name): The text is ",
        "record 5: item 1 (Codes.Code): EAN-13 takes 12 or 13 digits, not \"8888888888",
    };
    QTest::newRow("all") << QString() << all;
    QTest::newRow("range") << "3-4" << QStringList {all[0], all[2], all[3], all[4]};
    QTest::newRow("good ones") << "1" << QStringList {all[0]};
}

// --check reads every record, draws nothing and lists what cannot be drawn, one line each.
void TestPrint::checkListsBadRecords()
{
    QFETCH(QString, records);
    QFETCH(QStringList, lines);
    const QByteArray csv = "Code,Name\n"
                           "5012345678900,Oats\n"
                           "5012345678901,Honey\n"
                           ",Salt\n"
                           "\"50123 45678900\",A name far too long for the small frame it has\n"
        + QByteArray(13400, '8') + ",Tea\n";
    const QJsonArray extra {
        item("text", 2, 10, 0, 60, 10, 0, "Name", {{"wrap", false}, {"fontSize", 8}}),
        item("barcode", 3, 0, 90, 50, 10, -1, QString(),
             {{"symbology", "ean13"}, {"value", "12"}})};
    const QString label = writeCodeLabel(
        m_dir, "check-" + QString(QTest::currentDataTag()).replace(' ', '-'), "ean13", csv, extra);
    QStringList arguments {label, "--check"};
    if (!records.isEmpty())
        arguments += {"--records", records};
    const Run check = run(FIELDMATE_PRINT, arguments);
    const QStringList out = check.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(out.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(out.at(i).startsWith(lines.at(i)), qPrintable(out.at(i)));
    QCOMPARE(check.status, 1);

    // Without the label's own bad barcode and the bad records, the check passes.
    const QString good = writeCodeLabel(m_dir, "check-good", "ean13", "Code\n5012345678900\n");
    const Run clean = run(FIELDMATE_PRINT, {good, "--check"});
    QCOMPARE(clean.out, QString());
    QCOMPARE(clean.status, 0);
    // --check writes nothing, so it takes no output.
    QCOMPARE(run(FIELDMATE_PRINT, {good, "--check", "--output", m_dir.filePath("c.pdf")}).status,
             2);
}

void TestPrint::longCode128Value_data()
{
    QTest::addColumn<bool>("fromCsv");
    QTest::newRow("static value") << false;
    QTest::newRow("CSV field") << true;
}

// 13,400 eights once overflowed Code 128's check sum and crashed print: now the value is
// refused with its cause, as the label's own value or as a record's.
void TestPrint::longCode128Value()
{
    QFETCH(bool, fromCsv);
    const QString eights(13400, '8');
    const QString name = fromCsv ? "long-csv" : "long-static";
    QJsonArray extra;
    QByteArray csv = "Code\nLOT-1\n";
    if (fromCsv)
        csv += eights.toLatin1() + "\n";
    else
        extra.append(item("barcode", 2, 0, 90, 200, 10, -1, QString(), {{"value", eights}}));
    const QString label = writeCodeLabel(m_dir, name, "code128", csv, extra);
    const Run check = run(FIELDMATE_PRINT, {label, "--check"});
    QCOMPARE(check.status, 1);
    QCOMPARE(check.out.trimmed(),
             fromCsv ? "record 2: item 1 (Codes.Code): Code 128: Input too long (160 character "
                       "maximum)"
                     : "item 2: Code 128: Input too long (160 character maximum)");
    const QString pdf = m_dir.filePath(name + ".pdf");
    const Run print = run(FIELDMATE_PRINT, {label, "--output", pdf});
    QVERIFY2(print.err.contains("Input too long"), qPrintable(print.err));
    // A record's value stops the print; the label's own is drawn as its cause.
    QCOMPARE(print.status, fromCsv ? 1 : 0);
    QCOMPARE(QFile::exists(pdf), !fromCsv);
    if (!fromCsv)
        QVERIFY2(pageText(pdf, 1).contains("too long"), qPrintable(pageText(pdf, 1)));
}

void TestPrint::exampleLabelsScan_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("product label, EAN-13")
        << "product-label.json" << QStringList {"EAN-13:5012345678900"};
    QTest::newRow("pallet label, QR and GS1-128 from functions")
        << "pallet-label.json"
        << QStringList {"QR-Code:https://example.org/p/5012345678900?lot=LOT-24117-A",
                        "CODE-128:010501234567890010LOT-24117-A"};
}

// The example labels pass the check and print codes a scanner reads.
void TestPrint::exampleLabelsScan()
{
    QFETCH(QString, label);
    QFETCH(QStringList, read);
    const QString path = QStringLiteral(FIELDMATE_EXAMPLES "/") + label;
    const Run check = run(FIELDMATE_PRINT, {path, "--check"});
    QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
    const QString pattern = m_dir.filePath("example-" + label + "-%d.png");
    const Run print = run(FIELDMATE_PRINT, {path, "--records", "1", "--output", pattern});
    QVERIFY2(print.status == 0, qPrintable(print.err));
    const Run scan = run("zbarimg", {"-q", m_dir.filePath("example-" + label + "-1.png")});
    QStringList lines = scan.out.split('\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.remove(QChar(0x1d));
    lines.sort();
    read.sort();
    QCOMPARE(lines, read);
}

QTEST_GUILESS_MAIN(TestPrint)
#include "tst_print.moc"
