// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/updatedsnproperties.h"

UpdateDsnProperties::~UpdateDsnProperties()
{
    // Released with deleteLater(); a read still running must end before the thread object
    // goes. It touches no data source, so it may outlive the label.
    wait();
    // The worker's last writes were made under the mutex: taking it once orders them before
    // the members go (wait() alone synchronises through Qt's futex, which thread checkers do
    // not see).
    const std::lock_guard<std::mutex> lock(m_mutex);
}

void UpdateDsnProperties::initialize(HxDatasource *source, int id, const QString &dsn,
                                     const QString &table)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_dataSource = source;
    m_dataSourceId = id;
    m_dsnName = dsn;
    m_tableName = table;
    m_result = DsnDatasource::TableRead();
}

QString UpdateDsnProperties::dsnName() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_dsnName;
}

QString UpdateDsnProperties::tableName() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_tableName;
}

DsnDatasource::TableRead UpdateDsnProperties::result() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void UpdateDsnProperties::run()
{
    QString dsn;
    QString table;
    HxDatasource *source;
    int id;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        dsn = m_dsnName;
        table = m_tableName;
        source = m_dataSource;
        id = m_dataSourceId;
    }
    DsnDatasource::TableRead read = DsnDatasource::readTable(dsn, table);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_result = std::move(read);
    }
    emit dsnUpdateFinished(source, id);
}
