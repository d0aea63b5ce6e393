// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A sheet of labels: a paper of columns x rows labels, the first label's top-left corner at
// (left, top) from the paper's top-left corner, the next ones a pitch further along the row
// and down the column. Sizes in points (1/72 in); the catalogue keeps each sheet in the units
// of its maker's data sheet (docs/sheets.md).
struct Sheet
{
    QString name;
    QString description;
    QString paper; ///< "A4", "Letter": the paper's name in the catalogue
    QString units; ///< "mm" or "in": the units of the data sheet
    QSizeF paperSize;
    QSizeF labelSize;
    double cornerRadius = 0.0;
    int columns = 1;
    int rows = 1;
    QPointF first;
    QSizeF pitch;

    int labelsPerSheet() const { return columns * rows; }
    /// A size in points written in the sheet's units, "63.5 x 38.1 mm".
    QString sizeText(const QSizeF &points) const;
    /// A length in points written in the sheet's units, "1.5 mm".
    QString lengthText(double points) const;
};

// The sheets fieldmate-print knows: sheets.json, built into the program.
class SheetCatalogue
{
public:
    /// Reads a catalogue; false with a message naming the sheet and the field at fault when a
    /// field is missing or a sheet's labels do not fit on its paper.
    static bool parse(const QByteArray &json, QList<Sheet> *sheets, QString *error);
    /// The built-in catalogue (aborts on a fault in it: the tests read it too).
    static const QList<Sheet> &sheets();
    /// The sheet of that name (case does not matter), or nullptr.
    static const Sheet *find(const QString &name);
};

// Where the labels of one page go: places() positions, in order along the rows, each the
// rectangle (in points, on a page of pageSize()) a label of labelSize is drawn in.
class PageLayout
{
public:
    /// Today's pages: perPage labels side by side, the page as large as the labels.
    static PageLayout row(const QSizeF &labelSize, int perPage);
    /// The labels of a sheet, each label centred on its place (a label may be smaller).
    static PageLayout sheet(const Sheet &sheet, const QSizeF &labelSize);

    int places() const { return m_columns * m_rows; }
    QSizeF pageSize() const { return m_page; }
    /// Slot 0 .. places() - 1.
    QRectF labelRect(int slot) const;

private:
    QSizeF m_page;
    QSizeF m_label;
    QPointF m_first;
    QSizeF m_pitch;
    int m_columns = 1;
    int m_rows = 1;
};
