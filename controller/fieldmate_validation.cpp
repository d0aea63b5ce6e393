// Validation of the data files a user chooses for a new data source or points an existing one
// at. Every check opens the file read-only on a connection of its own.

#include "controller/fieldmate_controller.h"

#include "suite/datasources/csvreader.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/sqlconnection.h"
#include "suite/datasources/sqlitedatasource.h"
#include "suite/datasources/xlsxreader.h"
#include "suite/logging/logger.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString emptyTableNameKey = QStringLiteral("HXDATASOURCE_PROPERTIES_EMPTY_TABLE_NAME");

// The table lists by which the three standard databases are recognised.
const QStringList arcFlashTables = ArcFlashDatasource::schemaTables();
const QStringList ghsTables = GhsDatasource::schemaTables();
const QStringList nfpaTables = NfpaDatasource::schemaTables();

// Empty when the connection's file reads as an SQLite database (an empty file does: SQLite
// makes it an empty database), else the driver's error.
QString schemaReadError(SqlConnection &db)
{
    QSqlQuery query(db.database());
    if (query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return QString();
    return query.lastError().text();
}

} // namespace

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
    validatedTableFields.clear();
    const QString lowerSuffix = suffix.toLower();
    if (lowerSuffix == QLatin1String("csv")) {
        type = QStringLiteral("CsvDatasource");
        return;
    }
    if (lowerSuffix == QLatin1String("xlsx")) {
        type = QStringLiteral("XlsxDatasource");
        tables = getXslxSheetNames(fileName);
        if (tables.isEmpty()) {
            type.clear();
            return;
        }
        validatedTableFields.insert(emptyTableNameKey, tables);
        if (tables.size() == 1)
            tables.clear();
        return;
    }

    SqlConnection db = SqlConnection::sqlite(fileName);
    if (!db.isOpen()) {
        LOG_DEBUG() << "Failed to open database" << fileName << db.errorString();
        return;
    }
    // SQLite opens any file and reads it only when asked: a file that is no database at all
    // would pass as an empty one. Reading its schema tells the two apart.
    const QString notADatabase = schemaReadError(db);
    if (!notADatabase.isEmpty()) {
        LOG_DEBUG() << "Failed to open database" << fileName << notADatabase;
        return;
    }
    tables = db.tables();
    if (checkDatabaseSchema(tables, arcFlashTables)) {
        type = QStringLiteral("ArcFlashDatasource");
        tables.clear();
    } else if (checkDatabaseSchema(tables, ghsTables)) {
        type = QStringLiteral("GhsDatasource");
        tables.clear();
    } else if (checkDatabaseSchema(tables, nfpaTables)) {
        type = QStringLiteral("NfpaDatasource");
        tables.clear();
    } else {
        type = QStringLiteral("SqliteDatasource");
        if (tables.size() == 1) {
            validatedTableFields.insert(emptyTableNameKey, { tables.first() });
            tables.clear();
        } else {
            for (const QString &table : qAsConst(tables))
                validatedTableFields.insert(table, db.columns(table));
        }
    }
}

QStringList FieldmateController::getXslxSheetNames(const QString &fileName)
{
    XlsxReader workbook(fileName);
    if (!workbook.open()) {
        LOG_DEBUG() << "Cannot read workbook" << fileName << workbook.errorString();
        return QStringList();
    }
    return workbook.sheetNames();
}

bool FieldmateController::checkDatabaseSchema(const QStringList &tables,
                                              const QStringList &requiredNames)
{
    for (const QString &name : requiredNames) {
        if (!tables.contains(name, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool FieldmateController::checkStandardSchema(const QString &fileName,
                                              const QStringList &requiredTableNames)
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
    const DataSourceInfoRaw record = rawDataSourceInfo.value(id);
    const QString &type = record.dataSourceType;
    const QString lastProperty =
        record.dataSourceProperties.isEmpty() ? QString() : record.dataSourceProperties.last();
    bool fits;
    if (type == QLatin1String("GhsDatasource"))
        fits = checkStandardSchema(fileName, ghsTables);
    else if (type == QLatin1String("NfpaDatasource"))
        fits = checkStandardSchema(fileName, nfpaTables);
    else if (type == QLatin1String("ArcFlashDatasource"))
        fits = checkStandardSchema(fileName, arcFlashTables);
    else if (type == QLatin1String("CsvDatasource"))
        fits = checkCsvSchema(fileName, id);
    else if (type == QLatin1String("XlsxDatasource"))
        fits = checkXlsxSchema(fileName, id, lastProperty);
    else
        fits = checSqliteDatabaseSchema(fileName, id, lastProperty);

    if (!fits) {
        emit invalidEditedFileName();
        return;
    }
    QStringList properties = record.dataSourceProperties;
    if (properties.isEmpty())
        properties.append(fileName);
    else
        properties[0] = fileName;
    editDataSourceById(id, properties);
}

bool FieldmateController::checkCsvSchema(const QString &fileName, int dataSourceId)
{
    HxDatasource *source = datasourceController->getDatasource(dataSourceId);
    if (!source)
        return false;
    QString error;
    const qint64 widest = CsvReader::widestLineFast(fileName, &error);
    if (widest < 0) {
        LOG_DEBUG() << "Cannot read CSV file" << fileName << error;
        return false;
    }
    return widest >= source->fields().size();
}

bool FieldmateController::checkXlsxSchema(const QString &fileName, int dataSourceId,
                                          const QString &sheetName)
{
    HxDatasource *source = datasourceController->getDatasource(dataSourceId);
    if (!source)
        return false;
    XlsxReader workbook(fileName);
    if (!workbook.open() || !workbook.sheetNames().contains(sheetName))
        return false;
    XlsxReader::Range range;
    if (!workbook.usedRange(sheetName, &range))
        return false;
    return range.width() >= source->fields().size();
}

bool FieldmateController::checSqliteDatabaseSchema(const QString &fileName, int dataSourceId,
                                                   const QString &tableName)
{
    HxDatasource *source = datasourceController->getDatasource(dataSourceId);
    if (!source)
        return false;
    const SqlConnection db = SqlConnection::sqlite(fileName);
    if (!db.isOpen())
        return false;
    if (!db.tables().contains(tableName))
        return false;
    return checkDatabaseSchema(db.columns(tableName), source->fields());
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
