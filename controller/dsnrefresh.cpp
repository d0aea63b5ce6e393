#include "controller/dsnrefresh.h"

#include "controller/updatedsnproperties.h"

DsnRefresh::DsnRefresh(QObject *parent)
    : QObject(parent)
{
}

DsnRefresh::~DsnRefresh()
{
    if (m_worker)
        m_worker->deleteLater();
}

void DsnRefresh::start(HxDatasource *source, int dataSourceId, const QString &dsnName,
                       const QString &tableName)
{
    if (!m_worker) {
        // No parent: the worker outlives this object until the event loop deletes it.
        m_worker = new UpdateDsnProperties(nullptr);
        // Emitted on the worker thread, received on this object's: a queued connection.
        connect(m_worker, &UpdateDsnProperties::dsnUpdateFinished, this, &DsnRefresh::finished);
    }
    m_worker->wait();
    m_worker->initialize(source, dataSourceId, dsnName, tableName);
    m_worker->start(QThread::InheritPriority);
}
