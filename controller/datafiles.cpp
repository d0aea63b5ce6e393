// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/datafiles.h"

#include "suite/datasources/csvformat.h"
#include "suite/datasources/csvreader.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/filecheck.h"

DataFiles::DataFiles(QObject *parent)
    : QObject(parent)
{ }

void DataFiles::setProbe(const DatasourceProbe &probe)
{
    m_format = probe.format;
    m_problem = probe.problem;
    m_defaultTables = probe.defaultTables;
    m_columns = probe.columns;
    emit probed();
}

QVariantList DataFiles::csvPreview(const QString &fileName, const QString &delimiter,
                                   const QString &encoding, int rows) const
{
    // Enough to judge the choices; a preview never holds a whole wide or long file.
    constexpr int maxColumns = 50;
    constexpr int maxText = 200;
    QVariantList result;
    if (rows <= 0 || !dataFileCause(fileName).isEmpty())
        return result;
    CsvReader reader(fileName);
    reader.setFormat(CsvFormat::fromProperties(delimiter, encoding));
    reader.readRecords([&](const QStringList &record) {
        QStringList row = record.mid(0, maxColumns);
        for (QString &text : row) {
            if (text.size() > maxText)
                text = text.left(maxText) + QChar(0x2026);
        }
        result.append(row);
        return result.size() < rows;
    });
    return result;
}
