#pragma once

#include "controller/fieldmate_export.h"
#include "suite/datasources/hxdatasource.h"

#include <QObject>
#include <QString>

class UpdateDsnProperties;

// Refreshes ODBC data sources one at a time on the UpdateDsnProperties worker thread (setting a
// DSN and table connects and reads the table's columns, which can take long) and reports each
// finished refresh on the GUI thread with finished().
class FIELDMATE_EXPORT DsnRefresh : public QObject
{
    Q_OBJECT
public:
    explicit DsnRefresh(QObject *parent = nullptr);
    /// A running worker is handed to the event loop for deletion, not waited for.
    ~DsnRefresh() override;

    /// Starts a refresh of source (id dataSourceId) to the DSN and table given; a refresh still
    /// running is waited for first, so the worker is never re-initialised while it runs.
    void start(HxDatasource *source, int dataSourceId, const QString &dsnName,
               const QString &tableName);
    /// The worker thread; null until the first refresh.
    UpdateDsnProperties *worker() const { return m_worker; }

signals:
    /// A refresh has ended; emitted on the thread this object lives on.
    void finished(HxDatasource *dataSource, int dataSourceId);

private:
    UpdateDsnProperties *m_worker = nullptr;
};
