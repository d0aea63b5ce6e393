#include "controller/updatedsnproperties.h"

#include "suite/datasources/hxdatasource.h"

UpdateDsnProperties::~UpdateDsnProperties()
{
    // Released with deleteLater() by its controller; a refresh still running must end before
    // the thread object goes.
    wait();
}

void UpdateDsnProperties::initialize(HxDatasource *source, int id, const QString &dsn,
                                     const QString &table)
{
    dataSource = source;
    dataSourceId = id;
    dsnName = dsn;
    tableName = table;
}

void UpdateDsnProperties::run()
{
    if (dataSource) {
        dataSource->setDatasourceProperty(QStringLiteral("Dsn"), dsnName);
        dataSource->setDatasourceProperty(QStringLiteral("Table"), tableName);
    }
    emit dsnUpdateFinished(dataSource, dataSourceId);
}
