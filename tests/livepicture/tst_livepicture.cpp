// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/fieldmate_controller.h"
#include "controller/fieldmate_records.h"
#include "controller/livepicture.h"
#include "controller/picturescale.h"
#include "controller/recordcheckrun.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/qmlutils/qmlimageprovidercode.h"
#include "tests/support/postgresfixture.h"
#include "tests/support/smallworkbook.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

// A label with one item per kind of source, on real files: the picture follows the working
// copy, and the record bar shows each record's values.
namespace {

// Path of a helper program, fixed at build time. initTestCase() runs it to make prices.xlsx before
// the label that reads that workbook is opened.
const QString workbookWriter = QStringLiteral(LIVEPICTURE_XLSX_WRITER);

// Builds one entry of the label's "items" array. The frame is in canvas units, and sourceId has to
// match the id of an entry made by source(). An item tied to no source is given -1 and an empty
// field, as items 20 and 23 are.
QJsonObject item(const QString &kind, int id, double x, double y, double w, double h, int sourceId,
                 const QString &field, const QJsonObject &content)
{
    return QJsonObject {{"kind", kind},
                        {"id", id},
                        {"x", x},
                        {"y", y},
                        {"width", w},
                        {"height", h},
                        {"datasourceId", sourceId},
                        {"datasourceField", field},
                        {"content", content}};
}

// Text rows share one left edge and width and are 12 units high, so the callers' steps of 15 units
// or more keep neighbouring rows apart. The own text is what the item falls back to when its
// connection goes, which pictureFollowsWorkingCopy() checks.
QJsonObject text(int id, double y, int sourceId, const QString &field, const QString &own)
{
    return item("text", id, 10, y, 180, 12, sourceId, field,
                QJsonObject {{"text", own}, {"fontSize", 8}});
}

QJsonObject source(int id, const QString &type, const QString &name, const QJsonObject &properties)
{
    return QJsonObject {{"id", id}, {"type", type}, {"name", name}, {"properties", properties}};
}

// True when the file opened and write() took every byte. An existing file is emptied first. The
// local QFile closes on return, so the path can be handed to a reader at once.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The picture's pixels over an item's frame (canvas units at four pixels per unit).
QImage region(const QImage &picture, const QRectF &frame)
{
    // The factor 4 depends on the size init() asks for: 800 pixels over a canvas of 200 units.
    // Item 20's frame (10, 150, 180 x 12) becomes the pixels (40, 600, 720 x 48). Change the size
    // or the canvas and this factor has to follow.
    return picture.copy(QRectF(frame.topLeft() * 4, frame.size() * 4).toRect());
}

} // namespace

// Checks what a label's picture shows while its connections, its sources and the record in view
// change. The source files and the shared label are written once; each test row then gets a fresh
// controller on that label, so a change made by one row does not reach the next. Tests that need
// other sources write a label of their own into the same folder and open it with a local
// controller, which borrows the same image provider. Expected values are worked out apart from the
// controller: as literals, or by reading the database directly.
class TestLivePicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pictureFollowsWorkingCopy_data();
    void pictureFollowsWorkingCopy();
    void recordBarShowsValues_data();
    void recordBarShowsValues();
    void undrawableValueIsMarked_data();
    void undrawableValueIsMarked();
    void recordBarNavigation();
    void recordCheckListsAndShows_data();
    void recordCheckListsAndShows();
    void standardDatabasesShowRecordValues();
    void dsnShowsRecordValues();

private:
    // Shared by the whole run and removed with the test object. Tests that add files use names of
    // their own, such as check.json and products-2.csv, so the files behind the shared label stay
    // as initTestCase() wrote them.
    QTemporaryDir m_dir;
    QString m_label;
    // Lent to the controllers as a plain pointer, so it has to outlive them. It is declared before
    // m_controller and is therefore destroyed after it, the order cleanup() keeps too.
    std::unique_ptr<QmlImageProviderCode> m_pictures;
    std::unique_ptr<FieldmateController> m_controller;
    // Borrowed from m_controller and not to be deleted here; valid from init() to cleanup().
    LivePicture *m_live = nullptr;
};

// Writes a real file for each source that reads one, then the label that ties them together. A
// failure here keeps the test functions from running, so they can rely on the files being there.
void TestLivePicture::initTestCase()
{
    // Test mode moves the standard writable locations to separate test folders, so a run leaves
    // the user's own settings and data alone.
    QStandardPaths::setTestModeEnabled(true);
    registerFieldmateRecordTypes();
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    // The first name holds a comma inside quotes, so a reader that split on bare commas would give
    // the wrong Name and shift the Price. No missing.png is ever written: item 9 needs a picture
    // path that leads nowhere.
    QVERIFY(
        writeFile(dir.filePath("products.csv"),
                  "Name,Price,Picture\n\"Oats, rolled\",3.49,missing.png\nHoney,6.95,missing.png\n"
                  "Sea Salt,4.20,missing.png\n"));
    {
        // Qt wants every QSqlDatabase and QSqlQuery object of a connection gone before
        // removeDatabase(), or it warns that the connection is still in use. The inner braces end
        // both in time, and the random name keeps clear of connections opened elsewhere.
        const QString connection = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(dir.filePath("stock.db"));
            QVERIFY(db.open());
            QSqlQuery query(db);
            // Two rows on purpose, against three in the CSV file: record 3 then has to come round
            // to LOT-1.
            QVERIFY2(query.exec("CREATE TABLE stock (Lot TEXT, Quantity INTEGER)")
                         && query.exec("INSERT INTO stock VALUES ('LOT-1', 12), ('LOT-2', 7)"),
                     qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(connection);
    }
    QProcess writer;
    // The second argument holds the sheet name before the equals sign, then rows parted by
    // semicolons and cells by commas. Here that is a header row, Code and Unit, and three records.
    writer.start(workbookWriter,
                 {dir.filePath("prices.xlsx"), "Prices=Code,Unit;A-1,kg;B-2,g;C-3,ml"});
    QVERIFY2(writer.waitForFinished(30000) && writer.exitCode() == 0,
             writer.readAllStandardError().constData());
    // A spreadsheet document of one sheet, "Sizes": a header and three sizes.
    QByteArray sizes;
    for (const char *size : {"Size", "S", "M", "L"})
        sizes += QByteArray("<table:table-row><table:table-cell><text:p>") + size
            + "</text:p></table:table-cell></table:table-row>";
    // The mimetype entry comes first, where the OpenDocument package format expects it. The sheet
    // is kept to what this test reads: one table with one text cell in each row.
    QVERIFY(smallworkbook::writeZip(
        dir.filePath("sizes.ods"),
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
          "<office:spreadsheet><table:table table:name=\"Sizes\">"
              + sizes
              + "</table:table></office:spreadsheet></office:body></office:document-content>"}}));
    QVERIFY(dir.mkpath("pictures"));
    // The names differ in their first letter, which also picks the colour: a.png is red and b.png
    // blue. In name order a.png is record 1 and b.png record 2, as recordBarShowsValues() expects.
    for (const char *name : {"a.png", "b.png"}) {
        QImage swatch(8, 8, QImage::Format_RGB32);
        swatch.fill(name[0] == 'a' ? Qt::red : Qt::blue);
        QVERIFY(swatch.save(dir.filePath(QStringLiteral("pictures/") + name)));
    }

    // Items 1..8: one per kind, connected; 20 free; 21 connected to the CSV's price; 22 an
    // EAN-13 barcode fed by the product names (no record can be drawn), 23 a free EAN-13
    // barcode whose own value breaks the rule.
    const QJsonObject label {
        {"format", "hx-label"},
        {"version", 1},
        {"canvas", QJsonObject {{"width", 200}, {"height", 200}}},
        {"items",
         QJsonArray {text(1, 5, 0, "Name", "own 1"), text(2, 20, 1, "Lot", "own 2"),
                     text(3, 35, 2, "Unit", "own 3"), text(4, 50, 3, "Colours", "own 4"),
                     text(5, 65, 4, "Numbers", "own 5"), text(6, 80, 5, "Today", "own 6"),
                     text(7, 95, 6, "Greeting", "own 7"),
                     item("image", 8, 10, 110, 30, 30, 7, "Pictures", QJsonObject {}),
                     item("image", 9, 150, 110, 40, 40, 0, "Picture", QJsonObject {}),
                     text(20, 150, -1, QString(), "Free text"), text(21, 165, 0, "Price", "9.99"),
                     item("barcode", 22, 50, 110, 90, 35, 0, "Name",
                          {{"symbology", "ean13"}, {"value", "5012345678900"}}),
                     item("barcode", 23, 10, 180, 100, 18, -1, QString(),
                          {{"symbology", "ean13"}, {"value", "123"}}),

                     text(10, 180, 8, "Size", "own 10")}},
        {"datasources",
         QJsonArray {
             source(0, "CsvDatasource", "Products",
                    QJsonObject {{"Path", "products.csv"}, {"WithHeaders", "true"}}),
             source(1, "SqliteDatasource", "Stock",
                    QJsonObject {{"Path", "stock.db"}, {"Table", "stock"}}),
             source(2, "XlsxDatasource", "Prices",
                    QJsonObject {
                        {"Path", "prices.xlsx"}, {"WithHeaders", "true"}, {"Table", "Prices"}}),
             source(3, "TextListDatasource", "Colours",
                    QJsonObject {{"TextList", QJsonArray {"red", "green"}}}),
             source(4, "SequenceDatasource", "Numbers",
                    QJsonObject {{"Start", "5"},
                                 {"End", "15"},
                                 {"Step", "5"},
                                 {"ZeroPad", "3"},
                                 {"Prefix", "N"},
                                 {"Suffix", ""}}),
             source(5, "SystemDatasource", "Today",
                    QJsonObject {{"DateFormat", "yyyy-MM-dd"}, {"TimeFormat", ""}}),
             source(6, "FunctionDatasource", "Greeting",
                    QJsonObject {{"Function", QJsonArray {"Item <<Products.Name>>"}}}),
             source(7, "ImageFolderDatasource", "Pictures", QJsonObject {{"Folder", "pictures"}}),
             source(8, "OdsDatasource", "Sizes",
                    QJsonObject {{"Path", "sizes.ods"}, {"WithHeaders", "true"}})}}};
    // The sources name their files without a folder, so the label has to lie beside them. The
    // expected picture paths in the tests are absolute paths in this same folder.
    m_label = dir.filePath("label.json");
    QVERIFY(writeFile(m_label, QJsonDocument(label).toJson()));
}

// Runs before every test row, so each starts with the label as designed and the record bar off.
void TestLivePicture::init()
{
    m_pictures = std::make_unique<QmlImageProviderCode>(nullptr, "canvasImage");
    m_controller = std::make_unique<FieldmateController>(m_label, m_pictures.get());
    // Asking for 800 by 800 on a canvas of 200 by 200 gives the four pixels per unit that region()
    // counts on.
    m_controller->getQmlImageSize(QSizeF(800, 800), 600, 600);
    m_live = m_controller->picture();
    QVERIFY(m_live);
    // Ids 1 to 10 and 20 to 23 make 14. An item added to the label, or one lost in loading, shows
    // up here rather than in a puzzling failure later.
    QCOMPARE(m_controller->workingCopy().items().size(), 14);
}

// Runs after failed rows as well. The controller goes before the image provider whose pointer it
// was given, and m_live is cleared first because it points into the controller.
void TestLivePicture::cleanup()
{
    m_live = nullptr;
    m_controller.reset();
    m_pictures.reset();
}

// Each row names a change, the item to watch and its text before and after. A connected item shows
// its field between double angle brackets. The text list's field carries the name of its source,
// so renaming Colours to Paints has to change the placeholder of item 4 as well.
void TestLivePicture::pictureFollowsWorkingCopy_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("itemId");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("connect") << "connect" << 20 << "Free text"
                             << "<<Price>>";
    QTest::newRow("disconnect") << "disconnect" << 21 << "<<Price>>"
                                << "9.99";
    QTest::newRow("delete the source") << "delete" << 4 << "<<Colours>>"
                                       << "own 4";
    QTest::newRow("rename a source named field") << "rename" << 4 << "<<Colours>>"
                                                 << "<<Paints>>";
}

// After each change the picture is drawn again: the item shows the new state, in pixels too;
// the redraw is announced as one (the window keeps its zoom), and the zoom stays.
void TestLivePicture::pictureFollowsWorkingCopy()
{
    QFETCH(QString, action);
    QFETCH(int, itemId);
    QFETCH(QString, before);
    QFETCH(QString, after);

    // Zooming before the change gives the last scale check something to catch: a redraw that put
    // the scale back to its starting value would no longer match zoomedScale.
    m_controller->updateZoomedItems(2);
    const double zoomedScale = m_controller->scale()->scaleX();
    QCOMPARE(m_live->shownValue(itemId), before);
    const QImage oldPicture = m_pictures->image("readOnlyCanvas");
    const DataAwareItem record = m_controller->workingCopy().items().value(itemId);
    const QRectF frame(record.canvasX, record.canvasY, record.canvasWidth, record.canvasHeight);

    // The flag is read inside the slot because what matters is the state while the signal is being
    // delivered. It starts false, so a signal sent outside a redraw fails the check below.
    bool announcedAsRedraw = false;
    QSignalSpy updates(m_controller.get(), &FieldmateController::imageUpdated);
    connect(m_controller.get(), &FieldmateController::imageUpdated, this,
            [this, &announcedAsRedraw] { announcedAsRedraw = m_live->isRedrawing(); });
    // Connecting and disconnecting address source 0 and the item by id. Deleting and renaming
    // address the source by name, and itemId then serves just to find the item whose picture must
    // change.
    if (action == "connect")
        m_controller->newPairCreated(0, itemId, "Price");
    else if (action == "disconnect")
        m_controller->newPairRemoved(0, itemId, "Price");
    else if (action == "delete")
        m_controller->deleteDataSource("Colours");
    else
        m_controller->renameDataSource("Colours", "Paints");

    // Runs the event loop until the update arrives, so the redraw may be deferred. One change has
    // to give one update; the count is compared again at the end.
    QTRY_COMPARE(updates.count(), 1);
    QVERIFY(announcedAsRedraw);
    QCOMPARE(m_live->shownValue(itemId), after);
    const QImage newPicture = m_pictures->image("readOnlyCanvas");
    // Images of different sizes compare as unequal, so without this check a mere resize would pass
    // for a redrawn item.
    QCOMPARE(newPicture.size(), oldPicture.size());
    QVERIFY2(region(newPicture, frame) != region(oldPicture, frame), "the item was not redrawn");
    QCOMPARE(m_controller->scale()->scaleX(), zoomedScale);

    // The preview copy keeps the label's own links: a rebuild of the working copy from it
    // gives the label's state, not the picture's.
    auto *previewItem =
        dynamic_cast<LinkableItem *>(m_controller->previewModel()->itemById(qint16(itemId)));
    // The cast gives null when the item is absent or cannot be linked, so this has to come before
    // the field is read.
    QVERIFY(previewItem);
    // Compared with the state before the change, not after it. Item 20 still has no field here
    // once it is connected, and item 21 still has its own once it is disconnected.
    QCOMPARE(previewItem->datasourceField().isEmpty(), before == "Free text");

    // A zoom step announces the items again but draws nothing.
    m_controller->updateZoomedItems(3);
    // Lets a redraw that was queued by the zoom step arrive, so that the unchanged count below
    // means something.
    QCoreApplication::processEvents();
    QCOMPARE(updates.count(), 1);
}

// Nine kinds of source with three records each, and one free item, make 28 rows. The sequence runs
// 5, 10, 15 with padding to three digits and the prefix N, hence N005, N010 and N015. The function
// row takes its text from the CSV source's Name, so it has to move on with that source.
void TestLivePicture::recordBarShowsValues_data()
{
    QTest::addColumn<int>("recordNumber");
    QTest::addColumn<int>("itemId");
    QTest::addColumn<QString>("value");

    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString pictures = QDir(m_dir.path()).filePath("pictures/");
    // Record 3 of a source with two records is its first again.
    const struct
    {
        const char *kind;
        int item;
        QString values[3];
    } rows[] = {
        {"CSV", 1, {"Oats, rolled", "Honey", "Sea Salt"}},
        {"SQLite", 2, {"LOT-1", "LOT-2", "LOT-1"}},
        {"XLSX", 3, {"kg", "g", "ml"}},
        {"ODS", 10, {"S", "M", "L"}},
        {"text list", 4, {"red", "green", "red"}},
        {"sequence", 5, {"N005", "N010", "N015"}},
        {"date and time", 6, {today, today, today}},
        {"function", 7, {"Item Oats, rolled", "Item Honey", "Item Sea Salt"}},
        {"image folder", 8, {pictures + "a.png", pictures + "b.png", pictures + "a.png"}},
    };
    for (const auto &row : rows) {
        // Record numbers start at 1 and the array at 0, hence the minus one. The kind and number
        // in the row's name tell which source failed.
        for (int record = 1; record <= 3; ++record)
            QTest::addRow("%s, record %d", row.kind, record)
                << record << row.item << row.values[record - 1];
    }
    QTest::newRow("free item keeps its text") << 2 << 20 << "Free text";
}

void TestLivePicture::recordBarShowsValues()
{
    QFETCH(int, recordNumber);
    QFETCH(int, itemId);
    QFETCH(QString, value);

    m_live->setRecordsShown(true);
    // The count follows the longest sources, which have three records. The text list, the SQLite
    // table and the picture folder have two and start again: record 3 gives row (3 - 1) % 2 = 0,
    // the first.
    QCOMPARE(m_live->recordCount(), 3);
    m_live->showRecord(recordNumber);
    QCOMPARE(m_live->recordNumber(), recordNumber);
    QCOMPARE(m_live->shownValue(itemId), value);

    // Off again: the label as designed.
    m_live->setRecordsShown(false);
    // The field is read from the working copy, so one check serves all the connected items. Item
    // 20 has no field and must show its own text instead of empty brackets.
    const QString field = m_controller->workingCopy().items().value(itemId).dataSourceField;
    QCOMPARE(m_live->shownValue(itemId),
             itemId == 20 ? QString("Free text") : QStringLiteral("<<%1>>").arg(field));
}

// Item 22's own value is a valid EAN-13 code, so its mark has to go with the record bar. Item 23
// is free and has three digits where 12 or 13 are needed, so it stays marked either way.
void TestLivePicture::undrawableValueIsMarked_data()
{
    QTest::addColumn<int>("itemId");
    QTest::addColumn<QString>("shown"); // what the item shows with the record bar on
    QTest::addColumn<bool>("markedOff"); // marked with the record bar off too
    QTest::newRow("missing picture") << 9 << QDir(m_dir.path()).filePath("missing.png") << false;
    QTest::newRow("EAN-13 of a name") << 22 << "Oats, rolled" << false;
    QTest::newRow("own EAN-13 value") << 23 << "123" << true;
}

// A value an item cannot draw (a picture file that does not exist, a barcode value that
// breaks its symbology's rule) is marked on the item in red, and the picture is still drawn;
// off again, a record's mark is gone, and an item's own bad value stays marked.
void TestLivePicture::undrawableValueIsMarked()
{
    QFETCH(int, itemId);
    QFETCH(QString, shown);
    QFETCH(bool, markedOff);
    const DataAwareItem record = m_controller->workingCopy().items().value(itemId);
    const QRectF frame(record.canvasX, record.canvasY, record.canvasWidth, record.canvasHeight);
    // Counts strongly red pixels; each comparison adds 0 or 1. The red swatch of item 8 does not
    // disturb the count: its frame ends at x = 40, while those of items 22 and 9 begin at 50 and
    // 150.
    const auto reddish = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        }
        return count;
    };
    m_live->setRecordsShown(true);
    QCOMPARE(m_live->shownValue(itemId), shown);
    QVERIFY(reddish(region(m_pictures->image("readOnlyCanvas"), frame)) > 20);
    m_live->setRecordsShown(false);
    // With the bar off a record's mark has to vanish to the last pixel, so the count must be
    // exactly 0. Red used in the normal drawing of items 9 or 22 would break this.
    const int off = reddish(region(m_pictures->image("readOnlyCanvas"), frame));
    if (markedOff)
        QVERIFY(off > 20);
    else
        QCOMPARE(off, 0);
}

// Below the limit the list holds every problem. With 500 records more than the limit, the list has
// to stop at the limit while the counts still reach all the records.
void TestLivePicture::recordCheckListsAndShows_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("listed");
    QTest::newRow("every record listed") << 40 << 40;
    QTest::newRow("more than the list keeps")
        << RecordCheckRun::listLimit + 500 << int(RecordCheckRun::listLimit);
}

// The window's record check runs on its worker thread over a sequence of numbers that no
// EAN-13 takes, beside texts read from the CSV file and the SQLite table (its own copies of
// the sources): every record is counted, the list keeps at most its limit, and a problem
// chosen shows its record on the picture.
void TestLivePicture::recordCheckListsAndShows()
{
    QFETCH(int, records);
    QFETCH(int, listed);
    // The sequence gives N1, N2 and so on up to the number of records, and the letter makes each
    // value wrong for EAN-13. It is the longest source, so it sets the total; the three CSV rows
    // and two SQLite rows repeat beside it.
    const QJsonObject label {
        {"format", "hx-label"},
        {"version", 1},
        {"canvas", QJsonObject {{"width", 200}, {"height", 100}}},
        {"items",
         QJsonArray {item("barcode", 1, 10, 10, 180, 60, 0, "Numbers",
                          {{"symbology", "ean13"}, {"value", "5012345678900"}}),
                     item("text", 2, 10, 72, 90, 12, 1, "Name", QJsonObject {}),
                     item("text", 3, 100, 72, 90, 12, 2, "Lot", QJsonObject {})}},
        {"datasources",
         QJsonArray {source(0, "SequenceDatasource", "Numbers",
                            QJsonObject {{"Start", "1"},
                                         {"End", QString::number(records)},
                                         {"Step", "1"},
                                         {"ZeroPad", "0"},
                                         {"Prefix", "N"},
                                         {"Suffix", ""}}),
                     source(1, "CsvDatasource", "Products",
                            QJsonObject {{"Path", "products.csv"}, {"WithHeaders", "true"}}),
                     source(2, "SqliteDatasource", "Stock",
                            QJsonObject {{"Path", "stock.db"}, {"Table", "stock"}})}}};
    const QString path = QDir(m_dir.path()).filePath("check.json");
    QVERIFY(writeFile(path, QJsonDocument(label).toJson()));
    // A second controller beside the one from init(). Being local, it is gone before cleanup()
    // frees the image provider it shares.
    FieldmateController controller(path, m_pictures.get());
    controller.getQmlImageSize(QSizeF(800, 400), 600, 300);
    RecordCheckRun *check = controller.picture()->recordCheck();
    // The spy is in place before start(), so even a very quick run cannot finish unseen.
    QSignalSpy finished(check, &RecordCheckRun::finished);
    check->start();
    QVERIFY(check->isRunning());
    QVERIFY(finished.wait(60000));
    QVERIFY(!check->isRunning());
    QVERIFY(!check->wasCancelled());
    QCOMPARE(check->total(), records);
    QCOMPARE(check->checked(), records);
    QCOMPARE(check->problemCount(), records);
    QCOMPARE(check->problems().size(), listed);
    // The list keeps the earliest problems in record order. Its last entry is therefore record 40
    // in the first row, and the record numbered like the limit in the second, not the last record
    // checked.
    const QVariantMap last = check->problems().constLast().toMap();
    QCOMPARE(last.value("record").toInt(), listed);
    QCOMPARE(last.value("cause").toString(),
             QStringLiteral("EAN-13 takes 12 or 13 digits, not \"N%1\"").arg(listed));
    // The argument is a position in the list, counted from 0, so listed - 1 picks record number
    // listed. The checks below show that this also turns the record bar on.
    check->showProblem(listed - 1);
    LivePicture *live = controller.picture();
    QVERIFY(live->recordsShown());
    QCOMPARE(live->recordNumber(), listed);
    QCOMPARE(live->shownValue(1), QStringLiteral("N%1").arg(listed));
    // The table's two lots alternate: record 40 gives (40 - 1) % 2 = 1, the second row, LOT-2.
    QCOMPARE(live->shownValue(3), (listed - 1) % 2 == 0 ? QString("LOT-1") : QString("LOT-2"));
}

// The bar's steps stay within the records, and a connection made while it is on shows its
// value at once.
void TestLivePicture::recordBarNavigation()
{
    QCOMPARE(m_live->recordNumber(), 0); // off: no record in view
    m_live->setRecordsShown(true);
    QCOMPARE(m_live->recordNumber(), 1);
    m_live->lastRecord();
    QCOMPARE(m_live->recordNumber(), 3);
    m_live->nextRecord();
    QCOMPARE(m_live->recordNumber(), 3);
    m_live->previousRecord();
    QCOMPARE(m_live->recordNumber(), 2);
    // A number past the end is brought back to the last record, 3, not refused.
    m_live->showRecord(99);
    QCOMPARE(m_live->recordNumber(), 3);
    m_live->firstRecord();
    m_live->previousRecord();
    QCOMPARE(m_live->recordNumber(), 1);

    // Moves to record 2, so the price expected next, 6.95, cannot be mistaken for the first
    // record's 3.49.
    m_live->nextRecord();
    m_controller->newPairCreated(0, 20, "Price");
    QTRY_COMPARE(m_live->shownValue(20), QString("6.95"));
    m_controller->newPairRemoved(0, 20, "Price");
    QTRY_COMPARE(m_live->shownValue(20), QString("Free text"));

    // Re-pointing the CSV source at another file of the same columns shows that file's values.
    const QString other = QDir(m_dir.path()).filePath("products-2.csv");
    QVERIFY(writeFile(other, "Name,Price,Picture\nRye Bread,2.10,a.png\nButter,1.95,b.png\n"));
    // The record in view stays at 2 through the change of file, so Name becomes Butter, the new
    // file's second row. The first file is left alone, since later tests read it again.
    m_controller->dataSourceFileModified("Products", other);
    QTRY_COMPARE(m_live->shownValue(1), QString("Butter"));
}

// The three standard databases (the build's sample files): record N of each, as SQLite reads
// the table in its row order.
void TestLivePicture::standardDatabasesShowRecordValues()
{
    const QDir databases(QStringLiteral(FIELDMATE_BUILD_DIR "/share/databases"));
    // The table name serves the direct query alone. The label gives each source just its path, so
    // the source's type has to settle which table is read.
    const struct
    {
        const char *type;
        const char *file;
        const char *table;
        const char *field;
    } kinds[] = {
        {"ArcFlashDatasource", "Arc_Flash/afl.db", "equipment", "equipment_name"},
        {"NfpaDatasource", "NFPA/nfpa.db", "chemicals", "name"},
        {"GhsDatasource", "GHS/chemicals", "Product", "ProductName"},
    };
    QJsonArray items;
    QJsonArray sources;
    QList<QStringList> expected;
    // One pass adds an item with id i + 1, its source with id i and the expected column. The three
    // lists stay in step, which the comparison at the end relies on. A missing database skips the
    // whole test, not one kind.
    for (int i = 0; i < 3; ++i) {
        const QString path = databases.filePath(kinds[i].file);
        if (!QFile::exists(path))
            QSKIP(qPrintable("the build has no sample database " + path));
        items.append(text(i + 1, 10 + 20 * i, i, kinds[i].field, "own"));
        sources.append(source(i, kinds[i].type, kinds[i].type, QJsonObject {{"Path", path}}));
        QStringList column;
        const QString connection = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY rowid")
                                .arg(kinds[i].field, kinds[i].table),
                            db);
            while (query.next())
                column.append(query.value(0).toString());
        }
        QSqlDatabase::removeDatabase(connection);
        // Records 1 and 2 are compared below, so each column needs two values before at() may be
        // called for them.
        QVERIFY2(column.size() >= 2, kinds[i].table);
        expected.append(column);
    }
    const QString label = QDir(m_dir.path()).filePath("standard.json");
    QVERIFY(writeFile(
        label,
        QJsonDocument(QJsonObject {{"format", "hx-label"},
                                   {"version", 1},
                                   {"canvas", QJsonObject {{"width", 200}, {"height", 80}}},
                                   {"items", items},
                                   {"datasources", sources}})
            .toJson()));
    FieldmateController controller(label, m_pictures.get());
    controller.getQmlImageSize(QSizeF(800, 320), 600, 240);
    LivePicture *live = controller.picture();
    live->setRecordsShown(true);
    for (int record = 1; record <= 2; ++record) {
        live->showRecord(record);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(live->shownValue(i + 1), expected.at(i).at(record - 1));
    }
}

// A DSN source on a private PostgreSQL server: record N is the table's row N in key order, as
// psql reads it.
void TestLivePicture::dsnShowsRecordValues()
{
    if (PostgresFixture::binDir().isEmpty() || PostgresFixture::odbcDriver().isEmpty())
        QSKIP("PostgreSQL's server programs or its ODBC driver are not installed");
    // Declared before the controller, so the controller that reads from this server is destroyed
    // first.
    PostgresFixture server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // The data source name has to exist before the label is opened, and has to match the Dsn
    // property written into the label below.
    QVERIFY2(server.writeOdbcConfiguration({{QStringLiteral("FieldmateBar"), server.dsn(true)}}),
             qPrintable(server.errorString()));
    QString codes;
    QVERIFY2(server.runSql("SELECT code FROM inventory.lots ORDER BY lot_id;", &codes),
             qPrintable(server.errorString()));
    // Each code is on a line of its own; skipping empty parts drops the one after the final line
    // break, which would make the record count one too high.
    const QStringList expected = codes.split('\n', Qt::SkipEmptyParts);
    QVERIFY(expected.size() >= 2);

    const QString label = QDir(m_dir.path()).filePath("dsn.json");
    QVERIFY(writeFile(
        label,
        QJsonDocument(
            QJsonObject {{"format", "hx-label"},
                         {"version", 1},
                         {"canvas", QJsonObject {{"width", 200}, {"height", 40}}},
                         {"items", QJsonArray {text(1, 10, 0, "code", "own")}},
                         {"datasources",
                          QJsonArray {source(0, "DsnDatasource", "Lots",
                                             QJsonObject {{"Dsn", "FieldmateBar"},
                                                          {"Table", "inventory.lots"}})}}})
            .toJson()));
    FieldmateController controller(label, m_pictures.get());
    controller.getQmlImageSize(QSizeF(800, 160), 600, 120);
    LivePicture *live = controller.picture();
    live->setRecordsShown(true);
    QCOMPARE(live->recordCount(), expected.size());
    // The first two records show that the order is right, and the last that the whole table can be
    // reached. With just two rows the last check repeats the second.
    for (int record : {1, 2, expected.size()}) {
        live->showRecord(record);
        QCOMPARE(live->shownValue(1), expected.at(record - 1));
    }
}

QTEST_MAIN(TestLivePicture)
#include "tst_livepicture.moc"
