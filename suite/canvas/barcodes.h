// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

// Barcode symbologies of the barcode item, encoded by the Zint library and drawn from its
// vector output, so that bars are exact in PDF at any size and crisp at any resolution.
//
// A symbology is named by its key in label files ("code128", "ean13", ...). Each key has a
// value rule (see docs/label-format.md); a value that breaks it is never drawn as bars:
// barcodeProblem() gives the cause, which the item draws in place of the bars.

/// Every symbology key, "code128" first (the default).
QStringList barcodeSymbologies();
/// Whether key names a symbology barcodes can be drawn in.
bool isBarcodeSymbology(const QString &key);
/// The symbology's name as people write it ("EAN-13"); the key itself when unknown.
QString barcodeSymbologyName(const QString &key);

/// A value that keeps the symbology's rule, drawn while a linked item has no record value:
/// text itself where any text will do, else a sample of the symbology.
QString barcodeSample(const QString &symbology, const QString &text);

/// Why value cannot be encoded in the symbology, or empty when it can. Checks the value rule
/// and then encodes it, so that every value Zint refuses (length, capacity, check digits,
/// GS1 element strings) is refused here with its cause.
QString barcodeProblem(const QString &symbology, const QString &value);

/// A barcode laid out in a frame: bars (rectangles) and texts in frame coordinates.
class BarcodeDrawing
{
public:
    struct Text
    {
        /// Point the text's baseline starts, centres or ends on (per alignment).
        QPointF anchor;
        double size = 0.0;
        Qt::Alignment alignment = Qt::AlignHCenter;
        QString text;
    };

    /// Lays value out in symbology to fill frame: quiet zones inside the frame, modules of
    /// equal width (square ones for the 2-D codes), centred where the frame's shape leaves
    /// room. The human-readable text follows the symbology: EAN and UPC digits under the
    /// bars with the guard bars longer; for the other linear codes, when showText, the text
    /// in fontSize below the bars; none for the 2-D codes. problem() says why there is
    /// nothing to draw.
    BarcodeDrawing(const QString &symbology, const QString &value, const QSizeF &frame,
                   bool showText, double fontSize);

    QString problem() const { return m_problem; }
    const QList<QRectF> &bars() const { return m_bars; }
    const QList<Text> &texts() const { return m_texts; }
    /// Draws the bars and texts in colour.
    void paint(QPainter *painter, const QColor &color) const;

private:
    QString m_problem;
    QList<QRectF> m_bars;
    QList<Text> m_texts;
};
