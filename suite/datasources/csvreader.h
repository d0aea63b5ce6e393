#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Reads comma-separated text in one streaming pass with constant memory (apart from the
// record being delivered). The grammar is libcsv's strict mode: fields may be enclosed in
// double quotes, a doubled quote inside stands for one, quoted fields may hold commas and line
// breaks, blanks around fields are dropped, CR, LF and CRLF all end a record, lines holding
// nothing but blanks are skipped, and a UTF-8 byte-order mark at the start is ignored. A quote
// inside an unquoted field, text after a closing quote, or a quoted field left open at the end
// of the file is an error.
class CsvReader
{
public:
    explicit CsvReader(const QString &path);

    /// Called once per record with its fields (decoded as UTF-8); return false to stop.
    using RecordFunction = std::function<bool(const QStringList &record)>;

    /// Delivers every record in file order. False when the file cannot be read or is not
    /// well-formed; errorString() then says why (records before the fault were delivered).
    bool readRecords(const RecordFunction &onRecord);
    /// The first record; false on error or when the file holds no record.
    bool readFirstRecord(QStringList *record);
    /// The record at a 0-based position; false when there is none.
    bool readRecord(qint64 index, QStringList *record);
    /// Number of columns of the widest record and the number of records, one pass without
    /// building field texts. False on error.
    bool countColumnsAndRecords(int *widestLine, qint64 *records);

    QString errorString() const { return m_error; }

    /// The same widest-record count by a hand-written scanner over the raw bytes, for large
    /// files. Agrees with countColumnsAndRecords(); -1 on error (described in *error).
    static int widestLineFast(const QString &path, QString *error = nullptr,
                              qint64 *records = nullptr);

private:
    bool parse(bool buildFields, const RecordFunction &onRecord, int *widestLine,
               qint64 *records);

    QString m_path;
    QString m_error;
};
