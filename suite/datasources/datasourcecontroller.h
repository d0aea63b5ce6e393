// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QObject>
#include <QString>

class HxCanvasModel;
class HxDatasource;
class HxDatasourceManager;
class QWidget;

// The label's data-source model as the suite's programs change it.
class DatasourceController : public QObject
{
    Q_OBJECT
public:
    /// The parent widget is the owner of message boxes, not of this object's memory.
    DatasourceController(HxCanvasModel *canvasModel, HxDatasourceManager *manager,
                         QWidget *parent = nullptr);
    ~DatasourceController() override;

    HxDatasourceManager *getDatasourceManager() const { return m_manager; }
    HxCanvasModel *canvasModel() const { return m_canvasModel; }
    HxDatasource *getDatasource(int id) const;

    /// Creates an empty source of the type with a unique readable name ("CSV 1", "Sequence 2",
    /// ...) and returns its new id (one above the highest id in use or reserved, see HxDatasourceManager::reservedIds(); -1
    /// for an unknown type).
    int createDatasource(const QString &type);
    /// Stores a source under a chosen id (label loading); takes ownership.
    void insertDatasource(int id, HxDatasource *datasource);
    void deleteDatasource(int id);

    /// The highest valid index: number of sources minus one (-1 when there are none).
    int maxIndex() const;
    /// Sets the current index, clamped to -1 .. maxIndex(); with notify, emits indexChanged.
    void setIndex(int index, bool notify);

    /// Number of times a source reported a change (diagnostics and tests).
    int changeCount() const { return m_changeCount; }

public slots:
    void onDatasourceChanged();

signals:
    void indexChanged(int index);
    void datasourceModified();

private:
    HxCanvasModel *m_canvasModel;
    HxDatasourceManager *m_manager;
    int m_changeCount = 0;
};
