// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// Helpers shared by the change, validation and inspector tests: real data files written into a
// temporary folder, a guard that proves no data file was modified, and text renderings of the
// label's data-source model and item links that read well in a failed comparison.

#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/idatasourceitem.h"
#include "suite/canvas/item.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

namespace changes {

// Records a checksum of every registered file (or that it is missing) and tells which ones
// differ later.
class FileGuard
{
public:
    void add(const QString &path) { m_sums.insert(path, checksum(path)); }
    void addAll(const QString &folder)
    {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries)
            add(entry.absoluteFilePath());
    }
    /// Paths whose content changed since add(), one per line; empty when none did.
    QString changedFiles() const
    {
        QStringList changed;
        for (auto it = m_sums.cbegin(); it != m_sums.cend(); ++it) {
            if (checksum(it.key()) != it.value())
                changed.append(it.key());
        }
        return changed.join(QLatin1Char('\n'));
    }
    int count() const { return m_sums.size(); }
    void clear() { m_sums.clear(); }

    static QByteArray checksum(const QString &path)
    {
        QFile file(path);
        if (!file.exists())
            return QByteArrayLiteral("missing");
        if (!file.open(QIODevice::ReadOnly))
            return QByteArrayLiteral("unreadable");
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&file))
            return QByteArrayLiteral("unreadable");
        return hash.result().toHex();
    }

private:
    QMap<QString, QByteArray> m_sums;
};

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size() && file.flush();
}

// Runs SQL statements on a new SQLite file; false (with the error in *error) when one fails.
inline bool writeSqlite(const QString &path, const QStringList &statements,
                        QString *error = nullptr)
{
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            ok = false;
            if (error)
                *error = db.lastError().text();
        }
        for (const QString &statement : statements) {
            if (!ok)
                break;
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                ok = false;
                if (error)
                    *error = statement + QStringLiteral(": ") + query.lastError().text();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// One CREATE TABLE per name with the given columns.
inline QStringList createTables(const QStringList &tables,
                                const QString &columns = QStringLiteral("id INTEGER, name TEXT"))
{
    QStringList statements;
    for (const QString &table : tables)
        statements.append(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, columns));
    return statements;
}

// Workbooks come from a helper process: libxlsxwriter's private minizip clashes with the one in
// QuaZip, which the data-source library loads. Each sheet is "Name=col1,col2,..." and gets that
// header row and one row of values.
inline bool writeXlsx(const QString &path, const QStringList &sheets, QString *error = nullptr)
{
    QProcess writer;
    writer.start(QStringLiteral(CHANGES_XLSX_WRITER), QStringList {path} + sheets);
    if (!writer.waitForFinished(30000) || writer.exitStatus() != QProcess::NormalExit
        || writer.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(writer.readAllStandardError()) + writer.errorString();
        return false;
    }
    return true;
}

inline const QStringList &arcFlashTableNames()
{
    static const QStringList names = {"equipment", "equipment_ppe", "languages",
                                      "ppe",       "string_names",  "strings"};
    return names;
}

inline const QStringList &ghsTableNames()
{
    static const QStringList names = {
        "Language",
        "String",
        "StringT",
        "HazardClass",
        "HazardClassT",
        "HazardStatement",
        "HazardStatementT",
        "SignalWord",
        "SignalWordT",
        "HazardSymbol",
        "HazardCategory",
        "HazardCategory_HazardSymbol",
        "HazardCategoryT",
        "PrecautionaryStatement",
        "PrecautionaryStatementT",
        "Supplier",
        "SpecificHazard",
        "Product",
        "ProductT",
        "Product_HazardCategory",
        "Product_HazardCategory_T",
        "Product_SignalWord",
        "Product_HazardStatement",
        "Product_HazardStatement_T",
        "Product_HazardSymbol",
        "Product_PrecautionaryStatement",
        "Alias",
        "Product_Alias",
        "TargetOrgan",
        "Product_TargetOrgan",
        "OshaHazard",
        "Product_OshaHazard",
        "CompetentAuthority",
        "CompetentAuthority_HazardClass",
        "CompetentAuthority_HazardCategory",
        "CompetentAuthority_HazardStatement",
        "CompetentAuthority_HazardStatementT",
        "CompetentAuthority_PrecautionaryStatement",
        "CompetentAuthority_PrecautionaryStatementT",
        "CompetentAuthority_HazardSymbol",
        "CompetentAuthority_SignalWord",
        "CompetentAuthority_SignalWordT",
    };
    return names;
}

inline const QStringList &nfpaTableNames()
{
    static const QStringList names = {"chemicals",
                                      "chemicals_health_hazards",
                                      "chemicals_organs",
                                      "chemicals_specific_ratings",
                                      "chemicals_symbols",
                                      "health_hazards",
                                      "health_ratings",
                                      "organs",
                                      "signal_words",
                                      "specific_ratings",
                                      "symbols"};
    return names;
}

// The property keys of each type, as the data-source library documents them.
inline QStringList keysOfType(const QString &type)
{
    static const QMap<QString, QStringList> keys = {
        {"ArcFlashDatasource", {"Path"}},
        {"GhsDatasource", {"Path"}},
        {"NfpaDatasource", {"Path"}},
        {"SqliteDatasource", {"Path", "Table"}},
        {"DsnDatasource", {"Dsn", "Table"}},
        {"CsvDatasource", {"Path", "WithHeaders"}},
        {"XlsxDatasource", {"Path", "WithHeaders", "Table"}},
        {"OdsDatasource", {"Path", "WithHeaders", "Table"}},
        {"ImageFolderDatasource", {"Folder"}},
        {"SystemDatasource", {"DateFormat", "TimeFormat"}},
        {"TextListDatasource", {"TextList"}},
        {"FunctionDatasource", {"Function"}},
        {"SequenceDatasource", {"Start", "End", "Step", "ZeroPad", "Prefix", "Suffix"}},
    };
    return keys.value(type);
}

inline bool isListKey(const QString &key)
{
    return key == QLatin1String("TextList") || key == QLatin1String("Function");
}

inline QString quoted(const QStringList &list)
{
    QStringList parts;
    for (const QString &entry : list)
        parts.append(QLatin1Char('"') + entry + QLatin1Char('"'));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

// One source of the label's model as text: id, name, type and every key of its type read with
// datasourceProperty(), CSV's optional keys only when set.
inline QString describeSource(int id, HxDatasource *source)
{
    QStringList parts;
    parts.append(QString::number(id));
    parts.append(QLatin1Char('"') + source->name() + QLatin1Char('"'));
    parts.append(source->datasourceType());
    const QStringList keys = keysOfType(source->datasourceType());
    for (const QString &key : keys) {
        const QVariant value = source->datasourceProperty(key);
        parts.append(key + QLatin1Char('=')
                     + (isListKey(key) ? quoted(value.toStringList())
                                       : QLatin1Char('"') + value.toString() + QLatin1Char('"')));
    }
    // The keys added to a type later, only when set (as a label file stores them).
    if (source->datasourceType() == QLatin1String("CsvDatasource")) {
        for (const char *key : {"Delimiter", "Encoding"}) {
            const QString value = source->datasourceProperty(QLatin1String(key)).toString();
            if (!value.isEmpty())
                parts.append(QLatin1String(key) + QLatin1String("=\"") + value + QLatin1Char('"'));
        }
    }
    return parts.join(QLatin1Char(' '));
}

/// The whole data-source model, one source per line in ascending id order.
inline QString describeModel(const HxDatasourceManager &manager)
{
    const QHash<int, HxDatasource *> sources = manager.getDatasources();
    QList<int> ids = sources.keys();
    std::sort(ids.begin(), ids.end());
    QStringList lines;
    for (int id : ids)
        lines.append(describeSource(id, sources.value(id)));
    return lines.join(QLatin1Char('\n'));
}

/// Every data-aware item's link, "item:source:field", in ascending item-id order.
inline QString describeLinks(const HxCanvasModel &canvas)
{
    QMap<int, QString> links;
    const QList<QGraphicsItem *> items = canvas.items();
    for (QGraphicsItem *graphicsItem : items) {
        auto *item = dynamic_cast<Item *>(graphicsItem);
        auto *dataItem = dynamic_cast<IDatasourceItem *>(graphicsItem);
        if (!item || !dataItem)
            continue;
        links.insert(item->itemId(),
                     QStringLiteral("%1:%2:%3")
                         .arg(item->itemId())
                         .arg(dataItem->datasourceId())
                         .arg(dataItem->datasourceField()));
    }
    return QStringList(links.values()).join(QLatin1Char(' '));
}

/// Every source's selected fields, "id=[...]", in ascending id order.
inline QString describeSelectedFields(const HxDatasourceManager &manager)
{
    const QHash<int, HxDatasource *> sources = manager.getDatasources();
    QList<int> ids = sources.keys();
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (int id : ids)
        parts.append(QString::number(id) + QLatin1Char('=')
                     + quoted(sources.value(id)->selectedFields()));
    return parts.join(QLatin1Char(' '));
}

// A copy of the example label and its data files in a folder of its own.
inline bool copyExampleLabel(const QTemporaryDir &dir, QString *labelPath)
{
    const QStringList files = {"product-label.json", "products.csv", "inventory.db", "logo.svg"};
    for (const QString &file : files) {
        if (!QFile::copy(QStringLiteral(FIELDMATE_SOURCE_DIR "/examples/") + file,
                         dir.filePath(file)))
            return false;
    }
    *labelPath = dir.filePath("product-label.json");
    return true;
}

} // namespace changes
