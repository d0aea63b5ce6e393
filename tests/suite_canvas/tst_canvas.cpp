// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/canvas/barcodes.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/canvas/picturefile.h"
#include "tests/support/hostilefiles.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Scale shared by paintLikeConnector() and inkIn(): a 288 x 144 label becomes a picture of 1152 x
// 576 pixels. Tests that read single pixels or paint their own image count on the same factor, so
// pixel (200, 100) is canvas point (50, 25). Changing it means changing those numbers too.
constexpr double pixelsPerUnit = 4.0;

// The picture exactly as the connector paints its preview copy of a label.
QImage paintLikeConnector(const HxCanvasModel &label)
{
    const QSizeF size = label.getCanvasSize();
    // Size and colours here are only a start, as the copy below takes them from the label. The
    // last two arguments are the largest width and height the model accepts, so they must not be
    // smaller than the label.
    HxCanvasModel preview({Qt::black, Qt::white}, size.width(), size.height(), 13824.0, 13824.0);
    // Must come before the copy. With the adjustment on, copyCanvasForPrint() would cut the canvas
    // down to the printable rectangle and shift the items, and canvas positions would no longer
    // match picture positions.
    preview.setAdjustSizeDuringPrint(false);
    preview.copyNupInfo(label.getLabelsPerPageCount(), label.getPrintableCanvasRect());
    preview.copyCanvasForPrint(label, true);
    // Frames around text boxes would count as ink in the tests that expect blank areas.
    preview.setTextBoxesState(false);
    // A fraction of a pixel at the right or bottom edge is dropped. The labels in these tests have
    // whole-unit sizes, so nothing is lost: 288 * 4 is exactly 1152.
    const int w = int(std::floor(size.width() * pixelsPerUnit));
    const int h = int(std::floor(size.height() * pixelsPerUnit));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // Filled with the label's own background, so that inkIn() can tell drawn pixels from untouched
    // ones by comparing against that one colour.
    image.fill(label.canvasBackgroundColor().rgb());
    QPainter painter(&image);
    preview.render(&painter, QRectF(0, 0, w, h), QRectF(QPointF(0, 0), size), Qt::KeepAspectRatio);
    painter.end();
    return image;
}

// Pixels in a canvas-unit rectangle of the picture that differ from the background.
int inkIn(const QImage &image, const QRectF &canvasRect, QRgb background)
{
    // Scales canvas units to pixels, widens to whole pixels and then cuts to the picture, because
    // QImage::pixel() needs coordinates inside the image. A rectangle wholly outside the picture
    // gives an empty range and a count of 0.
    const QRect r = QRectF(canvasRect.topLeft() * pixelsPerUnit, canvasRect.size() * pixelsPerUnit)
                        .toAlignedRect()
        & image.rect();
    // The mask drops the alpha byte and compares red, green and blue. A pixel that differs by the
    // slightest shade counts, so smoothed edges are ink as well; this is why the blank areas in
    // the tests keep some distance from the items.
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += (image.pixel(x, y) & 0xffffff) != (background & 0xffffff);
    return ink;
}

// Builds an item, gives it content and geometry, and hands it to the model, which owns it from
// then on. The returned pointer is for further changes by the test and dies with the model or its
// clearScene(). T needs a constructor that takes the id.
template<typename T>
T *add(HxCanvasModel &model, qint16 id, const QRectF &frame, const QJsonObject &content)
{
    auto *item = new T(id);
    QString error;
    // Content refused here means the test data itself is wrong, so the whole run stops. QVERIFY
    // cannot be used instead: on failure it returns without a value, and this function must return
    // a pointer.
    if (!item->setContent(content, &error))
        qFatal("bad test content: %s", qPrintable(error));
    item->setPos(frame.topLeft());
    item->setSize(frame.size());
    model.addCanvasItem(item);
    return item;
}

// Counts its living instances in an int that belongs to the test, up in the constructor and down
// in the destructor. That makes deletion by the model visible without touching a pointer that may
// already be dangling.
class CountedRectangle : public RectangleItem
{
public:
    CountedRectangle(qint16 id, int *alive)
        : RectangleItem(id)
        , m_alive(alive)
    {
        ++*m_alive;
    }
    ~CountedRectangle() override { --*m_alive; }

private:
    int *m_alive;
};

} // namespace

// Qt Test runs the private slots as test functions. A slot named like another with _data added
// fills the table for it, and the test then runs once per row, reading the columns with QFETCH.
// Column names and types must therefore agree between the two.
class TestCanvas : public QObject
{
    Q_OBJECT
private slots:
    void itemKindsAndTypes_data();
    void itemKindsAndTypes();
    void copyCanvasForPrintCopiesEverything();
    void printerCopyShrinksToPrintableAndDropsHidden();
    void clearSceneDeletesItems();
    void canvasSizeIsClamped_data();
    void canvasSizeIsClamped();
    void adjustingSizeMovesStrayItemsBack();
    void renderedItemsLeaveInk_data();
    void renderedItemsLeaveInk();
    void textUnderAPixelHighIsLeftOut_data();
    void textUnderAPixelHighIsLeftOut();
    void rotationTurnsAboutTopLeft();
    void textBoxFramesFollowState();
    void linkedItemsShowPlaceholder();
    void barcodeValueRules_data();
    void barcodeValueRules();
    void barcodeFillsFrameWithoutDistortion_data();
    void barcodeFillsFrameWithoutDistortion();
    void picturesAreDecodedAtTheirDrawnSize_data();
    void picturesAreDecodedAtTheirDrawnSize();
    void badContentIsRefused_data();
    void badContentIsRefused();
};

// The type numbers are spelled out as offsets from UserType instead of being read from the item
// classes, so a change of a class's number makes its row fail. Rectangle and line are the two
// kinds that cannot be linked to a data source.
void TestCanvas::itemKindsAndTypes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("dataAware");
    QTest::newRow("rectangle") << "rectangle" << int(QGraphicsItem::UserType + 1) << false;
    QTest::newRow("line") << "line" << int(QGraphicsItem::UserType + 2) << false;
    QTest::newRow("text") << "text" << int(QGraphicsItem::UserType + 3) << true;
    QTest::newRow("barcode") << "barcode" << int(QGraphicsItem::UserType + 4) << true;
    QTest::newRow("image") << "image" << int(QGraphicsItem::UserType + 5) << true;
    QTest::newRow("rfid") << "rfid" << int(QGraphicsItem::UserType + 12) << true;
    QTest::newRow("stamp") << "stamp" << int(QGraphicsItem::UserType + 31) << true;
}

void TestCanvas::itemKindsAndTypes()
{
    QFETCH(QString, kind);
    QFETCH(int, type);
    QFETCH(bool, dataAware);
    QVERIFY(itemKinds().contains(kind));
    std::unique_ptr<Item> item = createItem(kind, 7);
    QVERIFY(item);
    QCOMPARE(item->type(), type);
    QCOMPARE(item->kind(), kind);
    QCOMPARE(item->itemId(), qint16(7));
    // A cross-cast from Item to the data-source interface: it gives null for a kind that does not
    // implement it, which is how data-aware kinds are told from the others.
    auto *link = dynamic_cast<IDatasourceItem *>(item.get());
    QCOMPARE(link != nullptr, dataAware);
    // A new item is not linked, which is shown by the id -1. Zero cannot serve for that, since
    // linkedItemsShowPlaceholder() uses 0 as a real source id.
    if (link)
        QCOMPARE(link->datasourceId(), -1);
    // Kind names are case-sensitive, and an unknown or empty name gives a null item rather than
    // some default kind.
    QVERIFY(!createItem(QStringLiteral("Text"), 1));
    QVERIFY(!createItem(QString(), 1));
}

// Fills a label with items that carry unusual settings, copies it into a model that already has
// other content, and compares each item with its twin in the copy. A new item property that has to
// survive printing should be set and compared here too.
void TestCanvas::copyCanvasForPrintCopiesEverything()
{
    HxCanvasModel source({Qt::black, QColor(0xff, 0xf8, 0xe0)}, 288, 144, 13824, 13824);
    auto *text = add<TextItem>(source, 3, {10, 10, 120, 20},
                               {{"text", "Oat milk"}, {"fontSize", 14.0}, {"alignment", "center"}});
    // Rotation, stacking order, flag and link are all set on the same item, so that a copy that
    // loses one of them differs from the original in the loop below.
    text->setRotation(15);
    text->setZValue(4);
    text->setFlag(QGraphicsItem::ItemIsMovable);
    text->setDatasourceId(2);
    text->setDatasourceField(QStringLiteral("Name"));
    // Ids may be negative; the twin is looked up by this same -5 later.
    auto *barcode = add<BarcodeItem>(source, -5, {10, 40, 150, 50}, {{"value", "4006381333931"}});
    barcode->setPrintOnly(true);
    barcode->setFlag(QGraphicsItem::ItemIsMovable);
    auto *frame = add<RectangleItem>(source, 1, {0, 0, 288, 144}, {{"lineWidth", 2.0}});
    frame->setConnectorExcluded(true);
    auto *stamp = add<StampItem>(source, 9, {200, 90, 80, 40}, {{"text", "SALE"}});
    stamp->setPrintOnly(true);
    add<RfidItem>(source, 12, {240, 10, 30, 40}, {{"data", "3034257BF7194E4000001A85"}});

    // Size and background differ from the source on purpose, so the checks below cannot pass on
    // values the copy merely had from the start.
    HxCanvasModel copy({Qt::black, Qt::white}, 100, 100, 13824, 13824);
    copy.setAdjustSizeDuringPrint(false);
    add<LineItem>(copy, 40, {0, 0, 10, 0}, {}); // replaced by the copy
    // The returned list holds the print-only items of the copy, not those of the source, as the
    // loop confirms by looking for each twin in it.
    const QList<QGraphicsItem *> printOnly = copy.copyCanvasForPrint(source, true);

    QCOMPARE(copy.getCanvasSize(), QSizeF(288, 144));
    QCOMPARE(copy.sceneRect(), QRectF(0, 0, 288, 144));
    QCOMPARE(copy.canvasBackgroundColor(), QColor(0xff, 0xf8, 0xe0));
    // Counts the scene's items, not just the label's own list, so a leftover of the old content or
    // a stray extra graphics item would show.
    QCOMPARE(copy.items().size(), source.items().size());
    QVERIFY(!copy.itemById(40));

    // Twins are matched by id, so the ids in the source label must be unique.
    for (Item *original : source.canvasItems()) {
        Item *twin = copy.itemById(original->itemId());
        QVERIFY2(twin, qPrintable(QString::number(original->itemId())));
        QVERIFY(twin != original);
        QCOMPARE(twin->scene(), &copy);
        QCOMPARE(twin->type(), original->type());
        QCOMPARE(twin->pos(), original->pos());
        QCOMPARE(twin->size(), original->size());
        QCOMPARE(twin->rotation(), original->rotation());
        QCOMPARE(twin->zValue(), original->zValue());
        QCOMPARE(twin->flags(), original->flags());
        QCOMPARE(twin->isPrintOnly(), original->isPrintOnly());
        QCOMPARE(twin->isConnectorExcluded(), original->isConnectorExcluded());
        QCOMPARE(twin->content(), original->content());
        // Checked both ways: a print-only twin must be in the list and any other twin must not.
        QCOMPARE(printOnly.contains(twin), original->isPrintOnly());
        auto *link = dynamic_cast<IDatasourceItem *>(original);
        auto *twinLink = dynamic_cast<IDatasourceItem *>(twin);
        QCOMPARE(twinLink != nullptr, link != nullptr);
        if (link) {
            QCOMPARE(twinLink->datasourceId(), link->datasourceId());
            QCOMPARE(twinLink->datasourceField(), link->datasourceField());
        }
    }
    // The barcode and the stamp. With the check in the loop this also rules out duplicates or
    // foreign items in the list.
    QCOMPARE(printOnly.size(), 2);
    QVERIFY(copy.itemById(3)->flags() & QGraphicsItem::ItemIsMovable);

    // The copy is independent: changing it leaves the label alone, and copying again
    // replaces rather than adds.
    dynamic_cast<IDatasourceItem *>(copy.itemById(3))->setDatasourceId(-1);
    // The link was cleared on the copy's item 3 just above. The original still points to source 2,
    // so the two share no link state.
    QCOMPARE(text->datasourceId(), 2);
    copy.copyCanvasForPrint(source, true);
    QCOMPARE(copy.items().size(), source.items().size());
}

// Copies one label with a visible and a hidden item twice, once with the settings for a printer
// and once with those for a preview. Size adjustment and the second argument of
// copyCanvasForPrint() change together here, so the test pins what each pair does, not what either
// setting does alone.
void TestCanvas::printerCopyShrinksToPrintableAndDropsHidden()
{
    HxCanvasModel source({}, 300, 200, 13824, 13824);
    add<RectangleItem>(source, 1, {50, 40, 20, 20}, {});
    add<RectangleItem>(source, 2, {60, 60, 20, 20}, {})->setVisible(false);

    HxCanvasModel printer({}, 10, 10, 13824, 13824);
    printer.copyNupInfo(2, QRectF(20, 10, 250, 150));
    // Size adjustment is on unless it is switched off, which is why preview copies have to call
    // setAdjustSizeDuringPrint(false).
    QVERIFY(printer.adjustSizeDuringPrint());
    printer.copyCanvasForPrint(source, false);
    QCOMPARE(printer.getCanvasSize(), QSizeF(250, 150));
    // Positions become relative to the printable rectangle: (50, 40) minus its corner (20, 10) is
    // (30, 30).
    QCOMPARE(printer.itemById(1)->pos(), QPointF(30, 30));
    QVERIFY(!printer.itemById(2));

    HxCanvasModel preview({}, 10, 10, 13824, 13824);
    preview.setAdjustSizeDuringPrint(false);
    preview.copyNupInfo(2, QRectF(20, 10, 250, 150));
    preview.copyCanvasForPrint(source, true);
    QCOMPARE(preview.getCanvasSize(), QSizeF(300, 200));
    QCOMPARE(preview.itemById(1)->pos(), QPointF(50, 40));
    // The preview keeps the hidden item, and keeps it hidden, where the printer copy leaves it
    // out.
    QVERIFY(preview.itemById(2) && !preview.itemById(2)->isVisible());
}

void TestCanvas::clearSceneDeletesItems()
{
    HxCanvasModel model({}, 100, 50, 1000, 1000);
    int alive = 0;
    model.addCanvasItem(new CountedRectangle(1, &alive));
    model.addCanvasItem(new CountedRectangle(2, &alive));
    QCOMPARE(alive, 2);
    // Removes and deletes the items, and the id lookup must forget them as well. The canvas size
    // is not part of what is cleared.
    model.clearScene();
    QCOMPARE(alive, 0);
    QVERIFY(model.items().isEmpty());
    QVERIFY(!model.itemById(1));
    QCOMPARE(model.getCanvasSize(), QSizeF(100, 50));
}

// The accepted range is 1 to the model's maximum, here 2000 by 1000, and each side is clamped on
// its own: 5000 x 1000.5 becomes 2000 x 1000, while -20 x 30 becomes 1 x 30.
void TestCanvas::canvasSizeIsClamped_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QSizeF>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("inside") << 288.0 << 144.0 << QSizeF(288, 144);
    QTest::newRow("at maximum") << 2000.0 << 1000.0 << QSizeF(2000, 1000);
    QTest::newRow("above maximum") << 5000.0 << 1000.5 << QSizeF(2000, 1000);
    QTest::newRow("zero") << 0.0 << 0.0 << QSizeF(1, 1);
    QTest::newRow("negative") << -20.0 << 30.0 << QSizeF(1, 30);
    QTest::newRow("not a number") << nan << 40.0 << QSizeF(1, 40);
    // Infinity falls to the minimum, not to the maximum: a value that is not finite is treated
    // like NaN. A plain min/max clamp would give 2000 here.
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 40.0 << QSizeF(1, 40);
}

void TestCanvas::canvasSizeIsClamped()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QSizeF, expected);
    HxCanvasModel model({}, width, height, 2000, 1000);
    QCOMPARE(model.getCanvasSize(), expected);
    QCOMPARE(model.sceneRect(), QRectF(QPointF(0, 0), expected));
    // The constructor has already been checked with these values. Going to 10 x 10 first makes the
    // second call do real work, so the setter's clamping is tested too and not just left over from
    // the constructor.
    model.setCanvasSize(10, 10, false);
    model.setCanvasSize(width, height, true);
    QCOMPARE(model.getCanvasSize(), expected);
    QCOMPARE(model.sceneRect(), QRectF(QPointF(0, 0), expected));
}

void TestCanvas::adjustingSizeMovesStrayItemsBack()
{
    HxCanvasModel model({}, 400, 200, 13824, 13824);
    auto *far = add<RectangleItem>(model, 1, {300, 150, 40, 20}, {});
    auto *near = add<RectangleItem>(model, 2, {10, 10, 40, 20}, {});
    // The 40 x 20 item at (300, 150) now lies outside the canvas. It is moved until it ends flush
    // with the far corner: 200 - 40 = 160 and 100 - 20 = 80, the position that the last check
    // expects.
    model.setCanvasSize(200, 100, true);
    QVERIFY(far->sceneBoundingRect().intersects(model.sceneRect()));
    QCOMPARE(near->pos(), QPointF(10, 10));
    model.setCanvasSize(100, 50, false);
    QCOMPARE(far->pos(), QPointF(160, 80)); // left alone without adjusting
}

void TestCanvas::renderedItemsLeaveInk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("content");
    QTest::newRow("rectangle") << "rectangle" << QJsonObject {{"fillColor", "#3060c0"}};
    QTest::newRow("line") << "line" << QJsonObject {{"lineWidth", 2.0}};
    QTest::newRow("text") << "text" << QJsonObject {{"text", "Espresso beans"}, {"fontSize", 14.0}};
    QTest::newRow("barcode") << "barcode" << QJsonObject {{"value", "4006381333931"}};
    // An image item with no file is not invisible: it has to draw something in its place.
    QTest::newRow("image without file") << "image" << QJsonObject {};
    QTest::newRow("rfid") << "rfid" << QJsonObject {{"data", "E200"}};
    QTest::newRow("stamp") << "stamp" << QJsonObject {{"text", "NEW"}};
}

void TestCanvas::renderedItemsLeaveInk()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, content);
    HxCanvasModel label({Qt::black, QColor(0xfa, 0xfa, 0xf0)}, 288, 144, 13824, 13824);
    std::unique_ptr<Item> item = createItem(kind, 1);
    QString error;
    QVERIFY2(item->setContent(content, &error), qPrintable(error));
    // A line is given a frame of no height. The other kinds get 120 x 50 units.
    const QRectF frame(150, 80, 120, kind == QLatin1String("line") ? 0 : 50);
    item->setPos(frame.topLeft());
    item->setSize(frame.size());
    // The model takes ownership, so the unique_ptr has to let go or the item would be deleted
    // twice.
    label.addCanvasItem(item.release());

    const QImage image = paintLikeConnector(label);
    QCOMPARE(image.size(), QSize(288 * 4, 144 * 4));
    const QRgb background = label.canvasBackgroundColor().rgb();
    // The frame is widened by one unit because a pen drawn along an edge covers both sides of it.
    // For the line this turns a frame without height into a strip 2 units high, or 8 pixels.
    QVERIFY(inkIn(image, frame.adjusted(-1, -1, 1, 1), background) > 20);
    // Nothing outside the item's frame.
    QCOMPARE(inkIn(image, QRectF(0, 0, 288, 78), background), 0);
    // Both blank areas, above and to the left, end 2 units before the frame at (150, 80), which
    // leaves room for the pen and smoothed edges.
    QCOMPARE(inkIn(image, QRectF(0, 0, 148, 144), background), 0);
}

void TestCanvas::textUnderAPixelHighIsLeftOut_data()
{
    QTest::addColumn<double>("pixelsPerUnit");
    QTest::addColumn<bool>("drawn");
    // A 100-unit font: 0.5, 2 and 40 pixels high.
    QTest::newRow("half a pixel high") << 0.005 << false;
    QTest::newRow("two pixels high") << 0.02 << true;
    QTest::newRow("legible") << 0.4 << true;
}

// A big label at fit zoom draws tens of thousands of texts far under a pixel high: they are
// not laid out, the rest are drawn as ever.
void TestCanvas::textUnderAPixelHighIsLeftOut()
{
    // This fetched scale hides the file's constant of the same name inside this function, so
    // inkIn() cannot be used here and the pixels are counted by hand.
    QFETCH(double, pixelsPerUnit);
    QFETCH(bool, drawn);
    HxCanvasModel label({Qt::black, Qt::white}, 4000, 1000, 13824, 13824);
    // With frames on, the text box outline would leave ink even where the text itself is left out.
    label.setTextBoxesState(false);
    add<TextItem>(label, 1, QRectF(0, 0, 4000, 1000),
                  {{"text", QString(QLatin1Char('M')).repeated(30)}, {"fontSize", 100.0}});
    // The picture shrinks with the scale: 20 x 5 pixels at 0.005, 80 x 20 at 0.02 and 1600 x 400
    // at 0.4.
    const QSize size(qCeil(4000 * pixelsPerUnit), qCeil(1000 * pixelsPerUnit));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    label.render(&painter, QRectF(QPointF(0, 0), size), QRectF(0, 0, 4000, 1000));
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (image.pixel(x, y) & 0xffffff) != 0xffffff;
    QCOMPARE(ink > 0, drawn);
}

void TestCanvas::rotationTurnsAboutTopLeft()
{
    HxCanvasModel label({}, 200, 200, 13824, 13824);
    auto *bar = add<RectangleItem>(label, 1, {100, 100, 80, 10}, {{"fillColor", "#000000"}});
    // Turned by 90 degrees, the 80 x 10 bar covers x 90 to 100 and y 100 to 180.
    bar->setRotation(90); // now hangs downwards from (100, 100), extending to the left
    const QImage image = paintLikeConnector(label);
    const QRgb white = QColor(Qt::white).rgb();
    // The probe lies well inside the turned bar. It spans 24 x 240 = 5760 pixels, so more than
    // 1000 inked ones cannot come from a smoothed edge.
    QVERIFY(inkIn(image, QRectF(92, 110, 6, 60), white) > 1000);
    // This area would be inked if the bar had not turned (x 100 to 180, y 100 to 110), and also if
    // it had turned about its centre (140, 105), where it would cover x 135 to 145 and y 65 to
    // 145.
    QCOMPARE(inkIn(image, QRectF(105, 90, 90, 30), white), 0);
}

void TestCanvas::textBoxFramesFollowState()
{
    HxCanvasModel label({}, 100, 50, 13824, 13824);
    // The text is empty, so any ink found comes from the frame.
    add<TextItem>(label, 1, {10, 10, 80, 30}, {{"text", ""}});
    const QRgb white = QColor(Qt::white).rgb();
    // Paints the label itself, since paintLikeConnector() switches the frames off on its copy. 400
    // x 200 pixels for 100 x 50 units keeps the scale at 4, which inkIn() relies on.
    auto render = [&label] {
        QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        label.render(&painter, QRectF(0, 0, 400, 200), QRectF(0, 0, 100, 50));
        return image;
    };
    label.setTextBoxesState(true);
    QVERIFY(inkIn(render(), QRectF(9, 9, 82, 32), white) > 0);
    label.setTextBoxesState(false);
    QCOMPARE(inkIn(render(), QRectF(0, 0, 100, 50), white), 0);
}

void TestCanvas::linkedItemsShowPlaceholder()
{
    TextItem text(1);
    text.setText(QStringLiteral("Blueberry jam"));
    QCOMPARE(text.displayText(), QStringLiteral("Blueberry jam"));
    // A source id alone is not a link: the placeholder appears once the field name is set as well.
    text.setDatasourceId(0);
    QCOMPARE(text.displayText(), QStringLiteral("Blueberry jam")); // no field yet
    text.setDatasourceField(QStringLiteral("Name"));
    QCOMPARE(text.displayText(), QStringLiteral("<<Name>>"));
    // Removing the link brings the item's own text back, so linking must not overwrite it.
    text.setDatasourceId(-1);
    QCOMPARE(text.displayText(), QStringLiteral("Blueberry jam"));

    // A linked picture draws its placeholder, not the file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("red.png"));
    QVERIFY(red.save(file));
    HxCanvasModel label({}, 100, 100, 13824, 13824);
    auto *image = add<ImageItem>(label, 2, {0, 0, 100, 100}, {{"file", file}});
    QVERIFY(image->hasPicture());
    // The pixel is canvas point (50, 25), inside the item, where the picture is stretched from 20
    // x 20 to cover the frame.
    QCOMPARE(paintLikeConnector(label).pixel(200, 100), QColor(Qt::red).rgb());
    image->setDatasourceId(1);
    image->setDatasourceField(QStringLiteral("Photo"));
    QVERIFY(paintLikeConnector(label).pixel(200, 100) != QColor(Qt::red).rgb());
}

// The drawn size is what the caller asks for and the decoded size what it gets. A large picture
// comes back at exactly the asked size, even out of proportion (6000 x 6000 to 50 x 40), a small
// one is not enlarged, and 4096 a side is the upper bound.
void TestCanvas::picturesAreDecodedAtTheirDrawnSize_data()
{
    QTest::addColumn<QString>("file"); // made by the test
    QTest::addColumn<QSize>("drawn");
    QTest::addColumn<QSize>("decoded"); // empty: refused
    QTest::addColumn<QString>("problem");
    QTest::newRow("large picture, small item")
        << "large.png" << QSize(50, 40) << QSize(50, 40) << QString();
    QTest::newRow("small picture, large item")
        << "small.png" << QSize(900, 900) << QSize(30, 20) << QString();
    QTest::newRow("drawn larger than a decoded copy may be")
        << "large.png" << QSize(8000, 8000) << QSize(4096, 4096) << QString();
    // 30000 x 30000 is 900 million pixels, nine times the bound, and is refused by open() before
    // any decoding.
    QTest::newRow("too many pixels") << "huge.png" << QSize(50, 50) << QSize()
                                     << "30000 x 30000 pixels, more than the 100,000,000 pixels";
    // Opening a pipe for reading can wait forever for a writer, so it has to be refused by its
    // file type.
    QTest::newRow("named pipe") << "pipe.png" << QSize(50, 50) << QSize() << "not a regular file";
    QTest::newRow("folder") << "folder.png" << QSize(50, 50) << QSize() << "not a regular file";
    QTest::newRow("missing") << "missing.png" << QSize(50, 50) << QSize() << "no such file";
    QTest::newRow("SVG past its bound")
        << "large.svg" << QSize(50, 50) << QSize()
        << "an SVG file of 16,777,217 bytes, more than the 16,777,216 one may have";
    // The one refused row where open() succeeds. The failure shows up in image(), so no wording is
    // expected here.
    QTest::newRow("size claimed, no pixels")
        << "empty-pixels.png" << QSize(50, 50) << QSize() << "";
}

void TestCanvas::picturesAreDecodedAtTheirDrawnSize()
{
    QFETCH(QString, file);
    QFETCH(QSize, drawn);
    QFETCH(QSize, decoded);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(file);
    if (file == "large.png" || file == "small.png") {
        // One byte per pixel keeps the 6000 x 6000 picture at 36 MB in memory, where a 32-bit
        // format would need 144 MB.
        QImage picture(file == "large.png" ? QSize(6000, 6000) : QSize(30, 20),
                       QImage::Format_Grayscale8);
        picture.fill(Qt::black);
        QVERIFY(picture.save(path));
    } else if (file == "huge.png") {
        QVERIFY(hostile::writeBytes(path, hostile::pngClaiming(30000, 30000)));
    } else if (file == "empty-pixels.png") {
        QVERIFY(hostile::writeBytes(path, hostile::pngClaiming(200, 100)));
    } else if (file == "large.svg") {
        QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
        // Pads with spaces to one byte over the bound; 6 is the length of the closing tag. The
        // total is 16,777,217 bytes, the number the table expects in the message, and the file is
        // otherwise well-formed, so its size is the only reason to refuse it.
        svg += QByteArray(int(PictureFile::maxSvgBytes) + 1 - svg.size() - 6, ' ') + "</svg>";
        QVERIFY(hostile::writeBytes(path, svg));
    } else if (file == "pipe.png") {
        QVERIFY(hostile::makeFifo(path));
    } else if (file == "folder.png") {
        // For "missing.png" no branch applies and nothing is created, which is the point of that
        // row.
        QVERIFY(QDir(dir.path()).mkdir(file));
    }

    PictureFile picture;
    const bool opened = picture.open(path);
    if (!opened) {
        // Stops a row that expects a decoded picture from passing through the branch for refused
        // files.
        QVERIFY(decoded.isEmpty());
        QVERIFY2(picture.cause().contains(problem), qPrintable(picture.cause()));
        // cause() is the bare reason, while problem() also names the file. Asking for the image
        // after a failed open() must give a null image, not crash.
        QVERIFY(picture.problem().contains(path));
        QVERIFY(picture.image(drawn).isNull());
        return;
    }
    const QImage image = picture.image(drawn);
    if (decoded.isEmpty()) {
        // The header was sound, the pixels are not: the cause comes from decoding.
        QVERIFY(image.isNull());
        QVERIFY(!picture.cause().isEmpty());
        // A picture that opened well stops being valid once its pixels fail to decode, so callers
        // cannot rely on the result of open() alone.
        QVERIFY(!picture.isValid());
        return;
    }
    QCOMPARE(image.size(), decoded);
    QCOMPARE(qGray(image.pixel(decoded.width() / 2, decoded.height() / 2)), 0);

    // Drawn by an item at that size on a device: the same bounded copy, the item's pixels black.
    HxCanvasModel label({}, drawn.width(), drawn.height(), 13824, 13824);
    auto *item = add<ImageItem>(label, 1, QRectF(QPointF(0, 0), QSizeF(drawn)),
                                {{"file", path}, {"keepAspectRatio", false}});
    QVERIFY(item->hasPicture());
    QCOMPARE(item->pictureProblem(), QString());
    // The page is capped at 1000 pixels a side, as a page of 8000 x 8000 would take 256 MB.
    // render() scales the whole item onto it, so the centre of the page is still the centre of the
    // picture.
    QImage page(qMin(drawn.width(), 1000), qMin(drawn.height(), 1000), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    label.render(&painter, QRectF(page.rect()), QRectF(QPointF(0, 0), QSizeF(drawn)));
    painter.end();
    QCOMPARE(qGray(page.pixel(page.width() / 2, page.height() / 2)), 0);
}

// The cause is a piece of the message, looked for without regard to case. Check-digit rows come in
// pairs where possible: 501234567890 gives 30 + 3 * 20 = 90 and so check digit 0, which makes
// 5012345678900 right and 5012345678901 wrong.
void TestCanvas::barcodeValueRules_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cause"); // empty: the value is drawn as bars
    QTest::newRow("code128 text") << "code128"
                                  << "LOT-2024/117"
                                  << "";
    QTest::newRow("code128 Latin-1") << "code128" << QString::fromUtf8("Crème") << "";
    QTest::newRow("code128 control") << "code128"
                                     << "two\nlines"
                                     << "";
    // The euro sign is not in Latin-1, unlike the accented letter two rows up.
    QTest::newRow("code128 euro") << "code128" << QString::fromUtf8("5 €") << "Code 128 cannot";
    QTest::newRow("code128 empty") << "code128"
                                   << ""
                                   << "No value to encode";
    // The check sum of a long value once overflowed; Zint refuses it with its length.
    QTest::newRow("code128 13400 eights") << "code128" << QString(13400, '8') << "too long";
    QTest::newRow("ean13 12 digits") << "ean13"
                                     << "501234567890"
                                     << "";
    QTest::newRow("ean13 13 digits") << "ean13"
                                     << "5012345678900"
                                     << "";
    QTest::newRow("ean13 check digit") << "ean13"
                                       << "5012345678901"
                                       << "check digit";
    QTest::newRow("ean13 short") << "ean13"
                                 << "1234567"
                                 << "12 or 13 digits";
    QTest::newRow("ean13 letters") << "ean13"
                                   << "50123456789AB"
                                   << "12 or 13 digits";
    QTest::newRow("ean8 7 digits") << "ean8"
                                   << "9638507"
                                   << "";
    // 9638507 calls for check digit 4, so the 0 at the end is wrong.
    QTest::newRow("ean8 check digit") << "ean8"
                                      << "96385070"
                                      << "check digit";
    QTest::newRow("upca 11 digits") << "upca"
                                    << "03600029145"
                                    << "";
    QTest::newRow("upca check digit") << "upca"
                                      << "036000291453"
                                      << "check digit";
    QTest::newRow("upce 6 digits") << "upce"
                                   << "123456"
                                   << "";
    QTest::newRow("upce 8 digits") << "upce"
                                   << "01234565"
                                   << "";
    // With seven digits the first is the number system, and UPC-E knows just 0 and 1.
    QTest::newRow("upce number system") << "upce"
                                        << "2123456"
                                        << "number system";
    QTest::newRow("itf14 13 digits") << "itf14"
                                     << "1540014128876"
                                     << "";
    QTest::newRow("itf14 14 digits") << "itf14"
                                     << "15400141288763"
                                     << "";
    // 1540014128876 gives 3 * 25 + 22 = 97, so the check digit is 3, as in the row above, and not
    // 4.
    QTest::newRow("itf14 check digit") << "itf14"
                                       << "15400141288764"
                                       << "check digit";
    QTest::newRow("code39") << "code39"
                            << "ABC-123 $/+%."
                            << "";
    // Lower case is refused, not quietly turned into capitals, since the scanned text would then
    // differ from the value.
    QTest::newRow("code39 lower case") << "code39"
                                       << "abc"
                                       << "Code 39 cannot encode";
    QTest::newRow("gs1-128") << "gs1-128"
                             << "(01)09501101530003(17)250101(10)LOT1"
                             << "";
    QTest::newRow("gs1-128 check digit") << "gs1-128"
                                         << "(01)09501101530004(17)250101(10)LOT1"
                                         << "checksum";
    // Application identifier 01 takes 14 digits and this has 13.
    QTest::newRow("gs1-128 AI length") << "gs1-128"
                                       << "(01)0950110153000"
                                       << "length";
    // Identifier 17 is a date written as year, month, day, so 251301 asks for month 13.
    QTest::newRow("gs1-128 month") << "gs1-128"
                                   << "(17)251301"
                                   << "month";
    // The digits are a sound item number, but without an identifier in brackets nothing says what
    // they mean.
    QTest::newRow("gs1-128 no AI") << "gs1-128"
                                   << "09501101530003"
                                   << "element strings";
    QTest::newRow("qr UTF-8") << "qr" << QString::fromUtf8("Crème brûlée · 5 €") << "";
    // The largest QR code holds 7089 digits.
    QTest::newRow("qr capacity") << "qr" << QString(13400, '8') << "too long";
    QTest::newRow("datamatrix") << "datamatrix"
                                << "LOT-24117-A"
                                << "";
    QTest::newRow("datamatrix capacity") << "datamatrix" << QString(5000, 'x') << "too long";
    QTest::newRow("pdf417") << "pdf417"
                            << "Highland Oat Porridge"
                            << "";
    QTest::newRow("pdf417 empty") << "pdf417"
                                  << ""
                                  << "No value";
}

// A value is drawn as bars or as its cause, whether it is the item's own or a record's.
void TestCanvas::barcodeValueRules()
{
    QFETCH(QString, symbology);
    QFETCH(QString, value);
    QFETCH(QString, cause);
    const QString problem = barcodeProblem(symbology, value);
    if (cause.isEmpty())
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    else
        QVERIFY2(problem.contains(cause, Qt::CaseInsensitive), qPrintable(problem));
    QVERIFY(problem.size() < 200); // one readable line, however long the value

    HxCanvasModel label({Qt::black, Qt::white}, 300, 150, 5000, 5000);
    auto *item = new BarcodeItem(1);
    item->setSize(QSizeF(200, 100));
    item->setPos(50, 25);
    QString error;
    // Content with a value that cannot be encoded is still accepted. The trouble is reported by
    // ownValueProblem() and drawn on the label, so a user can go on editing the value.
    QVERIFY2(item->setContent({{"symbology", symbology}, {"value", value}}, &error),
             qPrintable(error));
    label.addCanvasItem(item);
    QCOMPARE(item->ownValueProblem(), problem);
    // Painted before the item is linked, so this picture shows the item's own value and the one
    // below shows the record's.
    const QImage own = paintLikeConnector(label);
    item->setDatasourceId(0);
    item->setDatasourceField(QStringLiteral("Code"));
    item->setRecordValue(value);
    QCOMPARE(item->recordValueProblem(), problem);
    QCOMPARE(item->ownValueProblem(), QString()); // linked: the record's value counts
    // A record value is drawn on the label's own items (a copy starts without one).
    QImage recorded(1200, 600, QImage::Format_ARGB32_Premultiplied);
    recorded.fill(Qt::white);
    QPainter painter(&recorded);
    label.render(&painter, QRectF(0, 0, 1200, 600), QRectF(0, 0, 300, 150));
    painter.end();
    for (const QImage &image : {own, recorded}) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts clearly red pixels. Black bars on white give greys at their edges, where
                // the three channels are about equal, so a good barcode adds none.
                red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            }
        }
        if (cause.isEmpty())
            QCOMPARE(red, 0);
        else
            QVERIFY2(red > 100, "the cause is marked in red");
    }
}

void TestCanvas::barcodeFillsFrameWithoutDistortion_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QSizeF>("frame");
    QTest::newRow("code128 wide") << "code128"
                                  << "LOT-24117-A" << QSizeF(200, 60);
    QTest::newRow("ean13 tall") << "ean13"
                                << "5012345678900" << QSizeF(120, 160);
    QTest::newRow("ean13 flat") << "ean13"
                                << "5012345678900" << QSizeF(300, 20);
    QTest::newRow("qr wide") << "qr"
                             << "https://example.org/p/1" << QSizeF(200, 80);
    QTest::newRow("datamatrix tall") << "datamatrix"
                                     << "LOT-24117-A" << QSizeF(60, 150);
    QTest::newRow("pdf417") << "pdf417"
                            << "Highland Oat Porridge" << QSizeF(200, 100);
}

// Checks the geometry straight from BarcodeDrawing, with no item or painter: bars must stay in the
// frame, fill it in at least one direction and keep the proportions of the symbol.
void TestCanvas::barcodeFillsFrameWithoutDistortion()
{
    QFETCH(QString, symbology);
    QFETCH(QString, value);
    QFETCH(QSizeF, frame);
    const BarcodeDrawing drawing(symbology, value, frame, true, 7.0);
    QVERIFY2(drawing.problem().isEmpty(), qPrintable(drawing.problem()));
    QVERIFY(!drawing.bars().isEmpty());
    QRectF bounds;
    // The narrowest bar is taken as the width of one module, which holds as long as each symbol
    // tested has a bar a single module wide. The start value is just larger than any bar.
    double narrowest = 1e9;
    for (const QRectF &bar : drawing.bars()) {
        bounds |= bar;
        narrowest = qMin(narrowest, bar.width());
    }
    // Everything lies in the frame, and the symbol touches two opposite sides of the frame
    // or its quiet zones do (the bars start a quiet zone in from the left).
    const QRectF inside = QRectF(QPointF(0, 0), frame).adjusted(-0.01, -0.01, 0.01, 0.01);
    QVERIFY(inside.contains(bounds));
    QVERIFY(bounds.left() > 0.0);
    // The gap on the right may be up to one and a half times the one on the left: with bars
    // starting at 10, they must end within about 15 units of the right edge. EAN-13 has unequal
    // quiet zones, 11 modules left and 7 right, and still passes.
    const bool fillsWidth = frame.width() - bounds.right() <= bounds.left() * 1.5 + 0.01;
    // The rest of the height is left for the text below the bars and for quiet zones.
    const bool fillsHeight = bounds.height() >= frame.height() * 0.6;
    QVERIFY2(fillsWidth || fillsHeight,
             qPrintable(QStringLiteral("bars %1,%2 %3x%4")
                            .arg(bounds.x())
                            .arg(bounds.y())
                            .arg(bounds.width())
                            .arg(bounds.height())));
    // Every bar is a whole number of modules wide; 2-D modules are square.
    for (const QRectF &bar : drawing.bars()) {
        const double modules = bar.width() / narrowest;
        // A width that is not a whole number of modules would mean the symbol was stretched
        // unevenly. The tolerance of 0.02 is for rounding.
        QVERIFY2(std::abs(modules - std::round(modules)) < 0.02, qPrintable(symbology));
        // PDF417 is left out because its rows are taller than a module is wide.
        if (symbology == "qr" || symbology == "datamatrix") {
            const double rows = bar.height() / narrowest;
            QVERIFY(std::abs(rows - std::round(rows)) < 0.02);
        }
    }
    // Checks the anchor point of each text, not the extent of its letters.
    for (const BarcodeDrawing::Text &text : drawing.texts())
        QVERIFY(inside.contains(text.anchor));
}

// Each row breaks a single property, by type, range or spelling, and expects a message that names
// the property or the value at fault.
void TestCanvas::badContentIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("content");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text not a text")
        << "text" << QJsonObject {{"text", 12}} << "\"text\" must be a text";
    QTest::newRow("font size zero")
        << "text" << QJsonObject {{"fontSize", 0}} << "\"fontSize\" must be above 0";
    QTest::newRow("bad alignment")
        << "text" << QJsonObject {{"alignment", "middle"}} << "\"alignment\"";
    QTest::newRow("bad colour") << "rectangle" << QJsonObject {{"lineColor", "blackish"}}
                                << "\"lineColor\"";
    QTest::newRow("negative line") << "line" << QJsonObject {{"lineWidth", -1}} << "\"lineWidth\"";
    QTest::newRow("symbology") << "barcode" << QJsonObject {{"symbology", "aztec"}} << "\"aztec\"";
    // The word "yes" is not converted to a boolean; the JSON value must be one already.
    QTest::newRow("bool as text") << "image" << QJsonObject {{"keepAspectRatio", "yes"}}
                                  << "true or false";
}

void TestCanvas::badContentIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, content);
    QFETCH(QString, reason);
    std::unique_ptr<Item> item = createItem(kind, 1);
    // Taken before the call, so the last check can show that a refused setContent() leaves the
    // item exactly as it was.
    const QJsonObject before = item->content();
    QString error;
    QVERIFY(!item->setContent(content, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(item->content(), before); // nothing half-applied
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
