// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/dsnrefresh.h"

#include "controller/updatedsnproperties.h"
#include "suite/datasources/dsndatasource.h"
#include "suite/logging/logger.h"

DsnRefresh::DsnRefresh(QObject *parent)
    : QObject(parent)
{ }

DsnRefresh::~DsnRefresh()
{
    cancel();
    if (m_worker)
        m_worker->deleteLater();
}

void DsnRefresh::start(HxDatasource *source, int dataSourceId, const QString &dsnName,
                       const QString &tableName)
{
    m_waiting.append({source, dataSourceId, dsnName, tableName});
    if (!m_running)
        startNext();
}

void DsnRefresh::cancel()
{
    m_waiting.clear();
    if (m_running)
        m_runningCancelled = true;
}

void DsnRefresh::waitForWorker()
{
    if (m_worker)
        m_worker->wait();
}

void DsnRefresh::startNext()
{
    if (m_waiting.isEmpty())
        return;
    if (!m_worker) {
        // No parent: the worker may outlive this object until the event loop deletes it.
        m_worker = new UpdateDsnProperties(nullptr);
        // Emitted on the worker thread, received on this object's: a queued connection.
        connect(m_worker, &UpdateDsnProperties::dsnUpdateFinished, this,
                &DsnRefresh::workerFinished);
    }
    const Request request = m_waiting.takeFirst();
    // The signal of the last run is emitted at its very end; let that run end first.
    m_worker->wait();
    m_worker->initialize(request.source, request.id, request.dsn, request.table);
    m_running = true;
    m_runningCancelled = false;
    m_worker->start(QThread::InheritPriority);
}

void DsnRefresh::workerFinished(HxDatasource *source, int id)
{
    const bool cancelled = m_runningCancelled;
    m_running = false;
    m_runningCancelled = false;
    // The source is looked up again: it may have been deleted while its table was read.
    HxDatasource *live = m_lookup ? m_lookup(id) : source;
    auto *dsn = dynamic_cast<DsnDatasource *>(live);
    if (!cancelled && dsn && live == source) {
        dsn->applyTableRead(m_worker->dsnName(), m_worker->tableName(), m_worker->result());
        emit finished(source, id);
    } else if (!cancelled) {
        LOG_WARNING() << "The DSN data source" << id << "is gone; its refresh is dropped";
    }
    startNext();
}
