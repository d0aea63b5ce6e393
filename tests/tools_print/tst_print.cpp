// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/support/hostilefiles.h"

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
        item("barcode", 3, 12, 55, 190, 40, 0, "Lot"),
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
    // A short run shows no progress by default, and --quiet never does; the values the
    // barcode cannot draw (a line break, an empty lot) are reported either way.
    for (const QStringList &options :
         {QStringList {}, QStringList {"--quiet", "--progress", "0"}}) {
        const Run quiet = run(FIELDMATE_PRINT, QStringList {label, "--output", pdf} + options);
        QCOMPARE(quiet.status, 0);
        QVERIFY2(!quiet.err.contains("fieldmate-print: page"), qPrintable(quiet.err));
        QVERIFY(quiet.err.contains("fieldmate-print: record 7, item 3 (<<Lot>>) is marked: "
                                   "Code 128 cannot encode"));
        QVERIFY(quiet.err.contains("fieldmate-print: record 9, item 3 (<<Lot>>) is marked: "
                                   "No value to encode"));
        QVERIFY(quiet.err.contains("fieldmate-print: 2 values could not be drawn"));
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
    QTest::newRow("picture is a named pipe")
        << "pipe-picture" << QStringList {"--output", "x.pdf"} << 1
        << "item 1: the picture " + m_dir.filePath("pipe.png")
            + " cannot be drawn: not a regular file";
    QTest::newRow("picture of too many pixels")
        << "huge-picture" << QStringList {"--output", "x.pdf"} << 1
        << "30000 x 30000 pixels, more than the 100,000,000 pixels a picture may have";
    QTest::newRow("picture whose pixels cannot be decoded")
        << "broken-picture" << QStringList {"--output", "x.pdf"} << 1
        << "item 1: the picture " + m_dir.filePath("broken.png") + " cannot be drawn: ";
    QTest::newRow("PNG page of the largest canvas")
        << "largest-canvas" << QStringList {"--output", "x-%d.png"} << 1
        << "a page of 57600 x 57600 pixels at --dpi 300 is more than the 67,108,864 pixels a "
           "PNG page may have; --dpi 42 or less fits";
    QTest::newRow("PNG page of 700 labels")
        << "700-up" << QStringList {"--output", "x-%d.png"} << 1
        << "a page of 583334 x 417 pixels at --dpi 300 is more than the 67,108,864 pixels a "
           "PNG page may have; --dpi 157 or less fits";
    QTest::newRow("PNG page no resolution fits")
        << "700-up-largest" << QStringList {"--output", "x-%d.png"} << 1
        << "even at --dpi 10 (the page is 9676800 x 13824 points)";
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
    } else if (what.endsWith("-picture") || what.startsWith("largest")
               || what.endsWith("largest")) {
        // One picture of the label's own, on a canvas of the size asked for.
        const QString picture = m_dir.filePath(what == "pipe-picture"       ? "pipe.png"
                                                   : what == "huge-picture" ? "huge.png"
                                                                            : "broken.png");
        if (what == "pipe-picture" && !QFile::exists(picture))
            QVERIFY(hostile::makeFifo(picture));
        else if (what == "huge-picture")
            QVERIFY(hostile::writeBytes(picture, hostile::pngClaiming(30000, 30000)));
        else if (what == "broken-picture") // a sound header, no pixels
            QVERIFY(hostile::writeBytes(picture, hostile::pngClaiming(200, 100)));
        const bool largest = !what.endsWith("-picture");
        const QJsonObject canvas {{"width", largest ? 13824 : 100},
                                  {"height", largest ? 13824 : 100},
                                  {"labelsPerPage", what == "700-up-largest" ? 700 : 1}};
        const QJsonArray items {
            largest ? item("text", 1, 0, 0, 50, 50, -1, QString())
                    : item("image", 1, 0, 0, 50, 50, -1, QString(), {{"file", picture}})};
        label = m_dir.filePath(what + ".json");
        QVERIFY(hostile::writeBytes(label,
                                    QJsonDocument(QJsonObject {{"format", "hx-label"},
                                                               {"version", 1},
                                                               {"canvas", canvas},
                                                               {"items", items}})
                                        .toJson()));
    } else if (what == "700-up") {
        label = writeLabel("label-700-up.json", m_csv, 700);
    } else {
        label = writeLabel("label-good.json", m_csv, 1);
    }
    for (QString &argument : arguments) {
        if (argument == "x.pdf" || argument == "x.png" || argument == "x-%d.png")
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
    QVERIFY(!QFile::exists(m_dir.filePath("x-1.png")));
}

QTEST_GUILESS_MAIN(TestPrint)
#include "tst_print.moc"
