#include "suite/datasources/hxdatasource.h"

#include "suite/datasources/csvdatasource.h"
#include "suite/datasources/dsndatasource.h"
#include "suite/datasources/generateddatasources.h"
#include "suite/datasources/sqlitedatasource.h"
#include "suite/datasources/xlsxdatasource.h"
#include "suite/logging/logger.h"

namespace {

bool isLocationKey(const QString &key)
{
    return key == QLatin1String("Path") || key == QLatin1String("Table")
        || key == QLatin1String("WithHeaders") || key == QLatin1String("Dsn")
        || key == QLatin1String("Folder");
}

// The default cursor: one recordValues() call per record, up to the count taken at the start.
class IndexedRecordCursor : public HxRecordCursor
{
public:
    explicit IndexedRecordCursor(const HxDatasource *source)
        : m_source(source)
        , m_count(source->recordCount())
    {
    }

    bool next() override
    {
        const int record = this->record() + 1;
        if (record >= m_count)
            return false;
        QStringList values = m_source->recordValues(record);
        if (values.isEmpty() && !m_source->fields().isEmpty()) {
            setErrorString(QStringLiteral("Record %1 of %2 cannot be read")
                               .arg(record + 1)
                               .arg(m_source->name()));
            return false;
        }
        setCurrent(record, values);
        return true;
    }

private:
    const HxDatasource *m_source;
    int m_count;
};

} // namespace

HxRecordCursor::~HxRecordCursor() = default;

void HxRecordCursor::setCurrent(int record, QStringList values)
{
    m_record = record;
    m_values = std::move(values);
}

HxDatasource::~HxDatasource() = default;

void HxDatasource::emitDatasourceChanged()
{
    // Every concrete source is also an HxDatasourceNotifier; the cross-cast finds that part.
    if (auto *notifier = dynamic_cast<HxDatasourceNotifier *>(this))
        emit notifier->datasourceChanged();
}

void HxDatasource::setName(QString name)
{
    if (m_name == name)
        return;
    m_name = name;
    emitDatasourceChanged();
}

QVariant HxDatasource::datasourceProperty(const QString &key) const
{
    return m_properties.value(key, QVariant(QString()));
}

void HxDatasource::setDatasourceProperty(const QString &key, const QVariant &value)
{
    m_properties.insert(key, value);
    if (isLocationKey(key))
        reloadFields();
    emitDatasourceChanged();
}

int HxDatasource::recordCount() const
{
    return 0;
}

QString HxDatasource::value(const QString &field, int record) const
{
    return QString();
}

std::unique_ptr<HxRecordCursor> HxDatasource::recordCursor() const
{
    return std::make_unique<IndexedRecordCursor>(this);
}

QStringList HxDatasource::recordValues(int record) const
{
    if (record < 0 || record >= recordCount())
        return QStringList();
    QStringList values;
    const QStringList names = fields();
    values.reserve(names.size());
    for (const QString &field : names)
        values.append(value(field, record));
    return values;
}

void HxDatasource::releaseRecordAccess() const
{
}

void HxDatasource::reloadFields()
{
}

void HxDatasource::setLastError(const QString &error)
{
    setLastError(error, true);
}

void HxDatasource::setLastError(const QString &error, bool log)
{
    m_lastError = error;
    if (log && !error.isEmpty())
        LOG_DEBUG() << datasourceType() << m_name << error;
}

QStringList datasourceTypes()
{
    return {QStringLiteral("ArcFlashDatasource"), QStringLiteral("GhsDatasource"),
            QStringLiteral("NfpaDatasource"),     QStringLiteral("SqliteDatasource"),
            QStringLiteral("DsnDatasource"),      QStringLiteral("CsvDatasource"),
            QStringLiteral("XlsxDatasource"),     QStringLiteral("ImageFolderDatasource"),
            QStringLiteral("SystemDatasource"),   QStringLiteral("TextListDatasource"),
            QStringLiteral("FunctionDatasource"), QStringLiteral("SequenceDatasource")};
}

HxDatasource *createDatasourceOfType(const QString &type)
{
    if (type == QLatin1String("ArcFlashDatasource"))
        return new ArcFlashDatasource;
    if (type == QLatin1String("GhsDatasource"))
        return new GhsDatasource;
    if (type == QLatin1String("NfpaDatasource"))
        return new NfpaDatasource;
    if (type == QLatin1String("SqliteDatasource"))
        return new SqliteDatasource;
    if (type == QLatin1String("DsnDatasource"))
        return new DsnDatasource;
    if (type == QLatin1String("CsvDatasource"))
        return new CsvDatasource;
    if (type == QLatin1String("XlsxDatasource"))
        return new XlsxDatasource;
    if (type == QLatin1String("ImageFolderDatasource"))
        return new ImageFolderDatasource;
    if (type == QLatin1String("SystemDatasource"))
        return new SystemDatasource;
    if (type == QLatin1String("TextListDatasource"))
        return new TextListDatasource;
    if (type == QLatin1String("FunctionDatasource"))
        return new FunctionDatasource;
    if (type == QLatin1String("SequenceDatasource"))
        return new SequenceDatasource;
    return nullptr;
}
