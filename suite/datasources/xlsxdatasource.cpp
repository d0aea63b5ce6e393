#include "suite/datasources/xlsxdatasource.h"

#include "suite/datasources/csvdatasource.h"
#include "suite/datasources/filecheck.h"

QString XlsxDatasource::path() const
{
    return datasourceProperty(QStringLiteral("Path")).toString();
}

bool XlsxDatasource::withHeaders() const
{
    return datasourceProperty(QStringLiteral("WithHeaders")).toString() == QLatin1String("true");
}

void XlsxDatasource::reloadFields()
{
    m_sheet.clear();
    m_range = XlsxReader::Range();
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
    XlsxReader reader(file);
    if (!reader.open()) {
        setLastError(reader.errorString());
        return;
    }
    const QStringList sheets = reader.sheetNames();
    QString sheet = datasourceProperty(QStringLiteral("Table")).toString();
    if (sheet.isEmpty() && !sheets.isEmpty())
        sheet = sheets.first();
    if (!sheets.contains(sheet)) {
        setLastError(sheets.isEmpty() ? QStringLiteral("%1 has no sheet").arg(file)
                                      : QStringLiteral("%1 has no sheet named %2").arg(file, sheet));
        return;
    }
    XlsxReader::Range range;
    if (!reader.usedRange(sheet, &range)) {
        setLastError(reader.errorString());
        return;
    }
    if (!range.isValid()) {
        setLastError(QStringLiteral("Sheet %1 of %2 is empty").arg(sheet, file));
        return;
    }
    QStringList names;
    if (withHeaders()) {
        if (!reader.readRow(sheet, range.firstRow, range.firstColumn, range.lastColumn, &names)) {
            setLastError(reader.errorString());
            return;
        }
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).isEmpty())
                names[i] = CsvDatasource::generatedFieldName(i + 1);
        }
    } else {
        for (int i = 1; i <= range.width(); ++i)
            names.append(CsvDatasource::generatedFieldName(i));
    }
    m_sheet = sheet;
    m_range = range;
    setFields(names);
}

int XlsxDatasource::recordCount() const
{
    if (fields().isEmpty())
        return 0;
    return std::max(0, m_range.height() - (withHeaders() ? 1 : 0));
}

QString XlsxDatasource::value(const QString &field, int record) const
{
    const int column = fields().indexOf(field);
    if (column < 0 || record < 0 || record >= recordCount())
        return QString();
    if (record != m_cachedRecord) {
        XlsxReader reader(path());
        QStringList values;
        const int row = m_range.firstRow + (withHeaders() ? 1 : 0) + record;
        if (!reader.open()
            || !reader.readRow(m_sheet, row, m_range.firstColumn, m_range.lastColumn, &values))
            return QString();
        m_cachedRecord = record;
        m_cachedValues = values;
    }
    return m_cachedValues.value(column);
}
