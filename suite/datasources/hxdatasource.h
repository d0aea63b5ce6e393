#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// One data source of a label. The interface class is not a QObject; every concrete source
// also derives from HxDatasourceNotifier, whose signal datasourceChanged() a caller reaches
// with a cross-cast:  QObject *object = dynamic_cast<QObject *>(datasource);
//
// Type strings (datasourceType()) and their property keys:
//   "ArcFlashDatasource", "GhsDatasource", "NfpaDatasource"  Path
//   "SqliteDatasource"                                       Path, Table
//   "DsnDatasource"                                          Dsn, Table
//   "CsvDatasource"                                          Path, WithHeaders
//   "XlsxDatasource"                                         Path, WithHeaders, Table
//   "ImageFolderDatasource"                                  Folder
//   "SystemDatasource"                                       DateFormat, TimeFormat
//   "TextListDatasource"                                     TextList (string list)
//   "FunctionDatasource"                                     Function (string list of one)
//   "SequenceDatasource"                                     Start, End, Step, ZeroPad, Prefix, Suffix
class HxDatasource
{
public:
    virtual ~HxDatasource();

    QString name() const { return m_name; }
    /// Field (column) names in order.
    QStringList fields() const { return m_fields; }
    /// The fields the label uses; kept as given.
    void setSelectedFields(const QStringList &fields) { m_selectedFields = fields; }
    QStringList selectedFields() const { return m_selectedFields; }
    /// Emits datasourceChanged() of the source's QObject part.
    void emitDatasourceChanged();

    virtual void setName(QString name);
    virtual QString datasourceType() const = 0;
    /// The value stored under key; an unset key reads as an empty text.
    virtual QVariant datasourceProperty(const QString &key) const;
    /// Stores a value; a location key ("Path", "Table", "WithHeaders", "Dsn", "Folder")
    /// makes fields() describe the new location.
    virtual void setDatasourceProperty(const QString &key, const QVariant &value);
    /// Stores several values at once (a whole location: "Path", "WithHeaders" and "Table"
    /// together) and then, when any key is a location key, reads fields() once for the new
    /// location; emits datasourceChanged() once. setDatasourceProperty() reads after each key.
    void setDatasourceProperties(const QVariantMap &properties);
    /// How many times fields() have been read from the source's location so far.
    int fieldReadCount() const { return m_fieldReads; }

    /// Every stored property (for saving a label).
    QVariantMap properties() const { return m_properties; }
    /// Why the last field read failed; empty when it succeeded.
    QString lastError() const { return m_lastError; }

    /// Number of records the source offers (rows, texts, sequence values); 1 for sources of
    /// one value. Used by function evaluation and previews.
    virtual int recordCount() const;
    /// The value of one field in one record (0-based); empty when out of range.
    virtual QString value(const QString &field, int record) const;

protected:
    HxDatasource() = default;
    /// Re-reads fields() from the current properties; called after a location key changed.
    virtual void reloadFields();
    void setFields(const QStringList &fields) { m_fields = fields; }
    void setLastError(const QString &error);
    /// As above; with log false the reason is kept but not logged (a location not chosen yet
    /// is no fault).
    void setLastError(const QString &error, bool log);

    QVariantMap m_properties;

private:
    void readFields();

    QString m_name;
    int m_fieldReads = 0;
    QStringList m_fields;
    QStringList m_selectedFields;
    QString m_lastError;
};

/// The QObject part of every concrete data source.
class HxDatasourceNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void datasourceChanged();
};

Q_DECLARE_METATYPE(HxDatasource *)

/// All twelve type strings, in a fixed order.
QStringList datasourceTypes();

/// A new, empty source of the given type string, or null for an unknown type.
HxDatasource *createDatasourceOfType(const QString &type);
