// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/sqltabledatasource.h"

// A source reading one table of an SQLite file ("Path"), always on a read-only connection.
class SqliteFileDatasource : public SqlTableDatasource
{
protected:
    void reloadFields() override;
    SqlConnection openConnection() const override;
    std::unique_ptr<SqlSession> openSession(QString *error) const override;
    QString location() const override;
};

// SqliteDatasource: the table named by "Table" (exact name) of the file "Path".
class SqliteDatasource : public SqliteFileDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Sqlite; }
    /// What a file is as a database: its tables with their columns (the one table of a
    /// one-table database as the default), or a standard database recognised by its tables
    /// in the registry's order; "Not a database" or "No table" when it cannot be used.
    static DatasourceProbe probe(const QString &path);

protected:
    QString wantedTable() const override;
};

// A standard safety database: its fields are the columns of the schema's main table, whose
// name is matched in any letter case like the schema check does.
class StandardDatabaseDatasource : public SqliteFileDatasource
{
public:
    /// The main table whose columns are the source's fields.
    virtual QString mainTable() const = 0;
    /// A database holding every one of the type's schema tables (in any letter case) is one of
    /// the type; others are refused.
    template<typename T> static DatasourceProbe probeAs(const QString &path)
    {
        return probeSchema(path, T().datasourceType(), T::schemaTables());
    }
    /// True when every required name is among the tables, in any letter case.
    static bool holdsTables(const QStringList &tables, const QStringList &required);

private:
    static DatasourceProbe probeSchema(const QString &path, const QString &type,
                                       const QStringList &required);

protected:
    QString wantedTable() const override { return mainTable(); }
    Qt::CaseSensitivity tableMatching() const override { return Qt::CaseInsensitive; }
};

// ArcFlashDatasource: one record per piece of equipment.
class ArcFlashDatasource : public StandardDatabaseDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::ArcFlash; }
    QString mainTable() const override { return QStringLiteral("equipment"); }
    /// The schema's tables; a file holding all of them (in any letter case) is such a database.
    static QStringList schemaTables();
};

// GhsDatasource: one record per chemical product.
class GhsDatasource : public StandardDatabaseDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Ghs; }
    QString mainTable() const override { return QStringLiteral("Product"); }
    static QStringList schemaTables();
};

// NfpaDatasource: one record per chemical.
class NfpaDatasource : public StandardDatabaseDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Nfpa; }
    QString mainTable() const override { return QStringLiteral("chemicals"); }
    static QStringList schemaTables();
};
