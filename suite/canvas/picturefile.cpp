// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/canvas/picturefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QSvgRenderer>

#include <cmath>

// Opens a picture file in two stages: open() checks the path and learns the natural size, and
// image() decodes pixels later, at about the size asked for. An SVG file takes another path:
// open() keeps a renderer for it and image() returns a null image. Both stages share the path, the
// natural size, the last decoded image and a pair of failure texts, so open() must succeed before
// image() can give pixels. A failure in either stage is recorded in those texts, not thrown.
PictureFile::PictureFile() = default;
PictureFile::~PictureFile() = default;

void PictureFile::clear()
{
    m_path.clear();
    m_problem.clear();
    m_cause.clear();
    m_natural = QSize();
    m_decoded = QImage();
    m_svg.reset();
}

bool PictureFile::open(const QString &path)
{
    // Clearing first keeps the size, pixels or renderer of an earlier file from surviving a
    // refusal of this one.
    clear();
    m_path = path;
    // Stores the full message and the bare cause, then returns false, so each check can end with
    // "return refuse(...)". The path stays set after a refusal.
    auto refuse = [this](const QString &problem, const QString &cause) {
        m_problem = problem;
        m_cause = cause;
        return false;
    };
    if (path.isEmpty())
        return refuse(QCoreApplication::translate("ItemValue", "No picture named"),
                      QCoreApplication::translate("ItemValue", "no file named"));
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(QCoreApplication::translate("ItemValue", "No picture %1").arg(path),
                      QCoreApplication::translate("ItemValue", "no such file"));
    // A pipe or a device would block the reader (or never end): only regular files are read.
    if (!info.isFile())
        return refuse(
            QCoreApplication::translate("ItemValue", "The picture %1 is not a regular file")
                .arg(path),
            QCoreApplication::translate("ItemValue", "not a regular file"));
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) {
        if (info.size() > maxSvgBytes) {
            const QString cause =
                QCoreApplication::translate(
                    "ItemValue", "an SVG file of %1 bytes, more than the %2 one may have")
                    .arg(QLocale().toString(info.size()), QLocale().toString(maxSvgBytes));
            return refuse(
                QCoreApplication::translate("ItemValue", "The picture %1 is %2").arg(path, cause),
                cause);
        }
        // Held locally until it proves valid, so a refused file leaves m_svg null.
        auto svg = std::make_unique<QSvgRenderer>(path);
        if (!svg->isValid())
            return refuse(
                QCoreApplication::translate("ItemValue", "Cannot read the picture %1").arg(path),
                QCoreApplication::translate("ItemValue", "not a readable SVG file"));
        m_natural = svg->defaultSize();
        m_svg = std::move(svg);
        return true;
    }
    QImageReader reader(path);
    // For formats that store it, the size comes from the header without decoding pixels, so the
    // pixel limit below is tested before any large allocation.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        // The header does not say (a format that keeps no size in it, or a broken file): a
        // small file is decoded whole to find out, a large one refused.
        constexpr qint64 maxUnsizedBytes = 16 * 1024 * 1024;
        if (!reader.canRead())
            return refuse(QCoreApplication::translate("ItemValue", "Cannot read the picture %1: %2")
                              .arg(path, reader.errorString()),
                          reader.errorString());
        if (info.size() > maxUnsizedBytes)
            return refuse(
                QCoreApplication::translate(
                    "ItemValue", "Cannot read the picture %1: its size is not in its header")
                    .arg(path),
                QCoreApplication::translate("ItemValue", "its size is not in its header"));
        QImage whole = reader.read();
        if (whole.isNull())
            return refuse(QCoreApplication::translate("ItemValue", "Cannot read the picture %1: %2")
                              .arg(path, reader.errorString()),
                          reader.errorString());
        m_natural = whole.size();
        // Kept because the decoding is already paid for; image() returns it when its size suits
        // the request.
        m_decoded = whole;
        return true;
    }
    // The product is taken in 64 bits: 65536 x 65536 is 2^32, which would overflow an int.
    if (qint64(size.width()) * size.height() > maxPixels) {
        const QString cause =
            QCoreApplication::translate(
                "ItemValue", "%1 x %2 pixels, more than the %3 pixels a picture may have")
                .arg(size.width())
                .arg(size.height())
                .arg(QLocale().toString(maxPixels));
        return refuse(
            QCoreApplication::translate("ItemValue", "The picture %1 is %2").arg(path, cause),
            cause);
    }
    m_natural = size;
    return true;
}

QSize PictureFile::decodedSize(const QSize &devicePixels) const
{
    if (m_natural.isEmpty())
        return QSize();
    // Each side is clamped on its own to 1 up to the natural side, so a picture is never enlarged
    // here: 300 x 200 asked for at 1000 x 100 gives 300 x 100.
    QSize size(qBound(1, devicePixels.width(), m_natural.width()),
               qBound(1, devicePixels.height(), m_natural.height()));
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > maxDecodedPixels) {
        // The square root spreads the cut over both sides: at four times the limit shrink is 0.5,
        // halving each side and quartering the pixels. Truncation rounds down, and a side never
        // falls below 1.
        const double shrink = std::sqrt(double(maxDecodedPixels) / double(pixels));
        size = QSize(qMax(1, int(size.width() * shrink)), qMax(1, int(size.height() * shrink)));
    }
    return size;
}

QImage PictureFile::image(const QSize &devicePixels)
{
    if (!isValid() || m_svg)
        return QImage();
    const QSize wanted = decodedSize(devicePixels);
    const QSize kept = m_decoded.size();
    // The kept image serves again while each side is between one and two times the wanted one. For
    // 400 x 300, a kept 800 x 600 is reused, but 900 x 600 or 399 x 300 is decoded anew.
    if (!m_decoded.isNull() && kept.width() >= wanted.width() && kept.height() >= wanted.height()
        && kept.width() <= 2 * wanted.width() && kept.height() <= 2 * wanted.height())
        return m_decoded;
    // Reads the file again from its path, so it must still be there after open().
    QImageReader reader(m_path);
    if (wanted != m_natural)
        reader.setScaledSize(wanted);
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        m_decoded = QImage();
        m_cause = reader.errorString();
        m_problem = QCoreApplication::translate("ItemValue", "Cannot read the picture %1: %2")
                        .arg(m_path, m_cause);
        return QImage();
    }
    m_decoded = decoded;
    return m_decoded;
}
