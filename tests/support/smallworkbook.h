// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// The parts of a hand-made workbook of one sheet "Data" (xl/worksheets/sheet1.xml), for the
// tests, benchmarks and fuzz targets that write workbooks themselves, byte by byte, to show
// what the reader does with a given part.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace smallworkbook {

inline constexpr char workbookXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// A worksheet part around `body` (its sheetData and what comes before it), after `prolog`.
inline QByteArray sheetXml(const QByteArray &body, const QByteArray &prolog = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prolog
        + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + body
        + "</worksheet>";
}

// xl/_rels/workbook.xml.rels: the sheet, and with withSharedStrings xl/sharedStrings.xml.
inline QByteArray workbookRels(bool withSharedStrings)
{
    QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>";
    if (withSharedStrings)
        rels += "<Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "sharedStrings\" "
                "Target=\"sharedStrings.xml\"/>";
    return rels + "</Relationships>";
}

// A shared-strings part that declares a document type (an entity in its one string).
inline constexpr char dtdSharedStrings[] =
    "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaa\">]><sst><si><t>&a;</t></si></sst>";

// The parts of the workbook whose sheet holds body (its sheetData) and whose
// xl/sharedStrings.xml is strings, byte for byte.
inline QMap<QString, QByteArray> withSharedStrings(const QByteArray &body,
                                                   const QByteArray &strings)
{
    return {{"xl/workbook.xml", workbookXml},
            {"xl/_rels/workbook.xml.rels", workbookRels(true)},
            {"xl/worksheets/sheet1.xml", sheetXml(body)},
            {"xl/sharedStrings.xml", strings}};
}

// Adds one part to a zip open for writing; false when it could not be written whole.
inline bool addPart(QuaZip *zip, const QString &name, const QByteArray &data,
                    int level = Z_DEFAULT_COMPRESSION)
{
    QuaZipFile file(zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, level)
        || file.write(data) != data.size())
        return false;
    file.close();
    return file.getZipError() == UNZ_OK;
}

// Writes a zip of the parts (name -> bytes); false when it could not be written whole.
inline bool writeZip(const QString &path, const QMap<QString, QByteArray> &parts,
                     int level = Z_DEFAULT_COMPRESSION)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    bool ok = true;
    for (auto it = parts.cbegin(); ok && it != parts.cend(); ++it)
        ok = addPart(&zip, it.key(), it.value(), level);
    zip.close();
    return ok && zip.getZipError() == UNZ_OK;
}

} // namespace smallworkbook
