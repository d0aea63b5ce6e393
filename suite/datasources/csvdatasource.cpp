#include "suite/datasources/csvdatasource.h"

#include "suite/datasources/csvreader.h"
#include "suite/datasources/filecheck.h"

#include <climits>

QString CsvDatasource::generatedFieldName(int position)
{
    return QStringLiteral("Column %1").arg(position);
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
        if (!reader.readFirstRecord(&names)) {
            setLastError(reader.errorString());
            return;
        }
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).isEmpty())
                names[i] = generatedFieldName(i + 1);
        }
        setFields(names);
        return;
    }
    // The whole file decides how many columns there are: the widest record.
    QString error;
    qint64 records = 0;
    const int widest = CsvReader::widestLineFast(file, &error, &records);
    if (widest < 0) {
        // The scanner names the fault; the parser can also say where it is.
        int ignored = 0;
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
    QStringList names;
    for (int i = 1; i <= widest; ++i)
        names.append(generatedFieldName(i));
    setFields(names);
}

int CsvDatasource::recordCount() const
{
    if (fields().isEmpty())
        return 0;
    if (m_recordCount < 0) {
        CsvReader reader(path());
        int widest = 0;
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
