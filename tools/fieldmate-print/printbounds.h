// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

class HxCanvasModel;

/// A PNG page has at most this many pixels (256 MiB at 32 bits a pixel), the bound of the
/// label picture too.
constexpr double maxPagePixels = 64.0 * 1024 * 1024;

/// Why a page of pagePoints (in points) cannot be drawn as a PNG at dotsPerInch: its size in
/// pixels against maxPagePixels, and the --dpi that would fit (or that none does). Empty when
/// it fits.
QString pngPageProblem(const QSizeF &pagePoints, double dotsPerInch);

/// One line for each item of label whose own picture (not a record value) cannot be drawn,
/// naming the item, the file and the cause.
QStringList pictureProblems(const HxCanvasModel &label);
