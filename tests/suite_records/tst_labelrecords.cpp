// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/records/labelrecords.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failed QVERIFY in here marks the test as failed but returns from this helper alone, so the
// caller runs on. WriteOnly truncates, so writing the same file before each test leaves no old
// bytes behind, and the QFile destructor flushes and closes it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Items refer to the source by id, function sources by name, so both matter to the tests. The
// properties arrive in the key order of the map, not as written: for the sequence source that is
// End, Prefix, Start, Step, ZeroPad.
HxDatasource *addSource(HxDatasourceManager &manager, int id, const QString &type,
                        const QString &name, const QVariantMap &properties)
{
    HxDatasource *source = createDatasourceOfType(type);
    source->setName(name);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        source->setDatasourceProperty(it.key(), it.value());
    manager.insertDatasource(id, source);
    return source;
}

// T is an item class with a constructor taking the id. The default frame puts all items on the
// same spot, which does no harm while a test reads values; a test that counts pixels has to pass
// frames that do not overlap.
template<typename T>
T *addItem(HxCanvasModel &model, qint16 id, int sourceId, const QString &field,
           const QRectF &frame = QRectF(0, 0, 100, 30))
{
    auto *item = new T(id);
    item->setPos(frame.topLeft());
    item->setSize(frame.size());
    item->setDatasourceId(sourceId);
    item->setDatasourceField(field);
    model.addCanvasItem(item);
    return item;
}

// Pixels of a strong red (the mark of an undrawable value) in a canvas rectangle.
int redPixels(HxCanvasModel &model, const QRectF &rect)
{
    // The canvas is drawn with one unit to one pixel, so a rectangle in canvas coordinates can be
    // used on the image as it is.
    const QSizeF size = model.getCanvasSize();
    QImage image(size.toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. White fails the green and blue limits below, so bare
    // canvas adds nothing to the count.
    image.fill(Qt::white);
    QPainter painter(&image);
    model.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    int red = 0;
    // Rounds outwards to whole pixels and cuts off what lies beyond the image. If nothing is left,
    // bottom is less than top, the loops do not run and the result is 0.
    const QRect r = rect.toAlignedRect() & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. Black fails on red, white on green and blue; a
            // half-blended edge such as (255, 128, 128) is not counted either.
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    }
    return red;
}

} // namespace

// Checks LabelRecords against real sources. initTestCase() prepares the files that stay as they
// are; init() then gives every test function, and every data row, a new manager with the same
// sources and an empty model. A test adds items connected to source ids, reads their values
// through LabelRecords, and in the drawing test applies them to the items and looks at the pixels.
class TestLabelRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void valuesOfEverySourceKind_data();
    void valuesOfEverySourceKind();
    void recordCountAndRepetition();
    void missingSourcesAndFields();
    void itemsDrawRecordValues();

private:
    // Holds every file the sources read. As the first member it is destroyed last, so the manager
    // and its sources are gone before the folder is removed.
    QTemporaryDir m_dir;
    QString m_arcFlash;
    std::unique_ptr<HxDatasourceManager> m_manager;
    std::unique_ptr<HxCanvasModel> m_model;
};

// Qt Test runs this once before the other slots; if a check fails here, none of the tests run.
void TestLabelRecords::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A workbook written by libxlsxwriter (a helper process; see CMakeLists.txt).
    const QString cells = m_dir.filePath("cells.txt");
    QFile file(cells);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Becomes rows 0 to 3 of the sheet: the headings, 7 and Bolt, a row without cells, 9 and
    // Washer. With row 0 as headings, the blank row is record 1 and Washer record 2. The doubled
    // backslash leaves "\n" as two characters for the helper to turn into a line break.
    file.write("Code\tName\n#7\tBolt\n\n#9\tWasher\\nsteel\n");
    file.close();
    // execute() waits for the helper to end. It returns a negative number if the helper cannot
    // start or crashes, so comparing with 0 covers those cases too.
    QCOMPARE(
        QProcess::execute(RECORD_WORKBOOK_WRITER, {m_dir.filePath("parts.xlsx"), cells, "0", "0"}),
        0);
    // The standard arc-flash sample database, as the build writes it.
    m_arcFlash = m_dir.filePath("afl.db");
    QVERIFY(QFile::copy(FIELDMATE_BUILD_DIR "/share/databases/Arc_Flash/afl.db", m_arcFlash));
    // A DSN through unixODBC and the SQLite ODBC driver, configured in the test's folder.
    QVERIFY2(QFileInfo::exists(SQLITE_ODBC_DRIVER), "libsqliteodbc is needed");
    QFile drivers(m_dir.filePath("odbcinst.ini"));
    QVERIFY(drivers.open(QIODevice::WriteOnly));
    // The section name is what Driver= in the DSN below refers to; the two have to match.
    drivers.write("[RecordsSQLite3]\nDriver=" SQLITE_ODBC_DRIVER "\n");
    drivers.close();
    QFile system(m_dir.filePath("odbc.ini"));
    QVERIFY(system.open(QIODevice::WriteOnly));
    system.close();
    QFile user(m_dir.filePath("user-odbc.ini"));
    QVERIFY(user.open(QIODevice::WriteOnly));
    // stock.db does not exist yet. The DSN just stores its path, and init() creates the database
    // before a test reads through it.
    user.write(QStringLiteral("[StockDsn]\nDriver=RecordsSQLite3\nDatabase=%1\n")
                   .arg(m_dir.filePath("stock.db"))
                   .toUtf8());
    user.close();
    // ODBCSYSINI names a folder and ODBCINI a file. Both have to be set before the first ODBC
    // connection, hence here and not in the test that uses the DSN.
    qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
    qputenv("ODBCINI", QFile::encodeName(user.fileName()));
}

// Runs before each data row as well, so items and extra sources added by one row or test never
// reach the next.
void TestLabelRecords::init()
{
    m_manager = std::make_unique<HxDatasourceManager>();
    m_model =
        std::make_unique<HxCanvasModel>(QList<QColor> {Qt::black, Qt::white}, 400, 400, 2000, 2000);
    // Five lines of text but three records, because the last one has a line break inside quotes.
    // Record 1 stops after two of the three columns, and record 2 names a picture that is never
    // written.
    writeFile(m_dir.filePath("products.csv"),
              "Name,Lot,Picture\n"
              "\"Jam, blueberry\",L-1,pics/a.png\n"
              "Honey,L-2\n"
              "\"Two\nlines\",L-3,missing.png\n");
    // From the second run on the folder exists and mkdir() returns false; the checked save() calls
    // below show whether the folder is usable.
    QDir(m_dir.path()).mkdir("pics");
    QImage picture(8, 8, QImage::Format_RGB32);
    // Blue, so that a picture drawn properly adds nothing to the count in redPixels().
    picture.fill(Qt::blue);
    QVERIFY(picture.save(m_dir.filePath("pics/a.png")));
    QVERIFY(picture.save(m_dir.filePath("pics/b.png")));

    const QString db = m_dir.filePath("stock.db");
    // The file outlives init(), and CREATE TABLE would fail on a second run, so the database is
    // filled once.
    if (!QFile::exists(db)) {
        QSqlDatabase connection = QSqlDatabase::addDatabase("QSQLITE", "writer");
        connection.setDatabaseName(db);
        QVERIFY(connection.open());
        QSqlQuery query(connection);
        QVERIFY(query.exec("CREATE TABLE items (Code TEXT, Qty INTEGER)"));
        QVERIFY(query.exec("INSERT INTO items VALUES ('A1', 5), ('B2', 7)"));
        connection.close();
    }
    // Has to come after the block: the query and the connection object are destroyed at its end,
    // and Qt warns if a connection is removed while in use. On later runs the name is unknown and
    // the call does nothing.
    QSqlDatabase::removeDatabase("writer");

    // The tests use these ids as plain numbers. 7 and 8 are left free for the sources that two of
    // the tests add themselves.
    addSource(*m_manager, 0, "CsvDatasource", "Products",
              {{"Path", m_dir.filePath("products.csv")}, {"WithHeaders", "true"}});
    addSource(*m_manager, 1, "SqliteDatasource", "Stock", {{"Path", db}, {"Table", "items"}});
    // Record n is 10 + 5n, padded to four digits after the prefix: record 2 gives 20 and so
    // "S0020". End is included, as record 18 gives "S0100".
    addSource(*m_manager, 2, "SequenceDatasource", "Serial",
              {{"Start", "10"}, {"Step", "5"}, {"End", "100"}, {"ZeroPad", "4"}, {"Prefix", "S"}});
    addSource(*m_manager, 3, "TextListDatasource", "Sizes",
              {{"TextList", QStringList {"S", "M", "L", "XL"}}});
    addSource(*m_manager, 4, "SystemDatasource", "Now", {{"DateFormat", "yyyy-MM-dd"}});
    // Refers to other sources by the names given here, with a field for Products and without one
    // for Sizes. Record 1 combines "Honey" and "M" into "HONEY M".
    addSource(*m_manager, 5, "FunctionDatasource", "Shout",
              {{"Function", QStringList {"UPPER(<<Products.Name>>) <<Sizes>>"}}});
    addSource(*m_manager, 6, "ImageFolderDatasource", "Pictures",
              {{"Folder", m_dir.filePath("pics")}});
    addSource(*m_manager, 9, "XlsxDatasource", "Parts",
              {{"Path", m_dir.filePath("parts.xlsx")}, {"Table", "Data"}, {"WithHeaders", "true"}});
    addSource(*m_manager, 10, "ArcFlashDatasource", "Arc", {{"Path", m_arcFlash}});
    // Reads the same table as source 1, but through ODBC, so the same rows are expected.
    addSource(*m_manager, 11, "DsnDatasource", "Dsn", {{"Dsn", "StockDsn"}, {"Table", "items"}});
}

void TestLabelRecords::valuesOfEverySourceKind_data()
{
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("expected"); // a regular expression for the date

    QTest::newRow("csv quoted comma") << 0 << "Name" << 0 << "Jam, blueberry";
    QTest::newRow("csv quoted line break") << 0 << "Name" << 2 << "Two\nlines";
    QTest::newRow("csv short record") << 0 << "Picture" << 1 << "";
    QTest::newRow("sqlite") << 1 << "Qty" << 1 << "7";
    // Records count from 0 and wrap around at the end of a source: with two rows, record 2 is row
    // 0 again, and record 4 in "dsn repeats" as well.
    QTest::newRow("sqlite repeats") << 1 << "Code" << 2 << "A1";
    QTest::newRow("sequence") << 2 << "Serial" << 2 << "S0020";
    QTest::newRow("text list") << 3 << "Sizes" << 3 << "XL";
    QTest::newRow("function") << 5 << "Shout" << 1 << "HONEY M";
    QTest::newRow("function line break") << 5 << "Shout" << 2 << "TWO\nLINES L";
    QTest::newRow("image folder") << 6 << "Pictures" << 1 << "pics/b.png";
    QTest::newRow("date") << 4 << "Now" << 7 << "\\d{4}-\\d\\d-\\d\\d";
    QTest::newRow("xlsx number") << 9 << "Code" << 0 << "7";
    QTest::newRow("xlsx blank row") << 9 << "Name" << 1 << "";
    QTest::newRow("xlsx line break") << 9 << "Name" << 2 << "Washer\nsteel";
    QTest::newRow("dsn") << 11 << "Code" << 1 << "B2";
    QTest::newRow("dsn repeats") << 11 << "Qty" << 4 << "5";
    // "*" makes the test pick a column at run time, and the expected value is then read from the
    // database itself.
    QTest::newRow("arc flash") << 10 << "*" << 1 << "";
}

void TestLabelRecords::valuesOfEverySourceKind()
{
    QFETCH(int, sourceId);
    QFETCH(QString, field);
    QFETCH(int, record);
    QFETCH(QString, expected);
    // Takes the second field the source reports. value() returns an empty string if there are
    // fewer, which the check below catches.
    if (field == "*")
        field = m_manager->getDatasources().value(sourceId)->fields().value(1);
    QVERIFY(!field.isEmpty());
    addItem<TextItem>(*m_model, 1, sourceId, field);
    const LabelRecords records(m_model.get(), m_manager.get());
    const QList<LabelRecords::ItemValue> values = records.values(record);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.first().itemId, qint16(1));
    QCOMPARE(values.first().problem, QString());
    QString value = values.first().value;
    if (sourceId == 10) {
        // The reference: the database's own second row of the column, in storage order.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reference");
        db.setDatabaseName(m_arcFlash);
        QVERIFY(db.open());
        {
            // The inner block destroys the query before the connection is closed and removed.
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("SELECT \"%1\" FROM equipment ORDER BY rowid")
                                   .arg(values.first().field)));
            // The first next() goes to record 0, the second to record 1, the record this data row
            // asks for.
            QVERIFY(query.next() && query.next());
            expected = query.value(0).toString();
        }
        db.close();
        // Drops the last reference to the connection, which removeDatabase() needs to work without
        // a warning.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("reference");
        // Two empty strings would compare equal and prove nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(value, expected);
    } else if (sourceId == 6) {
        QCOMPARE(value, m_dir.filePath(expected));
    } else if (sourceId == 4) {
        QVERIFY2(QRegularExpression("^" + expected + "$").match(value).hasMatch(),
                 qPrintable(value));
        QCOMPARE(value, QDate::currentDate().toString("yyyy-MM-dd"));
    } else {
        QCOMPARE(value, expected);
    }
}

void TestLabelRecords::recordCountAndRepetition()
{
    // Made before there are any items, yet the counts below follow each item added, so
    // recordCount() has to look at the model on every call.
    const LabelRecords records(m_model.get(), m_manager.get());
    QCOMPARE(records.recordCount(), 1); // nothing connected
    // The date has no rows of its own and counts as a single record.
    addItem<TextItem>(*m_model, 1, 4, "Now");
    QCOMPARE(records.recordCount(), 1);
    addItem<TextItem>(*m_model, 2, 1, "Code"); // 2 rows
    QCOMPARE(records.recordCount(), 2);
    // The function refers to the CSV (3 records) and the list (4): the list decides.
    addItem<TextItem>(*m_model, 3, 5, "Shout");
    QCOMPARE(records.recordCount(), 4);
    addItem<TextItem>(*m_model, 4, 2, "Serial"); // 10, 15, ..., 100: 19 values
    QCOMPARE(records.recordCount(), 19);
    // The last of 19 records, counted from 0. The values come in the order the items were added,
    // so index 0 is the date.
    const QList<LabelRecords::ItemValue> last = records.values(18);
    QCOMPARE(last.size(), 4);
    QCOMPARE(last.at(1).value, QString("A1")); // 18 % 2
    QCOMPARE(last.at(2).value, QString("JAM, BLUEBERRY L")); // CSV 18 % 3, list 18 % 4
    QCOMPARE(last.at(3).value, QString("S0100"));
    // An empty connected source leaves nothing to draw.
    addSource(*m_manager, 7, "TextListDatasource", "Empty", {});
    addItem<TextItem>(*m_model, 5, 7, "Empty");
    QCOMPARE(records.recordCount(), 0);
}

// Three ways to fail: an unknown source id, a column the source lacks, and a file that is not
// there.
void TestLabelRecords::missingSourcesAndFields()
{
    addItem<TextItem>(*m_model, 1, 42, "Gone");
    addItem<TextItem>(*m_model, 2, 0, "NoSuchColumn");
    addSource(*m_manager, 8, "CsvDatasource", "Broken", {{"Path", m_dir.filePath("nothere.csv")}});
    addItem<TextItem>(*m_model, 3, 8, "Column 1");
    const LabelRecords records(m_model.get(), m_manager.get());
    const QList<LabelRecords::ItemValue> values = records.values(0);
    // An item that fails still gets its entry, so the positions used below stay valid.
    QCOMPARE(values.size(), 3);
    for (const LabelRecords::ItemValue &value : values) {
        // The problem text is what tells a failure from a cell that is simply empty, like "csv
        // short record", where the problem is empty too.
        QVERIFY2(!value.problem.isEmpty(), qPrintable(value.field));
        QCOMPARE(value.value, QString());
    }
    QVERIFY(values.at(1).problem.contains("NoSuchColumn"));
    QVERIFY(values.at(2).problem.contains("nothere.csv"));
}

void TestLabelRecords::itemsDrawRecordValues()
{
    auto *text = addItem<TextItem>(*m_model, 1, 0, "Name", QRectF(0, 0, 200, 30));
    text->setText("Own text");
    auto *barcode = addItem<BarcodeItem>(*m_model, 2, 0, "Lot", QRectF(0, 50, 200, 60));
    auto *image = addItem<ImageItem>(*m_model, 3, 0, "Picture", QRectF(0, 150, 100, 100));
    auto *stamp = addItem<StampItem>(*m_model, 4, 3, "Sizes", QRectF(0, 300, 100, 40));
    // These repeat the frames given to the items above and have to change with them. The frames do
    // not overlap, so red in one belongs to that item.
    const QRectF barcodeFrame(0, 50, 200, 60);
    const QRectF imageFrame(0, 150, 100, 100);

    const LabelRecords records(m_model.get(), m_manager.get());
    QCOMPARE(text->displayText(), QString("<<Name>>"));
    LabelRecords::apply(m_model.get(), records.values(0));
    QCOMPARE(text->displayText(), QString("Jam, blueberry"));
    QCOMPARE(barcode->recordValue(), QString("L-1"));
    QCOMPARE(barcode->recordValueProblem(), QString());
    QCOMPARE(image->recordValue(), m_dir.filePath("pics/a.png")); // beside the CSV file
    QCOMPARE(image->recordValueProblem(), QString());
    QCOMPARE(stamp->recordValue(), QString("S"));
    QCOMPARE(redPixels(*m_model, barcodeFrame), 0);
    QCOMPARE(redPixels(*m_model, imageFrame), 0);

    // Record 1 has no picture; record 2 names one that does not exist.
    LabelRecords::apply(m_model.get(), records.values(1));
    // The empty cell counts as no problem for a text item, but an image item has nothing to draw
    // from it and reports one.
    QVERIFY(!image->recordValueProblem().isEmpty());
    LabelRecords::apply(m_model.get(), records.values(2));
    QVERIFY(image->recordValueProblem().contains("missing.png"));
    QVERIFY(redPixels(*m_model, imageFrame) > 100);

    // Values Code 128 cannot encode are marked, not drawn as bars; Latin-1 and control
    // characters it can encode are drawn.
    for (const QString &bad : {QString(), QString::fromUtf8("5 €"), QString(200, 'x')}) {
        barcode->setRecordValue(bad);
        QVERIFY2(!barcode->recordValueProblem().isEmpty(), qPrintable(bad));
        QVERIFY(redPixels(*m_model, barcodeFrame) > 100);
    }
    barcode->setRecordValue(QString::fromUtf8("€"));
    QCOMPARE(barcode->recordValueProblem(), QString::fromUtf8("Code 128 cannot encode \"€\""));
    // The second string is "tab", a tab character and "here".
    for (const QString &good : {QString::fromUtf8("Crème"), QString("tab\there")}) {
        barcode->setRecordValue(good);
        QCOMPARE(barcode->recordValueProblem(), QString());
        QCOMPARE(redPixels(*m_model, barcodeFrame), 0);
    }
    barcode->setRecordValue("OK-123");
    QCOMPARE(redPixels(*m_model, barcodeFrame), 0);

    // Without values every item draws as designed again.
    LabelRecords::clear(m_model.get());
    QVERIFY(!text->hasRecordValue());
    QCOMPARE(text->displayText(), QString("<<Name>>"));
    text->setDatasourceId(-1);
    QCOMPARE(text->displayText(), QString("Own text"));
    QCOMPARE(redPixels(*m_model, imageFrame), 0);
}

// The generated main() creates the application object before the tests run; Qt needs one to draw
// text, even into an image.
QTEST_MAIN(TestLabelRecords)
#include "tst_labelrecords.moc"
