// SPDX-License-Identifier: LGPL-2.1-or-later
#include "printbounds.h"

#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"

#include <QDir>
#include <QLocale>

#include <cmath>

namespace {
// Finds reasons why a print would fail, from sizes and the label's model alone, without drawing
// anything. Both functions answer with text for the user, and an empty result means no problem.
// The constant is the lowest resolution the page check will suggest.
constexpr double minDotsPerInch = 10.0;
}

QString pngPageProblem(const QSizeF &pagePoints, double dotsPerInch)
{
    // In doubles: a page of the largest canvas times many labels overflows an int.
    const double width = std::ceil(pagePoints.width() * dotsPerInch / 72.0);
    // Rounding up never counts fewer pixels than rounding to nearest: 595 x 842 points at 300 dpi
    // count as 2480 x 3509.
    const double height = std::ceil(pagePoints.height() * dotsPerInch / 72.0);
    if (std::isfinite(width) && std::isfinite(height) && width * height <= maxPagePixels)
        return QString();
    // Converting a double that is infinite, NaN or beyond qint64 is undefined, so such values
    // become words.
    auto number = [&](double value) {
        return std::isfinite(value) && value < 1e15 ? QString::number(qint64(value))
                                                    : QStringLiteral("too many");
    };
    const QString size = QStringLiteral("a page of %1 x %2 pixels at --dpi %3 is more than the "
                                        "%4 pixels a PNG page may have")
                             .arg(number(width), number(height))
                             .arg(dotsPerInch)
                             .arg(QLocale().toString(qint64(maxPagePixels)));
    const double points = pagePoints.width() * pagePoints.height();
    // The largest whole resolution whose page fits: (points x (dpi / 72)^2 <= maxPagePixels).
    double fitting = std::floor(72.0 * std::sqrt(maxPagePixels / points));
    // The square root ignores the rounding up of each side, so the estimate may be slightly high.
    // With a limit of 100 pixels, a page of 10.5 x 9.5 points starts at 72, needing 11 x 10, and
    // steps down to 68, needing 10 x 9.
    while (fitting >= minDotsPerInch
           && std::ceil(pagePoints.width() * fitting / 72.0)
                   * std::ceil(pagePoints.height() * fitting / 72.0)
               > maxPagePixels)
        fitting -= 1.0;
    if (std::isfinite(fitting) && fitting >= minDotsPerInch)
        return QStringLiteral("%1; --dpi %2 or less fits").arg(size).arg(fitting);
    return QStringLiteral("%1, even at --dpi %2 (the page is %3 x %4 points); write a PDF "
                          "instead, or put fewer labels on a page")
        .arg(size)
        .arg(minDotsPerInch)
        .arg(number(pagePoints.width()), number(pagePoints.height()));
}

QStringList pictureProblems(const HxCanvasModel &label)
{
    QStringList problems;
    for (const Item *item : label.canvasItems()) {
        // The cast gives null for items that are not images. Linked images are passed over even
        // when they have a problem.
        const auto *image = dynamic_cast<const ImageItem *>(item);
        if (!image || image->isLinked() || image->pictureProblem().isEmpty())
            continue;
        problems.append(QStringLiteral("item %1: the picture %2 cannot be drawn: %3")
                            .arg(item->itemId())
                            .arg(QDir::toNativeSeparators(image->file()), image->pictureProblem()));
    }
    return problems;
}
