#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/sqltabledatasource.h"

// DsnDatasource: one table ("Table") of an ODBC data source name ("Dsn"). Setting either key
// connects and reads the columns; this may take as long as the login timeout and may run on a
// worker thread: the connection is made and removed inside the call, and only the
// change signal is emitted.
class DsnDatasource : public SqlTableDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Dsn; }

    /// Seconds a login may take before the DSN counts as not answering.
    static constexpr int loginTimeoutSeconds = 5;

protected:
    void reloadFields() override;
    SqlConnection openConnection() const override;
    QString location() const override;
    QString wantedTable() const override;
    // Not every ODBC driver knows LIMIT; rows are stepped through instead.
    bool supportsLimit() const override { return false; }
};
