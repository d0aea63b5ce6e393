// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class HxDatasource;

// The type strings of the data sources, spelt once. They are the label-file format's words for
// the kinds of source and the strings the window exchanges with the controller.
namespace DatasourceTypeName {
inline const QString ArcFlash = QStringLiteral("ArcFlashDatasource");
inline const QString Ghs = QStringLiteral("GhsDatasource");
inline const QString Nfpa = QStringLiteral("NfpaDatasource");
inline const QString Sqlite = QStringLiteral("SqliteDatasource");
inline const QString Dsn = QStringLiteral("DsnDatasource");
inline const QString Csv = QStringLiteral("CsvDatasource");
inline const QString Xlsx = QStringLiteral("XlsxDatasource");
inline const QString Ods = QStringLiteral("OdsDatasource");
inline const QString ImageFolder = QStringLiteral("ImageFolderDatasource");
inline const QString System = QStringLiteral("SystemDatasource");
inline const QString TextList = QStringLiteral("TextListDatasource");
inline const QString Function = QStringLiteral("FunctionDatasource");
inline const QString Sequence = QStringLiteral("SequenceDatasource");
} // namespace DatasourceTypeName

// What a chosen data file is, as the type that reads it sees it: the answer of a type's probe.
struct DatasourceProbe
{
    QString type; // the type a source over the file has; empty when the file is refused
    // Why the file cannot be used, as a short fixed cause ("Not a workbook", "No table", ...),
    // translated on its way to the window; empty when it can be used.
    QString problem;
    QString detail; // the reader's own words on a refusal, for the log
    QString kind; // what the file was read as, for the log: "workbook", "database", ...
    // The tables or sheets offered for choosing, in the file's order; empty when there is
    // nothing to choose (one table, a CSV file, a standard database).
    QStringList tables;
    // The table or sheets a new source takes when nothing is chosen: the table of a
    // one-table database, every sheet of a workbook; empty when none.
    QStringList defaultTables;
    QMap<QString, QStringList> columns; // columns per table, where the probe reads them
    QVariantMap format; // what was found of the file's format (CSV: delimiter, encoding, ...)

    bool usable() const { return problem.isEmpty() && !type.isEmpty(); }
    /// A refusal: the cause, the reader's words and what the file was read as.
    static DatasourceProbe refused(const QString &problem, const QString &kind,
                                   const QString &detail = QString());
};

// Whether a file-based source can be pointed at another file: the answer of a type's fit check.
struct DatasourceFit
{
    bool usable = false; // the source's type can read the file at all
    QString problem; // why it cannot, for the log; empty when usable
    QStringList missing; // connected field names the file lacks, in the order asked
    bool fits() const { return usable && missing.isEmpty(); }
};

// Everything the programs know about one kind of data source. A new kind is one entry in
// DatasourceTypes::all(), one HxDatasource subclass and, when users create it, one wizard page.
struct DatasourceType
{
    // How a properties list (the strings the wizard and the working copy keep, in the order
    // of propertyKeys) is written onto a source.
    enum class ListForm {
        // The first entry to the first key, the last to the last key, middle keys by position
        // (a short list fills the keys from both ends).
        FirstAndLast,
        // Entry i to key i, for as many entries as there are.
        Positional,
        // The whole list, an empty one included, to the one key.
        WholeList,
    };

    QString name; // the type string, e.g. "CsvDatasource"
    QString key; // short name QML uses: FieldmateController.sourceTypes.byKey.csv
    QString displayName; // a new source's name is this plus a number: "CSV 1"
    QString analyticsName; // "dataType" of the usage event sent when one is created
    QStringList propertyKeys;
    QStringList locationKeys; // keys whose change makes the source read its fields again
    // Keys at the end of propertyKeys that older labels and lists lack: an empty entry is not
    // stored on a source that has none, and propertyList() leaves trailing empty ones out.
    QStringList optionalKeys;
    ListForm listForm = ListForm::FirstAndLast;
    bool fieldFollowsName = false; // its one field is named after the source
    bool readsOtherSources = false; // its value is worked out from other sources' fields
    bool sameForEveryRecord = false; // one value whatever the record asked for (now)
    QString valueFolderKey; // its values are file names in the folder this key names
    bool standardDatabase = false; // one of the three safety databases
    bool refreshedOffThread = false; // setting its location connects to a server: slow
    bool editedInWizard = false; // a wizard page edits its settings (else: another file)
    bool listedInFilter = true; // offered in the window's source filter
    QString fileSuffix; // the chosen file's suffix that makes this type ("csv")
    // Its files in the window's file dialogs: the suffix shown ("db" for every database, which
    // SQLite reads whatever its name) and the group: "spreadsheets" or "databases".
    QString filterSuffix;
    QString filterGroup;
    // What a file of this type is called in the log ("workbook") and the causes its probe
    // refuses a file with (fixed English texts, marked for translation where they are spelt).
    QString fileKind;
    QStringList refusalCauses;
    // File-based types: what a file is (path -> type, tables, default table, columns, format
    // or a refusal cause), and whether a source of the type can be pointed at a file
    // (source, path, connected field names -> usable, the names the file lacks).
    DatasourceProbe (*probe)(const QString &path) = nullptr;
    DatasourceFit (*fit)(const HxDatasource &source, const QString &path,
                         const QStringList &connected) = nullptr;
    bool probesUnclaimedFiles = false; // a file no type's suffix claims is probed as this type
    // The last property key names a table or sheet, which a new source created from a chosen
    // file without one takes from the probe's default tables.
    bool tableFromProbe = false;
    QString standardFile; // standard databases: the file below the databases folder
    QStringList (*schemaTables)() = nullptr; // standard databases: the tables that identify one
    HxDatasource *(*create)() = nullptr;
};

class DatasourceTypes
{
public:
    /// Every type, in the fixed order of the label-file format's documentation.
    static const QList<DatasourceType> &all();
    /// The entry of a type string (compared exactly); null for an unknown type.
    static const DatasourceType *find(const QString &name);
    /// The type strings in the order of all().
    static QStringList names();
    /// A new, empty source of the type, or null for an unknown type.
    static HxDatasource *create(const QString &name);
    /// Property keys in properties-list order; empty for an unknown type.
    static QStringList propertyKeys(const QString &name);
    static bool fieldFollowsName(const QString &name);
    static bool isStandardDatabase(const QString &name);
    static bool isLocationKey(const QString &name, const QString &key);
    /// The type made from a chosen file's suffix (compared in lower case); empty when none.
    static QString typeOfFileSuffix(const QString &suffix);
    /// What a chosen file is: the probe of the type its suffix names, else of the type that
    /// probes unclaimed files; a missing, unreadable or empty file is refused first.
    static DatasourceProbe probeFile(const QString &path);
    /// The same with the suffix given (compared in lower case) rather than the path's
    /// complete suffix.
    static DatasourceProbe probeFile(const QString &path, const QString &suffix);
    /// Whether a source can be pointed at path with the given fields connected: its type's
    /// fit check; unusable for a type that reads no file.
    static DatasourceFit fit(const HxDatasource &source, const QString &path,
                             const QStringList &connected);
    /// The fit check of most file types: the type's probe accepts the file, and a source of
    /// the type with the same settings over it reads fields; missing are the connected names
    /// those fields lack (compared exactly).
    static DatasourceFit fitByFieldNames(const HxDatasource &source, const QString &path,
                                         const QStringList &connected);
    /// Every refusal cause of every type's probe, the causes of an unreadable file first.
    static QStringList refusalCauses();
    /// Usage-event name: the type string without its last ten characters (the length of
    /// "Datasource", whatever they are), then the analytics name of the type of that stem.
    static QString analyticsName(const QString &typeString);

    /// Writes a properties list onto a source of the type named (the source's own type when
    /// empty), all keys at once, so the source reads its location once. Types refreshed off
    /// the GUI thread are left alone. An optional key past the end of a positional list is
    /// empty (as propertyList() leaves it out); other keys past the end stay as they are.
    static void applyPropertyList(HxDatasource *source, const QStringList &properties,
                                  const QString &typeName = QString());
    /// The properties list of a source: its values in propertyKeys order, as text.
    static QStringList propertyList(const HxDatasource &source);

    /// The registry for QML: short key -> { order (the position in all()), name, displayName, propertyKeys, fieldFollowsName,
    /// standardDatabase, editedInWizard, listedInFilter, fileSuffix, filterSuffix, filterGroup }.
    static QVariantMap toVariantMap();
};
