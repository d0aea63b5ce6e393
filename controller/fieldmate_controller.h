#pragma once

#include "controller/fieldmate_export.h"
#include "controller/fieldmate_records.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class DatasourceController;
class FileController;
class FunctionsHelper;
class HxCanvasModel;
class HxDatasource;
class HxDatasourceManager;
class LabelSave;
class LivePicture;
class QGraphicsItem;
class QmlImageProviderCode;
class UpdateDsnProperties;

// The connector's controller: the working copy of one label's data-aware items and data
// sources, the picture of the label, and every operation the QML window calls. Published to
// QML as the context property "FieldmateController".
class FIELDMATE_EXPORT FieldmateController : public QObject
{
    Q_OBJECT
    /// One DataAwareItem per data-aware item, in ascending item-id order.
    Q_PROPERTY(QVariantList qmlCanvasInfo READ getQmlCanvasInfo NOTIFY qmlCanvasInfoUpdated)
    /// One DataSourceInfo per data source, in ascending id order.
    Q_PROPERTY(QVariantList dataSourceInfo READ getDataSourceInfo NOTIFY dataSourceInfoUpdated)
    /// The data-source type registry for QML: short key ("csv", "xlsx", "sqlite", "dsn",
    /// "arcFlash", "ghs", "nfpa", "imageFolder", "system", "textList", "function", "sequence")
    /// -> { name (the type string), displayName, propertyKeys, fieldFollowsName,
    /// standardDatabase, editedInWizard, listedInFilter, fileSuffix }.
    Q_PROPERTY(QVariantMap dataSourceTypes READ dataSourceTypes CONSTANT)
    /// Stand-alone: whether and how OK writes the label file (see LabelSave); null in a host.
    Q_PROPERTY(QObject *labelSave READ labelSaveObject CONSTANT)
    /// The picture following the working copy, and the record bar (see LivePicture).
    Q_PROPERTY(QObject *livePicture READ livePictureObject CONSTANT)

public:
    /// Stand-alone: builds its own label models and loads the label file.
    FieldmateController(const QString &labelFilePath, QmlImageProviderCode *imageProvider);
    /// Embedded: works on the host's live label; the arguments must outlive the controller.
    FieldmateController(HxCanvasModel *canvasModel, DatasourceController *datasourceController,
                        QmlImageProviderCode *imageProvider);
    ~FieldmateController() override;

    void initializeInfoOnLoad(double width, double height);

    // Picture and data-aware items.
    void paintCanvas();
    void removeDataAwareItems(HxCanvasModel *model, const QList<QGraphicsItem *> &skipItems);
    void collectCanvasItems();
    bool initializeCanvasInfo(double imageWidth, double imageHeight);
    void updateQmlCanvasInfo();
    void createColors();

    // Data-source catalogue.
    void initializeDataSourceInfo();
    void readOneDataSourceInfo(int dataSourceId, HxDatasource *dataSource);
    void updateQmlDataSourceInfo();

    // Creating and editing.
    void editDataSourceById(int dataSourceId, QStringList dataSourceProperties);
    void updateDataSourceProperties(HxDatasource *dataSource, const QString &dataSourceType,
                                    const QStringList &dataSourceProperties);
    void updateDsnDataSource(int dataSourceId, QStringList dataSourceProperties);
    QString getDataTypeForAnalytics(const QString &dataSourceType) const;

    // Deleting.
    void deleteDataSourceById(int dataSourceId);

    // Commit and revert.
    void applyData(const QMap<int, QStringList> &fieldUse);
    void revertData();
    void cleanupAndClose();

    // Read access for hosts and diagnostics.
    bool isStandAlone() const { return standAlone; }
    bool isDataModified() const { return dataModified; }
    QStringList connectionColors() const { return colors; }
    double baseScaleFactorX() const { return baseScaleX; }
    double baseScaleFactorY() const { return baseScaleY; }
    double scaleFactorX() const { return scaleX; }
    double scaleFactorY() const { return scaleY; }
    QMap<int, DataAwareItem> workingCanvasItems() const { return canvasItems; }
    QMap<int, DataSourceInfoRaw> workingDataSources() const { return rawDataSourceInfo; }
    QMap<QString, QStringList> lastValidatedTableFields() const { return validatedTableFields; }
    HxCanvasModel *labelCanvasModel() const { return canvasModel; }
    HxCanvasModel *previewModel() const { return previewCanvasModel; }
    DatasourceController *labelDatasourceController() const { return datasourceController; }
    HxDatasourceManager *labelDatasourceManager() const { return datasourceManager; }
    FileController *labelFileController() const { return fileController; }
    /// Stand-alone only (else null): writing the label back on OK, off until enabled.
    LabelSave *labelSaving() const { return labelSave; }
    QObject *labelSaveObject() const;
    LivePicture *picture() const { return livePicture; }
    QObject *livePictureObject() const;

    /// Decides a chosen file's data-source type and its tables or sheets, filling the
    /// table-to-columns map as the create dialog's validation does. Shared with the
    /// command-line inspector.
    void validateAndExtractTables(const QString &fileName, const QString &suffix, QString &type,
                                  QStringList &tables);

    /// The key under which the validation records the default table or sheets of the file
    /// validated last ("HXDATASOURCE_PROPERTIES_EMPTY_TABLE_NAME"): the table of a one-table
    /// database, or every sheet of a workbook.
    static QString defaultTableKey();
    /// What the validation recorded under defaultTableKey(); empty when nothing.
    QStringList lastDefaultTables() const;
    /// Columns per table of the file validated last, without the default-table entry.
    QMap<QString, QStringList> lastValidatedColumns() const;
    QVariantMap dataSourceTypes() const;

    /// Folder of the standard databases.
    static QString standardDatabaseFolder();

signals:
    void showAgain();
    void imageUpdated();
    void qmlCanvasInfoUpdated();
    void dataSourceInfoUpdated();
    void noValidItems();
    void fileSourceValidated(const QString &validatedFileName, const QString &shortFileName,
                             const QString &validatedDataSourceType,
                             const QStringList &databaseTables);
    void invalidEditedFileName();
    void fieldmateComplete(bool accepted);

public slots:
    /// Repaints the picture, then emits showAgain(). Called by a host before showing again.
    void updateInfoOnShow();
    QVariantList getQmlCanvasInfo() const;
    QVariantList getDataSourceInfo() const;
    /// Fits the picture into the placeholder and builds the working copy for that size.
    QSizeF getQmlImageSize(QSizeF sourceSize, double placeHolderWidth, double placeHolderHeight);
    /// Rescales the items' picture positions for a zoom ratio.
    void updateZoomedItems(double ratio);
    /// Creates a data source from a properties list.
    void addNewDataSource(const QString &dataSourceType, QStringList dataSourceProperties);
    /// Deletes the named source from the working copy (from the label on OK).
    void deleteDataSource(const QString &dataSourceName);
    /// Writes a new properties list onto the named source.
    void editDataSource(QString dataSourceName, QStringList dataSourceProperties);
    /// Connects an item to a field.
    void newPairCreated(int dataSourceId, int itemId, const QString &fieldName);
    /// Removes an item's connection.
    void newPairRemoved(int dataSourceId, int itemId, const QString &fieldName);
    /// Validates a file chosen for a new source; answers with fileSourceValidated().
    void dataSourceFileSelected(const QString &fileName);
    /// Points a file-based source at another file when it fits; else invalidEditedFileName().
    void dataSourceFileModified(const QString &dataSourceName, const QString &fileName);
    void renameDataSource(const QString &oldName, const QString &newName);
    /// The names a new name must not repeat: names less its first entry and excludedName.
    QStringList getAllSourceNames(QStringList names, const QString &excludedName);
    QString getDataSourceType(const QString &dataSourceName);
    /// Columns of a table or sheet of the file validated last.
    QStringList getDataSourceFields(const QString &tableName);
    QStringList getDsnList();
    QStringList getDsnTables(const QString &dsnName);
    /// [date format index, time format index], -1 where not found.
    QList<int> getDateTimeIndexesForDataSource(const QString &dataSourceName);
    QStringList getDataSourceProperties(const QString &dataSourceName);
    QString getDataSourceDirectory(const QString &dataSourceName);
    QVariantList getFunctionsTypes() const;
    QStringList getFunctionFields() const;
    QVariant getCurrentFunctionProcessed(const QString &dataSourceName) const;
    QVariant getNewFunctionProcessed(const QString &function) const;
    /// OK: writes the connections and deletions to the label and closes.
    void updateInfoOnOk();
    /// Cancel: undoes the changes and closes.
    void signalAndClose();
    /// Reset: undoes the changes and rebuilds the working copy; false when nothing changed.
    bool restoreInfo();
    void addWithWindowsFileDialog();
    void editWithWindowsFileDialog(const QString &dataSourceName, const QString &dataSourceType);
    /// Writes a QML message to the log at Info level.
    void qmlLogger(const QString &message, const QString &file = QString(), int lineNumber = 0);

private slots:
    void dsnPropertiesUpdated(HxDatasource *dataSource, int dataSourceId);

private:
    void removeDataSourceReference(int dataSourceId);
    QStringList getXslxSheetNames(const QString &fileName);
    bool checkDatabaseSchema(const QStringList &tables, const QStringList &requiredNames);
    bool checkStandardSchema(const QString &fileName, const QStringList &requiredTableNames);
    bool checkCsvSchema(const QString &fileName, int dataSourceId);
    bool checkXlsxSchema(const QString &fileName, int dataSourceId, const QString &sheetName);
    bool checSqliteDatabaseSchema(const QString &fileName, int dataSourceId,
                                  const QString &tableName);
    /// Id of the first working record, in ascending id order, with exactly this name; -1.
    int findDataSourceId(const QString &dataSourceName) const;
    QString nextColor();
    void clearWorkingState();

    QVariantList qmlCanvasInfo;
    QMap<int, DataAwareItem> canvasItems;
    QVariantList dataSourceInfo;
    QMap<int, DataSourceInfoRaw> rawDataSourceInfo;
    QList<QGraphicsItem *> dataAwareItems;
    FileController *fileController = nullptr;
    HxCanvasModel *canvasModel = nullptr;
    HxCanvasModel *previewCanvasModel = nullptr;
    DatasourceController *datasourceController = nullptr;
    HxDatasourceManager *datasourceManager = nullptr;
    QmlImageProviderCode *imageProvider = nullptr;
    FunctionsHelper *functionsHelper = nullptr;
    QString labelFilePath;
    bool standAlone = false;
    double baseScaleX = -1.0;
    double baseScaleY = -1.0;
    double scaleX = -1.0;
    double scaleY = -1.0;
    QStringList colors;
    int nextColorIndex = 0;
    bool dataModified = false;
    QList<int> addedDataSourceIds;
    QList<int> deletedDataSourceIds;
    QMap<int, QStringList> propertiesBeforeEdit;
    QMap<int, QString> namesBeforeRename;
    QMap<QString, QStringList> validatedTableFields;
    UpdateDsnProperties *dsnUpdater = nullptr;
    LabelSave *labelSave = nullptr;
    LivePicture *livePicture = nullptr;
};
