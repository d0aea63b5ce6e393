// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"
#include "suite/datasources/dsndatasource.h"

#include <QString>
#include <QThread>

#include <mutex>

class HxDatasource;

// Reads the table of an ODBC data source off the GUI thread (connecting and reading the
// table's columns can take long) on a connection of its own, and reports back with
// dsnUpdateFinished(). The source itself is never touched here: its pointer only travels
// back with the signal, and the GUI thread applies result() to it (see DsnRefresh). Reused for
// every refresh; initialize() must not be called while it runs.
class FIELDMATE_EXPORT UpdateDsnProperties : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;
    ~UpdateDsnProperties() override;

    void initialize(HxDatasource *dataSource, int dataSourceId, const QString &dsnName,
                    const QString &tableName);

    QString dsnName() const;
    QString tableName() const;
    /// What the last run read; valid once dsnUpdateFinished() has been received.
    DsnDatasource::TableRead result() const;

signals:
    void dsnUpdateFinished(HxDatasource *dataSource, int dataSourceId);

protected:
    void run() override;

private:
    // Guards the members below between the GUI thread and the worker.
    mutable std::mutex m_mutex;
    HxDatasource *m_dataSource = nullptr;
    int m_dataSourceId = -1;
    QString m_dsnName;
    QString m_tableName;
    DsnDatasource::TableRead m_result;
};
