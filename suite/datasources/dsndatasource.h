// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/sqltabledatasource.h"

// DsnDatasource: one table ("Table") of an ODBC data source name ("Dsn"). Setting either key
// connects and reads the columns; this may take as long as the login timeout. The connector
// reads off the GUI thread with readTable() and hands the result to applyTableRead() on the
// GUI thread, so a source is only ever touched by the thread that owns it. "Table" takes the readable form ODBCHelper::getTables() lists (with the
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

    /// What reading a table of a DSN finds: the table as the database lists it and its
    /// columns, or why it cannot be read (quiet: nothing chosen yet, which is no fault).
    struct TableRead
    {
        QString table;
        QStringList columns;
        QString error;
        bool quiet = false;
    };
    /// Connects on a connection of its own and reads; touches no source, so it may run on
    /// any thread.
    static TableRead readTable(const QString &dsn, const QString &table);
    /// Points the source at dsn and table with what readTable() found for them, without
    /// connecting again, and emits the change signal. GUI thread.
    void applyTableRead(const QString &dsn, const QString &table, const TableRead &read);

protected:
    void reloadFields() override;
    // Not used: the fields are read through OdbcSession, which keeps the DSN name out of
    // Qt's connection-string guessing.
    SqlConnection openConnection() const override;
    std::unique_ptr<SqlSession> openSession(QString *error) const override;
    QString location() const override;
    QString wantedTable() const override;

private:
    void takeTableRead(const TableRead &read);
};
