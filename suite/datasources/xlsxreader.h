#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QuaZip;

// Reads what the data sources need from an XLSX workbook: sheet names in workbook order, a
// sheet's used range and the cells of single rows. Every XML part is streamed out of the zip
// archive in small chunks and never held whole; a document type declaration is refused (no
// entity expansion), and no part is inflated beyond maxPartSize() bytes. Failures give empty
// results and errorString() names the file and the cause.
class XlsxReader
{
public:
    /// A sheet's used range, 1-based and inclusive; invalid when the sheet has no cell.
    struct Range
    {
        int firstRow = 0;
        int firstColumn = 0;
        int lastRow = 0;
        int lastColumn = 0;
        bool isValid() const { return firstRow > 0 && firstColumn > 0; }
        int width() const { return isValid() ? lastColumn - firstColumn + 1 : 0; }
        int height() const { return isValid() ? lastRow - firstRow + 1 : 0; }
    };

    explicit XlsxReader(const QString &path);
    ~XlsxReader();

    /// Opens the archive and reads the workbook's sheet list; false when the file is no
    /// readable workbook.
    bool open();
    QStringList sheetNames() const { return m_sheetNames; }

    /// The used range from the sheet's dimension element or, when it has none, from its
    /// cells. False when the sheet does not exist or cannot be read.
    bool usedRange(const QString &sheet, Range *range);
    /// Texts of the cells of one row (1-based), from firstColumn to lastColumn; empty cells
    /// give empty texts. False when the sheet cannot be read.
    bool readRow(const QString &sheet, int row, int firstColumn, int lastColumn,
                 QStringList *cells);

    QString errorString() const { return m_error; }

    /// Upper bound of the inflated size of one XML part (default 256 MiB).
    static qint64 maxPartSize();
    static void setMaxPartSize(qint64 bytes);

    /// "C12" -> row 12, column 3; false for text that is no cell reference.
    static bool parseCellReference(const QString &text, int *row, int *column);

private:
    bool lookUpSharedStrings(QHash<int, QString> *strings);
    QString partOfSheet(const QString &sheet) const;

    QString m_path;
    QString m_error;
    std::unique_ptr<QuaZip> m_zip;
    QStringList m_sheetNames;
    QHash<QString, QString> m_sheetParts; // sheet name -> zip entry of its XML
    QString m_sharedStringsPart;
};
