// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/canvas/items.h"

#include "suite/canvas/barcodes.h"
#include "suite/canvas/hxcanvasmodel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QJsonValue>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>

#include <cmath>

namespace {

// Content readers: a key that is absent keeps the value passed in; a key with a value of the
// wrong type or range fails with a reason naming the key.

bool fail(QString *error, const QString &reason)
{
    // A caller that doesn't want the reason may pass null. The result is false in either case, so
    // a reader can end with "return fail(...)" on bad input.
    if (error)
        *error = reason;
    return false;
}

// Writes to value at the very end, so an absent key or a failure leaves the caller's variable as
// it was. The other readers below keep the same rule, and each setContent() depends on it.
bool readText(const QJsonObject &o, const char *key, QString *value, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // An absent key counts as success. A key stored as JSON null is not undefined, so it goes on
    // to the type check and fails there.
    if (v.isUndefined())
        return true;
    if (!v.isString())
        return fail(error, QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
    *value = v.toString();
    return true;
}

// minimum is a lower bound that is itself accepted unless minimumAllowed is false. With a minimum
// of 0, a value of 0 passes for a rectangle's "lineWidth", while LineItem passes false and gets
// the reason "must be above 0". There is no upper bound.
bool readNumber(const QJsonObject &o, const char *key, double *value, QString *error,
                double minimum, bool minimumAllowed = true)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return fail(error, QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    const double d = v.toDouble();
    if (d < minimum || (!minimumAllowed && d == minimum)) {
        return fail(error,
                    QStringLiteral("\"%1\" must be %2 %3")
                        .arg(QLatin1String(key),
                             minimumAllowed ? QStringLiteral("at least") : QStringLiteral("above"))
                        .arg(minimum));
    }
    *value = d;
    return true;
}

bool readBool(const QJsonObject &o, const char *key, bool *value, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isBool())
        return fail(error, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    *value = v.toBool();
    return true;
}

// An empty text gives an invalid colour when allowNone (meaning "none", e.g. no fill).
bool readColor(const QJsonObject &o, const char *key, QColor *value, QString *error,
               bool allowNone = false)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isString())
        return fail(error, QStringLiteral("\"%1\" must be a colour text").arg(QLatin1String(key)));
    const QString name = v.toString();
    // This has to come before the check for "#", which would refuse an empty text. It is also how
    // an invalid colour written by colorName() as an empty text is read back.
    if (name.isEmpty() && allowNone) {
        *value = QColor();
        return true;
    }
    const QColor c(name);
    // QColor also accepts names such as "red". Requiring the "#" keeps label files to the numeric
    // notation that colorName() writes.
    if (!name.startsWith(QLatin1Char('#')) || !c.isValid())
        return fail(error,
                    QStringLiteral("\"%1\" must be a colour such as \"#1a2b3c\", not \"%2\"")
                        .arg(QLatin1String(key), name));
    *value = c;
    return true;
}

// The inverse of readColor(): an invalid colour becomes an empty text, an opaque one "#rrggbb" and
// any other "#aarrggbb". Opaque red gives "#ff0000", red with alpha 128 gives "#80ff0000", so
// transparency survives saving and loading.
QString colorName(const QColor &c)
{
    if (!c.isValid())
        return QString();
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// A font whose size is given in the painter's logical units (canvas units), whatever the
// resolution of the device being painted.
QFont canvasFont(const QString &family, double size, bool bold, bool italic,
                 const QPainter *painter)
{
    QFont font(family);
    const QPaintDevice *device = painter ? painter->device() : nullptr;
    // Without a painter or a usable resolution, 72 dots per inch is assumed, at which a point
    // equals a canvas unit and the size passes through unchanged.
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    // Qt turns points into pixels by dpi / 72, and the factor here cancels that. A size of 12 on a
    // 600 dpi device becomes 1.44 points, which Qt makes 12 logical units again; the painter's
    // transform then does the scaling. The lower limit of 0.1 is there because Qt rejects point
    // sizes of zero or less.
    font.setPointSizeF(qMax(0.1, size) * 72.0 / dpi);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

bool showsTextFrames(const QGraphicsItem *item)
{
    // An item without a scene, or in a scene that is not an HxCanvasModel, gives a null model here
    // and so draws no frame.
    const auto *model = qobject_cast<const HxCanvasModel *>(item->scene());
    return model && model->textBoxesState();
}

} // namespace

// These names are the ones createItem() accepts. A new kind has to be added in both places, or it
// would be listed without being creatable, or the reverse.
QStringList itemKinds()
{
    return {QStringLiteral("rectangle"), QStringLiteral("line"),  QStringLiteral("text"),
            QStringLiteral("barcode"),   QStringLiteral("image"), QStringLiteral("rfid"),
            QStringLiteral("stamp")};
}

// The comparison is exact, including case. An unknown kind gives null, which the caller has to
// handle; otherwise the caller owns an item that has its default content and is not yet in a
// scene.
std::unique_ptr<Item> createItem(const QString &kind, qint16 id)
{
    if (kind == QLatin1String("rectangle"))
        return std::make_unique<RectangleItem>(id);
    if (kind == QLatin1String("line"))
        return std::make_unique<LineItem>(id);
    if (kind == QLatin1String("text"))
        return std::make_unique<TextItem>(id);
    if (kind == QLatin1String("barcode"))
        return std::make_unique<BarcodeItem>(id);
    if (kind == QLatin1String("image"))
        return std::make_unique<ImageItem>(id);
    if (kind == QLatin1String("rfid"))
        return std::make_unique<RfidItem>(id);
    if (kind == QLatin1String("stamp"))
        return std::make_unique<StampItem>(id);
    return nullptr;
}

// LinkableItem

void LinkableItem::setDatasourceId(int id)
{
    // Negative ids collapse to -1, the one value that means "no data source": -5 is stored as -1,
    // while 0 stays a real id.
    m_datasourceId = id < 0 ? -1 : id;
    update();
}

void LinkableItem::setDatasourceField(const QString &field)
{
    m_datasourceField = field;
    update();
}

QString LinkableItem::placeholder() const
{
    // The field name in double angle brackets, such as "<<price>>" for the field "price".
    // shownText() uses it for a linked item that has no record value yet.
    return QStringLiteral("<<%1>>").arg(m_datasourceField);
}

void LinkableItem::setRecordValue(const QString &value)
{
    // The flag is tested along with the text because an empty text is a legitimate record value.
    // The first empty value must still set the flag, or the item would go on showing its
    // placeholder.
    if (m_hasRecordValue && m_recordValue == value)
        return;
    m_hasRecordValue = true;
    m_recordValue = value;
    update();
}

void LinkableItem::clearRecordValue()
{
    // Clearing drops the record value but not the link, so a linked item goes back to its
    // placeholder and an unlinked one to its own text.
    if (!m_hasRecordValue)
        return;
    m_hasRecordValue = false;
    m_recordValue.clear();
    update();
}

// Order of precedence: the record value, then the placeholder of a linked item, then the item's
// own text. A record value that is empty still wins, so a blank field shows as blank and not as
// "<<field>>".
QString LinkableItem::shownText(const QString &own) const
{
    if (m_hasRecordValue)
        return m_recordValue;
    return isLinked() ? placeholder() : own;
}

// Draws a pale red, crossed box with the reason in it, in place of content that cannot be shown.
// The painter's state is saved here because callers such as BarcodeItem::paint() do not save it
// themselves.
void LinkableItem::paintProblemMark(QPainter *painter, const QString &problem) const
{
    painter->save();
    const QRectF frame = boundingRect();
    const QColor red(0xd0, 0x10, 0x10);
    // The line is a fortieth of the shorter side but at least 0.5 units: a 100 x 40 frame gets 1
    // unit, a 100 x 10 frame gets 0.5 rather than 0.25.
    QPen pen(red, qMax(0.5, qMin(frame.width(), frame.height()) / 40.0));
    painter->setPen(pen);
    painter->setBrush(QColor(0xff, 0xe8, 0xe8));
    painter->drawRect(frame);
    painter->drawLine(frame.topLeft(), frame.bottomRight());
    painter->drawLine(frame.topRight(), frame.bottomLeft());
    painter->setPen(red);
    // A fifth of the frame's height, held between 3 and 8 units: a height of 10 would give 2 and
    // gets 3, a height of 100 would give 20 and gets 8.
    painter->setFont(canvasFont(QStringLiteral("DejaVu Sans"),
                                qBound(3.0, frame.height() / 5.0, 8.0), true, false, painter));
    painter->drawText(frame, Qt::AlignCenter | Qt::TextWordWrap, problem);
    painter->restore();
}

// RectangleItem

QJsonObject RectangleItem::content() const
{
    return {{QStringLiteral("lineWidth"), m_lineWidth},
            {QStringLiteral("lineColor"), colorName(m_lineColor)},
            {QStringLiteral("fillColor"), colorName(m_fillColor)},
            {QStringLiteral("cornerRadius"), m_cornerRadius}};
}

// Everything is read into local copies first and stored once all of it is valid, so a failure
// leaves the item untouched. The copies start from the current members, which is how an absent key
// keeps its present value. The other kinds' setContent() work the same way.
bool RectangleItem::setContent(const QJsonObject &content, QString *error)
{
    double lineWidth = m_lineWidth, radius = m_cornerRadius;
    QColor line = m_lineColor, fill = m_fillColor;
    if (!readNumber(content, "lineWidth", &lineWidth, error, 0.0)
        || !readColor(content, "lineColor", &line, error)
        || !readColor(content, "fillColor", &fill, error, true)
        || !readNumber(content, "cornerRadius", &radius, error, 0.0))
        return false;
    m_lineWidth = lineWidth;
    m_lineColor = line;
    m_fillColor = fill;
    m_cornerRadius = radius;
    update();
    return true;
}

void RectangleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    // The outline lies inside the frame so the printed size is the item's size.
    const double inset = m_lineWidth / 2.0;
    const QRectF r = boundingRect().adjusted(inset, inset, -inset, -inset);
    // A width of 0 must select NoPen explicitly, since Qt draws a pen of width 0 as a hairline one
    // device pixel wide.
    painter->setPen(m_lineWidth > 0.0 ? QPen(m_lineColor, m_lineWidth) : QPen(Qt::NoPen));
    painter->setBrush(m_fillColor.isValid() ? QBrush(m_fillColor) : QBrush(Qt::NoBrush));
    if (m_cornerRadius > 0.0)
        painter->drawRoundedRect(r, m_cornerRadius, m_cornerRadius);
    else
        painter->drawRect(r);
    painter->restore();
}

std::unique_ptr<Item> RectangleItem::createEmpty(qint16 id) const
{
    return std::make_unique<RectangleItem>(id);
}

// LineItem

QJsonObject LineItem::content() const
{
    return {{QStringLiteral("lineWidth"), m_lineWidth},
            {QStringLiteral("lineColor"), colorName(m_lineColor)}};
}

bool LineItem::setContent(const QJsonObject &content, QString *error)
{
    double lineWidth = m_lineWidth;
    QColor line = m_lineColor;
    // Unlike a rectangle's outline, a line must have a width above 0, as it has nothing else to
    // show.
    if (!readNumber(content, "lineWidth", &lineWidth, error, 0.0, false)
        || !readColor(content, "lineColor", &line, error))
        return false;
    // The bounding rectangle depends on the line width, so the scene has to be told before
    // m_lineWidth changes; otherwise its index and repaint areas would rest on the old extent. It
    // comes after the checks, so refused content causes no geometry change.
    prepareGeometryChange();
    m_lineWidth = lineWidth;
    m_lineColor = line;
    update();
    return true;
}

// The stroke reaches half its width to either side of the path, beyond the plain frame. A
// horizontal line of size 100 x 0 and width 2 gets the rectangle from (-1, -1) to (101, 1);
// without the margin its frame would be empty and its edges could be left unpainted.
QRectF LineItem::boundingRect() const
{
    const double half = m_lineWidth / 2.0;
    return Item::boundingRect().adjusted(-half, -half, half, half);
}

void LineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setPen(QPen(m_lineColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap));
    // The line is the diagonal of the frame from the top left to the bottom right. setSize()
    // admits no negative extents, so a line that rises to the right needs a rotation of the item.
    painter->drawLine(QPointF(0.0, 0.0), QPointF(size().width(), size().height()));
    painter->restore();
}

std::unique_ptr<Item> LineItem::createEmpty(qint16 id) const
{
    return std::make_unique<LineItem>(id);
}

// TextItem

namespace {

// Anything that is neither centred nor right-aligned is called "left", so a value without a
// horizontal flag still gets a name readAlignment() accepts.
QString horizontalName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// The fallback here is "center", which covers AlignVCenter as well as a value with no vertical
// flag.
QString verticalName(Qt::Alignment a)
{
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("center");
}

bool readAlignment(const QJsonObject &o, Qt::Alignment *alignment, QString *error)
{
    // The two names are seeded from the current alignment, so a file that gives just one of the
    // keys changes that axis and keeps the other.
    QString h = horizontalName(*alignment), v = verticalName(*alignment);
    if (!readText(o, "alignment", &h, error) || !readText(o, "verticalAlignment", &v, error))
        return false;
    // Built up from empty so that exactly one flag per axis ends up set. Adding to the old value
    // could leave left and right set together. The caller's value is replaced after both names
    // have been accepted.
    Qt::Alignment result;
    if (h == QLatin1String("left"))
        result |= Qt::AlignLeft;
    else if (h == QLatin1String("center"))
        result |= Qt::AlignHCenter;
    else if (h == QLatin1String("right"))
        result |= Qt::AlignRight;
    else
        return fail(error,
                    QStringLiteral("\"alignment\" must be \"left\", \"center\" or "
                                   "\"right\", not \"%1\"")
                        .arg(h));
    if (v == QLatin1String("top"))
        result |= Qt::AlignTop;
    else if (v == QLatin1String("center"))
        result |= Qt::AlignVCenter;
    else if (v == QLatin1String("bottom"))
        result |= Qt::AlignBottom;
    else
        return fail(error,
                    QStringLiteral("\"verticalAlignment\" must be \"top\", \"center\" or "
                                   "\"bottom\", not \"%1\"")
                        .arg(v));
    *alignment = result;
    return true;
}

} // namespace

TextItem::TextItem(qint16 id, QGraphicsItem *parent)
    : LinkableItem(id, parent)
{ }

TextItem::~TextItem() = default;

// The data source link and the record value are not part of the content. Item::clone() carries the
// link over separately, while a record value is not copied at all.
QJsonObject TextItem::content() const
{
    return {{QStringLiteral("text"), m_text},
            {QStringLiteral("fontFamily"), m_fontFamily},
            {QStringLiteral("fontSize"), m_fontSize},
            {QStringLiteral("bold"), m_bold},
            {QStringLiteral("italic"), m_italic},
            {QStringLiteral("color"), colorName(m_color)},
            {QStringLiteral("alignment"), horizontalName(m_alignment)},
            {QStringLiteral("verticalAlignment"), verticalName(m_alignment)},
            {QStringLiteral("wrap"), m_wrap}};
}

bool TextItem::setContent(const QJsonObject &content, QString *error)
{
    QString text = m_text, family = m_fontFamily;
    double fontSize = m_fontSize;
    bool bold = m_bold, italic = m_italic, wrap = m_wrap;
    QColor color = m_color;
    Qt::Alignment alignment = m_alignment;
    if (!readText(content, "text", &text, error) || !readText(content, "fontFamily", &family, error)
        || !readNumber(content, "fontSize", &fontSize, error, 0.0, false)
        || !readBool(content, "bold", &bold, error) || !readBool(content, "italic", &italic, error)
        || !readColor(content, "color", &color, error) || !readAlignment(content, &alignment, error)
        || !readBool(content, "wrap", &wrap, error))
        return false;
    m_text = text;
    m_fontFamily = family;
    m_fontSize = fontSize;
    m_bold = bold;
    m_italic = italic;
    m_color = color;
    m_alignment = alignment;
    m_wrap = wrap;
    // The cached metrics depend on family, size, bold and italic, so they must go whenever these
    // may have changed. recordValueProblem() builds them again when next needed. setText() can
    // leave them alone, since they do not depend on the text.
    m_metrics.reset();
    update();
    return true;
}

void TextItem::setText(const QString &text)
{
    m_text = text;
    update();
}

QString TextItem::displayText() const
{
    return shownText(m_text);
}

// Reports a record value that is too wide or too high for the frame, or an empty text if it fits.
// Items without a record value and items that wrap are not measured.
QString TextItem::recordValueProblem() const
{
    if (!hasRecordValue() || m_wrap)
        return QString();
    // Measured at 16 times the size on a device of 72 dots per inch, where a point is a
    // canvas unit, so that rounding to whole pixels does not count.
    constexpr double magnified = 16.0;
    if (!m_metrics) {
        // One pixel is enough, as the image serves purely to give the metrics a known resolution:
        // 2835 dots per metre is about 72 per inch. Each thread gets its own image.
        static thread_local QImage device = [] {
            QImage image(1, 1, QImage::Format_RGB32);
            image.setDotsPerMeterX(2835);
            image.setDotsPerMeterY(2835);
            return image;
        }();
        QFont font(m_fontFamily);
        // At a font size of 10 the metrics are taken at 160 points and the results divided by 16
        // further down, so an error of one whole pixel shrinks to 1/16 of a unit.
        font.setPointSizeF(qMax(0.1, m_fontSize) * magnified);
        font.setBold(m_bold);
        font.setItalic(m_italic);
        m_metrics = std::make_unique<QFontMetricsF>(font, &device);
    }
    // Empty parts are kept, so a value that ends in a line break counts as having one more line,
    // and that line needs its height too.
    const QStringList lines = recordValue().split(QLatin1Char('\n'));
    double width = 0.0;
    for (const QString &line : lines)
        width = qMax(width, m_metrics->horizontalAdvance(line) / magnified);
    // One line is drawn whatever the frame's height; more must fit below each other.
    const double height = lines.size() < 2
        ? 0.0
        : (m_metrics->height() + (lines.size() - 1) * m_metrics->lineSpacing()) / magnified;
    // Half a point is rounding, not a text that does not fit.
    constexpr double slack = 0.5;
    // The frame's width may be exceeded by up to the slack: in a frame 100 wide, a text of 100.4
    // passes and one of 100.6 is reported. Width is checked first, so a value too large both ways
    // is reported for its width.
    if (width > size().width() + slack)
        return QCoreApplication::translate("ItemValue", "The text is %1 pt wide, its frame %2 pt")
            .arg(width, 0, 'f', 1)
            .arg(size().width(), 0, 'f', 1);
    if (height > size().height() + slack)
        return QCoreApplication::translate("ItemValue", "The text is %1 pt high, its frame %2 pt")
            .arg(height, 0, 'f', 1)
            .arg(size().height(), 0, 'f', 1);
    return QString();
}

void TextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    const QRectF frame = boundingRect();
    // Text less than a device pixel high shows as nothing legible: it is not laid out (a
    // picture of a big label at fit zoom has tens of thousands of such items).
    const double deviceSize = m_fontSize
        * QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    if (deviceSize >= 1.0) {
        painter->setFont(canvasFont(m_fontFamily, m_fontSize, m_bold, m_italic, painter));
        painter->setPen(m_color);
        int flags = int(m_alignment);
        if (m_wrap)
            flags |= Qt::TextWordWrap;
        painter->drawText(frame, flags, shownText(m_text));
    }
    if (showsTextFrames(this)) {
        // A cosmetic pen of width 0 stays one device pixel wide at every zoom, so the editing
        // frame does not thicken with the picture.
        QPen pen(QColor(0x60, 0x60, 0x60), 0.0, Qt::DashLine);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
    }
    painter->restore();
}

std::unique_ptr<Item> TextItem::createEmpty(qint16 id) const
{
    return std::make_unique<TextItem>(id);
}

// The short cut for Item::clone(), which skips building and parsing JSON for each copied text.
// Returning false makes clone() fall back on content() and setContent(). A member added to
// content() must be added here as well, or copies would silently lose it.
bool TextItem::copyContentTo(Item &copy) const
{
    auto *text = dynamic_cast<TextItem *>(&copy);
    if (!text)
        return false;
    // What content() holds, member by member.
    text->m_text = m_text;
    text->m_fontFamily = m_fontFamily;
    text->m_fontSize = m_fontSize;
    text->m_bold = m_bold;
    text->m_italic = m_italic;
    text->m_color = m_color;
    text->m_alignment = m_alignment;
    text->m_wrap = m_wrap;
    text->update();
    return true;
}

// BarcodeItem

BarcodeItem::BarcodeItem(qint16 id, QGraphicsItem *parent)
    : LinkableItem(id, parent)
{ }

BarcodeItem::~BarcodeItem() = default;

QJsonObject BarcodeItem::content() const
{
    return {{QStringLiteral("value"), m_value},
            {QStringLiteral("symbology"), m_symbology},
            {QStringLiteral("showText"), m_showText},
            {QStringLiteral("fontSize"), m_fontSize},
            {QStringLiteral("color"), colorName(m_color)}};
}

// The symbology is checked after the plain readers and before anything is stored, so an
// unsupported name leaves the old barcode complete.
bool BarcodeItem::setContent(const QJsonObject &content, QString *error)
{
    QString value = m_value, symbology = m_symbology;
    bool showText = m_showText;
    double fontSize = m_fontSize;
    QColor color = m_color;
    if (!readText(content, "value", &value, error)
        || !readText(content, "symbology", &symbology, error)
        || !readBool(content, "showText", &showText, error)
        || !readNumber(content, "fontSize", &fontSize, error, 0.0, false)
        || !readColor(content, "color", &color, error))
        return false;
    if (!isBarcodeSymbology(symbology))
        return fail(error,
                    QStringLiteral("\"symbology\" \"%1\" is not supported (one of \"%2\")")
                        .arg(symbology, barcodeSymbologies().join(QStringLiteral("\", \""))));
    m_value = value;
    m_symbology = symbology;
    m_showText = showText;
    m_fontSize = fontSize;
    m_color = color;
    // Both caches depend on more than they compare. The check is remembered by value but also
    // depends on the symbology; the drawing is remembered by value and size but also depends on
    // the symbology, the text switch and the font size. They must therefore be dropped here, or
    // the next paint could show the old bars.
    m_checked = false;
    m_drawing.reset();
    update();
    return true;
}

void BarcodeItem::setValue(const QString &value)
{
    m_value = value;
    update();
}

// Remembers the answer for the last value asked about, so that repeated paints and queries of an
// unchanged value do not check it again. A different value replaces the remembered one. An empty
// result means the value can be encoded.
QString BarcodeItem::problemOf(const QString &value) const
{
    if (!m_checked || m_checkedValue != value) {
        m_checkedValue = value;
        m_checkedProblem = barcodeProblem(m_symbology, value);
        m_checked = true;
    }
    return m_checkedProblem;
}

QString BarcodeItem::recordValueProblem() const
{
    return hasRecordValue() ? problemOf(recordValue()) : QString();
}

// A linked item does not print its own value, so a bad one is not reported.
QString BarcodeItem::ownValueProblem() const
{
    return isLinked() ? QString() : problemOf(m_value);
}

void BarcodeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Either the record value, the placeholder such as "<<code>>", or the item's own value, as
    // shownText() decides.
    QString value = shownText(m_value);
    if (!hasRecordValue() && isLinked()) {
        // A linked item has no value yet: bars of its own value, or of a sample that keeps
        // the rule, still read as the symbology it will print.
        if (!problemOf(value).isEmpty())
            value = problemOf(m_value).isEmpty() ? m_value : barcodeSample(m_symbology, value);
    }
    // A bad record value ends up here unchanged: the substitution above is for linked items still
    // without a record, so a record that cannot be encoded shows its problem rather than the bars
    // of some other value.
    const QString problem = problemOf(value);
    if (!problem.isEmpty()) {
        paintProblemMark(painter, problem);
        return;
    }
    // Laying out the bars again is needed when the value or size differs from the last drawing.
    // The colour is handed over when painting, so it plays no part in the comparison.
    if (!m_drawing || m_drawnValue != value || m_drawnSize != size()) {
        m_drawing =
            std::make_unique<BarcodeDrawing>(m_symbology, value, size(), m_showText, m_fontSize);
        m_drawnValue = value;
        m_drawnSize = size();
    }
    // A value that passed the check by itself can still be refused by the drawing, which also
    // knows the item's size and font size.
    if (!m_drawing->problem().isEmpty())
        paintProblemMark(painter, m_drawing->problem());
    else
        m_drawing->paint(painter, m_color);
}

std::unique_ptr<Item> BarcodeItem::createEmpty(qint16 id) const
{
    return std::make_unique<BarcodeItem>(id);
}

// ImageItem

namespace {

// A size in pixels, rounded up, for any finite or infinite extent.
QSize wholePixels(const QSizeF &size)
{
    // Rounds up so that a picture is not decoded smaller than the area it covers: 100.2 becomes
    // 101. The result is at least 1, and the limit of 1e9 is applied before the conversion because
    // a double beyond the range of int has no defined result.
    auto whole = [](double extent) {
        return std::isfinite(extent) ? int(qBound(1.0, std::ceil(extent), 1e9)) : 1'000'000'000;
    };
    return QSize(whole(size.width()), whole(size.height()));
}

} // namespace

ImageItem::ImageItem(qint16 id, QGraphicsItem *parent)
    : LinkableItem(id, parent)
{ }

ImageItem::~ImageItem() = default;

QJsonObject ImageItem::content() const
{
    return {{QStringLiteral("file"), m_file},
            {QStringLiteral("keepAspectRatio"), m_keepAspectRatio}};
}

bool ImageItem::setContent(const QJsonObject &content, QString *error)
{
    QString file = m_file;
    bool keep = m_keepAspectRatio;
    if (!readText(content, "file", &file, error)
        || !readBool(content, "keepAspectRatio", &keep, error))
        return false;
    m_keepAspectRatio = keep;
    // A picture that cannot be read is not a content error: the item keeps its file and
    // draws a placeholder; the loader reports the missing file.
    if (file != m_file || !hasPicture())
        setFile(file);
    update();
    return true;
}

// The name is stored before the file is opened and stays when opening fails, so content() still
// gives it and paint() can name the file in its placeholder. The result tells whether a picture
// was opened; an empty name clears the picture and gives false.
bool ImageItem::setFile(const QString &file)
{
    m_file = file;
    update();
    if (file.isEmpty()) {
        m_picture.clear();
        return false;
    }
    return m_picture.open(file);
}

bool ImageItem::hasPicture() const
{
    return m_picture.isValid();
}

// An item with no file chosen has no problem to report; it merely shows "No picture".
QString ImageItem::pictureProblem() const
{
    return m_file.isEmpty() ? QString() : m_picture.cause();
}

void ImageItem::setRecordValue(const QString &value)
{
    // The same file for the next record reuses the open picture, so a label with a fixed logo does
    // not decode it per record. A file that failed is tried again once the value has been cleared,
    // but not while it is still set.
    if (value != m_valueFile || (!hasRecordValue() && !m_valueProblem.isEmpty())) {
        m_valueFile = value;
        m_valueProblem.clear();
        if (!m_valuePicture.open(value)) {
            m_valueProblem = m_valuePicture.problem();
        } else if (!m_valuePicture.svg()) {
            // Decoded now, at the size of the item at 600 dpi, so that a picture that cannot
            // be decoded is known before the label is drawn.
            if (m_valuePicture.image(wholePixels(size() * (600.0 / 72.0))).isNull())
                m_valueProblem = m_valuePicture.problem();
        }
    }
    // The base class sets the flag and text that hasRecordValue() and shownText() rely on. It
    // comes last because the condition above has to see whether a value was set before this call.
    LinkableItem::setRecordValue(value);
    update();
}

void ImageItem::clearRecordValue()
{
    LinkableItem::clearRecordValue();
}

QString ImageItem::recordValueProblem() const
{
    return hasRecordValue() ? m_valueProblem : QString();
}

// Returns false without having drawn anything, so the caller can still paint a placeholder or
// problem mark on a clean area.
bool ImageItem::paintPicture(QPainter *painter, PictureFile &picture) const
{
    const QRectF frame = boundingRect();
    const QSizeF natural(picture.naturalSize());
    QRectF target = frame;
    if (m_keepAspectRatio && !natural.isEmpty()) {
        // The largest size with the picture's proportions that fits the frame, then centred: a 200
        // x 100 picture in a 100 x 100 frame is drawn 100 x 50, with 25 units free above and
        // below. Without keepAspectRatio it is stretched over the whole frame.
        const QSizeF fitted = natural.scaled(frame.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(frame.center().x() - fitted.width() / 2.0,
                                frame.center().y() - fitted.height() / 2.0),
                        fitted);
    }
    // Vector pictures are drawn straight to the painter and keep their sharpness at any
    // resolution, so no pixel size is worked out for them.
    if (QSvgRenderer *svg = picture.svg()) {
        svg->render(painter, target);
        return true;
    }
    // The pixels at the size they cover on the device, which is what a printer page or the
    // picture at its zoom needs.
    const QImage image =
        picture.image(wholePixels(painter->deviceTransform().mapRect(target).size()));
    if (image.isNull())
        return false;
    painter->drawImage(target, image);
    return true;
}

void ImageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A record value decides the whole appearance: its picture or its problem is shown, and the
    // item's own file is not used as a substitute.
    if (hasRecordValue()) {
        // A failure found while drawing is stored, so recordValueProblem() reports it from then on
        // and later paints go straight to the mark without another attempt.
        if (m_valueProblem.isEmpty() && !paintPicture(painter, m_valuePicture))
            m_valueProblem = m_valuePicture.problem();
        if (!m_valueProblem.isEmpty())
            paintProblemMark(painter, m_valueProblem);
        return;
    }
    painter->save();
    const QRectF frame = boundingRect();
    // The order matters: a linked item shows its field even if it has a file of its own, and
    // paintPicture() is reached just when there is a picture to draw. If that fails, the
    // placeholder takes its place.
    if (isLinked() || !hasPicture() || !paintPicture(painter, m_picture)) {
        // Placeholder: a framed, crossed box with the field (or what is missing).
        painter->setPen(QPen(QColor(0x70, 0x70, 0x70), 0.0));
        painter->setBrush(QColor(0xee, 0xee, 0xee));
        painter->drawRect(frame);
        painter->drawLine(frame.topLeft(), frame.bottomRight());
        painter->drawLine(frame.topRight(), frame.bottomLeft());
        const QString caption = isLinked()
            ? placeholder()
            : (m_file.isEmpty() ? QCoreApplication::translate("ItemValue", "No picture")
                                : QFileInfo(m_file).fileName());
        painter->setPen(Qt::black);
        painter->setFont(canvasFont(QStringLiteral("DejaVu Sans"),
                                    qBound(4.0, frame.height() / 6.0, 10.0), false, false,
                                    painter));
        painter->drawText(frame, Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
    painter->restore();
}

std::unique_ptr<Item> ImageItem::createEmpty(qint16 id) const
{
    return std::make_unique<ImageItem>(id);
}

// RfidItem

QJsonObject RfidItem::content() const
{
    return {{QStringLiteral("data"), m_data}, {QStringLiteral("protocol"), m_protocol}};
}

bool RfidItem::setContent(const QJsonObject &content, QString *error)
{
    QString data = m_data, protocol = m_protocol;
    if (!readText(content, "data", &data, error)
        || !readText(content, "protocol", &protocol, error))
        return false;
    m_data = data;
    m_protocol = protocol;
    update();
    return true;
}

void RfidItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    const QRectF frame = boundingRect();
    // The tag is a square that leaves at least 30% of the height for the caption. A 100 x 100
    // frame gives a side of 70 and 30 units of caption; a 40 x 100 frame is limited by its width
    // to a side of 40 and leaves 60.
    const double side = qMin(frame.width(), frame.height() * 0.7);
    const QRectF tag(frame.center().x() - side / 2.0, 0.0, side, side);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0x20, 0x20, 0x20), qMax(0.3, side / 30.0)));
    painter->drawRoundedRect(tag, side / 8.0, side / 8.0);
    // The antenna: three nested loops around the chip.
    for (int loop = 1; loop <= 3; ++loop) {
        // For a side of 50 the loops lie 4, 8 and 12 units inside the tag. The innermost is then
        // 26 wide, which leaves room for the chip of 8.
        const double inset = side * 0.08 * loop;
        painter->drawRoundedRect(tag.adjusted(inset, inset, -inset, -inset), side / 12.0,
                                 side / 12.0);
    }
    painter->setBrush(QColor(0x20, 0x20, 0x20));
    const double chip = side * 0.16;
    painter->drawRect(
        QRectF(tag.center().x() - chip / 2.0, tag.center().y() - chip / 2.0, chip, chip));
    const QRectF captionRect(frame.left(), tag.bottom(), frame.width(),
                             frame.height() - tag.height());
    if (captionRect.height() > 0.0) {
        painter->setPen(Qt::black);
        painter->setFont(canvasFont(QStringLiteral("DejaVu Sans"),
                                    qBound(3.0, captionRect.height() * 0.7, 8.0), false, false,
                                    painter));
        // "RFID" stands in for empty data as the item's own text, so it appears for an unlinked
        // item without a record value. A record value that is empty leaves the caption blank.
        painter->drawText(captionRect, Qt::AlignCenter,
                          shownText(m_data.isEmpty() ? QStringLiteral("RFID") : m_data));
    }
    painter->restore();
}

std::unique_ptr<Item> RfidItem::createEmpty(qint16 id) const
{
    return std::make_unique<RfidItem>(id);
}

// StampItem

QJsonObject StampItem::content() const
{
    return {{QStringLiteral("text"), m_text},
            {QStringLiteral("color"), colorName(m_color)},
            {QStringLiteral("fontSize"), m_fontSize},
            {QStringLiteral("frameWidth"), m_frameWidth}};
}

bool StampItem::setContent(const QJsonObject &content, QString *error)
{
    QString text = m_text;
    QColor color = m_color;
    double fontSize = m_fontSize, frameWidth = m_frameWidth;
    if (!readText(content, "text", &text, error) || !readColor(content, "color", &color, error)
        || !readNumber(content, "fontSize", &fontSize, error, 0.0, false)
        || !readNumber(content, "frameWidth", &frameWidth, error, 0.0))
        return false;
    m_text = text;
    m_color = color;
    m_fontSize = fontSize;
    m_frameWidth = frameWidth;
    update();
    return true;
}

void StampItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    const double inset = m_frameWidth / 2.0;
    // As with the rectangle, the border is drawn inside the item's frame. The caption is centred
    // in this reduced frame too.
    const QRectF frame = boundingRect().adjusted(inset, inset, -inset, -inset);
    // A quarter of the shorter side: a 100 x 40 stamp with a border of 2 leaves 98 x 38 and gets
    // corners of 9.5.
    const double radius = qMin(frame.width(), frame.height()) / 4.0;
    painter->setBrush(Qt::NoBrush);
    // A stamp may have a border width of 0, which must mean no border rather than Qt's hairline.
    // The pen is set again below because the text needs one even then.
    painter->setPen(m_frameWidth > 0.0 ? QPen(m_color, m_frameWidth) : QPen(Qt::NoPen));
    painter->drawRoundedRect(frame, radius, radius);
    painter->setPen(m_color);
    painter->setFont(canvasFont(QStringLiteral("DejaVu Sans"), m_fontSize, true, false, painter));
    painter->drawText(frame, Qt::AlignCenter, shownText(m_text));
    painter->restore();
}

std::unique_ptr<Item> StampItem::createEmpty(qint16 id) const
{
    return std::make_unique<StampItem>(id);
}
