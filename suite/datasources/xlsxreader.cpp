#include "suite/datasources/xlsxreader.h"

#include <QDir>
#include <QSet>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace {

std::atomic<qint64> partLimit{qint64(256) * 1024 * 1024};

constexpr qint64 chunkSize = 64 * 1024;

// Feeds one zip entry to a QXmlStreamReader chunk by chunk, so that memory stays small
// whatever the part's size, and stops at a DTD or at the size limit.
class XmlPartReader
{
public:
    XmlPartReader(QuaZip *zip, const QString &part)
        : m_part(part)
    {
        if (!zip->setCurrentFile(part)) {
            m_error = QStringLiteral("no part %1").arg(part);
            return;
        }
        m_file.reset(new QuaZipFile(zip));
        if (!m_file->open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("cannot read part %1 (zip error %2)")
                          .arg(part)
                          .arg(m_file->getZipError());
            m_file.reset();
        }
    }
    ~XmlPartReader()
    {
        if (m_file)
            m_file->close();
    }

    bool isOpen() const { return m_file != nullptr; }
    QString errorString() const { return m_error; }
    QXmlStreamReader &xml() { return m_xml; }

    /// Next token; false at the end of the document or on an error (errorString() not empty).
    bool readNext()
    {
        if (!m_file || !m_error.isEmpty())
            return false;
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::Invalid) {
                if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_atEnd) {
                    if (!fill())
                        return false;
                    continue;
                }
                m_error = QStringLiteral("part %1 is not well-formed XML: %2 (line %3)")
                              .arg(m_part, m_xml.errorString())
                              .arg(m_xml.lineNumber());
                return false;
            }
            if (token == QXmlStreamReader::DTD) {
                // Workbook parts never carry a DTD; one can only serve entity expansion.
                m_error = QStringLiteral("part %1 declares a document type, refused").arg(m_part);
                return false;
            }
            return token != QXmlStreamReader::EndDocument;
        }
    }

    /// Advances to the next start element named name; false when there is none.
    bool readToStart(QLatin1String name)
    {
        while (readNext()) {
            if (m_xml.isStartElement() && m_xml.name() == name)
                return true;
        }
        return false;
    }

    /// The concatenated character data up to the end of the current element.
    QString readText()
    {
        QString text;
        int depth = 1;
        while (depth > 0 && readNext()) {
            if (m_xml.isStartElement())
                ++depth;
            else if (m_xml.isEndElement())
                --depth;
            else if (m_xml.isCharacters())
                text += m_xml.text();
        }
        return text;
    }

private:
    bool fill()
    {
        QByteArray chunk = m_file->read(chunkSize);
        if (chunk.isEmpty()) {
            if (m_file->getZipError() != UNZ_OK || !m_file->atEnd()) {
                m_error = QStringLiteral("cannot inflate part %1 (zip error %2)")
                              .arg(m_part)
                              .arg(m_file->getZipError());
                return false;
            }
            m_atEnd = true;
            return true;
        }
        m_bytes += chunk.size();
        if (m_bytes > partLimit.load()) {
            m_error = QStringLiteral("part %1 inflates beyond %2 bytes, refused")
                          .arg(m_part)
                          .arg(partLimit.load());
            return false;
        }
        m_xml.addData(chunk);
        return true;
    }

    QString m_part;
    QString m_error;
    std::unique_ptr<QuaZipFile> m_file;
    QXmlStreamReader m_xml;
    qint64 m_bytes = 0;
    bool m_atEnd = false;
};

// Zip entry names inside a package have no leading slash; targets are relative to the folder
// of the part that names them unless they start with one.
QString resolveTarget(const QString &baseFolder, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(baseFolder.isEmpty() ? target : baseFolder + QLatin1Char('/') + target);
}

QString folderOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// Relationship id -> target, of the relationships part of `part` matching typeSuffix (all
// when empty).
QHash<QString, QString> readRelationships(QuaZip *zip, const QString &part, QString *error,
                                          QHash<QString, QString> *types = nullptr)
{
    QHash<QString, QString> result;
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + QLatin1Char('/'))
        + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
    XmlPartReader reader(zip, relsPart);
    if (!reader.isOpen()) {
        *error = reader.errorString();
        return result;
    }
    while (reader.readToStart(QLatin1String("Relationship"))) {
        const QXmlStreamAttributes attributes = reader.xml().attributes();
        const QString id = attributes.value(QLatin1String("Id")).toString();
        result.insert(id, resolveTarget(folder, attributes.value(QLatin1String("Target")).toString()));
        if (types)
            types->insert(id, attributes.value(QLatin1String("Type")).toString());
    }
    if (!reader.errorString().isEmpty())
        *error = reader.errorString();
    return result;
}

// One cell of a row as stored: its type attribute and its raw value or inline text.
struct RawCell
{
    QString type;
    QString value;
};

} // namespace

XlsxReader::XlsxReader(const QString &path)
    : m_path(path)
{
}

XlsxReader::~XlsxReader()
{
    if (m_zip)
        m_zip->close();
}

qint64 XlsxReader::maxPartSize()
{
    return partLimit.load();
}

void XlsxReader::setMaxPartSize(qint64 bytes)
{
    partLimit.store(bytes);
}

bool XlsxReader::parseCellReference(const QString &text, int *row, int *column)
{
    int c = 0;
    int r = 0;
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char('$'))
        ++i;
    const int lettersStart = i;
    while (i < n && text.at(i).isLetter() && text.at(i).unicode() < 128) {
        c = c * 26 + (text.at(i).toUpper().unicode() - 'A' + 1);
        if (c > 16384) // beyond the last column a workbook may have
            return false;
        ++i;
    }
    if (i == lettersStart)
        return false;
    if (i < n && text.at(i) == QLatin1Char('$'))
        ++i;
    const int digitsStart = i;
    while (i < n && text.at(i).isDigit()) {
        r = r * 10 + (text.at(i).unicode() - '0');
        if (r > 1048576) // beyond the last row a workbook may have
            return false;
        ++i;
    }
    if (i != n || i == digitsStart || r == 0)
        return false;
    *row = r;
    *column = c;
    return true;
}

bool XlsxReader::open()
{
    m_error.clear();
    m_sheetNames.clear();
    m_sheetParts.clear();
    m_zip.reset(new QuaZip(m_path));
    if (!m_zip->open(QuaZip::mdUnzip)) {
        m_error = QStringLiteral("%1 is not a readable zip archive (zip error %2)")
                      .arg(m_path)
                      .arg(m_zip->getZipError());
        m_zip.reset();
        return false;
    }

    // The package relationships name the workbook part; xl/workbook.xml is the usual place.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    {
        QString ignored;
        QHash<QString, QString> types;
        const QHash<QString, QString> rels =
            readRelationships(m_zip.get(), QString(), &ignored, &types);
        for (auto it = types.cbegin(); it != types.cend(); ++it) {
            if (it.value().endsWith(QLatin1String("/officeDocument")))
                workbookPart = rels.value(it.key());
        }
    }

    QString relsError;
    QHash<QString, QString> types;
    const QHash<QString, QString> rels =
        readRelationships(m_zip.get(), workbookPart, &relsError, &types);
    m_sharedStringsPart.clear();
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        if (it.value().endsWith(QLatin1String("/sharedStrings")))
            m_sharedStringsPart = rels.value(it.key());
    }

    XmlPartReader reader(m_zip.get(), workbookPart);
    if (!reader.isOpen()) {
        m_error = QStringLiteral("%1 is no workbook: %2").arg(m_path, reader.errorString());
        return false;
    }
    while (reader.readToStart(QLatin1String("sheet"))) {
        const QXmlStreamAttributes attributes = reader.xml().attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        QString id;
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() == QLatin1String("id"))
                id = attribute.value().toString();
        }
        if (name.isEmpty() || m_sheetParts.contains(name))
            continue;
        m_sheetNames.append(name);
        m_sheetParts.insert(name, rels.value(id));
    }
    if (!reader.errorString().isEmpty()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, reader.errorString());
        m_sheetNames.clear();
        m_sheetParts.clear();
        return false;
    }
    if (m_sheetNames.isEmpty() && !relsError.isEmpty())
        m_error = QStringLiteral("%1: %2").arg(m_path, relsError);
    return true;
}

QString XlsxReader::partOfSheet(const QString &sheet) const
{
    return m_sheetParts.value(sheet);
}

bool XlsxReader::usedRange(const QString &sheet, Range *range)
{
    *range = Range();
    if (!m_zip) {
        m_error = QStringLiteral("%1 is not open").arg(m_path);
        return false;
    }
    const QString part = partOfSheet(sheet);
    if (part.isEmpty()) {
        m_error = QStringLiteral("%1 has no sheet named %2").arg(m_path, sheet);
        return false;
    }
    XmlPartReader reader(m_zip.get(), part);
    if (!reader.isOpen()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, reader.errorString());
        return false;
    }
    QXmlStreamReader &xml = reader.xml();
    int row = 0;
    int column = 0;
    bool inSheetData = false;
    Range found;
    while (reader.readNext()) {
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (!inSheetData && name == QLatin1String("dimension")) {
            const QStringList corners =
                xml.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            Range dimension;
            if (parseCellReference(corners.first(), &dimension.firstRow, &dimension.firstColumn)) {
                dimension.lastRow = dimension.firstRow;
                dimension.lastColumn = dimension.firstColumn;
                if (corners.size() == 2
                    && !parseCellReference(corners.last(), &dimension.lastRow,
                                           &dimension.lastColumn)) {
                    dimension = Range();
                }
            }
            if (dimension.isValid() && dimension.lastRow >= dimension.firstRow
                && dimension.lastColumn >= dimension.firstColumn) {
                *range = dimension;
                return true;
            }
            // A damaged dimension is ignored; the cells tell the range.
        } else if (name == QLatin1String("sheetData")) {
            inSheetData = true;
        } else if (name == QLatin1String("row")) {
            const QStringRef r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt();
            column = 0;
        } else if (name == QLatin1String("c")) {
            const QString r = xml.attributes().value(QLatin1String("r")).toString();
            int cellRow = row;
            int cellColumn = column + 1;
            if (!r.isEmpty() && !parseCellReference(r, &cellRow, &cellColumn))
                continue;
            column = cellColumn;
            if (cellRow <= 0)
                continue;
            if (!found.isValid()) {
                found.firstRow = found.lastRow = cellRow;
                found.firstColumn = found.lastColumn = cellColumn;
            } else {
                found.firstRow = std::min(found.firstRow, cellRow);
                found.lastRow = std::max(found.lastRow, cellRow);
                found.firstColumn = std::min(found.firstColumn, cellColumn);
                found.lastColumn = std::max(found.lastColumn, cellColumn);
            }
        }
    }
    if (!reader.errorString().isEmpty()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, reader.errorString());
        return false;
    }
    *range = found;
    return true;
}

bool XlsxReader::readRow(const QString &sheet, int row, int firstColumn, int lastColumn,
                         QStringList *cells)
{
    cells->clear();
    if (!m_zip) {
        m_error = QStringLiteral("%1 is not open").arg(m_path);
        return false;
    }
    const QString part = partOfSheet(sheet);
    if (part.isEmpty()) {
        m_error = QStringLiteral("%1 has no sheet named %2").arg(m_path, sheet);
        return false;
    }
    std::map<int, RawCell> rawCells;
    {
        XmlPartReader reader(m_zip.get(), part);
        if (!reader.isOpen()) {
            m_error = QStringLiteral("%1: %2").arg(m_path, reader.errorString());
            return false;
        }
        QXmlStreamReader &xml = reader.xml();
        int currentRow = 0;
        int column = 0;
        bool done = false;
        while (!done && reader.readNext()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("row") && currentRow == row)
                break;
            if (!xml.isStartElement())
                continue;
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
                const QStringRef r = xml.attributes().value(QLatin1String("r"));
                currentRow = r.isEmpty() ? currentRow + 1 : r.toInt();
                column = 0;
                // Rows are stored in ascending order; past the wanted one there is nothing.
                done = currentRow > row;
            } else if (name == QLatin1String("c")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QString r = attributes.value(QLatin1String("r")).toString();
                int cellRow = currentRow;
                int cellColumn = column + 1;
                if (!r.isEmpty())
                    parseCellReference(r, &cellRow, &cellColumn);
                column = cellColumn;
                if (currentRow != row)
                    continue;
                RawCell cell;
                cell.type = attributes.value(QLatin1String("t")).toString();
                // <v> holds the value; an inline string's text sits in <is><t>.
                int depth = 1;
                while (depth > 0 && reader.readNext()) {
                    if (xml.isStartElement()) {
                        ++depth;
                        if (xml.name() == QLatin1String("v")
                            || (xml.name() == QLatin1String("is"))) {
                            cell.value = reader.readText();
                            --depth;
                        }
                    } else if (xml.isEndElement()) {
                        --depth;
                    }
                }
                rawCells[cellColumn] = cell;
            }
        }
        if (!reader.errorString().isEmpty()) {
            m_error = QStringLiteral("%1: %2").arg(m_path, reader.errorString());
            return false;
        }
    }

    QHash<int, QString> strings;
    for (const auto &entry : rawCells) {
        if (entry.second.type == QLatin1String("s"))
            strings.insert(entry.second.value.toInt(), QString());
    }
    if (!strings.isEmpty() && !lookUpSharedStrings(&strings))
        return false;

    for (int c = firstColumn; c <= lastColumn; ++c) {
        const auto it = rawCells.find(c);
        if (it == rawCells.end()) {
            cells->append(QString());
            continue;
        }
        const RawCell &cell = it->second;
        if (cell.type == QLatin1String("s"))
            cells->append(strings.value(cell.value.toInt()));
        else if (cell.type == QLatin1String("b"))
            cells->append(cell.value == QLatin1String("1") ? QStringLiteral("TRUE")
                                                           : QStringLiteral("FALSE"));
        else
            cells->append(cell.value);
    }
    return true;
}

bool XlsxReader::lookUpSharedStrings(QHash<int, QString> *strings)
{
    if (m_sharedStringsPart.isEmpty())
        m_sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
    XmlPartReader reader(m_zip.get(), m_sharedStringsPart);
    if (!reader.isOpen()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, reader.errorString());
        return false;
    }
    QXmlStreamReader &xml = reader.xml();
    int index = -1;
    int remaining = strings->size();
    while (remaining > 0 && reader.readToStart(QLatin1String("si"))) {
        ++index;
        if (!strings->contains(index))
            continue;
        // The text is every <t> of the item, except those of phonetic runs (<rPh>).
        QString text;
        int depth = 1;
        int phonetic = 0;
        while (depth > 0 && reader.readNext()) {
            if (xml.isStartElement()) {
                ++depth;
                if (xml.name() == QLatin1String("rPh"))
                    phonetic = depth;
                else if (xml.name() == QLatin1String("t") && phonetic == 0)
                    text += reader.readText(), --depth;
            } else if (xml.isEndElement()) {
                if (depth == phonetic)
                    phonetic = 0;
                --depth;
            }
        }
        (*strings)[index] = text;
        --remaining;
    }
    if (!reader.errorString().isEmpty()) {
        m_error = QStringLiteral("%1: %2").arg(m_path, reader.errorString());
        return false;
    }
    return true;
}
