// SPDX-License-Identifier: LGPL-2.1-or-later
// Validation of the data files a user chooses for a new data source or points an existing one
// at. Every check opens the file read-only on a connection of its own.

#include "controller/fieldmate_controller.h"

#include "controller/controllerlog.h"
#include "controller/datafiles.h"
#include "controller/editedfile.h"

#include "suite/datasources/csvformat.h"
#include "suite/datasources/csvreader.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/filecheck.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/sqlconnection.h"
#include "suite/datasources/sqlitedatasource.h"
#include "suite/logging/logger.h"

#include <QFileInfo>
#include <QMetaObject>

void FieldmateController::dataSourceFileSelected(const QString &fileName)
{
    const QFileInfo info(fileName);
    QString type;
    QStringList tables;
    validateAndExtractTables(fileName, info.completeSuffix(), type, tables);
    emit fileSourceValidated(fileName, info.fileName(), type, tables);
}

void FieldmateController::validateAndExtractTables(const QString &fileName, const QString &suffix,
                                                   QString &type, QStringList &tables)
{
    // The registry's probe of the type the suffix names decides; the answer is kept for the
    // create dialog's pages (columns, default table or sheets, CSV format, refusal cause).
    DatasourceProbe probe = DatasourceTypes::probeFile(fileName, suffix);
    if (!probe.usable()) {
        probe.columns.clear();
        probe.defaultTables.clear();
        probe.format.clear();
        probe.tables.clear();
    }
    validatedTableFields = probe.columns;
    if (!probe.defaultTables.isEmpty())
        validatedTableFields.insert(defaultTableKey(), probe.defaultTables);
    type = probe.type;
    tables = probe.tables;
    dataFiles->setProbe(probe);
    if (!probe.usable()) {
        CONTROLLER_LOG_WARNING() << qPrintable(QStringLiteral("Failed to open ") + probe.kind)
                                 << fileName << probe.problem << probe.detail;
    }
}

QStringList FieldmateController::getXslxSheetNames(const QString &fileName) const
{
    const DatasourceType *workbook = DatasourceTypes::find(DatasourceTypeName::Xlsx);
    const DatasourceProbe probe = workbook->probe(fileName);
    if (!probe.usable())
        CONTROLLER_LOG_WARNING() << "Cannot read workbook" << fileName << probe.detail;
    return probe.defaultTables;
}

bool FieldmateController::checkDatabaseSchema(const QStringList &tables,
                                              const QStringList &requiredNames)
{
    return StandardDatabaseDatasource::holdsTables(tables, requiredNames);
}

bool FieldmateController::checkStandardSchema(const QString &fileName,
                                              const QStringList &requiredTableNames) const
{
    const SqlConnection db = SqlConnection::sqlite(fileName);
    if (!db.isOpen())
        return false;
    return checkDatabaseSchema(db.tables(), requiredTableNames);
}

void FieldmateController::dataSourceFileModified(const QString &dataSourceName,
                                                 const QString &fileName)
{
    const int id = findDataSourceId(dataSourceName);
    if (id < 0) {
        emit invalidEditedFileName();
        return;
    }
    // The source's type decides whether it can read the file; the connections follow the
    // names, so a file lacking a connected field is offered with the names it lacks.
    const DatasourceFit fit = fitOf(id, fileName);
    if (!fit.usable) {
        CONTROLLER_LOG_WARNING() << "Cannot point" << dataSourceName << "at" << fileName
                                 << fit.problem;
        emit invalidEditedFileName();
        return;
    }
    if (!fit.missing.isEmpty()) {
        emit editedFile->lacksFields(dataSourceName, fileName, fit.missing);
        return;
    }
    repointSource(id, fileName);
    // The window's list shows the new file's fields from the next turn of the event loop.
    QMetaObject::invokeMethod(this, &FieldmateController::updateQmlDataSourceInfo,
                              Qt::QueuedConnection);
}

void FieldmateController::acceptEditedFile(const QString &dataSourceName, const QString &fileName)
{
    const int id = findDataSourceId(dataSourceName);
    if (id < 0)
        return;
    if (repointSource(id, fileName))
        updateQmlCanvasInfo();
    updateQmlDataSourceInfo();
}

DatasourceFit FieldmateController::fitOf(int dataSourceId, const QString &fileName) const
{
    const HxDatasource *source = datasourceController->getDatasource(dataSourceId);
    if (!source)
        return DatasourceFit();
    QStringList connected;
    for (const DataAwareItem &item : working.items()) {
        if (item.dataSourceId == dataSourceId && !item.dataSourceField.isEmpty())
            connected.append(item.dataSourceField);
    }
    return DatasourceTypes::fit(*source, fileName, connected);
}

bool FieldmateController::repointSource(int dataSourceId, const QString &fileName)
{
    QStringList properties = working.sources().value(dataSourceId).dataSourceProperties;
    if (properties.isEmpty())
        properties.append(fileName);
    else
        properties[0] = fileName;
    editDataSourceById(dataSourceId, properties);
    HxDatasource *source = datasourceController->getDatasource(dataSourceId);
    return source && working.refreshFields(dataSourceId, source->fields());
}

// The design's three file checks, kept for hosts and tests: each is the source type's fit.
bool FieldmateController::checkCsvSchema(const QString &fileName, int dataSourceId) const
{
    return fitOf(dataSourceId, fileName).fits();
}

bool FieldmateController::checkXlsxSchema(const QString &fileName, int dataSourceId,
                                          const QString &sheetName) const
{
    Q_UNUSED(sheetName) // the source's own sheet is read over the file
    return fitOf(dataSourceId, fileName).fits();
}

bool FieldmateController::checSqliteDatabaseSchema(const QString &fileName, int dataSourceId,
                                                   const QString &tableName) const
{
    Q_UNUSED(tableName) // the source's own table is read over the file
    return fitOf(dataSourceId, fileName).fits();
}

void FieldmateController::addWithWindowsFileDialog()
{
    // The in-window file dialog serves on this platform; a native dialog is not offered.
}

void FieldmateController::editWithWindowsFileDialog(const QString &dataSourceName,
                                                    const QString &dataSourceType)
{
    Q_UNUSED(dataSourceName)
    Q_UNUSED(dataSourceType)
}
