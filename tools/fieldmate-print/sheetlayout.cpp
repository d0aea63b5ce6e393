// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sheetlayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// The data sheets give three decimals of a millimetre at most.
constexpr double tolerance = 0.01;

// Points in one unit, or 0.0 for an unknown one. The match is exact, so "MM" is unknown too.
// parse() refuses such a sheet, which keeps the divisions in sizeText() and lengthText() away from
// zero.
double unitPoints(const QString &units)
{
    if (units == QLatin1String("mm"))
        return 72.0 / 25.4;
    if (units == QLatin1String("in"))
        return 72.0;
    return 0.0;
}

QString number(double value)
{
    // The 'g' format drops trailing zeros, so 210.0 becomes "210", and keeps at most six
    // significant digits.
    return QString::number(value, 'g', 6);
}

} // namespace

QString Sheet::sizeText(const QSizeF &points) const
{
    const double perUnit = unitPoints(units);
    // Rounding to three decimals removes the noise of converting to points and back: 180 points in
    // mm is 63.5 again.
    return QStringLiteral("%1 x %2 %3")
        .arg(number(std::round(points.width() / perUnit * 1000) / 1000),
             number(std::round(points.height() / perUnit * 1000) / 1000), units);
}

QString Sheet::lengthText(double points) const
{
    return QStringLiteral("%1 %2").arg(
        number(std::round(points / unitPoints(units) * 10000) / 10000), units);
}

// Stops at the first fault and writes *error only then. *sheets is emptied once the format is
// accepted, so after a later fault it holds the sheets read before the faulty one; use it only
// when the result is true.
bool SheetCatalogue::parse(const QByteArray &json, QList<Sheet> *sheets, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull()) {
        *error = QStringLiteral("not JSON: %1 at offset %2")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    // A document that is an array gives an empty object here, and so fails the format test below.
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String("fieldmate-sheets")
        || root.value(QLatin1String("version")).toInt() != 1) {
        *error = QStringLiteral("not a sheet catalogue of format fieldmate-sheets, version 1");
        return false;
    }
    sheets->clear();
    const QJsonArray list = root.value(QLatin1String("sheets")).toArray();
    for (int index = 0; index < list.size(); ++index) {
        const QJsonObject object = list.at(index).toObject();
        Sheet sheet;
        sheet.name = object.value(QLatin1String("name")).toString();
        // Messages name a sheet by its position, counted from 1, as long as it has no name.
        const QString where = sheet.name.isEmpty() ? QStringLiteral("sheet %1").arg(index + 1)
                                                   : QStringLiteral("sheet %1").arg(sheet.name);
        if (sheet.name.isEmpty()) {
            *error = QStringLiteral("%1: no name").arg(where);
            return false;
        }
        sheet.description = object.value(QLatin1String("description")).toString();
        sheet.paper = object.value(QLatin1String("paper")).toString();
        sheet.units = object.value(QLatin1String("units")).toString();
        const double perUnit = unitPoints(sheet.units);
        if (perUnit == 0.0) {
            *error = QStringLiteral("%1: units must be \"mm\" or \"in\"").arg(where);
            return false;
        }
        // Every length is a number of at least 0; sizes and pitches more than 0.
        double values[10] = {};
        // The order is a contract: values[] is read by these positions below, and the first six
        // keys must be above 0 while the last three may be 0. The nullptr ends the loop.
        static const char *const keys[10] = {
            "paperWidth",    "paperHeight", "labelWidth", "labelHeight",  "horizontalPitch",
            "verticalPitch", "left",        "top",        "cornerRadius", nullptr};
        for (int k = 0; keys[k]; ++k) {
            const QJsonValue value = object.value(QLatin1String(keys[k]));
            values[k] = value.toDouble(-1.0);
            if (!value.isDouble() || values[k] < 0 || (k < 6 && values[k] <= 0)
                || !std::isfinite(values[k])) {
                *error =
                    QStringLiteral("%1: %2 must be a number %3")
                        .arg(where, QLatin1String(keys[k]),
                             k < 6 ? QStringLiteral("above 0") : QStringLiteral("of 0 or more"));
                return false;
            }
            // From here on lengths are in points, so 25.4 mm is stored as 72.
            values[k] *= perUnit;
        }
        sheet.paperSize = QSizeF(values[0], values[1]);
        sheet.labelSize = QSizeF(values[2], values[3]);
        sheet.pitch = QSizeF(values[4], values[5]);
        sheet.first = QPointF(values[6], values[7]);
        sheet.cornerRadius = values[8];
        // A missing count or one that is not whole, such as 2.5, becomes 0 and is refused by the
        // range test.
        sheet.columns = object.value(QLatin1String("columns")).toInt(0);
        sheet.rows = object.value(QLatin1String("rows")).toInt(0);
        if (sheet.columns < 1 || sheet.rows < 1 || sheet.columns > 100 || sheet.rows > 100) {
            *error = QStringLiteral("%1: columns and rows must be whole numbers from 1 to 100")
                         .arg(where);
            return false;
        }
        // The tolerance counts in the sheet's own unit, hence the conversion. In mm, a pitch of
        // 63.495 for a label 63.5 wide passes and 63.4 does not. With a single column or row that
        // pitch places nothing, so it is not compared.
        const double slack = tolerance * perUnit;
        if ((sheet.columns > 1 && sheet.pitch.width() + slack < sheet.labelSize.width())
            || (sheet.rows > 1 && sheet.pitch.height() + slack < sheet.labelSize.height())) {
            *error = QStringLiteral("%1: the pitch is smaller than the label, labels overlap")
                         .arg(where);
            return false;
        }
        // Far edge of the last label: with left 7, three columns, pitch 66 and width 63.5 it is 7
        // + 132 + 63.5 = 202.5, which fits a paper 210 wide. The near edges need no test, as left
        // and top are at least 0.
        const double right =
            sheet.first.x() + (sheet.columns - 1) * sheet.pitch.width() + sheet.labelSize.width();
        const double bottom =
            sheet.first.y() + (sheet.rows - 1) * sheet.pitch.height() + sheet.labelSize.height();
        if (right > sheet.paperSize.width() + slack || bottom > sheet.paperSize.height() + slack) {
            *error = QStringLiteral("%1: the labels reach beyond the %2 paper")
                         .arg(where, sheet.sizeText(sheet.paperSize));
            return false;
        }
        // find() ignores case and returns the first match, so a second name differing only in case
        // could never be reached.
        for (const Sheet &other : qAsConst(*sheets)) {
            if (other.name.compare(sheet.name, Qt::CaseInsensitive) == 0) {
                *error = QStringLiteral("%1: a second sheet of that name").arg(where);
                return false;
            }
        }
        sheets->append(sheet);
    }
    // Also reached when "sheets" is missing or not an array, since the loop then has nothing to
    // read.
    if (sheets->isEmpty()) {
        *error = QStringLiteral("no sheet");
        return false;
    }
    return true;
}

const QList<Sheet> &SheetCatalogue::sheets()
{
    // Filled on the first call and kept unchanged until the program ends, which is why references
    // to it, and the pointers from find(), can be held. A fault ends the program through qFatal().
    static const QList<Sheet> catalogue = [] {
        QFile file(QStringLiteral(":/fieldmate-print/sheets.json"));
        QList<Sheet> sheets;
        QString error;
        if (!file.open(QIODevice::ReadOnly) || !parse(file.readAll(), &sheets, &error))
            qFatal("the built-in sheet catalogue is faulty: %s", qPrintable(error));
        return sheets;
    }();
    return catalogue;
}

const Sheet *SheetCatalogue::find(const QString &name)
{
    // The result points into the built-in list and must not be deleted. Spaces around the wanted
    // name are ignored.
    for (const Sheet &sheet : sheets()) {
        if (sheet.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &sheet;
    }
    return nullptr;
}

// The pitch equals the label size, so labels touch without a gap, and the single row starts at the
// page's corner. A perPage below 1 counts as 1; three labels of 180 x 108 points make a page of
// 540 x 108.
PageLayout PageLayout::row(const QSizeF &labelSize, int perPage)
{
    PageLayout layout;
    layout.m_columns = qMax(1, perPage);
    layout.m_label = labelSize;
    layout.m_pitch = labelSize;
    layout.m_page = QSizeF(labelSize.width() * layout.m_columns, labelSize.height());
    return layout;
}

PageLayout PageLayout::sheet(const Sheet &sheet, const QSizeF &labelSize)
{
    PageLayout layout;
    layout.m_columns = sheet.columns;
    layout.m_rows = sheet.rows;
    layout.m_label = labelSize;
    layout.m_pitch = sheet.pitch;
    layout.m_page = sheet.paperSize;
    // Half the spare room goes on each side: a 160 x 100 label on a 180 x 108 place moves by 10
    // and 4. A label larger than its place gets a negative shift and sticks out evenly; its size
    // is not checked here. The pitch stays the sheet's, so every place gets the same shift.
    layout.m_first = sheet.first
        + QPointF((sheet.labelSize.width() - labelSize.width()) / 2,
                  (sheet.labelSize.height() - labelSize.height()) / 2);
    return layout;
}

QRectF PageLayout::labelRect(int slot) const
{
    // Slots run along a row before the next one starts: with 3 columns, slot 4 is column 1, row 1,
    // both from 0. m_columns must not be 0, and a slot of places() or more lands below the last
    // row, as no range is checked.
    const int column = slot % m_columns;
    const int row = slot / m_columns;
    return QRectF(m_first + QPointF(column * m_pitch.width(), row * m_pitch.height()), m_label);
}
