// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/sqlitedatasource.h"

#include "suite/datasources/filecheck.h"
#include "suite/datasources/sqliteschema.h"
#include "suite/datasources/sqlitesession.h"

void SqliteFileDatasource::reloadFields()
{
    // Checked first so that the driver never gets a folder or a missing path to open.
    const QString problem = problemWithDataFile(location());
    if (!problem.isEmpty()) {
        setFields(QStringList());
        setLastError(problem, !location().isEmpty());
        return;
    }
    if (const QString wal = SqliteSchema::walFolderProblem(location()); !wal.isEmpty()) {
        setFields(QStringList());
        setLastError(QStringLiteral("%1 is not readable: %2").arg(location(), wal));
        return;
    }
    SqlTableDatasource::reloadFields();
}

SqlConnection SqliteFileDatasource::openConnection() const
{
    return SqlConnection::sqlite(location());
}

std::unique_ptr<SqlSession> SqliteFileDatasource::openSession(QString *error) const
{
    return SqliteSession::open(location(), error);
}

QString SqliteFileDatasource::location() const
{
    return datasourceProperty(QStringLiteral("Path")).toString();
}

QString SqliteDatasource::wantedTable() const
{
    return datasourceProperty(QStringLiteral("Table")).toString();
}

QStringList ArcFlashDatasource::schemaTables()
{
    return {QStringLiteral("equipment"),    QStringLiteral("equipment_ppe"),
            QStringLiteral("languages"),    QStringLiteral("ppe"),
            QStringLiteral("string_names"), QStringLiteral("strings")};
}

QStringList GhsDatasource::schemaTables()
{
    return {QStringLiteral("Language"),
            QStringLiteral("String"),
            QStringLiteral("StringT"),
            QStringLiteral("HazardClass"),
            QStringLiteral("HazardClassT"),
            QStringLiteral("HazardStatement"),
            QStringLiteral("HazardStatementT"),
            QStringLiteral("SignalWord"),
            QStringLiteral("SignalWordT"),
            QStringLiteral("HazardSymbol"),
            QStringLiteral("HazardCategory"),
            QStringLiteral("HazardCategory_HazardSymbol"),
            QStringLiteral("HazardCategoryT"),
            QStringLiteral("PrecautionaryStatement"),
            QStringLiteral("PrecautionaryStatementT"),
            QStringLiteral("Supplier"),
            QStringLiteral("SpecificHazard"),
            QStringLiteral("Product"),
            QStringLiteral("ProductT"),
            QStringLiteral("Product_HazardCategory"),
            QStringLiteral("Product_HazardCategory_T"),
            QStringLiteral("Product_SignalWord"),
            QStringLiteral("Product_HazardStatement"),
            QStringLiteral("Product_HazardStatement_T"),
            QStringLiteral("Product_HazardSymbol"),
            QStringLiteral("Product_PrecautionaryStatement"),
            QStringLiteral("Alias"),
            QStringLiteral("Product_Alias"),
            QStringLiteral("TargetOrgan"),
            QStringLiteral("Product_TargetOrgan"),
            QStringLiteral("OshaHazard"),
            QStringLiteral("Product_OshaHazard"),
            QStringLiteral("CompetentAuthority"),
            QStringLiteral("CompetentAuthority_HazardClass"),
            QStringLiteral("CompetentAuthority_HazardCategory"),
            QStringLiteral("CompetentAuthority_HazardStatement"),
            QStringLiteral("CompetentAuthority_HazardStatementT"),
            QStringLiteral("CompetentAuthority_PrecautionaryStatement"),
            QStringLiteral("CompetentAuthority_PrecautionaryStatementT"),
            QStringLiteral("CompetentAuthority_HazardSymbol"),
            QStringLiteral("CompetentAuthority_SignalWord"),
            QStringLiteral("CompetentAuthority_SignalWordT")};
}

QStringList NfpaDatasource::schemaTables()
{
    return {QStringLiteral("chemicals"),
            QStringLiteral("chemicals_health_hazards"),
            QStringLiteral("chemicals_organs"),
            QStringLiteral("chemicals_specific_ratings"),
            QStringLiteral("chemicals_symbols"),
            QStringLiteral("health_hazards"),
            QStringLiteral("health_ratings"),
            QStringLiteral("organs"),
            QStringLiteral("signal_words"),
            QStringLiteral("specific_ratings"),
            QStringLiteral("symbols")};
}
