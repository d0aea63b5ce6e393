// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"
#include "suite/datasources/hxdatasource.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class UpdateDsnProperties;

// Refreshes ODBC data sources one after the other. The worker thread (UpdateDsnProperties)
// reads a table's columns on a connection of its own; the result is applied to the source on
// this object's thread (the GUI thread), which owns the sources, and then finished() is
// emitted. Requests made while one runs wait in turn; nothing blocks the GUI thread.
//
// cancel() (Cancel, Reset, shut-down) drops the waiting requests and the result of the one
// running: a source that was deleted, or an id used again since, is never touched.
class FIELDMATE_EXPORT DsnRefresh : public QObject
{
    Q_OBJECT
public:
    /// Finds the label's source of an id at the time a result is applied; null when gone.
    using SourceLookup = std::function<HxDatasource *(int dataSourceId)>;

    explicit DsnRefresh(QObject *parent = nullptr);
    /// Cancels; a read still running is handed to the event loop for deletion, not waited for
    /// (it touches no source).
    ~DsnRefresh() override;

    void setSourceLookup(SourceLookup lookup) { m_lookup = std::move(lookup); }

    /// Asks for source (id dataSourceId) to be pointed at the DSN and table given.
    void start(HxDatasource *source, int dataSourceId, const QString &dsnName,
               const QString &tableName);
    /// Forgets the waiting requests and the result of the running one.
    void cancel();
    /// Blocks until the worker is idle (a read runs for at most the login timeout and the
    /// reading); results arriving later are still applied unless cancelled.
    void waitForWorker();
    /// Whether a read runs or waits.
    bool isBusy() const { return m_running || !m_waiting.isEmpty(); }
    /// The worker thread; null until the first refresh.
    UpdateDsnProperties *worker() const { return m_worker; }

signals:
    /// A source was refreshed (its fields are read, or its error is set); this thread.
    void finished(HxDatasource *dataSource, int dataSourceId);

private:
    struct Request
    {
        HxDatasource *source = nullptr;
        int id = -1;
        QString dsn;
        QString table;
    };
    void startNext();
    void workerFinished(HxDatasource *source, int id);

    UpdateDsnProperties *m_worker = nullptr;
    SourceLookup m_lookup;
    QList<Request> m_waiting;
    bool m_running = false;
    bool m_runningCancelled = false;
};
