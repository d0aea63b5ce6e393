#pragma once

#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/sqlconnection.h"

// Common part of the sources that read one table of a database: fields are the table's
// column names in column order, records its rows in storage order.
class SqlTableDatasource : public HxDatasource, public HxDatasourceNotifier
{
public:
    int recordCount() const override;
    QString value(const QString &field, int record) const override;

protected:
    SqlTableDatasource() = default;
    void reloadFields() override;

    /// A new connection to the source's database.
    virtual SqlConnection openConnection() const = 0;
    /// Text naming the database in messages (file path, DSN).
    virtual QString location() const = 0;
    /// The table as the properties name it.
    virtual QString wantedTable() const = 0;
    /// How the table name is matched against the database's tables.
    virtual Qt::CaseSensitivity tableMatching() const { return Qt::CaseSensitive; }
    /// Whether the database understands LIMIT ... OFFSET ...
    virtual bool supportsLimit() const { return true; }

private:
    QString m_table; // the table's actual name, found at the last reload
    mutable int m_cachedRecord = -1;
    mutable QStringList m_cachedValues;
};
