// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a CSV file is written: its field delimiter and its text encoding. A CSV source keeps
// them in the properties "Delimiter" and "Encoding"; a source without them reads as comma,
// UTF-8.
struct CsvFormat
{
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

    char delimiter = ',';
    Encoding encoding = Encoding::Utf8;

    bool operator==(const CsvFormat &other) const
    {
        return delimiter == other.delimiter && encoding == other.encoding;
    }

    /// The delimiters a file may use, in the order detection prefers them.
    static QList<char> delimiters() { return {',', ';', '\t', '|'}; }
    /// Property words: "comma", "semicolon", "tab", "pipe".
    static QString delimiterName(char delimiter);
    /// The delimiter of a property word; false for a word that names none.
    static bool delimiterFromName(const QString &name, char *delimiter);
    /// Property words: "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252".
    static QString encodingName(Encoding encoding);
    static bool encodingFromName(const QString &name, Encoding *encoding);
    static QStringList delimiterNames();
    static QStringList encodingNames();

    /// The format the two property values name; an empty or unknown value keeps the default
    /// (comma, UTF-8).
    static CsvFormat fromProperties(const QString &delimiter, const QString &encoding);
};

// What detectCsvFormat() found in the start of a file.
struct CsvDetection
{
    CsvFormat format;
    bool byteOrderMark = false;
    /// The first record looks like column names: every field non-empty, none a number, no two
    /// the same.
    bool firstRowLooksLikeNames = false;
    /// Why the file is no CSV text ("Empty file", "Not text", ...); empty when it may be.
    QString problem;
};

/// Looks at the first 64 KiB of a file: the encoding (a UTF-8 or UTF-16 byte-order mark, else
/// UTF-8 when the bytes are valid UTF-8, else Windows-1252) and the delimiter (the one of
/// comma, semicolon, tab and pipe that splits the most records into the same number of
/// fields, outside quotes; comma when none does).
CsvDetection detectCsvFormat(const QString &path);

/// Whether a record looks like column names: every field non-empty, none a number, no two the
/// same (in any letter case). The header switch of a new source starts on when it does.
bool recordLooksLikeNames(const QStringList &record);

/// Why a file cannot be a CSV source, as a short cause: "No such file", "Empty file",
/// "Not text", "Not well-formed CSV near line 3", "No record" ...; empty when it can.
/// Reads the whole file once with the fast scanner.
QString csvFileProblem(const QString &path, const CsvFormat &format);

// Line number (1-based) of a byte offset in the file at path, for messages; reads the file once
// more. 0 when the file cannot be opened.
qint64 csvLineOfOffset(const QString &path, qint64 offset);
