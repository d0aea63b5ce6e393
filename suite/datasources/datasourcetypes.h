// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QList>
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
inline const QString ImageFolder = QStringLiteral("ImageFolderDatasource");
inline const QString System = QStringLiteral("SystemDatasource");
inline const QString TextList = QStringLiteral("TextListDatasource");
inline const QString Function = QStringLiteral("FunctionDatasource");
inline const QString Sequence = QStringLiteral("SequenceDatasource");
} // namespace DatasourceTypeName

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
    QString key; // short name QML uses: FieldmateController.dataSourceTypes.csv
    QString displayName; // a new source's name is this plus a number: "CSV 1"
    QString analyticsName; // "dataType" of the usage event sent when one is created
    QStringList propertyKeys;
    QStringList locationKeys; // keys whose change makes the source read its fields again
    // Keys at the end of propertyKeys that older labels and lists lack: an empty entry is not
    // stored on a source that has none, and propertyList() leaves trailing empty ones out.
    QStringList optionalKeys;
    ListForm listForm = ListForm::FirstAndLast;
    bool fieldFollowsName = false; // its one field is named after the source
    bool standardDatabase = false; // one of the three safety databases
    bool refreshedOffThread = false; // setting its location connects to a server: slow
    bool editedInWizard = false; // a wizard page edits its settings (else: another file)
    bool listedInFilter = true; // offered in the window's source filter
    QString fileSuffix; // the chosen file's suffix that makes this type ("csv")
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

    /// The registry for QML: short key -> { name, displayName, propertyKeys, fieldFollowsName,
    /// standardDatabase, editedInWizard, listedInFilter, fileSuffix }.
    static QVariantMap toVariantMap();
};
