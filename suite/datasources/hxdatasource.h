// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// A forward-only pass over the records of one data source: every record once, in the
// source's record order (the order of value() and recordValues()). A cursor keeps what the
// pass needs (an open file, a sheet stream, a database connection with a forward-only
// query) until it is destroyed, so reading every record costs time linear in the number of
// records and memory bounded by one record. It reads the location the source had when the
// cursor was made; changing the source's properties afterwards does not affect it. Use a
// cursor on the thread that made it.
//
//     const std::unique_ptr<HxRecordCursor> cursor = source->recordCursor();
//     while (cursor->next())
//         use(cursor->record(), cursor->values());
//     if (!cursor->errorString().isEmpty())
//         report(cursor->errorString());
class HxRecordCursor
{
public:
    virtual ~HxRecordCursor();

    /// Moves to the next record (the first one on the first call); false at the end or when
    /// a record cannot be read (errorString() then says why).
    virtual bool next() = 0;
    /// 0-based number of the current record; -1 before the first next().
    int record() const { return m_record; }
    /// The current record's values in fields() order, one per field: a shorter record is
    /// padded with empty texts, values beyond the last field are dropped.
    const QStringList &values() const { return m_values; }
    /// One value of the current record by field position; empty when out of range.
    QString value(int column) const { return m_values.value(column); }
    /// Empty unless a read failed.
    QString errorString() const { return m_error; }

protected:
    HxRecordCursor() = default;
    /// Makes record the current one with the given values.
    void setCurrent(int record, QStringList values);
    void setErrorString(const QString &error) { m_error = error; }

private:
    int m_record = -1;
    QStringList m_values;
    QString m_error;
};

// One data source of a label. The interface class is not a QObject; every concrete source
// also derives from HxDatasourceNotifier, whose signal datasourceChanged() a caller reaches
// with a cross-cast:  QObject *object = dynamic_cast<QObject *>(datasource);
//
// The type strings (datasourceType()), their property keys and the rest of what is known about
// each kind of source are in suite/datasources/datasourcetypes.h.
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
    /// Stores a value; a location key of the source's type (DatasourceType::locationKeys)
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
    /// The value of one field in one record (0-based); empty when out of range. Sources with
    /// many records answer this without reading from the start each time: calls for the
    /// same, the next or a nearby record cost about one record's reading (see
    /// recordValues()).
    virtual QString value(const QString &field, int record) const;

    // Record access. recordCursor() is the way to read many records in order; recordValues()
    // and value() answer single records (a record bar, a preview) and keep what they need to
    // answer the next call quickly (an open file with an index of record positions, a sheet
    // stream, a connection) until releaseRecordAccess() or a change of location.

    /// A new cursor before the first record. The default walks recordValues(0 ..
    /// recordCount() - 1); sources with many records give a streaming cursor of their own.
    virtual std::unique_ptr<HxRecordCursor> recordCursor() const;
    /// The values of one record (0-based) in fields() order, one per field; an empty list when
    /// the record does not exist or cannot be read. The default asks value() per field.
    virtual QStringList recordValues(int record) const;
    /// Gives up what random access keeps between calls (open files, connections, caches).
    /// The next call of value() or recordValues() opens them again.
    virtual void releaseRecordAccess() const;

protected:
    HxDatasource() = default;
    /// Re-reads fields() from the current properties; called after a location key changed.
    virtual void reloadFields();
    /// Called after any property was stored (before fields are read again, if they are): a
    /// source whose other properties have bounds checks them here and sets lastError().
    virtual void checkProperties() { }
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

/// All type strings, in the registry's order (DatasourceTypes::names()).
QStringList datasourceTypes();

/// A new, empty source of the given type string, or null for an unknown type
/// (DatasourceTypes::create()).
HxDatasource *createDatasourceOfType(const QString &type);
