// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <QTextCodec>

#include <climits>
#include <memory>

// Pulls the records of a comma-separated file one at a time, front to back, with the same
// grammar as CsvReader (libcsv's strict mode: quoted fields with doubled quotes, commas and
// line breaks inside quotes, blanks around fields dropped, CR, LF and CRLF ending a record,
// blank lines skipped, a UTF-8 byte-order mark ignored). It keeps one read buffer and the
// record being built, so memory does not grow with the file, and it says at which byte each
// record began, so a caller can keep an index of record positions and seek() back to one.
class CsvRecordScanner
{
public:
    explicit CsvRecordScanner(const QString &path, char delimiter = ',');

    /// Keeps at most limit fields of each record (default: all); the rest are parsed, not
    /// built, so a record of millions of fields costs no memory for the fields not wanted.
    void setFieldLimit(int limit) { m_fieldLimit = limit; }
    /// Decodes fields as Windows-1252 instead of UTF-8 (the byte grammar is the same).
    void setWindows1252(bool on) { m_windows1252 = on; }
    /// Reads a UTF-16 file (after its byte-order mark), decoded to UTF-8 as it is read; big
    /// endian when bigEndian. Record offsets then count the decoded bytes, so seek() goes
    /// back to the start (offset 0) only. Call before open().
    void setUtf16(bool bigEndian);
    bool isUtf16() const { return m_decoder != nullptr; }

    /// Opens the file; false (with errorString()) when it cannot be read.
    bool open();
    /// The next record's fields (decoded as UTF-8). False at the end of the file or on a
    /// malformed record (errorString() then says why and where).
    bool next(QStringList *fields);
    /// Byte offset in the file at which the record last returned by next() began.
    qint64 recordOffset() const { return m_recordOffset; }
    /// Goes on reading at offset, which must be a record start given by recordOffset()
    /// (0 is the start of the file). False when the file cannot be positioned.
    bool seek(qint64 offset);

    QString errorString() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }

private:
    bool fill();
    bool fail(const QString &reason, qint64 at);

    QString m_path;
    char m_delimiter;
    int m_fieldLimit = INT_MAX;
    bool m_windows1252 = false;
    bool m_bigEndian = false;
    std::unique_ptr<QTextDecoder> m_decoder;
    QByteArray m_raw;
    QFile m_file;
    QByteArray m_buffer;
    const char *m_pos = nullptr;
    const char *m_end = nullptr;
    qint64 m_bufferOffset = 0; // file offset of m_buffer's first byte
    qint64 m_recordOffset = 0;
    bool m_eof = false;
    QByteArray m_field;
    QString m_error;
};
