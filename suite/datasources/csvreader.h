// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/csvformat.h"
#include "suite/datasources/valuelimits.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// Reads comma-separated (or semicolon-, tab- or pipe-separated) text in one streaming pass with constant memory (apart from the
// record being delivered). The grammar is libcsv's strict mode: fields may be enclosed in
// double quotes, a doubled quote inside stands for one, quoted fields may hold commas and line
// breaks, blanks around fields are dropped, CR, LF and CRLF all end a record, lines holding
// nothing but blanks are skipped, and a UTF-8 byte-order mark at the start is ignored. A quote
// inside an unquoted field, text after a closing quote, or a quoted field left open at the end
// of the file is an error.
//
// Memory does not grow with the number of fields in a record: a record is delivered with at
// most maxColumns fields (the rest are counted, not kept), and every count of fields is 64-bit.
class CsvReader
{
public:
    /// The most fields of one record that are ever kept (and so the most columns a CSV source
    /// offers). Wider records are still counted exactly.
    static constexpr int maxColumns = 16384;
    /// The longest single field the parser holds (maxValueBytes, 16 MiB); a longer one stops
    /// the read with an error saying so. The fast scanner keeps no field and has no such limit.
    static constexpr qint64 maxFieldBytes = maxValueBytes;

    explicit CsvReader(const QString &path);
    /// Reads an open device instead of a file (from its current position); it must outlive
    /// the reader. Only one pass can be made.
    explicit CsvReader(QIODevice *device);

    /// The delimiter and encoding to read with (default: comma, UTF-8). A UTF-16 file is
    /// decoded to UTF-8 before parsing; Windows-1252 fields are decoded byte by byte.
    void setFormat(const CsvFormat &format) { m_format = format; }
    CsvFormat format() const { return m_format; }
    /// Keeps at most this many characters of each field delivered (-1, the default: all); the
    /// CSV source reads its column names so.
    void setMaxFieldText(int characters) { m_maxFieldText = characters; }

    /// Called once per record with its fields (decoded as UTF-8, at most maxColumns of them);
    /// return false to stop.
    using RecordFunction = std::function<bool(const QStringList &record)>;

    /// Delivers every record in file order. False when the file cannot be read or is not
    /// well-formed; errorString() then says why (records before the fault were delivered).
    bool readRecords(const RecordFunction &onRecord);
    /// The first record (at most maxColumns fields) and, in *width, its real number of fields;
    /// false on error or when the file holds no record.
    bool readFirstRecord(QStringList *record, qint64 *width = nullptr);
    /// The record at a 0-based position; false when there is none.
    bool readRecord(qint64 index, QStringList *record);
    /// Number of columns of the widest record and the number of records, one pass without
    /// building field texts. False on error.
    bool countColumnsAndRecords(qint64 *widestLine, qint64 *records);

    QString errorString() const { return m_error; }
    /// The line (1-based) near which the last read found the text malformed; 0 otherwise.
    qint64 errorLine() const { return m_errorLine; }

    /// The same widest-record count by a hand-written scanner over the raw bytes, for large
    /// files. Agrees with countColumnsAndRecords(); -1 on error (described in *error).
    static qint64 widestLineFast(const QString &path, QString *error = nullptr,
                                 qint64 *records = nullptr);
    /// The same over an open device, read from its current position to its end; name is
    /// used in messages.
    static qint64 widestLineFast(QIODevice *device, const QString &name, QString *error = nullptr,
                                 qint64 *records = nullptr, const CsvFormat &format = CsvFormat());
    /// The same for a file of the given delimiter and encoding.
    static qint64 widestLineFast(const QString &path, const CsvFormat &format,
                                 QString *error = nullptr, qint64 *records = nullptr);

private:
    bool parse(bool buildFields, const RecordFunction &onRecord, qint64 *widestLine,
               qint64 *records, qint64 *firstWidth = nullptr);

    QString m_path;
    QIODevice *m_device = nullptr;
    CsvFormat m_format;
    qint64 m_errorLine = 0;
    int m_maxFieldText = -1;
    QString m_error;
};
