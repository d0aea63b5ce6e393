// SPDX-License-Identifier: LGPL-2.1-or-later
// Validation of the data files a user chooses for a new data source or points an existing one
// at. Every check opens the file read-only on a connection of its own.

#include "controller/fieldmate_controller.h"

#include "controller/controllerlog.h"

#include "suite/datasources/csvformat.h"
#include "suite/datasources/csvreader.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/filecheck.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/sqlconnection.h"
#include "suite/datasources/sqlitedatasource.h"
#include "suite/datasources/sqliteschema.h"
#include "suite/datasources/xlsxreader.h"
#include "suite/logging/logger.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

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
    validatedCsvFormat.clear();
    validationProblem.clear();
    tables.clear();
    // The kind the file would be, for the log; cleared again when it cannot be used.
    type = DatasourceTypes::typeOfFileSuffix(suffix);
    // A file that cannot be used is refused with its cause, whatever its kind.
    auto refuse = [&](const QString &cause, const QString &detail = QString()) {
        validationProblem = cause;
        tables.clear();
        validatedTableFields.clear();
        const char *kind = type == DatasourceTypeName::Csv ? "CSV file"
            : type == DatasourceTypeName::Xlsx             ? "workbook"
                                                           : "database";
        CONTROLLER_LOG_WARNING() << "Failed to open" << kind << fileName << cause << detail;
        type.clear();
    };
    const QString cause = dataFileCause(fileName);
    if (!cause.isEmpty()) {
        refuse(cause);
        return;
    }
    const QString fileType = DatasourceTypes::typeOfFileSuffix(suffix);
    if (fileType == DatasourceTypeName::Csv) {
        const CsvDetection detection = detectCsvFormat(fileName);
        const QString problem = detection.problem.isEmpty()
            ? csvFileProblem(fileName, detection.format)
            : detection.problem;
        if (!problem.isEmpty()) {
            refuse(problem);
            return;
        }
        type = fileType;
        validatedCsvFormat = {
            {QStringLiteral("delimiter"), CsvFormat::delimiterName(detection.format.delimiter)},
            {QStringLiteral("encoding"), CsvFormat::encodingName(detection.format.encoding)},
            {QStringLiteral("withHeaders"), detection.firstRowLooksLikeNames},
            {QStringLiteral("delimiters"), CsvFormat::delimiterNames()},
            {QStringLiteral("encodings"), CsvFormat::encodingNames()},
        };
        return;
    }
    if (fileType == DatasourceTypeName::Xlsx) {
        XlsxReader workbook(fileName);
        if (!workbook.open()) {
            refuse(QStringLiteral("Not a workbook"), workbook.errorString());
            return;
        }
        tables = workbook.sheetNames();
        if (tables.isEmpty()) {
            refuse(QStringLiteral("No sheet"));
            return;
        }
        type = fileType;
        validatedTableFields.insert(defaultTableKey(), tables);
        if (tables.size() == 1)
            tables.clear();
        return;
    }

    // Sound, but not to be read here: the cause is the folder, not the file.
    if (const QString wal = SqliteSchema::walFolderProblem(fileName); !wal.isEmpty()) {
        refuse(QStringLiteral("Not readable: ") + wal);
        return;
    }
    SqlConnection db = SqlConnection::sqlite(fileName);
    if (!db.isOpen()) {
        refuse(QStringLiteral("Not a database"), db.errorString());
        return;
    }
    // SQLite opens any file and reads it only when asked: a file that is no database at all
    // would pass as an empty one. Reading its schema tells the two apart.
    const QString notADatabase = schemaReadError(db);
    if (!notADatabase.isEmpty()) {
        refuse(QStringLiteral("Not a database"), notADatabase);
        return;
    }
    tables = db.tables();
    if (tables.isEmpty()) {
        refuse(QStringLiteral("No table"));
        return;
    }
    // A standard database is recognised by its tables, in the registry's order.
    for (const DatasourceType &standard : DatasourceTypes::all()) {
        if (standard.standardDatabase && checkDatabaseSchema(tables, standard.schemaTables())) {
            type = standard.name;
            tables.clear();
            return;
        }
    }
    type = DatasourceTypeName::Sqlite;
    if (tables.size() == 1) {
        validatedTableFields.insert(defaultTableKey(), {tables.first()});
        tables.clear();
    } else {
        for (const QString &table : qAsConst(tables))
            validatedTableFields.insert(table, db.columns(table));
    }
}

QVariantList FieldmateController::getCsvPreview(const QString &fileName, const QString &delimiter,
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

QStringList FieldmateController::getXslxSheetNames(const QString &fileName) const
{
    XlsxReader workbook(fileName);
    if (!workbook.open()) {
        CONTROLLER_LOG_WARNING() << "Cannot read workbook" << fileName << workbook.errorString();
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
    const DataSourceInfoRaw record = working.sources().value(id);
    const QString &type = record.dataSourceType;
    const QString lastProperty =
        record.dataSourceProperties.isEmpty() ? QString() : record.dataSourceProperties.last();
    const DatasourceType *entry = DatasourceTypes::find(type);
    bool fits;
    if (entry && entry->standardDatabase)
        fits = checkStandardSchema(fileName, entry->schemaTables());
    else if (type == DatasourceTypeName::Csv)
        fits = checkCsvSchema(fileName, id);
    else if (type == DatasourceTypeName::Xlsx)
        fits = checkXlsxSchema(fileName, id, lastProperty);
    else
        fits = checSqliteDatabaseSchema(fileName, id, lastProperty);

    if (!fits) {
        emit invalidEditedFileName();
        return;
    }
    // A file with other column names may lack a field an item is connected to: the user is
    // asked first (acceptEditedFile() goes on), as nothing may link to a field that is gone.
    const QStringList missing = connectedFieldsMissingIn(id, fileName);
    if (!missing.isEmpty()) {
        emit editedFileLacksFields(dataSourceName, fileName, missing);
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

QStringList FieldmateController::connectedFieldsMissingIn(int dataSourceId,
                                                          const QString &fileName) const
{
    const HxDatasource *source = datasourceController->getDatasource(dataSourceId);
    if (!source)
        return QStringList();
    // The same kind of source with the same settings over the new file, read aside.
    std::unique_ptr<HxDatasource> candidate(DatasourceTypes::create(source->datasourceType()));
    if (!candidate)
        return QStringList();
    QVariantMap properties = source->properties();
    properties.insert(QStringLiteral("Path"), fileName);
    candidate->setDatasourceProperties(properties);
    const QStringList fields = candidate->fields();
    QStringList missing;
    for (const DataAwareItem &item : working.items()) {
        if (item.dataSourceId == dataSourceId && !fields.contains(item.dataSourceField)
            && !missing.contains(item.dataSourceField))
            missing.append(item.dataSourceField);
    }
    return missing;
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

bool FieldmateController::checkCsvSchema(const QString &fileName, int dataSourceId) const
{
    HxDatasource *source = datasourceController->getDatasource(dataSourceId);
    if (!source)
        return false;
    // The new file is read as the source reads its files: with its delimiter and encoding.
    const CsvFormat format = CsvFormat::fromProperties(
        source->datasourceProperty(QStringLiteral("Delimiter")).toString(),
        source->datasourceProperty(QStringLiteral("Encoding")).toString());
    QString error;
    const qint64 widest = CsvReader::widestLineFast(fileName, format, &error);
    if (widest < 0) {
        CONTROLLER_LOG_WARNING() << "Cannot read CSV file" << fileName << error;
        return false;
    }
    return widest >= source->fields().size();
}

bool FieldmateController::checkXlsxSchema(const QString &fileName, int dataSourceId,
                                          const QString &sheetName) const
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
                                                   const QString &tableName) const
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
