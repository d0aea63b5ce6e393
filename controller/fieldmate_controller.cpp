#include "controller/fieldmate_controller.h"

#include "controller/fieldmate_version.h"
#include "controller/labelsave.h"
#include "controller/livepicture.h"
#include "controller/updatedsnproperties.h"
#include "suite/analytics/analyticslibrary.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/idatasourceitem.h"
#include "suite/canvas/item.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/functionshelper.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/datasources/odbchelper.h"
#include "suite/labelfile/filecontroller.h"
#include "suite/logging/logger.h"
#include "suite/qmlutils/qmlimageprovidercode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QUuid>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

const QString sharedDataFolder = QStringLiteral("/usr/share/data/Corvanta/");
const QString standardDatabasesFolder = sharedDataFolder + QStringLiteral("databases/");
const QString canvasImageId = QStringLiteral("readOnlyCanvas");
const QString softwareVersion = QStringLiteral(FIELDMATE_VERSION_STRING);
constexpr double pixelsPerCanvasUnit = 4.0;
constexpr double maximumCanvasSize = 13824.0;
// At four pixels per unit a canvas of the largest size would need a picture of 12 GB; a
// picture is never made larger than this many pixels (256 MB), at a lower density instead.
// The window only takes the picture's aspect ratio, so nothing else depends on the density.
constexpr double maximumPicturePixels = 64.0 * 1024 * 1024;

const QStringList dateFormats = {
    QString(),
    QStringLiteral("yyyy-MM-dd"),
    QStringLiteral("MM-dd-yyyy"),
    QStringLiteral("MM/dd/yyyy"),
    QStringLiteral("MM/dd/yy"),
    QStringLiteral("dd-MM-yyyy"),
    QStringLiteral("dd/MM/yyyy"),
    QStringLiteral("dd MMM yyyy"),
    QStringLiteral("MMMM d, yyyy"),
    QStringLiteral("dddd, MMMM d, yyyy"),
};

const QStringList timeFormats = {
    QString(),
    QStringLiteral("hh:mm:ss AP"),
    QStringLiteral("h:mm:ss ap"),
    QStringLiteral("HH:mm:ss"),
    QStringLiteral("H:mm:ss"),
    QStringLiteral("hh:mm ap"),
    QStringLiteral("h:mm AP"),
    QStringLiteral("HH:mm"),
    QStringLiteral("H:mm"),
    QStringLiteral("mm:ss"),
    QStringLiteral("hh:mm:ss ap"),
    QStringLiteral("h:m:s ap"),
    QStringLiteral("hh:mm:ss"),
    QStringLiteral("h:m:s"),
    QStringLiteral("h:m ap"),
    QStringLiteral("hh:mm"),
    QStringLiteral("h:m"),
};

const QStringList paletteColors = {
    QStringLiteral("#008013"), QStringLiteral("#009688"), QStringLiteral("#0097A7"),
    QStringLiteral("#00B573"), QStringLiteral("#00BFA5"), QStringLiteral("#00E5FF"),
    QStringLiteral("#00E676"), QStringLiteral("#1DE9B6"), QStringLiteral("#2196F3"),
    QStringLiteral("#26C6DA"), QStringLiteral("#2979FF"), QStringLiteral("#3E6687"),
    QStringLiteral("#3F51B5"), QStringLiteral("#4CAF50"), QStringLiteral("#589EED"),
    QStringLiteral("#5B8BD2"), QStringLiteral("#5FE88D"), QStringLiteral("#64FFDA"),
    QStringLiteral("#673AB7"), QStringLiteral("#68AEDA"), QStringLiteral("#69F0AE"),
    QStringLiteral("#7986CB"), QStringLiteral("#7B1FA2"), QStringLiteral("#7C4DFF"),
    QStringLiteral("#80CBC4"), QStringLiteral("#80D8FF"), QStringLiteral("#811331"),
    QStringLiteral("#84FFFF"), QStringLiteral("#8C9EFF"), QStringLiteral("#90e294"),
    QStringLiteral("#953553"), QStringLiteral("#9E9D24"), QStringLiteral("#9ECDF8"),
    QStringLiteral("#A7FFEB"), QStringLiteral("#AA00FF"), QStringLiteral("#AB47BC"),
    QStringLiteral("#AED581"), QStringLiteral("#B39DDB"), QStringLiteral("#B71C1C"),
    QStringLiteral("#B9F6CA"), QStringLiteral("#C41E3A"), QStringLiteral("#CDDC39"),
    QStringLiteral("#D272D9"), QStringLiteral("#D580FF"), QStringLiteral("#E53935"),
    QStringLiteral("#EC5800"), QStringLiteral("#EF5350"), QStringLiteral("#F44336"),
    QStringLiteral("#F48FB1"), QStringLiteral("#F57F17"), QStringLiteral("#F88379"),
    QStringLiteral("#FAA0A0"), QStringLiteral("#FADA5E"), QStringLiteral("#FDD835"),
    QStringLiteral("#FF4081"), QStringLiteral("#FF6666"), QStringLiteral("#FF7043"),
    QStringLiteral("#FF9800"), QStringLiteral("#FFAB91"), QStringLiteral("#FFC107"),
    QStringLiteral("#FFC400"), QStringLiteral("#FFD180"), QStringLiteral("#FFD9D9"),
    QStringLiteral("#FFE57F"), QStringLiteral("#FFECB3"), QStringLiteral("#FFF176"),
};

QString standardDatabasePath(const QString &type)
{
    const DatasourceType *entry = DatasourceTypes::find(type);
    return standardDatabasesFolder + (entry ? entry->standardFile : QString());
}

QObject *notifierOf(HxDatasource *dataSource)
{
    return dataSource ? dynamic_cast<QObject *>(dataSource) : nullptr;
}

void connectToController(HxDatasource *dataSource, DatasourceController *controller)
{
    if (QObject *object = notifierOf(dataSource))
        QObject::connect(object, SIGNAL(datasourceChanged()), controller,
                         SLOT(onDatasourceChanged()), Qt::UniqueConnection);
}

} // namespace

// --- Lifecycle -------------------------------------------------------------------------------

FieldmateController::FieldmateController(const QString &path, QmlImageProviderCode *provider)
    : QObject(nullptr)
    , imageProvider(provider)
    , labelFilePath(path)
    , standAlone(true)
{
    registerFieldmateRecordTypes();
    canvasModel = new HxCanvasModel({ Qt::black, Qt::white }, maximumCanvasSize, maximumCanvasSize,
                                    maximumCanvasSize, maximumCanvasSize, this);
    datasourceManager = new HxDatasourceManager(nullptr);
    datasourceController = new DatasourceController(canvasModel, datasourceManager, nullptr);
    functionsHelper = new FunctionsHelper;
    functionsHelper->setManager(datasourceManager);
    fileController = new FileController(canvasModel, datasourceController, nullptr);
    fileController->allowMessageBoxes();
    labelSave = new LabelSave(labelFilePath, canvasModel, datasourceController, this);
    labelSave->rememberDiskState();
    fileController->loadLabel(labelFilePath, true, true);
    livePicture = new LivePicture(this, imageProvider);
    paintCanvas();
    createColors();
}

FieldmateController::FieldmateController(HxCanvasModel *canvas, DatasourceController *controller,
                                         QmlImageProviderCode *provider)
    : QObject(nullptr)
    , canvasModel(canvas)
    , datasourceController(controller)
    , imageProvider(provider)
    , standAlone(false)
{
    registerFieldmateRecordTypes();
    datasourceManager = datasourceController->getDatasourceManager();
    functionsHelper = new FunctionsHelper;
    functionsHelper->setManager(datasourceManager);
    livePicture = new LivePicture(this, imageProvider);
    paintCanvas();
    createColors();
}

FieldmateController::~FieldmateController()
{
    delete previewCanvasModel;
    previewCanvasModel = nullptr;
    delete functionsHelper;
    functionsHelper = nullptr;
    if (standAlone) {
        delete fileController;
        fileController = nullptr;
        delete canvasModel;
        canvasModel = nullptr;
        delete datasourceController;
        datasourceController = nullptr;
        delete datasourceManager;
        datasourceManager = nullptr;
    }
    if (dsnUpdater)
        dsnUpdater->deleteLater();
}

void FieldmateController::updateInfoOnShow()
{
    paintCanvas();
    emit showAgain();
}

void FieldmateController::initializeInfoOnLoad(double width, double height)
{
    initializeCanvasInfo(width, height);
    initializeDataSourceInfo();
    updateQmlCanvasInfo();
    updateQmlDataSourceInfo();
}

QVariantList FieldmateController::getQmlCanvasInfo() const
{
    return qmlCanvasInfo;
}

QVariantList FieldmateController::getDataSourceInfo() const
{
    return dataSourceInfo;
}

// --- Picture and data-aware items ----------------------------------------------------------

void FieldmateController::paintCanvas()
{
    const QSizeF size = canvasModel->getCanvasSize();
    const double w = size.width();
    const double h = size.height();
    if (previewCanvasModel) {
        previewCanvasModel->setCanvasSize(w, h, true);
    } else {
        previewCanvasModel = new HxCanvasModel({ Qt::black, Qt::white }, w, h, maximumCanvasSize,
                                               maximumCanvasSize, this);
        previewCanvasModel->setAdjustSizeDuringPrint(false);
    }
    previewCanvasModel->copyNupInfo(canvasModel->getLabelsPerPageCount(),
                                    canvasModel->getPrintableCanvasRect());
    const QList<QGraphicsItem *> skipItems = previewCanvasModel->copyCanvasForPrint(*canvasModel, true);
    previewCanvasModel->setTextBoxesState(false);
    removeDataAwareItems(previewCanvasModel, skipItems);

    double density = pixelsPerCanvasUnit;
    if (w * h * density * density > maximumPicturePixels)
        density = std::sqrt(maximumPicturePixels / (w * h));
    const int imageWidth = int(std::floor(w * density));
    const int imageHeight = int(std::floor(h * density));
    QImage picture(imageWidth, imageHeight, QImage::Format_ARGB32_Premultiplied);
    if (!picture.isNull()) {
        picture.fill(canvasModel->canvasBackgroundColor().rgb());
        QPainter painter(&picture);
        previewCanvasModel->render(&painter, QRectF(0, 0, imageWidth, imageHeight),
                                   QRectF(0, 0, w, h), Qt::KeepAspectRatio);
        painter.end();
    }
    if (imageProvider)
        imageProvider->setImage(picture, canvasImageId);
    emit imageUpdated();
}

void FieldmateController::removeDataAwareItems(HxCanvasModel *model,
                                               const QList<QGraphicsItem *> &skipItems)
{
    dataAwareItems.clear();
    const QList<QGraphicsItem *> items = model->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : items) {
        if (skipItems.contains(item))
            continue;
        auto *dataItem = dynamic_cast<IDatasourceItem *>(item);
        if (!dataItem)
            continue;
        if (item->type() == QGraphicsItem::UserType + 12)
            continue;
        auto *canvasItem = dynamic_cast<Item *>(item);
        if (canvasItem && canvasItem->isConnectorExcluded())
            continue;
        if (item->type() > QGraphicsItem::UserType + 30
            && !(item->flags() & QGraphicsItem::ItemIsMovable))
            continue;
        dataAwareItems.append(item);
    }
}

void FieldmateController::collectCanvasItems()
{
    canvasItems.clear();
    for (QGraphicsItem *graphicsItem : qAsConst(dataAwareItems)) {
        auto *item = dynamic_cast<Item *>(graphicsItem);
        auto *dataItem = dynamic_cast<IDatasourceItem *>(graphicsItem);
        if (!item || !dataItem)
            continue;
        DataAwareItem record;
        record.itemId = item->itemId();
        record.dataSourceId = dataItem->datasourceId();
        record.dataSourceField = dataItem->datasourceField();
        record.zValue = graphicsItem->zValue();
        record.rotation = item->rotation();
        const QPointF pos = graphicsItem->pos();
        const QSizeF size = item->size();
        record.canvasX = pos.x();
        record.canvasY = pos.y();
        record.canvasWidth = size.width();
        record.canvasHeight = size.height();
        record.posX = scaleX * pos.x();
        record.posY = scaleY * pos.y();
        record.width = scaleX * size.width();
        record.height = scaleY * size.height();
        canvasItems.insert(record.itemId, record);
    }
}

bool FieldmateController::initializeCanvasInfo(double imageWidth, double imageHeight)
{
    const QSizeF size = canvasModel->getCanvasSize();
    baseScaleX = scaleX = imageWidth / size.width();
    baseScaleY = scaleY = imageHeight / size.height();
    collectCanvasItems();
    if (canvasItems.isEmpty()) {
        emit noValidItems();
        return false;
    }
    return true;
}

void FieldmateController::updateQmlCanvasInfo()
{
    qmlCanvasInfo.clear();
    for (const DataAwareItem &record : qAsConst(canvasItems))
        qmlCanvasInfo.append(QVariant::fromValue(record));
    emit qmlCanvasInfoUpdated();
}

void FieldmateController::updateZoomedItems(double ratio)
{
    scaleX = baseScaleX * ratio;
    scaleY = baseScaleY * ratio;
    for (DataAwareItem &record : canvasItems) {
        record.posX = scaleX * record.canvasX;
        record.posY = scaleY * record.canvasY;
        record.width = scaleX * record.canvasWidth;
        record.height = scaleY * record.canvasHeight;
    }
    updateQmlCanvasInfo();
}

QSizeF FieldmateController::getQmlImageSize(QSizeF sourceSize, double placeHolderWidth,
                                            double placeHolderHeight)
{
    const double imageRatio = sourceSize.width() / sourceSize.height();
    const double boxRatio = placeHolderWidth / placeHolderHeight;
    double width;
    double height;
    if (boxRatio > imageRatio) {
        height = placeHolderHeight;
        width = imageRatio * placeHolderHeight;
    } else {
        width = placeHolderWidth;
        height = placeHolderWidth / imageRatio;
    }
    initializeInfoOnLoad(width, height);
    return QSizeF(width, height);
}

void FieldmateController::createColors()
{
    colors = paletteColors;
    std::srand(unsigned(std::time(nullptr)));
    for (int i = 1; i < colors.size(); ++i) {
        const int j = std::rand() % (i + 1);
        if (j != i)
            colors.swapItemsAt(i, j);
    }
}

QString FieldmateController::nextColor()
{
    const QString color = colors.at(nextColorIndex % colors.size());
    ++nextColorIndex;
    return color;
}

// --- Data-source catalogue -----------------------------------------------------------------

void FieldmateController::initializeDataSourceInfo()
{
    rawDataSourceInfo.clear();
    nextColorIndex = 0;
    const QHash<int, HxDatasource *> sources = datasourceManager->getDatasources();
    if (sources.isEmpty())
        return;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        readOneDataSourceInfo(it.key(), it.value());
}

void FieldmateController::readOneDataSourceInfo(int dataSourceId, HxDatasource *dataSource)
{
    DataSourceInfoRaw record;
    record.dataSourceId = dataSourceId;
    record.dataSourceName = dataSource->name();
    record.dataSourceType = dataSource->datasourceType();

    record.dataSourceProperties = DatasourceTypes::propertyList(*dataSource);

    const QStringList fieldNames = dataSource->fields();
    for (const QString &fieldName : fieldNames) {
        DataSourceField field;
        field.fieldName = fieldName;
        for (DataAwareItem &item : canvasItems) {
            if (item.dataSourceId != dataSourceId || item.dataSourceField != fieldName)
                continue;
            field.itemIds.append(item.itemId);
            item.dataSourceName = record.dataSourceName;
            const QString color = nextColor();
            item.selectionColor = color;
            field.connectionColors.append(color);
        }
        record.dataSourceFields.append(field);
    }
    rawDataSourceInfo.insert(dataSourceId, record);
}

void FieldmateController::updateQmlDataSourceInfo()
{
    dataSourceInfo.clear();
    for (const DataSourceInfoRaw &record : qAsConst(rawDataSourceInfo)) {
        DataSourceInfo info;
        info.dataSourceId = record.dataSourceId;
        info.dataSourceName = record.dataSourceName;
        info.dataSourceType = record.dataSourceType;
        for (const DataSourceField &field : record.dataSourceFields)
            info.dataSourceFields.append(QVariant::fromValue(field));
        dataSourceInfo.append(QVariant::fromValue(info));
    }
    emit dataSourceInfoUpdated();
}

int FieldmateController::findDataSourceId(const QString &dataSourceName) const
{
    for (auto it = rawDataSourceInfo.cbegin(); it != rawDataSourceInfo.cend(); ++it) {
        if (it->dataSourceName == dataSourceName)
            return it.key();
    }
    return -1;
}

QString FieldmateController::getDataSourceType(const QString &dataSourceName)
{
    const int id = findDataSourceId(dataSourceName);
    return id < 0 ? QString() : rawDataSourceInfo.value(id).dataSourceType;
}

QStringList FieldmateController::getDataSourceProperties(const QString &dataSourceName)
{
    const int id = findDataSourceId(dataSourceName);
    return id < 0 ? QStringList() : rawDataSourceInfo.value(id).dataSourceProperties;
}

QString FieldmateController::getDataSourceDirectory(const QString &dataSourceName)
{
    const QStringList properties = getDataSourceProperties(dataSourceName);
    if (properties.isEmpty() || properties.first().isEmpty())
        return QString();
    const QFileInfo info(properties.first());
    if (!info.exists())
        return QString();
    return info.absolutePath();
}

QStringList FieldmateController::getDataSourceFields(const QString &tableName)
{
    return validatedTableFields.value(tableName);
}

QList<int> FieldmateController::getDateTimeIndexesForDataSource(const QString &dataSourceName)
{
    QList<int> indexes = { -1, -1 };
    const QStringList properties = getDataSourceProperties(dataSourceName);
    if (findDataSourceId(dataSourceName) < 0 || properties.isEmpty())
        return indexes;
    indexes[0] = dateFormats.indexOf(properties.first());
    indexes[1] = timeFormats.indexOf(properties.last());
    return indexes;
}

QStringList FieldmateController::getDsnList()
{
    QStringList list;
    list.append(tr("None", "Add a 'None' or empty item."));
    list.append(ODBCHelper::userDatasources());
    return list;
}

QStringList FieldmateController::getDsnTables(const QString &dsnName)
{
    return ODBCHelper::getTables(QUuid::createUuid().toString(), dsnName);
}

// --- Function sources ----------------------------------------------------------------------

QVariantList FieldmateController::getFunctionsTypes() const
{
    QVariantList types;
    types.append(QVariant(functionsHelper->getFunctions()));
    types.append(QVariant(functionsHelper->getHtmlFunctions()));
    types.append(QVariant(functionsHelper->getNonPrintableFunctions()));
    return types;
}

QStringList FieldmateController::getFunctionFields() const
{
    return functionsHelper->getFields();
}

QVariant FieldmateController::getCurrentFunctionProcessed(const QString &dataSourceName) const
{
    const int id = findDataSourceId(dataSourceName);
    if (id < 0)
        return QVariant();
    const QStringList properties = rawDataSourceInfo.value(id).dataSourceProperties;
    if (properties.isEmpty())
        return QVariant();
    return functionsHelper->getProcessedString(properties.first(), 0);
}

QVariant FieldmateController::getNewFunctionProcessed(const QString &function) const
{
    return functionsHelper->getProcessedString(function, 0);
}

// --- Creating and editing ------------------------------------------------------------------

QString FieldmateController::getDataTypeForAnalytics(const QString &dataSourceType) const
{
    return DatasourceTypes::analyticsName(dataSourceType);
}

void FieldmateController::addNewDataSource(const QString &dataSourceType,
                                           QStringList dataSourceProperties)
{
    QJsonObject event;
    event.insert(QStringLiteral("eventType"), QStringLiteral("Create"));
    event.insert(QStringLiteral("dataType"), getDataTypeForAnalytics(dataSourceType));
    event.insert(QStringLiteral("softwareVersion"), softwareVersion);
    AnalyticsLibrary::sendAnalyticHit(AnalyticsLibrary::AnalyticHitType(4), event);

    dataModified = true;
    const int id = datasourceController->createDatasource(dataSourceType);
    if (id < 0) {
        // The data-source library knows no such type: nothing was created.
        LOG_WARNING() << "Cannot create a data source of type" << dataSourceType;
        return;
    }
    addedDataSourceIds.append(id);

    if (dataSourceProperties.isEmpty()) {
        if (DatasourceTypes::isStandardDatabase(dataSourceType))
            dataSourceProperties.append(standardDatabasePath(dataSourceType));
        else
            dataSourceProperties.append(QString());
    } else if ((dataSourceType == DatasourceTypeName::Xlsx && dataSourceProperties.size() == 2)
               || (dataSourceType == DatasourceTypeName::Sqlite
                   && dataSourceProperties.size() == 1)) {
        // Without a recorded default table or sheet the name is left empty: the list keeps
        // its shape, so the path or the header flag is never taken for a table name. The
        // source then reads no table and shows no fields until it is pointed at another file.
        const QStringList defaults = validatedTableFields.value(defaultTableKey());
        dataSourceProperties.append(defaults.isEmpty() ? QString() : defaults.first());
    }

    rawDataSourceInfo[id].dataSourceProperties = dataSourceProperties;

    if (dataSourceType == DatasourceTypeName::Dsn) {
        updateDsnDataSource(id, dataSourceProperties);
        return;
    }
    HxDatasource *source = datasourceController->getDatasource(id);
    updateDataSourceProperties(source, dataSourceType, dataSourceProperties);
    if (source)
        readOneDataSourceInfo(id, source);
    updateQmlDataSourceInfo();
}

void FieldmateController::updateDataSourceProperties(HxDatasource *dataSource,
                                                     const QString &dataSourceType,
                                                     const QStringList &properties)
{
    QObject *object = notifierOf(dataSource);
    if (object)
        QObject::disconnect(object, SIGNAL(datasourceChanged()), datasourceController,
                            SLOT(onDatasourceChanged()));

    DatasourceTypes::applyPropertyList(dataSource, properties, dataSourceType);

    connectToController(dataSource, datasourceController);
    if (dataSource)
        dataSource->emitDatasourceChanged();
}

void FieldmateController::editDataSource(QString dataSourceName, QStringList dataSourceProperties)
{
    const int id = findDataSourceId(dataSourceName);
    if (id >= 0)
        editDataSourceById(id, dataSourceProperties);
}

void FieldmateController::editDataSourceById(int dataSourceId, QStringList dataSourceProperties)
{
    const DataSourceInfoRaw copy = rawDataSourceInfo.value(dataSourceId);
    dataModified = true;
    if (!addedDataSourceIds.contains(dataSourceId) && !propertiesBeforeEdit.contains(dataSourceId))
        propertiesBeforeEdit.insert(dataSourceId, copy.dataSourceProperties);
    rawDataSourceInfo[dataSourceId].dataSourceProperties = dataSourceProperties;
    updateDataSourceProperties(datasourceController->getDatasource(dataSourceId),
                               copy.dataSourceType, dataSourceProperties);
}

void FieldmateController::updateDsnDataSource(int dataSourceId, QStringList dataSourceProperties)
{
    HxDatasource *source = datasourceController->getDatasource(dataSourceId);
    if (!dsnUpdater) {
        dsnUpdater = new UpdateDsnProperties(nullptr);
        connect(dsnUpdater, SIGNAL(dsnUpdateFinished(HxDatasource *, int)), this,
                SLOT(dsnPropertiesUpdated(HxDatasource *, int)));
    }
    // One refresh at a time: a second addition waits for the first to finish rather than
    // re-initialising a running worker.
    dsnUpdater->wait();
    dsnUpdater->initialize(source, dataSourceId, dataSourceProperties.value(0),
                           dataSourceProperties.isEmpty() ? QString() : dataSourceProperties.last());
    dsnUpdater->start(QThread::InheritPriority);
}

void FieldmateController::dsnPropertiesUpdated(HxDatasource *dataSource, int dataSourceId)
{
    if (!dataSource) {
        LOG_WARNING() << "Something is wrong, the DSN data source" << dataSourceId << "is missing";
        return;
    }
    connectToController(dataSource, datasourceController);
    dataSource->emitDatasourceChanged();
    readOneDataSourceInfo(dataSourceId, dataSource);
    updateQmlDataSourceInfo();
}

// --- Renaming and deleting -----------------------------------------------------------------

QStringList FieldmateController::getAllSourceNames(QStringList names, const QString &excludedName)
{
    if (names.isEmpty())
        return names;
    names.removeFirst();
    const int excluded = names.indexOf(excludedName);
    if (excluded >= 0)
        names.removeAt(excluded);
    return names;
}

void FieldmateController::renameDataSource(const QString &oldName, const QString &newName)
{
    dataModified = true;
    const int id = findDataSourceId(oldName);
    if (id < 0)
        return;
    if (HxDatasource *source = datasourceController->getDatasource(id))
        source->setName(newName);
    DataSourceInfoRaw &record = rawDataSourceInfo[id];
    record.dataSourceName = newName;
    const bool fieldFollows = DatasourceTypes::fieldFollowsName(record.dataSourceType);
    // The one field of such a source is named after it: the list shows the field as the
    // source now has it, so a connection made after the rename links the field that exists.
    if (fieldFollows) {
        for (DataSourceField &field : record.dataSourceFields) {
            if (field.fieldName == oldName)
                field.fieldName = newName;
        }
    }
    bool itemTouched = false;
    for (DataAwareItem &item : canvasItems) {
        if (item.dataSourceId != id)
            continue;
        item.dataSourceName = newName;
        if (fieldFollows)
            item.dataSourceField = newName;
        itemTouched = true;
    }
    if (!addedDataSourceIds.contains(id) && !namesBeforeRename.contains(id))
        namesBeforeRename.insert(id, oldName);
    updateQmlDataSourceInfo();
    if (itemTouched)
        updateQmlCanvasInfo();
}

void FieldmateController::deleteDataSource(const QString &dataSourceName)
{
    const int id = findDataSourceId(dataSourceName);
    if (id >= 0)
        deleteDataSourceById(id);
}

void FieldmateController::deleteDataSourceById(int dataSourceId)
{
    dataModified = true;
    deletedDataSourceIds.append(dataSourceId);
    rawDataSourceInfo.remove(dataSourceId);
    removeDataSourceReference(dataSourceId);
    updateQmlDataSourceInfo();
    updateQmlCanvasInfo();
}

// --- Pairing -------------------------------------------------------------------------------

void FieldmateController::newPairCreated(int dataSourceId, int itemId, const QString &fieldName)
{
    dataModified = true;
    const QString color = nextColor();
    auto item = canvasItems.find(itemId);
    if (item == canvasItems.end()) {
        LOG_WARNING() << "Something is wrong, the item is not on canvas";
        return;
    }
    item->dataSourceId = dataSourceId;
    item->dataSourceName = rawDataSourceInfo.value(dataSourceId).dataSourceName;
    item->dataSourceField = fieldName;
    item->selectionColor = color;
    updateQmlCanvasInfo();

    auto source = rawDataSourceInfo.find(dataSourceId);
    if (source == rawDataSourceInfo.end()) {
        LOG_WARNING() << "Something is wrong, the item is not in data sources map";
        return;
    }
    for (DataSourceField &field : source->dataSourceFields) {
        if (field.fieldName == fieldName) {
            field.itemIds.append(itemId);
            field.connectionColors.append(color);
            break;
        }
    }
    updateQmlDataSourceInfo();
}

void FieldmateController::newPairRemoved(int dataSourceId, int itemId, const QString &fieldName)
{
    dataModified = true;
    auto item = canvasItems.find(itemId);
    if (item == canvasItems.end()) {
        LOG_WARNING() << "Something is wrong, the item is not on canvas";
        return;
    }
    item->dataSourceId = -1;
    item->dataSourceName.clear();
    item->dataSourceField.clear();
    const QString color = item->selectionColor;
    item->selectionColor.clear();
    updateQmlCanvasInfo();

    auto source = rawDataSourceInfo.find(dataSourceId);
    if (source == rawDataSourceInfo.end()) {
        LOG_WARNING() << "Something is wrong, the item is not in data sources map";
        return;
    }
    for (DataSourceField &field : source->dataSourceFields) {
        if (field.fieldName == fieldName) {
            field.itemIds.removeOne(itemId);
            field.connectionColors.removeOne(color);
            break;
        }
    }
    updateQmlDataSourceInfo();
}

void FieldmateController::removeDataSourceReference(int dataSourceId)
{
    const QMap<int, DataAwareItem> snapshot = canvasItems;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        if (it->dataSourceId != dataSourceId)
            continue;
        DataAwareItem &live = canvasItems[it.key()];
        live.dataSourceName.clear();
        live.dataSourceId = -1;
        live.selectionColor.clear();
        live.dataSourceField.clear();
    }
}

// --- Commit, revert and close --------------------------------------------------------------

void FieldmateController::updateInfoOnOk()
{
    if (!dataModified) {
        if (standAlone) {
            // A save that failed before leaves changes in the models that OK writes now.
            if (labelSave->closeAfterOk(false))
                QCoreApplication::exit(0);
        } else {
            cleanupAndClose();
            emit fieldmateComplete(false);
        }
        return;
    }

    QMap<int, QStringList> fieldUse;
    for (auto it = rawDataSourceInfo.cbegin(); it != rawDataSourceInfo.cend(); ++it)
        fieldUse.insert(it.key(), QStringList());

    const QList<QGraphicsItem *> items = canvasModel->items();
    for (QGraphicsItem *graphicsItem : items) {
        auto *dataItem = graphicsItem ? dynamic_cast<IDatasourceItem *>(graphicsItem) : nullptr;
        auto *item = graphicsItem ? dynamic_cast<Item *>(graphicsItem) : nullptr;
        if (!dataItem || !item)
            continue;
        const auto record = canvasItems.constFind(item->itemId());
        // An item the connector did not offer keeps the link it has (writing the default
        // record would link it to source 0), and its source goes on offering that field.
        if (record == canvasItems.constEnd()) {
            const int linkedId = dataItem->datasourceId();
            if (deletedDataSourceIds.contains(linkedId)) {
                // Its source is deleted now: no link may point at an id that is gone.
                dataItem->setDatasourceId(-1);
                dataItem->setDatasourceField(QString());
            } else if (linkedId >= 0 && fieldUse.contains(linkedId)) {
                fieldUse[linkedId].append(dataItem->datasourceField());
            }
            continue;
        }
        dataItem->setDatasourceId(record->dataSourceId);
        dataItem->setDatasourceField(record->dataSourceField);
        if (record->dataSourceId >= 0)
            fieldUse[record->dataSourceId].append(record->dataSourceField);
        const DataSourceInfoRaw source = rawDataSourceInfo.value(record->dataSourceId);
        if (source.dataSourceType == DatasourceTypeName::Function) {
            const QMap<int, QStringList> referenced =
                functionsHelper->checkFieldNames(source.dataSourceProperties.value(0));
            for (auto ref = referenced.cbegin(); ref != referenced.cend(); ++ref)
                fieldUse[ref.key()].append(ref.value());
        }
    }
    applyData(fieldUse);

    if (standAlone) {
        if (labelSave->closeAfterOk(true))
            QCoreApplication::exit(0);
        else
            paintCanvas(); // the window stays open on the models, which now hold the changes
    } else {
        cleanupAndClose();
        emit fieldmateComplete(true);
    }
}

void FieldmateController::applyData(const QMap<int, QStringList> &fieldUse)
{
    const int index = datasourceManager->getDatasourceIndex();
    for (int id : qAsConst(deletedDataSourceIds))
        datasourceController->deleteDatasource(id);
    for (auto it = fieldUse.cbegin(); it != fieldUse.cend(); ++it) {
        if (HxDatasource *source = datasourceController->getDatasource(it.key()))
            source->setSelectedFields(it.value());
    }
    datasourceController->setIndex(qMin(index, datasourceController->maxIndex()), true);
    clearWorkingState();
}

void FieldmateController::revertData()
{
    for (int id : qAsConst(addedDataSourceIds))
        datasourceController->deleteDatasource(id);
    for (auto it = propertiesBeforeEdit.cbegin(); it != propertiesBeforeEdit.cend(); ++it) {
        HxDatasource *source = datasourceController->getDatasource(it.key());
        if (!source)
            continue;
        // A source edited and then deleted has left the working copy; its type still comes
        // from the label's model, so Cancel gives it its properties back.
        QString type = rawDataSourceInfo.value(it.key()).dataSourceType;
        if (type.isEmpty())
            type = source->datasourceType();
        updateDataSourceProperties(source, type, it.value());
    }
    for (auto it = namesBeforeRename.cbegin(); it != namesBeforeRename.cend(); ++it) {
        if (HxDatasource *source = datasourceController->getDatasource(it.key()))
            source->setName(it.value());
    }
    clearWorkingState();
}

void FieldmateController::clearWorkingState()
{
    addedDataSourceIds.clear();
    propertiesBeforeEdit.clear();
    namesBeforeRename.clear();
    deletedDataSourceIds.clear();
    validatedTableFields.clear();
    dataModified = false;
    qmlCanvasInfo.clear();
    canvasItems.clear();
    dataSourceInfo.clear();
    rawDataSourceInfo.clear();
}

void FieldmateController::signalAndClose()
{
    if (standAlone) {
        QCoreApplication::exit(0);
        return;
    }
    if (dataModified)
        revertData();
    cleanupAndClose();
    emit fieldmateComplete(false);
}

void FieldmateController::cleanupAndClose()
{
    if (previewCanvasModel)
        previewCanvasModel->clearScene();
    // The preview's items are gone: nothing may point at them until the next paint.
    dataAwareItems.clear();
}

bool FieldmateController::restoreInfo()
{
    const bool unsavedModels = labelSave && labelSave->hasUnsavedChanges();
    if (!dataModified && !unsavedModels)
        return false;
    dataModified = false;
    if (standAlone) {
        labelSave->rememberDiskState();
        labelSave->setUnsavedChanges(false);
        fileController->loadLabel(labelFilePath, true, true);
        // The items offered and the picture come from the preview copy: it must be the label
        // as loaded now (after a failed save the models held the changes; the file may have
        // been changed on disk since the start).
        paintCanvas();
    } else {
        revertData();
    }
    collectCanvasItems();
    initializeDataSourceInfo();
    updateQmlCanvasInfo();
    updateQmlDataSourceInfo();
    return true;
}

// --- Logging -------------------------------------------------------------------------------

void FieldmateController::qmlLogger(const QString &message, const QString &file, int lineNumber)
{
    CuteMessageLogger(loggerInstance(), Logger::Info, __FILE__, __LINE__, Q_FUNC_INFO,
                      &fieldmateQml())
            .write()
        << "\nqml:" << file << lineNumber << message;
}

QVariantMap FieldmateController::dataSourceTypes() const
{
    static const QVariantMap types = DatasourceTypes::toVariantMap();
    return types;
}

QString FieldmateController::defaultTableKey()
{
    return QStringLiteral("HXDATASOURCE_PROPERTIES_EMPTY_TABLE_NAME");
}

QStringList FieldmateController::lastDefaultTables() const
{
    return validatedTableFields.value(defaultTableKey());
}

QMap<QString, QStringList> FieldmateController::lastValidatedColumns() const
{
    QMap<QString, QStringList> columns = validatedTableFields;
    columns.remove(defaultTableKey());
    return columns;
}

QObject *FieldmateController::labelSaveObject() const
{
    return labelSave;
}

QObject *FieldmateController::livePictureObject() const
{
    return livePicture;
}

QString FieldmateController::standardDatabaseFolder()
{
    return standardDatabasesFolder;
}
