#include "suite/datasources/hxdatasource.h"

#include "suite/datasources/datasourcetypes.h"
#include "suite/logging/logger.h"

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
    if (DatasourceTypes::isLocationKey(datasourceType(), key))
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
    return DatasourceTypes::names();
}

HxDatasource *createDatasourceOfType(const QString &type)
{
    return DatasourceTypes::create(type);
}
