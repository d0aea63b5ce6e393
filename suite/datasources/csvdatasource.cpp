#include "suite/datasources/csvdatasource.h"

#include "suite/datasources/csvreader.h"
#include "suite/datasources/filecheck.h"

#include <algorithm>
#include <climits>

QString CsvDatasource::generatedFieldName(int position)
{
    return QStringLiteral("Column %1").arg(position);
}

QString CsvDatasource::columnLimitMessage(const QString &path, qint64 columns)
{
    return QStringLiteral("%1 has %2 columns; only the first %3 are offered")
        .arg(path)
        .arg(columns)
        .arg(CsvReader::maxColumns);
}

QString CsvDatasource::path() const
{
    return datasourceProperty(QStringLiteral("Path")).toString();
}

bool CsvDatasource::withHeaders() const
{
    return datasourceProperty(QStringLiteral("WithHeaders")).toString() == QLatin1String("true");
}

void CsvDatasource::reloadFields()
{
    m_columnCount = 0;
    m_recordCount = -1;
    m_cachedRecord = -1;
    m_cachedValues.clear();
    setFields(QStringList());
    setLastError(QString());

    const QString file = path();
    const QString problem = problemWithDataFile(file);
    if (!problem.isEmpty()) {
        setLastError(problem, !file.isEmpty());
        return;
    }
    CsvReader reader(file);
    if (withHeaders()) {
        QStringList names;
        qint64 width = 0;
        if (!reader.readFirstRecord(&names, &width)) {
            setLastError(reader.errorString());
            return;
        }
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).isEmpty())
                names[i] = generatedFieldName(i + 1);
        }
        m_columnCount = width;
        setFields(names);
        if (width > CsvReader::maxColumns)
            setLastError(columnLimitMessage(file, width));
        return;
    }
    // The whole file decides how many columns there are: the widest record.
    QString error;
    qint64 records = 0;
    const qint64 widest = CsvReader::widestLineFast(file, &error, &records);
    if (widest < 0) {
        // The scanner names the fault; the parser can also say where it is.
        qint64 ignored = 0;
        if (!reader.countColumnsAndRecords(&ignored, &records))
            error = reader.errorString();
        setLastError(error);
        return;
    }
    if (widest == 0) {
        setLastError(QStringLiteral("%1 holds no record").arg(file));
        return;
    }
    m_recordCount = records;
    m_columnCount = widest;
    const int offered = int(std::min<qint64>(widest, CsvReader::maxColumns));
    QStringList names;
    names.reserve(offered);
    for (int i = 1; i <= offered; ++i)
        names.append(generatedFieldName(i));
    setFields(names);
    if (widest > offered)
        setLastError(columnLimitMessage(file, widest));
}

int CsvDatasource::recordCount() const
{
    if (fields().isEmpty())
        return 0;
    if (m_recordCount < 0) {
        CsvReader reader(path());
        qint64 widest = 0;
        qint64 records = 0;
        if (!reader.countColumnsAndRecords(&widest, &records))
            return 0;
        m_recordCount = records;
    }
    const qint64 count = m_recordCount - (withHeaders() ? 1 : 0);
    return int(std::min<qint64>(std::max<qint64>(count, 0), INT_MAX));
}

QString CsvDatasource::value(const QString &field, int record) const
{
    const int column = fields().indexOf(field);
    if (column < 0 || record < 0)
        return QString();
    const qint64 index = qint64(record) + (withHeaders() ? 1 : 0);
    if (index != m_cachedRecord) {
        CsvReader reader(path());
        QStringList values;
        if (!reader.readRecord(index, &values))
            return QString();
        m_cachedRecord = index;
        m_cachedValues = values;
    }
    return m_cachedValues.value(column);
}
