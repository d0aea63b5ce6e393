#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/sqltabledatasource.h"

// DsnDatasource: one table ("Table") of an ODBC data source name ("Dsn"). Setting either key
// connects and reads the columns; this may take as long as the login timeout and may run on a
// worker thread: the connection is made and closed inside the call, and only the change
// signal is emitted. "Table" takes the readable form ODBCHelper::getTables() lists (with the
// schema where the database has schemas, e.g. inventory.lots); a bare name is found in any
// schema when it is the only table of that name.
//
// Nothing here keeps, logs or reports the connection string or the DSN's password: messages
// carry the DSN's name and the server's reason only.
class DsnDatasource : public SqlTableDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Dsn; }

    /// Seconds a login may take before the DSN counts as not answering.
    static constexpr int loginTimeoutSeconds = 5;

protected:
    void reloadFields() override;
    // Not used: the fields are read through OdbcSession, which keeps the DSN name out of
    // Qt's connection-string guessing.
    SqlConnection openConnection() const override;
    std::unique_ptr<SqlSession> openSession(QString *error) const override;
    QString location() const override;
    QString wantedTable() const override;
};
