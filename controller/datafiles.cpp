// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/datafiles.h"

#include "suite/datasources/csvformat.h"
#include "suite/datasources/csvreader.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/filecheck.h"
#include "suite/datasources/spreadsheetdatasource.h"

namespace {

// Enough to judge the choices; a preview never holds a whole wide or long file.
constexpr int maxPreviewColumns = 50;
constexpr int maxPreviewText = 200;

// Cuts a copy, not the record itself. A text of 200 characters stays whole; one of 201 becomes 200
// and an ellipsis.
QStringList previewRow(const QStringList &record)
{
    QStringList row = record.mid(0, maxPreviewColumns);
    for (QString &text : row) {
        if (text.size() > maxPreviewText)
            text = text.left(maxPreviewText) + QChar(0x2026);
    }
    return row;
}

} // namespace

DataFiles::DataFiles(QObject *parent)
    : QObject(parent)
{ }

void DataFiles::setProbe(const DatasourceProbe &probe)
{
    // A refused file leaves the type empty, which makes sheetPreview give no rows. The signal
    // comes last, so that its receivers read values of one and the same probe.
    m_type = probe.usable() ? probe.type : QString();
    m_format = probe.format;
    m_problem = probe.problem;
    m_defaultTables = probe.defaultTables;
    m_columns = probe.columns;
    emit probed();
}

QVariantList DataFiles::csvPreview(const QString &fileName, const QString &delimiter,
                                   const QString &encoding, int rows) const
{
    QVariantList result;
    // The row count must be checked up front: the callback appends before it compares, so a count
    // of 0 would still give one row.
    if (rows <= 0 || !dataFileCause(fileName).isEmpty())
        return result;
    CsvReader reader(fileName);
    reader.setFormat(CsvFormat::fromProperties(delimiter, encoding));
    reader.readRecords([&](const QStringList &record) {
        result.append(previewRow(record));
        // Turns false with the last row wanted: for 3 rows the answers are true, true, false.
        return result.size() < rows;
    });
    return result;
}

QVariantMap DataFiles::sheetPreview(const QString &fileName, const QString &sheet, int rows) const
{
    QVariantList shown;
    bool withHeaders = false;
    if (rows > 0 && !m_type.isEmpty() && dataFileCause(fileName).isEmpty()) {
        const QList<QStringList> read =
            SpreadsheetDatasource::firstRows(m_type, fileName, sheet, rows);
        // Judged on the row as read, before previewRow shortens it; the check for an empty list
        // must come before first().
        withHeaders = !read.isEmpty() && SpreadsheetDatasource::rowLooksLikeNames(read.first());
        for (const QStringList &record : read)
            shown.append(previewRow(record));
    }
    return {{QStringLiteral("rows"), shown}, {QStringLiteral("withHeaders"), withHeaders}};
}
