// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/cataloguebuilder.h"
#include "controller/dsnrefresh.h"
#include "controller/fieldmate_export.h"
#include "controller/fieldmate_records.h"
#include "controller/livepicture.h"
#include "controller/workingcopy.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

struct DatasourceFit;
class DatasourceController;
class DataFiles;
class EditedFile;
class Folders;
class FieldLists;
class GadgetListModel;
class FileController;
class FunctionsHelper;
class HxCanvasModel;
class HxDatasource;
class HxDatasourceManager;
class LabelPicture;
class LabelSave;
class LivePicture;
class PictureScale;
class QGraphicsItem;
class QmlImageProviderCode;
class SourceTypes;

// The connector's controller: the working copy of one label's data-aware items and data
// sources, the picture of the label, and every operation the QML window calls. Published to
// QML as the context property "FieldmateController".
class FIELDMATE_EXPORT FieldmateController : public QObject, public PictureInputs
{
    Q_OBJECT
    /// One DataAwareItem per data-aware item, in ascending item-id order.
    Q_PROPERTY(QVariantList qmlCanvasInfo READ getQmlCanvasInfo NOTIFY qmlCanvasInfoUpdated)
    /// One DataSourceInfo per data source, in ascending id order.
    Q_PROPERTY(QVariantList dataSourceInfo READ getDataSourceInfo NOTIFY dataSourceInfoUpdated)
    // Beside the two lists, everything else the window reads lives in a small object of its
    // own, a constant property each.
    /// The data-source type registry for QML (see SourceTypes).
    Q_PROPERTY(QObject *sourceTypes READ sourceTypesObject CONSTANT)
    /// Stand-alone: whether and how OK writes the label file (see LabelSave); null in a host.
    Q_PROPERTY(QObject *labelSave READ labelSaveObject CONSTANT)
    /// The picture following the working copy, and the record bar (see LivePicture).
    Q_PROPERTY(QObject *livePicture READ livePictureObject CONSTANT)
    /// The window's two field lists as models with roles (see FieldLists).
    Q_PROPERTY(QObject *fieldLists READ fieldListsObject CONSTANT)
    /// qmlCanvasInfo and dataSourceInfo as list models (GadgetListModel: a role per property
    /// of DataAwareItem / DataSourceInfo), updated with them; rows that did not change stay.
    Q_PROPERTY(QObject *itemModel READ itemModelObject CONSTANT)
    Q_PROPERTY(QObject *sourceModel READ sourceModelObject CONSTANT)
    /// The data file chosen last for the create dialog's pages (controller/datafiles.h).
    Q_PROPERTY(QObject *dataFiles READ dataFilesObject CONSTANT)
    /// The picture's size and the items' scale (see PictureScale).
    Q_PROPERTY(QObject *pictureScale READ pictureScaleObject CONSTANT)
    /// The folders file dialogs open in (see Folders).
    Q_PROPERTY(QObject *folders READ foldersObject CONSTANT)
    /// A file chosen for an existing source that lacks connected fields (see EditedFile).
    Q_PROPERTY(QObject *editedFile READ editedFileObject CONSTANT)

public:
    /// Stand-alone: builds its own label models and loads the label file.
    FieldmateController(const QString &labelFilePath, QmlImageProviderCode *imageProvider);
    /// Embedded: works on the host's live label; the arguments must outlive the controller.
    FieldmateController(HxCanvasModel *canvasModel, DatasourceController *datasourceController,
                        QmlImageProviderCode *imageProvider);
    ~FieldmateController() override;

    void initializeInfoOnLoad(double width, double height);

    // Picture and data-aware items.
    bool initializeCanvasInfo(double imageWidth, double imageHeight);
    void updateQmlCanvasInfo();

    // Data-source catalogue.
    void initializeDataSourceInfo();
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
    QStringList connectionColors() const { return catalogue.colors(); }
    /// The working copy with its undo journal: items() and sources() as the window shows
    /// them, isModified() whether anything changed since it was built.
    const WorkingCopy &workingCopy() const override { return working; }
    QMap<QString, QStringList> lastValidatedTableFields() const { return validatedTableFields; }
    HxCanvasModel *labelCanvasModel() const override { return canvasModel; }
    HxCanvasModel *previewModel() const override;
    /// Draws the preview as the label's picture at a size (see LabelPicture::renderer).
    std::function<QImage(const QSize &size)> pictureRenderer() const override;
    DatasourceController *labelDatasourceController() const { return datasourceController; }
    HxDatasourceManager *labelDatasourceManager() const override { return datasourceManager; }
    FileController *labelFileController() const { return fileController; }
    /// Stand-alone only (else null): writing the label back on OK, off until enabled.
    LabelSave *labelSaving() const { return labelSave; }
    QObject *labelSaveObject() const;
    LivePicture *picture() const { return livePicture; }
    QObject *livePictureObject() const;
    FieldLists *fieldListModels() const { return fieldLists; }
    QObject *fieldListsObject() const;
    GadgetListModel *itemListModel() const { return itemModel; }
    GadgetListModel *sourceListModel() const { return sourceModel; }
    QObject *itemModelObject() const;
    QObject *sourceModelObject() const;
    SourceTypes *sourceTypeRegistry() const { return sourceTypes; }
    QObject *sourceTypesObject() const;
    PictureScale *scale() const { return pictureScale; }
    QObject *pictureScaleObject() const;
    Folders *fileFolders() const { return folders; }
    QObject *foldersObject() const;
    EditedFile *editedFileQuestion() const { return editedFile; }
    QObject *editedFileObject() const;

    /// Decides a chosen file's data-source type and its tables or sheets, filling the
    /// table-to-columns map as the create dialog's validation does; the registry's probe
    /// decides (the rest of its answer goes to dataFiles()).
    void validateAndExtractTables(const QString &fileName, const QString &suffix, QString &type,
                                  QStringList &tables);

    /// The file chosen last as the create dialog's pages need it (format, refusal cause,
    /// CSV preview): the property dataFiles for QML.
    DataFiles *chosenFiles() const { return dataFiles; }
    QObject *dataFilesObject() const;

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
    /// A file that fits but lacks connected fields is asked about through editedFile().
    void dataSourceFileModified(const QString &dataSourceName, const QString &fileName);
    void renameDataSource(const QString &oldName, const QString &newName);
    /// The names a new name must not repeat: names less its first entry and excludedName.
    QStringList getAllSourceNames(QStringList names, const QString &excludedName) const;
    QString getDataSourceType(const QString &dataSourceName) const;
    /// Columns of a table or sheet of the file validated last.
    QStringList getDataSourceFields(const QString &tableName) const;
    QStringList getDsnList() const;
    QStringList getDsnTables(const QString &dsnName) const;
    /// [date format index, time format index], -1 where not found.
    QList<int> getDateTimeIndexesForDataSource(const QString &dataSourceName) const;
    QStringList getDataSourceProperties(const QString &dataSourceName) const;
    QString getDataSourceDirectory(const QString &dataSourceName) const;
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
    struct OwnedLabel;

    // Internal steps of building the working copy and the picture.
    void paintCanvas();
    void collectCanvasItems();
    void createColors();
    void readOneDataSourceInfo(int dataSourceId, HxDatasource *dataSource);
    void connectDsnRefresh();
    /// Makes the live picture and wires it to the lists, the painted picture and the sources.
    void connectLivePicture();
    /// Makes the small objects QML reaches through the controller's constant properties.
    void createParts();
    /// After the question of editedFile(): points the source at the file all the same; the
    /// items connected to the missing fields lose their connection.
    void acceptEditedFile(const QString &dataSourceName, const QString &fileName);
    /// Whether the source can be pointed at fileName with the fields connected to it in the
    /// working copy (the registry's fit check of its type).
    DatasourceFit fitOf(int dataSourceId, const QString &fileName) const;
    /// Points a file source at fileName and re-reads its working fields, connections kept by
    /// name; true when an item lost its connection.
    bool repointSource(int dataSourceId, const QString &fileName);
    /// On OK: adds the fields a function source reads to the fields in use.
    void addFunctionReferences(const DataSourceInfoRaw &source,
                               QMap<int, QStringList> &fieldUse) const;
    /// After a connection changed: the lists that changed are rebuilt, a fault is logged.
    void pairChanged(bool itemKnown, bool sourceKnown);

    QStringList getXslxSheetNames(const QString &fileName) const;
    static bool checkDatabaseSchema(const QStringList &tables, const QStringList &requiredNames);
    bool checkStandardSchema(const QString &fileName, const QStringList &requiredTableNames) const;
    bool checkCsvSchema(const QString &fileName, int dataSourceId) const;
    bool checkXlsxSchema(const QString &fileName, int dataSourceId, const QString &sheetName) const;
    bool checSqliteDatabaseSchema(const QString &fileName, int dataSourceId,
                                  const QString &tableName) const;
    /// The key under which the validation records the default table or sheets of the file
    /// validated last ("HXDATASOURCE_PROPERTIES_EMPTY_TABLE_NAME"): the table of a one-table
    /// database, or every sheet of a workbook.
    static QString defaultTableKey();
    /// Id of the first working record, in ascending id order, with exactly this name; -1.
    int findDataSourceId(const QString &dataSourceName) const;
    void clearWorkingState();

    // Destroyed in the reverse order of declaration: the picture's preview copy first, then
    // the function catalogue that reads the label's sources, then (stand-alone) the label's
    // own models, which must outlive everything that points into them.
    std::unique_ptr<OwnedLabel> ownedLabel;
    FileController *fileController = nullptr;
    HxCanvasModel *canvasModel = nullptr;
    DatasourceController *datasourceController = nullptr;
    HxDatasourceManager *datasourceManager = nullptr;
    QmlImageProviderCode *imageProvider = nullptr;
    std::unique_ptr<FunctionsHelper> functionsHelper;
    QString labelFilePath;
    bool standAlone = false;
    WorkingCopy working;
    CatalogueBuilder catalogue;
    std::unique_ptr<LabelPicture> labelPicture;
    QVariantList qmlCanvasInfo;
    QVariantList dataSourceInfo;
    QMap<QString, QStringList> validatedTableFields;
    DsnRefresh dsnRefresh;
    // Children of this controller, deleted after every member above.
    LabelSave *labelSave = nullptr;
    LivePicture *livePicture = nullptr;
    FieldLists *fieldLists = nullptr;
    GadgetListModel *itemModel = nullptr;
    GadgetListModel *sourceModel = nullptr;
    DataFiles *dataFiles = nullptr;
    SourceTypes *sourceTypes = nullptr;
    PictureScale *pictureScale = nullptr;
    Folders *folders = nullptr;
    EditedFile *editedFile = nullptr;
};
