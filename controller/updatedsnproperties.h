#pragma once

#include "controller/fieldmate_export.h"

#include <QString>
#include <QThread>

class HxDatasource;

// Sets the DSN and table of an ODBC data source off the GUI thread (connecting and reading
// the table's columns can take long) and reports back with dsnUpdateFinished(). Reused for
// every refresh; initialize() must not be called while it runs.
class FIELDMATE_EXPORT UpdateDsnProperties : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;
    ~UpdateDsnProperties() override;

    void initialize(HxDatasource *dataSource, int dataSourceId, const QString &dsnName,
                    const QString &tableName);

signals:
    void dsnUpdateFinished(HxDatasource *dataSource, int dataSourceId);

protected:
    void run() override;

private:
    HxDatasource *dataSource = nullptr;
    int dataSourceId = -1;
    QString dsnName;
    QString tableName;
};
