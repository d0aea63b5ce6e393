// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"
#include "controller/fieldmate_records.h"

#include <QAbstractListModel>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class WorkingCopy;

// Every field of every data source as one row, in source-id then field order. The window's
// two field lists are filters over it (FieldListFilter), so a rebuild fills one C++ vector
// instead of appending a JavaScript object per field, and the list views create delegates
// only for the rows they show.
class FIELDMATE_EXPORT FieldRowModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        DataSourceIdRole = Qt::UserRole + 1,
        DataSourceNameRole,
        FieldNameRole,
        ItemIdRole,
        SelectionColorsRole,
        IsDraggingRole
    };

    struct Row
    {
        int dataSourceId = 0;
        QString dataSourceName;
        QString fieldName;
        QString lowerFieldName;
        int itemId = -1; ///< the last entry of the field's item ids; -1 when unconnected
        QStringList colors;
        bool isDragging = false;
    };

    explicit FieldRowModel(QObject *parent = nullptr);

    /// Replaces every row by the fields of these sources.
    void setSources(const QMap<int, DataSourceInfoRaw> &sources);
    const Row &row(int index) const { return rows.at(index); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVector<Row> rows;
};

// One of the window's field lists: the connected or the unconnected rows of the sources the
// filter combo shows whose lower-cased name contains the search text. Offers the count and
// get(row) that the window's list models offered.
class FIELDMATE_EXPORT FieldListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    FieldListFilter(bool connected, QObject *parent = nullptr);

    int count() const { return rowCount(); }
    /// The row's roles by name: dataSourceId, dataSourceName, fieldName, itemId,
    /// selectionColors ({ colors: [...] }), isDragging. Empty for a row out of range.
    Q_INVOKABLE QVariantMap get(int row) const;
    /// Sets a role of a row by name, as ListModel.setProperty did.
    Q_INVOKABLE void setProperty(int row, const QString &role, const QVariant &value);

    /// All sources (allSources) or only those named sourceName, and the search text; the
    /// rows are filtered again at once when refilter, else at the source model's next reset.
    void setCriteria(bool allSources, const QString &sourceName, const QString &search,
                     bool refilter = true);

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool wantConnected;
    bool all = true;
    QString name;
    QString searchText;
};

// The window's two field lists, published as FieldmateController.fieldLists. rebuild() reads
// the controller's working copy again only when its sources changed since the last call; a
// changed filter or search alone just filters the rows again.
class FIELDMATE_EXPORT FieldLists : public QObject
{
    Q_OBJECT
    /// Fields connected to at least one item (the window's selDataFieldsListModel).
    Q_PROPERTY(QObject *connectedFields READ connectedFieldsObject CONSTANT)
    /// Fields connected to none (the window's dataFieldsListModel).
    Q_PROPERTY(QObject *freeFields READ freeFieldsObject CONSTANT)
public:
    /// The lists of the working copy's sources; parent owns them (the controller).
    FieldLists(const WorkingCopy *working, QObject *parent);

    FieldListFilter *connectedFields() const { return connected; }
    FieldListFilter *freeFields() const { return free; }
    QObject *connectedFieldsObject() const;
    QObject *freeFieldsObject() const;

    /// Shows the fields of all sources (allSources) or of the sources called sourceName
    /// whose lower-cased names contain search (lower-cased here too).
    Q_INVOKABLE void rebuild(bool allSources, const QString &sourceName, const QString &search);

private:
    const WorkingCopy *working;
    FieldRowModel *allRows;
    FieldListFilter *connected;
    FieldListFilter *free;
    QMap<int, DataSourceInfoRaw> lastRead;
    bool read = false;
};
