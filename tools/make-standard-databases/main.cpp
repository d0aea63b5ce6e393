// SPDX-License-Identifier: LGPL-2.1-or-later
// Writes small sample files of the three standard safety databases (arc flash, GHS chemicals,
// NFPA) below a folder:  fieldmate-make-standard-databases <folder>
// gives <folder>/Arc_Flash/afl.db, <folder>/GHS/chemicals and <folder>/NFPA/nfpa.db. Each file
// holds exactly the tables of its schema and a few rows of invented sample content.

#include "controller/fieldmate_version.h"
#include "suite/datasources/sqlitedatasource.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QUuid>

#include <cstdio>

namespace {

// One table of a sample file, pairing its definition with its content. The builder functions below
// return lists of these, and writeDatabase turns each one into a CREATE TABLE statement followed
// by one INSERT per row. Their order in a list matters, because it is compared with the schema's
// list of names.
struct Table
{
    QString name;
    QString columns; // column definitions of CREATE TABLE
    // Values go in by position, since the INSERT names no columns: a row needs exactly one literal
    // per column, in the order of columns. Text carries its own single quotes. The empty default
    // lets a table be given with name and columns only, and it is then created without rows.
    QStringList rows = {}; // each a list of SQL literals for INSERT ... VALUES (...)
};

// The stream is built on first use and shared by all callers, so messages keep their order. It
// buffers text, which reaches stderr at the latest when the static object is destroyed at normal
// exit.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// A table without its own definition: a translation table ("...T", "..._T") holds texts per
// language, a link table ("A_B") pairs two ids, anything else is a coded list.
Table genericTable(const QString &name)
{
    // The lower-case letter before the T separates a suffix from a name that merely ends in a
    // capital T: "PhraseT" matches, while "CAT" does not and falls through to the coded list. The
    // size test keeps the index size() - 2 from going below zero for the one-letter name "T".
    if (name.endsWith(QLatin1Char('T')) && name.size() > 1 && name.at(name.size() - 2).isLower())
        return {name, QStringLiteral("ID INTEGER, LanguageID INTEGER, Text TEXT")};
    // This has to come before the link table test, since such a name also contains an underscore:
    // "Phrase_T" would otherwise become a pair of PhraseID and TID. The test above misses it
    // because an underscore is not a lower-case letter.
    if (name.endsWith(QLatin1String("_T")))
        return {name, QStringLiteral("ID INTEGER, LanguageID INTEGER, Text TEXT")};
    // Each part of the name yields one id column, so "Product_Hazard" gives "ProductID INTEGER,
    // HazardID INTEGER". A name with three parts would give three columns in the same way. No
    // column is a primary key, so an id may appear in several pairs.
    if (name.contains(QLatin1Char('_'))) {
        const QStringList parts = name.split(QLatin1Char('_'));
        QStringList columns;
        for (const QString &part : parts)
            columns.append(part + QStringLiteral("ID INTEGER"));
        return {name, columns.join(QStringLiteral(", "))};
    }
    return {name, QStringLiteral("ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT")};
}

// The rows refer to each other by id, so they must be changed together. Equipment 1 is paired with
// ppe 2 in equipment_ppe; that row has category 2 and string_id 2, which leads to the English text
// about 8 cal/cm2 clothing in strings. There string_id is not a primary key, because it repeats
// per language: string 1 exists for languages 1 and 2, strings 2 and 3 only for language 1.
QList<Table> arcFlashTables()
{
    return {
        {QStringLiteral("equipment"),
         QStringLiteral("id INTEGER PRIMARY KEY, equipment_name TEXT, location TEXT, "
                        "nominal_voltage TEXT, arc_flash_boundary_mm INTEGER, "
                        "incident_energy_cal_cm2 REAL, working_distance_mm INTEGER, "
                        "limited_approach TEXT, restricted_approach TEXT, study_date TEXT"),
         {QStringLiteral("1, 'MCC-101', 'Pump House North', '480 V', 1220, 4.8, 455, "
                         "'1.07 m', '0.30 m', '2024-03-11'"),
          QStringLiteral("2, 'SWGR-2A', 'Substation B', '13.8 kV', 3350, 11.2, 910, "
                         "'1.83 m', '0.66 m', '2024-03-11'"),
          QStringLiteral("3, 'LP-7', 'Workshop Mezzanine', '208 V', 480, 1.1, 455, "
                         "'1.07 m', 'Avoid contact', '2024-05-02'")}},
        {QStringLiteral("equipment_ppe"),
         QStringLiteral("equipment_id INTEGER, ppe_id INTEGER"),
         {QStringLiteral("1, 2"), QStringLiteral("2, 3"), QStringLiteral("3, 1")}},
        {QStringLiteral("languages"),
         QStringLiteral("id INTEGER PRIMARY KEY, code TEXT, name TEXT"),
         {QStringLiteral("1, 'en', 'English'"), QStringLiteral("2, 'de', 'Deutsch'")}},
        {QStringLiteral("ppe"),
         QStringLiteral("id INTEGER PRIMARY KEY, category INTEGER, string_id INTEGER"),
         {QStringLiteral("1, 1, 1"), QStringLiteral("2, 2, 2"), QStringLiteral("3, 3, 3")}},
        {QStringLiteral("string_names"),
         QStringLiteral("id INTEGER PRIMARY KEY, name TEXT"),
         {QStringLiteral("1, 'ppe_category_1'"), QStringLiteral("2, 'ppe_category_2'"),
          QStringLiteral("3, 'ppe_category_3'")}},
        {QStringLiteral("strings"),
         QStringLiteral("string_id INTEGER, language_id INTEGER, text TEXT"),
         {QStringLiteral(
              "1, 1, 'Arc-rated shirt and trousers, safety glasses, hearing protection'"),
          QStringLiteral("2, 1, 'Arc-rated clothing 8 cal/cm2, face shield with balaclava'"),
          QStringLiteral("3, 1, 'Arc flash suit 25 cal/cm2, hood, insulated gloves'"),
          QStringLiteral("1, 2, 'Lichtbogengeprüfte Kleidung, Schutzbrille, Gehörschutz'")}},
    };
}

// Takes names and order from the schema itself, so the comparison in writeDatabase holds without a
// second list to maintain. Tables that need sample rows or special columns get a branch here; a
// name added to the schema without one still gets a table, but an empty one.
QList<Table> ghsTables()
{
    QList<Table> tables;
    const QStringList names = GhsDatasource::schemaTables();
    for (const QString &name : names) {
        if (name == QLatin1String("Product")) {
            tables.append({name,
                           QStringLiteral("ProductID INTEGER PRIMARY KEY, ProductCode TEXT, "
                                          "ProductName TEXT, CASNumber TEXT, UNNumber TEXT, "
                                          "SupplierID INTEGER, Revision TEXT"),
                           {QStringLiteral("1, 'SMP-0001', 'Sample Degreaser Blue', "
                                           "'0000-00-1', 'UN1993', 1, '2024-01'"),
                            QStringLiteral("2, 'SMP-0002', 'Sample Etching Paste', "
                                           "'0000-00-2', 'UN1760', 1, '2024-02'"),
                            QStringLiteral("3, 'SMP-0003', 'Sample Floor Sealer', "
                                           "'0000-00-3', '', 2, '2023-11'")}});
        } else if (name == QLatin1String("Language")) {
            // The key is called LanguageID here, not ID as genericTable would name it, and so
            // matches the LanguageID column of the translation tables.
            tables.append(
                {name,
                 QStringLiteral("LanguageID INTEGER PRIMARY KEY, Code TEXT, Name TEXT"),
                 {QStringLiteral("1, 'en', 'English'"), QStringLiteral("2, 'fr', 'Français'")}});
        } else if (name == QLatin1String("Supplier")) {
            tables.append(
                {name,
                 QStringLiteral("SupplierID INTEGER PRIMARY KEY, Name TEXT, Address TEXT, "
                                "Phone TEXT"),
                 {QStringLiteral("1, 'Example Chemicals Ltd', '1 Sample Road, Testville', "
                                 "'+00 000 0001'"),
                  QStringLiteral("2, 'Placeholder Coatings', '9 Demo Lane, Mocktown', "
                                 "'+00 000 0002'")}});
        } else if (name == QLatin1String("SignalWord")) {
            tables.append(
                {name,
                 QStringLiteral("ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT"),
                 {QStringLiteral("1, 'DGR', 'Danger'"), QStringLiteral("2, 'WRN', 'Warning'")}});
        } else if (name == QLatin1String("Product_SignalWord")) {
            // These pairs rely on the ids given in the Product and SignalWord branches: product 2
            // is linked to signal word 1, 'Danger', and products 1 and 3 to signal word 2,
            // 'Warning'.
            tables.append(
                {name,
                 QStringLiteral("ProductID INTEGER, SignalWordID INTEGER"),
                 {QStringLiteral("1, 2"), QStringLiteral("2, 1"), QStringLiteral("3, 2")}});
        } else {
            // Any other table is shaped from its name alone and stays empty.
            tables.append(genericTable(name));
        }
    }
    return tables;
}

// Written out in full, so names and order here must follow the NFPA schema list by hand. The
// special column of chemicals repeats what the link table says: chemical 2 has 'OX' and is linked
// to specific rating 1, whose code is 'OX'; chemical 3 has 'W' and rating 2. The health column
// holds a rating number that health_ratings describes, so 3 reads as 'Serious'. Chemical 3 has no
// health hazard, organ or symbol, which gives readers a case with empty links.
QList<Table> nfpaTables()
{
    return {
        {QStringLiteral("chemicals"),
         QStringLiteral("id INTEGER PRIMARY KEY, name TEXT, cas_number TEXT, health INTEGER, "
                        "flammability INTEGER, instability INTEGER, special TEXT, "
                        "signal_word_id INTEGER"),
         {QStringLiteral("1, 'Sample Solvent A', '0000-01-1', 2, 3, 0, '', 1"),
          QStringLiteral("2, 'Sample Oxidiser B', '0000-01-2', 3, 0, 1, 'OX', 1"),
          QStringLiteral("3, 'Sample Reagent C', '0000-01-3', 1, 1, 0, 'W', 2")}},
        {QStringLiteral("chemicals_health_hazards"),
         QStringLiteral("chemical_id INTEGER, health_hazard_id INTEGER"),
         {QStringLiteral("1, 1"), QStringLiteral("2, 2")}},
        {QStringLiteral("chemicals_organs"),
         QStringLiteral("chemical_id INTEGER, organ_id INTEGER"),
         {QStringLiteral("1, 1"), QStringLiteral("2, 2")}},
        {QStringLiteral("chemicals_specific_ratings"),
         QStringLiteral("chemical_id INTEGER, specific_rating_id INTEGER"),
         {QStringLiteral("2, 1"), QStringLiteral("3, 2")}},
        {QStringLiteral("chemicals_symbols"),
         QStringLiteral("chemical_id INTEGER, symbol_id INTEGER"),
         {QStringLiteral("1, 1"), QStringLiteral("2, 2")}},
        {QStringLiteral("health_hazards"),
         QStringLiteral("id INTEGER PRIMARY KEY, name TEXT"),
         {QStringLiteral("1, 'Irritating to eyes'"), QStringLiteral("2, 'Corrosive to skin'")}},
        {QStringLiteral("health_ratings"),
         QStringLiteral("rating INTEGER PRIMARY KEY, description TEXT"),
         {QStringLiteral("0, 'No hazard'"), QStringLiteral("1, 'Slight'"),
          QStringLiteral("2, 'Moderate'"), QStringLiteral("3, 'Serious'"),
          QStringLiteral("4, 'Severe'")}},
        {QStringLiteral("organs"),
         QStringLiteral("id INTEGER PRIMARY KEY, name TEXT"),
         {QStringLiteral("1, 'Eyes'"), QStringLiteral("2, 'Skin'")}},
        {QStringLiteral("signal_words"),
         QStringLiteral("id INTEGER PRIMARY KEY, word TEXT"),
         {QStringLiteral("1, 'Danger'"), QStringLiteral("2, 'Warning'")}},
        {QStringLiteral("specific_ratings"),
         QStringLiteral("id INTEGER PRIMARY KEY, code TEXT, description TEXT"),
         {QStringLiteral("1, 'OX', 'Oxidiser'"), QStringLiteral("2, 'W', 'Reacts with water'")}},
        {QStringLiteral("symbols"),
         QStringLiteral("id INTEGER PRIMARY KEY, code TEXT, description TEXT"),
         {QStringLiteral("1, 'FLAME', 'Flammable'"),
          QStringLiteral("2, 'CORROSION', 'Corrosive'")}},
    };
}

// Creates one database file from the table list and returns false after reporting the first
// failure. The checks before the connection return at once; after it is added, failures only clear
// ok, so that control still reaches the clean-up at the end.
bool writeDatabase(const QString &path, const QList<Table> &tables, const QStringList &schema)
{
    QStringList names;
    for (const Table &table : tables)
        names.append(table.name);
    // List comparison covers order and count as well as names, so a missing, extra, repeated or
    // swapped table is refused. It comes first, so a mismatch leaves an existing file untouched.
    if (names != schema) {
        err() << "Internal error: the tables for " << path << " differ from the schema\n";
        return false;
    }
    // Creates missing parent folders too and succeeds if the folder is already there. SQLite
    // creates a database file but not the folder around it.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        err() << "Cannot create the folder of " << path << "\n";
        return false;
    }
    // The file is this tool's own output: rebuild it from scratch.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        err() << "Cannot replace " << path << "\n";
        return false;
    }

    // A fresh name avoids a clash: adding a connection under a name already in use would replace
    // that connection.
    const QString connectionName = QUuid::createUuid().toString();
    bool ok = true;
    {
        // The inner block ends the lifetime of the database handle before removeDatabase is
        // called. Qt warns that a connection is still in use if a handle or query on it is alive
        // at that moment.
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(path);
        if (!database.open()) {
            err() << "Cannot create " << path << ": " << database.lastError().text() << "\n";
            ok = false;
        }
        // One transaction spans all tables, so the content appears as a whole or not at all, and
        // SQLite need not sync to disk after each statement.
        if (ok && !database.transaction()) {
            err() << "Cannot start writing " << path << ": " << database.lastError().text() << "\n";
            ok = false;
        }
        for (const Table &table : tables) {
            if (!ok)
                break;
            QSqlQuery query(database);
            // CREATE TABLE goes first in the list because the inserts depend on it. The quotes
            // around the name keep it valid even if it is an SQL keyword.
            QStringList statements = {
                QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, table.columns)};
            for (const QString &row : table.rows)
                statements.append(
                    QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table.name, row));
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    err() << path << ": " << statement << ": " << query.lastError().text() << "\n";
                    ok = false;
                    // Leaves only the statement loop; the ok test at the top of the table loop
                    // then stops the remaining tables.
                    break;
                }
            }
        }
        if (ok && !database.commit()) {
            err() << "Cannot write " << path << ": " << database.lastError().text() << "\n";
            ok = false;
        }
        // After a failed statement the transaction is still open, and closing the connection makes
        // SQLite roll it back.
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

} // namespace

// Exit codes: 0 when all three files are written or help or version is shown, 1 when writing
// fails, 2 for wrong usage.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(FIELDMATE_VERSION_STRING));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes sample files of the three standard safety databases below FOLDER:\n"
                       "FOLDER/Arc_Flash/afl.db, FOLDER/GHS/chemicals and FOLDER/NFPA/nfpa.db."));
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The folder to write the databases into."),
                                 QStringLiteral("FOLDER"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // parse only reports errors, whereas process would print them and end the program itself; this
    // way the usage line and exit code 2 stay under control here.
    const bool parsed = parser.parse(app.arguments());
    // Help and version are handled before the arguments are counted, so they work without a
    // folder.
    if (parsed && parser.isSet(help)) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return 0;
    }
    // showVersion prints the version set above and ends the process, so control does not return
    // from it.
    if (parsed && parser.isSet(version))
        parser.showVersion();
    if (!parsed || parser.positionalArguments().size() != 1) {
        if (!parsed)
            err() << "fieldmate-make-standard-databases: " << parser.errorText() << "\n";
        err() << "Usage: fieldmate-make-standard-databases <folder>\n";
        return 2;
    }
    const QString folder = parser.positionalArguments().first();
    // The files are written in turn and the chain stops at the first failure: if the GHS file
    // fails, the NFPA file is not attempted, while the finished arc flash file stays in place.
    const bool ok = writeDatabase(folder + QStringLiteral("/Arc_Flash/afl.db"), arcFlashTables(),
                                  ArcFlashDatasource::schemaTables())
        && writeDatabase(folder + QStringLiteral("/GHS/chemicals"), ghsTables(),
                         GhsDatasource::schemaTables())
        && writeDatabase(folder + QStringLiteral("/NFPA/nfpa.db"), nfpaTables(),
                         NfpaDatasource::schemaTables());
    return ok ? 0 : 1;
}
