// SPDX-License-Identifier: LGPL-2.1-or-later
// The sheet catalogue's checks and the copies values fieldmate-print accepts.
#include "tools/fieldmate-print/copies.h"
#include "tools/fieldmate-print/sheetlayout.h"

#include <QtTest>

// Checks how the label sheet catalogue is looked up and parsed, and which texts count as a number
// of copies. Two of the tests are driven by tables: Qt Test runs the slot with the _data suffix
// first, then calls its partner once per row, and QFETCH picks the columns by name and type. The
// built-in sheets are read through the catalogue itself, while faulty ones are made by altering
// one valid JSON sheet, so that each row breaks a single rule.
class TestSheets : public QObject
{
    Q_OBJECT

private slots:
    void builtInCatalogue();
    void faultyCatalogue_data();
    void faultyCatalogue();
    void copiesValue_data();
    void copiesValue();
};

void TestSheets::builtInCatalogue()
{
    // Every built-in sheet passed the checks; the two every shop has are there as their data
    // sheets give them, in points.
    const Sheet *l7160 = SheetCatalogue::find("l7160");
    QVERIFY(l7160);
    // Points per millimetre: 66.0 mm become about 187.09 points. Such products are rarely exact in
    // binary, hence the tolerance of 1e-9 below.
    const double mm = 72.0 / 25.4;
    QCOMPARE(l7160->labelsPerSheet(), 21);
    QVERIFY(qAbs(l7160->first.x() - 7.2 * mm) < 1e-9 && qAbs(l7160->first.y() - 15.15 * mm) < 1e-9);
    QVERIFY(qAbs(l7160->pitch.width() - 66.0 * mm) < 1e-9);
    // Blanks around a name don't matter to the lookup, but the whole name must match, as the last
    // lookup shows.
    const Sheet *letter = SheetCatalogue::find(" 5160 ");
    QVERIFY(letter);
    QCOMPARE(letter->paperSize, QSizeF(612, 792));
    // 2.625 in x 72 = 189 points; sizeText() has to turn this back into the sheet's own unit.
    QCOMPARE(letter->labelSize, QSizeF(189, 72));
    QCOMPARE(letter->first, QPointF(13.5, 36));
    QCOMPARE(letter->sizeText(letter->labelSize), QStringLiteral("2.625 x 1 in"));
    QVERIFY(!SheetCatalogue::find("L7160x"));
    // Place 5 of L7160: second row, second column.
    const PageLayout layout = PageLayout::sheet(*l7160, l7160->labelSize);
    QCOMPARE(layout.places(), 21);
    // labelRect() counts from 0 and along the row: index 4 with 3 columns is row 1, column 1, so
    // one pitch is added each way.
    const QRectF place = layout.labelRect(4);
    QVERIFY(qAbs(place.x() - (7.2 + 66.0) * mm) < 1e-9);
    QVERIFY(qAbs(place.y() - (15.15 + 38.1) * mm) < 1e-9);
}

void TestSheets::faultyCatalogue_data()
{
    QTest::addColumn<QString>("change"); // key=value of the one sheet, or "twice"
    QTest::addColumn<QString>("message");
    QTest::newRow("fine") << QString() << QString();
    // Without a name the message falls back on the sheet's position, counted from 1.
    QTest::newRow("no name") << "name=\"\""
                             << "sheet 1: no name";
    QTest::newRow("units") << "units=\"cm\""
                           << "sheet S1: units must be \"mm\" or \"in\"";
    QTest::newRow("a size of 0") << "labelWidth=0"
                                 << "sheet S1: labelWidth must be a number above 0";
    QTest::newRow("a text for a length") << "top=\"15\""
                                         << "sheet S1: top must be a number of 0 or more";
    QTest::newRow("no rows") << "rows=0"
                             << "sheet S1: columns and rows must be whole numbers";
    QTest::newRow("labels overlap") << "horizontalPitch=60"
                                    << "sheet S1: the pitch is smaller than the label";
    // 14.5 + 2 x 66 + 63.5 is exactly 210 mm, which still fits; 14.52 in the next row gives
    // 210.02.
    QTest::newRow("at the paper's edge") << "left=14.5" << QString();
    QTest::newRow("beyond the paper") << "left=14.52"
                                      << "sheet S1: the labels reach beyond the 210 x 297 mm paper";
    QTest::newRow("a name twice") << "twice"
                                  << "sheet s1: a second sheet of that name";
}

void TestSheets::faultyCatalogue()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    // A sheet of 3 x 7 whose last column ends 0.05 mm from the paper's edge.
    QString sheet =
        "{\"name\": \"S1\", \"description\": \"\", \"paper\": \"A4\", \"units\": \"mm\", "
        "\"paperWidth\": 210, \"paperHeight\": 297, \"labelWidth\": 63.5, "
        "\"labelHeight\": 38.1, \"cornerRadius\": 1.5, \"columns\": 3, \"rows\": 7, "
        "\"left\": 14.45, \"top\": 15.15, \"horizontalPitch\": 66.0, "
        "\"verticalPitch\": 38.1}";
    if (change == "twice") {
        // replace() changes the string it is called on, so a copy is renamed and the first sheet
        // stays S1. The lower-case name must still count as a duplicate.
        sheet += ", " + QString(sheet).replace("\"S1\"", "\"s1\"");
    } else if (!change.isEmpty()) {
        const QString key = change.section('=', 0, 0);
        // The value runs up to the next comma or brace, so neither may occur in it. The quotes
        // around the key keep it from matching part of a longer one.
        sheet.replace(QRegularExpression("\"" + key + "\": [^,}]+"),
                      "\"" + key + "\": " + change.section('=', 1));
    }
    const QByteArray json =
        ("{\"format\": \"fieldmate-sheets\", \"version\": 1, \"sheets\": [" + sheet + "]}")
            .toUtf8();
    QList<Sheet> sheets;
    QString error;
    QCOMPARE(SheetCatalogue::parse(json, &sheets, &error), message.isEmpty());
    // Only the start is compared, so a message may go on with details.
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

void TestSheets::copiesValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("copies"); // -1: refused
    QTest::newRow("a number") << "3" << 3;
    QTest::newRow("blanks around") << " 12\t" << 12;
    QTest::newRow("a spreadsheet's whole number") << "4.00" << 4;
    QTest::newRow("a plus sign") << "+2" << 2;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("the maximum") << "10000" << 10000;
    QTest::newRow("leading zeros") << "0007" << 7;
    QTest::newRow("above the maximum") << "10001" << -1;
    // Too large even for 64 bits, so it must be refused and not wrap round to a valid number.
    QTest::newRow("far above") << "99999999999999999999" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("a fraction") << "1.5" << -1;
    QTest::newRow("an exponent") << "1e3" << -1;
    QTest::newRow("a point alone") << "." << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blanks only") << "  " << -1;
    QTest::newRow("a word") << "two" << -1;
    QTest::newRow("two numbers") << "1 2" << -1;
    // Unicode counts this character as a decimal digit, yet only 0 to 9 are accepted.
    QTest::newRow("other digits") << QString::fromUtf8("\xd9\xa3") << -1; // ARABIC-INDIC THREE
}

void TestSheets::copiesValue()
{
    QFETCH(QString, text);
    QFETCH(int, copies);
    QCOMPARE(LabelSequence::parseCopies(text), copies);
}

QTEST_GUILESS_MAIN(TestSheets)
#include "tst_sheets.moc"
