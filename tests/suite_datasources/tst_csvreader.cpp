// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/csvdatasource.h"
#include "suite/datasources/csvformat.h"
#include "suite/datasources/csvreader.h"
#include "suite/datasources/csvrecordscanner.h"
#include "suite/logging/logger.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <unistd.h>

// A read-only device of `commas` commas and a line break, then the text `tail`, made up as
// it is read: a record wider than 2^31 fields without 2 GB on disk or in memory.
class CommaDevice : public QIODevice
{
public:
    // The counter starts at 0, so one device serves a single pass; it can't be rewound, and each
    // count needs a fresh object.
    CommaDevice(qint64 commas, const QByteArray &tail)
        : m_commas(commas)
        , m_tail(tail)
    {
        // Opened here so that callers can read at once. Unbuffered makes QIODevice pass reads on
        // to readData() instead of filling a buffer of its own first.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device has no usable size and can't seek, so readers have to take the bytes as
    // they come. pos() stays 0 for such a device, which is why m_position keeps the place.
    bool isSequential() const override { return true; }

protected:
    // Works out each byte from its absolute position, so nothing but the tail is stored. With 5
    // commas, m_position 3 and maxSize 4 it writes two commas, the line break and the first byte
    // of the tail. Once everything has been handed out, count is 0 and so is the result.
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The 1 is the line break between the commas and the tail: 5 commas and the tail "a,b\n"
        // make 5 + 1 + 4 = 10 bytes.
        const qint64 total = m_commas + 1 + m_tail.size();
        const qint64 count = std::min(maxSize, total - m_position);
        // The loop has no step of its own, as each branch moves i by what it wrote: a whole run of
        // commas or one byte.
        for (qint64 i = 0; i < count;) {
            const qint64 at = m_position + i;
            if (at < m_commas) {
                // Cut off at the end of the request or of the commas, whichever comes first.
                // Filling whole runs with memset keeps two thousand million commas affordable.
                const qint64 run = std::min(count - i, m_commas - at);
                memset(data + i, ',', size_t(run));
                i += run;
            } else {
                // Position m_commas is the line break and the tail starts one further on, hence
                // the - 1. The cast to int holds because at is below total, which keeps the index
                // inside the tail.
                data[i++] = at == m_commas ? '\n' : m_tail.at(int(at - m_commas - 1));
            }
        }
        // Moved only after the loop, since the loop adds i to the old position.
        m_position += count;
        return count;
    }
    // Pure virtual in QIODevice, so it has to be defined; -1 reports failure.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // 64 bits wide, since the counts used here go past what an int can hold.
    qint64 m_commas;
    QByteArray m_tail;
    // Bytes handed out so far, counted over commas, line break and tail together.
    qint64 m_position = 0;
};

// Checks the CSV reader, the fast scanner, the record scanner, format detection and the data
// source against each other. Qt Test runs each private slot as a test, once for each row that the
// slot with the same name plus _data sets up. Files are written through write() into one temporary
// folder shared by the whole run.
class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reader_data();
    void reader();
    void fastScannerAgreesOnRandomInput_data();
    void fastScannerAgreesOnRandomInput();
    void source_data();
    void source();
    void badInput_data();
    void badInput();
    void wideRecords_data();
    void wideRecords();
    void fieldCountsPast32Bits_data();
    void fieldCountsPast32Bits();
    void longFields();
    void formats_data();
    void formats();
    void unusableFiles_data();
    void unusableFiles();

private:
    // Stores content as a new file and returns its path. The name given is only the last part of
    // the file name.
    QString write(const QByteArray &content, const QString &name = QStringLiteral("data.csv"));
    // Deletes the folder and what is left in it when the test object goes away, so most tests
    // don't clean up after themselves.
    QTemporaryDir m_dir;
    // Goes up with each write() and starts the file name, so that two fixtures with the same name
    // don't overwrite each other.
    int m_counter = 0;
};

void TestCsvReader::initTestCase()
{
    // Sends QStandardPaths lookups to test locations, away from the user's own settings and data.
    // It has to come before code that asks for such a path.
    QStandardPaths::setTestModeEnabled(true);
    // A failure in initTestCase() makes Qt Test skip the other tests, so they can rely on the
    // folder.
    QVERIFY(m_dir.isValid());
}

// The first call with the default name gives "1-data.csv", the next "2-data.csv". The file is
// closed, and so flushed, when the QFile goes out of scope, before the caller sees the path.
QString TestCsvReader::write(const QByteArray &content, const QString &name)
{
    const QString path = m_dir.filePath(QString::number(++m_counter) + QLatin1Char('-') + name);
    QFile file(path);
    // QVERIFY returns without a value and so can't be used in a function that returns a string;
    // qFatal ends the run instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write fixture");
    return path;
}

// Each row holds the raw bytes, whether they are well formed, the first record, the field count of
// the widest record and the number of records. In rows with ok false the last three are
// placeholders, as reader() returns before it looks at them.
void TestCsvReader::reader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<int>("widest");
    QTest::addColumn<int>("records");

    QTest::newRow("LF") << QByteArray("a,b,c\n1,2,3\n") << true << QStringList {"a", "b", "c"} << 3
                        << 2;
    QTest::newRow("CRLF") << QByteArray("a,b\r\n1,2\r\n") << true << QStringList {"a", "b"} << 2
                          << 2;
    // The widest record need not be the first: two fields, then three, give 3.
    QTest::newRow("CR only") << QByteArray("a,b\rc,d,e\r") << true << QStringList {"a", "b"} << 3
                             << 2;
    QTest::newRow("last line without newline")
        << QByteArray("a,b\n1,2,3") << true << QStringList {"a", "b"} << 3 << 2;
    // Three lines of text but two records, because a line break inside quotes belongs to the
    // field. A doubled quote stands for one quote character.
    QTest::newRow("quotes, commas and newlines inside")
        << QByteArray("\"x, y\",\"line1\nline2\",\"say \"\"hi\"\"\"\n1,2,3\n") << true
        << QStringList {"x, y", "line1\nline2", "say \"hi\""} << 3 << 2;
    QTest::newRow("CRLF inside quotes")
        << QByteArray("\"a\r\nb\",c\r\n") << true << QStringList {"a\r\nb", "c"} << 2 << 1;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFname,age\nBob,5\n") << true
                                     << QStringList {"name", "age"} << 2 << 2;
    // A line holding only blanks counts as blank too, so eight lines leave two records.
    QTest::newRow("blank lines skipped")
        << QByteArray("\n\na,b\n\n\r\n   \n1,2\n\n") << true << QStringList {"a", "b"} << 2 << 2;
    QTest::newRow("ragged rows") << QByteArray("a\n1,2,3,4\n5,6\n") << true << QStringList {"a"}
                                 << 4 << 3;
    // A delimiter at the end of a line opens one more, empty field. The line ",," is therefore a
    // record of three empty fields and not a blank line.
    QTest::newRow("trailing comma and empty fields")
        << QByteArray("a,b,\n,,\n") << true << QStringList {"a", "b", ""} << 3 << 2;
    QTest::newRow("blanks around fields")
        << QByteArray(" a , \"b\" \n") << true << QStringList {"a", "b"} << 2 << 1;
    // The literal is split because a \x escape takes in as many hex digits as follow; unsplit, the
    // "e" would become part of \x9F.
    QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xB6\xC3\x9F"
                                         "e,\xC3\x9C\n")
                           << true
                           << QStringList {QString::fromUtf8("Größe"), QString::fromUtf8("Ü")} << 2
                           << 1;
    // A pair of quotes is enough to make a record, with one empty field, where a line without them
    // would be skipped as blank.
    QTest::newRow("empty quoted field")
        << QByteArray("\"\"\n") << true << QStringList {""} << 1 << 1;
    // For the reader a file without records is a success with zero counts. The data source is
    // stricter and reports an error, as badInput() checks.
    QTest::newRow("empty file") << QByteArray() << true << QStringList() << 0 << 0;
    QTest::newRow("only blank lines")
        << QByteArray("\n \r\n\t\n") << true << QStringList() << 0 << 0;
    QTest::newRow("quote inside unquoted field")
        << QByteArray("a,b\"c\n") << false << QStringList() << 0 << 0;
    QTest::newRow("text after closing quote")
        << QByteArray("\"a\"x,b\n") << false << QStringList() << 0 << 0;
    QTest::newRow("quoted field left open")
        << QByteArray("a,\"open\nstill open") << false << QStringList() << 0 << 0;
}

// Runs the same file through the counting pass, the fast scanner, the first-record read, the
// callback read and the read by position. One CsvReader serves all calls in turn, so each must
// start from the top of the file whatever ran before it.
void TestCsvReader::reader()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QStringList, first);
    QFETCH(int, widest);
    QFETCH(int, records);
    const QString path = write(content);

    CsvReader reader(path);
    // -1 is no valid count, so a call that succeeds without setting its results shows up below.
    qint64 widestFound = -1;
    qint64 recordsFound = -1;
    QCOMPARE(reader.countColumnsAndRecords(&widestFound, &recordsFound), ok);
    QString fastError;
    qint64 fastRecords = -1;
    const qint64 fastWidest = CsvReader::widestLineFast(path, &fastError, &fastRecords);
    if (!ok) {
        QVERIFY(reader.errorString().contains(path));
        QCOMPARE(fastWidest, -1);
        QVERIFY(fastError.contains(path));
        return;
    }
    QCOMPARE(widestFound, widest);
    QCOMPARE(recordsFound, qint64(records));
    QCOMPARE(fastWidest, widest);
    QCOMPARE(fastRecords, qint64(records));

    QStringList record;
    // The call returns false when there is no record to give, which the rows mark with an empty
    // first list.
    QCOMPARE(reader.readFirstRecord(&record), !first.isEmpty());
    if (!first.isEmpty())
        QCOMPARE(record, first);

    // Every record comes in order, and the last one matches the position-based read.
    QList<QStringList> all;
    QVERIFY(reader.readRecords([&](const QStringList &r) {
        all.append(r);
        return true;
    }));
    QCOMPARE(all.size(), records);
    if (records > 0) {
        QVERIFY(reader.readRecord(records - 1, &record));
        QCOMPARE(record, all.last());
    }
    // Positions count from 0, so records is one past the end. For an empty file this asks for
    // record 0, which must fail as well.
    QVERIFY(!reader.readRecord(records, &record));
}

void TestCsvReader::fastScannerAgreesOnRandomInput_data()
{
    QTest::addColumn<QString>("delimiter");
    for (const char *name : {"comma", "semicolon", "tab", "pipe"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestCsvReader::fastScannerAgreesOnRandomInput()
{
    // Small texts over the bytes that matter to the grammar; both readers must agree on the
    // widest record, the record count and on what is malformed. With another delimiter a comma
    // is an ordinary byte, and a tab delimiter is no blank.
    QFETCH(QString, delimiter);
    // The other settings of the format keep their defaults; only the delimiter changes between
    // rows.
    CsvFormat format;
    QVERIFY(CsvFormat::delimiterFromName(delimiter, &format.delimiter));
    const char d = format.delimiter;
    // Delimiter and quote stand twice so that they are drawn twice as often as a letter. In the
    // tab row the tab comes up three times in eleven.
    const char alphabet[] = {'a', 'b', d, d, '"', '"', '\n', '\r', ' ', '\t', ','};
    // The comma row keeps the alphabet it always had.
    const int letters = d == ',' ? 10 : int(sizeof(alphabet));
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 3000; ++i) {
        QByteArray content;
        // The upper bound is excluded: lengths run from 0 to 29, and empty files are among them.
        const int length = random.bounded(0, 30);
        for (int j = 0; j < length; ++j)
            content.append(alphabet[random.bounded(letters)]);
        const QString path = write(content, QStringLiteral("random.csv"));
        CsvReader reader(path);
        reader.setFormat(format);
        qint64 widest = 0;
        qint64 records = 0;
        const bool ok = reader.countColumnsAndRecords(&widest, &records);
        qint64 fastRecords = 0;
        const qint64 fast = CsvReader::widestLineFast(path, format, nullptr, &fastRecords);
        // The record scanner of record access reads the same records.
        CsvRecordScanner scanner(path, d);
        QVERIFY(scanner.open());
        QStringList fields;
        qint64 scannedWidest = 0;
        qint64 scanned = 0;
        // next() returns false at the end and on malformed input alike, so hasError() has to be
        // asked after the loop.
        while (scanner.next(&fields)) {
            scannedWidest = std::max<qint64>(scannedWidest, fields.size());
            ++scanned;
        }
        // On malformed input only the verdicts are compared, because the scanner may already have
        // handed out records that came before the fault.
        if (!ok) {
            // Percent encoding makes quotes, line breaks and tabs readable in the failure message.
            QVERIFY2(fast == -1, content.toPercentEncoding().constData());
            QVERIFY2(scanner.hasError(), content.toPercentEncoding().constData());
        } else {
            QVERIFY2(fast == widest, content.toPercentEncoding().constData());
            QVERIFY2(fastRecords == records, content.toPercentEncoding().constData());
            QVERIFY2(!scanner.hasError() && scanned == records && scannedWidest == widest,
                     content.toPercentEncoding().constData());
        }
        // Removed at once, or each row would leave 3000 files in the folder.
        QFile::remove(path);
    }
}

void TestCsvReader::source_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("withHeaders");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("lastValueOfFirstField");

    // With headers the first record fixes the fields: the empty name becomes "Column 2" and the
    // fourth value, "extra", has no field. Without headers the widest record decides, which gives
    // four generated names, and the first line counts as a record, making three.
    const QByteArray ragged("id,,name\n1,x,Ann\n2,y,Bob,extra\n");
    QTest::newRow("headers") << ragged << "true" << QStringList {"id", "Column 2", "name"} << 2
                             << "2";
    QTest::newRow("no headers") << ragged << "false"
                                << QStringList {"Column 1", "Column 2", "Column 3", "Column 4"} << 3
                                << "2";
}

void TestCsvReader::source()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, withHeaders);
    QFETCH(QStringList, fields);
    QFETCH(int, records);
    QFETCH(QString, lastValueOfFirstField);

    CsvDatasource source;
    // Set before the path, so the header choice is already in place when the source learns which
    // file to describe.
    source.setDatasourceProperty(QStringLiteral("WithHeaders"), withHeaders);
    source.setDatasourceProperty(QStringLiteral("Path"), write(content));
    QCOMPARE(source.fields(), fields);
    QVERIFY(source.lastError().isEmpty());
    QCOMPARE(source.recordCount(), records);
    // Both rows end on the same line of the file, at position 1 with headers and 2 without, hence
    // the same expected value "2".
    QCOMPARE(source.value(fields.first(), records - 1), lastValueOfFirstField);
    // An unknown field, and on the next line a position one past the end, give an empty string.
    QCOMPARE(source.value(QStringLiteral("no such field"), 0), QString());
    QCOMPARE(source.value(fields.first(), records), QString());

    // Pointing the source at another file describes that file.
    source.setDatasourceProperty(QStringLiteral("Path"), write("p,q\n"));
    // Two fields with or without headers: p and q, or two generated names. Fields kept from the
    // earlier file would give three or four.
    QCOMPARE(source.fields().size(), 2);
}

void TestCsvReader::badInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("empty") << "empty";
    QTest::newRow("malformed") << "malformed";
    QTest::newRow("unreadable") << "unreadable";
}

// Builds a file of the given kind and expects the source to offer no fields, name the path in its
// error and in the log, and leave the file's bytes as they were.
void TestCsvReader::badInput()
{
    QFETCH(QString, kind);
    QString path;
    if (kind == QLatin1String("missing"))
        path = m_dir.filePath(QStringLiteral("nothing-here.csv"));
    else if (kind == QLatin1String("folder"))
        path = m_dir.path();
    else if (kind == QLatin1String("empty"))
        path = write(QByteArray());
    else if (kind == QLatin1String("malformed"))
        path = write("a,b\n\"c\"d\n");
    else {
        // Permission bits don't keep root from reading, so the case can't be set up for that user.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        path = write("a,b\n");
        // Write permission alone, so that opening the file for reading fails.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    // Stays empty for the missing, folder and unreadable kinds, whose bytes can't be read here. An
    // empty file still has a 32-byte SHA-256 hash, so it is compared at the end like the malformed
    // one.
    QByteArray before;
    if (QFileInfo(path).isFile() && QFileInfo(path).isReadable()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    for (const char *headers : {"true", "false"}) {
        // The spy has to exist before the source gets its path, or records written while loading
        // would be missed.
        QSignalSpy logged(loggerInstance(), &Logger::recordWritten);
        CsvDatasource source;
        source.setDatasourceProperty(QStringLiteral("WithHeaders"), QString::fromLatin1(headers));
        source.setDatasourceProperty(QStringLiteral("Path"), path);
        QVERIFY(source.fields().isEmpty());
        QVERIFY2(source.lastError().contains(path), qPrintable(source.lastError()));
        QCOMPARE(source.recordCount(), 0);
        bool mentioned = false;
        // Looks at the fifth argument of the signal in each captured record; one that contains the
        // path is enough.
        for (const QList<QVariant> &record : logged)
            mentioned = mentioned || record.at(4).toString().contains(path);
        QVERIFY(mentioned);
    }
    if (!before.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
    }
}

void TestCsvReader::wideRecords_data()
{
    QTest::addColumn<QString>("withHeaders");
    QTest::addColumn<int>("records");
    // The file has two records; with headers the first one is used up for names, which leaves one.
    QTest::newRow("headers") << "true" << 1;
    QTest::newRow("no headers") << "false" << 2;
}

void TestCsvReader::wideRecords()
{
    // A first record of 100,001 empty fields: the source offers the first maxColumns, knows
    // the real width and says what it left out.
    QFETCH(QString, withHeaders);
    QFETCH(int, records);
    // 100,000 commas separate 100,001 fields.
    const QString path = write(QByteArray(100000, ',') + "\nlast,b\n");

    QStringList first;
    qint64 width = 0;
    CsvReader reader(path);
    // The list is cut at maxColumns, while width gets the full field count, so a caller can tell
    // that something was left out.
    QVERIFY(reader.readFirstRecord(&first, &width));
    QCOMPARE(first.size(), CsvReader::maxColumns);
    QCOMPARE(width, qint64(100001));

    CsvDatasource source;
    source.setDatasourceProperty(QStringLiteral("WithHeaders"), withHeaders);
    source.setDatasourceProperty(QStringLiteral("Path"), path);
    QCOMPARE(source.fields().size(), CsvReader::maxColumns);
    // The header fields are empty, so the names are generated in both modes and the last one
    // carries the number maxColumns.
    QCOMPARE(source.fields().last(), CsvDatasource::generatedFieldName(CsvReader::maxColumns));
    QCOMPARE(source.columnCount(), qint64(100001));
    // lastError() holds a notice here and not a failure: records and values can still be read, as
    // the checks below show. A non-empty error alone therefore doesn't mean the source is
    // unusable.
    QCOMPARE(source.lastError(), CsvDatasource::columnLimitMessage(path, 100001));
    QVERIFY(source.lastError().contains(QStringLiteral("100001 columns")));
    QCOMPARE(source.recordCount(), records);
    // The last position is the line "last,b" in both modes, 0 with headers and 1 without.
    QCOMPARE(source.value(QStringLiteral("Column 1"), records - 1), QStringLiteral("last"));
}

void TestCsvReader::fieldCountsPast32Bits_data()
{
    QTest::addColumn<bool>("fast");
    QTest::newRow("fast scanner") << true;
    QTest::newRow("parser") << false;
}

void TestCsvReader::fieldCountsPast32Bits()
{
    // 2^31 + 1 commas: a record of 2^31 + 2 fields, then a narrow one. A 32-bit counter
    // wraps and reports the file as holding nothing.
    QFETCH(bool, fast);
    // The 1 is widened before the shift, as 2^31 doesn't fit a signed 32-bit int. The result is
    // 2,147,483,649 commas.
    const qint64 commas = (qint64(1) << 31) + 1;
    CommaDevice device(commas, "a,b\n");
    qint64 widest = 0;
    qint64 records = 0;
    if (fast) {
        QString error;
        widest = CsvReader::widestLineFast(&device, QStringLiteral("commas"), &error, &records);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else {
        CsvReader reader(&device);
        QVERIFY2(reader.countColumnsAndRecords(&widest, &records),
                 qPrintable(reader.errorString()));
    }
    // One field more than commas: 2,147,483,650, which a signed 32-bit counter would show as
    // -2,147,483,646.
    QCOMPARE(widest, commas + 1);
    // The second record shows that counting goes on correctly after the wide one.
    QCOMPARE(records, qint64(2));
}

namespace {

// Puts bom in front of text encoded with the named codec. If text itself starts with U+FEFF, its
// first two encoded bytes are dropped, the size of that character in UTF-16. The codec name must
// be one Qt knows, because the pointer is used unchecked.
QByteArray encoded(const char *codec, const QString &text, const QByteArray &bom)
{
    return bom
        + QTextCodec::codecForName(codec)->fromUnicode(text).mid(
            text.startsWith(QChar(0xFEFF)) ? 2 : 0);
}

} // namespace

void TestCsvReader::longFields()
{
    // A column name keeps its first maxNameLength characters; a field past maxFieldBytes stops
    // the parser with a message instead of growing its buffer without end.
    const QString longName = write(QByteArray(5000, 'n') + ",b\n1,2\n");
    CsvDatasource names;
    names.setDatasourceProperty(QStringLiteral("WithHeaders"), QStringLiteral("true"));
    names.setDatasourceProperty(QStringLiteral("Path"), longName);
    QCOMPARE(names.fields(), (QStringList {QString(CsvDatasource::maxNameLength, 'n'), "b"}));
    // Shortening the first name must not disturb the columns after it: "b" still finds the second
    // value.
    QCOMPARE(names.value(QStringLiteral("b"), 0), QStringLiteral("2"));

    // The closing quote is there, so the length is the only reason to refuse this field.
    const QString endless =
        write("a,\"" + QByteArray(int(CsvReader::maxFieldBytes) + 1024, 'x') + "\"\n");
    CsvReader reader(endless);
    QStringList record;
    // The call fails outright and doesn't return the part of the record read so far.
    QVERIFY(!reader.readFirstRecord(&record));
    QVERIFY2(
        reader.errorString().contains(QStringLiteral("a field longer than 16 MiB near line 1")),
        qPrintable(reader.errorString()));
    CsvDatasource source;
    source.setDatasourceProperty(QStringLiteral("WithHeaders"), QStringLiteral("true"));
    source.setDatasourceProperty(QStringLiteral("Path"), endless);
    QVERIFY(source.fields().isEmpty());
    // The source passes on the reader's message word for word.
    QCOMPARE(source.lastError(), reader.errorString());
    // Frees more than 16 MiB at once; if a check above fails first, the temporary folder removes
    // the file later.
    QFile::remove(endless);
}

void TestCsvReader::formats_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("names"); // first row looks like names
    QTest::addColumn<QStringList>("first"); // the first record read with what was found
    QTest::addColumn<QString>("value"); // first field of the second record
    QTest::addColumn<int>("widest");
    QTest::addColumn<int>("records");

    const QString umlauts = QString::fromUtf8("Größe;Ort\r\n1;Köln\r\n");
    const QStringList umlautNames {QString::fromUtf8("Größe"), QStringLiteral("Ort")};
    // The comma in "1,50" is part of a price, so detection must not take it for the delimiter. The
    // count of 3 includes the line of names.
    QTest::newRow("semicolon export")
        << QByteArray("Name;Preis\nApfel;1,50\nBirne;2\n") << "semicolon"
        << "UTF-8" << true << QStringList {"Name", "Preis"} << "Apfel" << 2 << 3;
    // Blanks around a field are dropped, but a tab is the delimiter here: "1\t\t3" keeps its empty
    // middle field and has three.
    QTest::newRow("tab, blanks around fields")
        << QByteArray("a \t b\tc\n1\t\t3\n") << "tab"
        << "UTF-8" << true << QStringList {"a", "b", "c"} << "1" << 3 << 2;
    QTest::newRow("pipe") << QByteArray("id|name\n7|x\n") << "pipe"
                          << "UTF-8" << true << QStringList {"id", "name"} << "7" << 2 << 2;
    // Semicolons inside quotes must not count towards the choice of delimiter.
    QTest::newRow("comma, semicolons quoted")
        << QByteArray("\"a;b\",c\n\"1;2\",3\n") << "comma"
        << "UTF-8" << true << QStringList {"a;b", "c"} << "1;2" << 2 << 2;
    QTest::newRow("UTF-8 byte-order mark")
        << QByteArray("\xEF\xBB\xBFx;y\n1;2\n") << "semicolon"
        << "UTF-8" << true << QStringList {"x", "y"} << "1" << 2 << 2;
    QTest::newRow("UTF-16LE") << encoded("UTF-16LE", umlauts, "\xFF\xFE") << "semicolon"
                              << "UTF-16LE" << true << umlautNames << "1" << 2 << 2;
    QTest::newRow("UTF-16BE") << encoded("UTF-16BE", umlauts, "\xFE\xFF") << "semicolon"
                              << "UTF-16BE" << true << umlautNames << "1" << 2 << 2;
    // The byte \xDF followed by "e" is not valid UTF-8, so the text can't be taken for that. The
    // literal is split there because "e" would be read as a hex digit.
    QTest::newRow("Windows-1252") << QByteArray("Stra\xDF"
                                                "e,Preis\nM\xFCnchen,5 \x80\n")
                                  << "comma"
                                  << "Windows-1252" << true
                                  << QStringList {QString::fromUtf8("Straße"), "Preis"}
                                  << QString::fromUtf8("München") << 2 << 2;
    // A first row of numbers is taken for data and not for names.
    QTest::newRow("numbers in the first row")
        << QByteArray("1;2\n3;4\n") << "semicolon"
        << "UTF-8" << false << QStringList {"1", "2"} << "3" << 2 << 2;
    // Names have to differ from each other, so a repeated one also counts against a header row.
    QTest::newRow("repeated names") << QByteArray("a,a\nx,y\n") << "comma"
                                    << "UTF-8" << false << QStringList {"a", "a"} << "x" << 2 << 2;
}

// Detects the format, then reads the file with it through the reader, the fast scanner and the
// data source, which must agree on fields and counts.
void TestCsvReader::formats()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, delimiter);
    QFETCH(QString, encoding);
    QFETCH(bool, names);
    QFETCH(QStringList, first);
    QFETCH(QString, value);
    QFETCH(int, widest);
    QFETCH(int, records);
    const QString path = write(content);

    const CsvDetection detection = detectCsvFormat(path);
    QCOMPARE(detection.problem, QString());
    QCOMPARE(CsvFormat::delimiterName(detection.format.delimiter), delimiter);
    QCOMPARE(CsvFormat::encodingName(detection.format.encoding), encoding);
    QCOMPARE(detection.firstRowLooksLikeNames, names);
    // An empty string means the file can be used.
    QCOMPARE(csvFileProblem(path, detection.format), QString());

    CsvReader reader(path);
    // Has to come before the first read, which would otherwise use the default format.
    reader.setFormat(detection.format);
    QStringList record;
    QVERIFY2(reader.readFirstRecord(&record), qPrintable(reader.errorString()));
    QCOMPARE(record, first);
    qint64 widestFound = 0;
    qint64 recordsFound = 0;
    QVERIFY(reader.countColumnsAndRecords(&widestFound, &recordsFound));
    QCOMPARE(widestFound, qint64(widest));
    QCOMPARE(recordsFound, qint64(records));
    qint64 fastRecords = 0;
    QCOMPARE(CsvReader::widestLineFast(path, detection.format, nullptr, &fastRecords),
             qint64(widest));
    QCOMPARE(fastRecords, qint64(records));

    // The source reads with the stored choices, by position and by cursor.
    CsvDatasource source;
    source.setDatasourceProperty(QStringLiteral("Delimiter"), delimiter);
    source.setDatasourceProperty(QStringLiteral("Encoding"), encoding);
    // Headers are on even in rows whose first line doesn't look like names, so fields() must equal
    // the first record and one record fewer remains. For the repeated names a,a the value "x"
    // shows that a lookup takes the first of two equal names.
    source.setDatasourceProperty(QStringLiteral("WithHeaders"), QStringLiteral("true"));
    source.setDatasourceProperty(QStringLiteral("Path"), path);
    QCOMPARE(source.fields(), first);
    QCOMPARE(source.recordCount(), records - 1);
    QCOMPARE(source.value(first.first(), 0), value);
    const std::unique_ptr<HxRecordCursor> cursor = source.recordCursor();
    QList<QStringList> inOrder;
    while (cursor->next())
        inOrder.append(cursor->values());
    // Tells a cursor that reached the end from one that stopped on an error, which would also end
    // the loop.
    QVERIFY2(cursor->errorString().isEmpty(), qPrintable(cursor->errorString()));
    QCOMPARE(inOrder.size(), records - 1);
    // first() needs a non-empty list; each row has at least two records, so at least one is left
    // after the names.
    QCOMPARE(inOrder.first().value(0), value);
    // Single records, backwards, agree with the cursor.
    for (int i = inOrder.size() - 1; i >= 0; --i)
        QCOMPARE(source.recordValues(i), inOrder.at(i));
}

void TestCsvReader::unusableFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");

    // Filled byte by byte from a fixed seed, so the test sees the same 3000 bytes in each run.
    QByteArray random(3000, Qt::Uninitialized);
    QRandomGenerator generator(3000);
    for (char &byte : random)
        byte = char(generator.bounded(256));
    QTest::newRow("empty file") << QByteArray() << "Empty file";
    QTest::newRow("random bytes") << random << "Not text";
    // The length is given because the data holds zero bytes, at the first of which a plain C
    // string would end. The NUL row and the UTF-16 row below need it for the same reason.
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01", 20)
                             << "Not text";
    QTest::newRow("malformed") << QByteArray("a,b\n1,2\n\"c\"d\n")
                               << "Not well-formed CSV near line 3";
    // Not the same verdict as for a file of zero bytes: there is text here, but no line of it
    // forms a record.
    QTest::newRow("only blank lines") << QByteArray("\n \r\n\t\n") << "No record";
    QTest::newRow("ragged is usable") << QByteArray("a\n1,2,3\n4\n") << "";
    QTest::newRow("blank lines are usable") << QByteArray("\n\na,b\n\n\n1,2\n\n") << "";
    QTest::newRow("quoted semicolons are usable") << QByteArray("\"a\";\"b\"\n\"1\";\"2\"\n") << "";
    QTest::newRow("NUL in a field") << QByteArray("Name\na\0b\n", 9) << "Not text";
    QTest::newRow("only a UTF-16 byte-order mark") << QByteArray("\xFF\xFE") << "No record";
    // Two bytes of mark and sixteen of text make 18. The literals are split before "1" and "2"
    // because a digit after \0 would be read as part of an octal escape.
    QTest::newRow("UTF-16 records are usable") << QByteArray("\xFF\xFE"
                                                             "a\0,\0b\0\n\0"
                                                             "1\0,\0"
                                                             "2\0\n\0",
                                                             18)
                                               << "";
}

void TestCsvReader::unusableFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    const QString path = write(content);
    const CsvDetection detection = detectCsvFormat(path);
    // Compares the exact wording, with an empty string for a usable file.
    QCOMPARE(csvFileProblem(path, detection.format), problem);
    // A source of the file (as a label holds it: no delimiter or encoding given) gives the
    // same verdict, with or without headers.
    for (const char *headers : {"true", "false"}) {
        CsvDatasource source;
        source.setDatasourceProperty(QStringLiteral("WithHeaders"), QString::fromLatin1(headers));
        source.setDatasourceProperty(QStringLiteral("Path"), path);
        // Comma is left unset to check the source's default. The encoding isn't set for the UTF-16
        // row either, and the source must still read it.
        if (detection.format.delimiter != ',')
            source.setDatasourceProperty(QStringLiteral("Delimiter"), QStringLiteral("semicolon"));
        // An error or an empty result both count as refusal, since a file may load without
        // complaint and still offer no record.
        const bool refused = !source.lastError().isEmpty() || source.recordCount() == 0;
        QVERIFY2(refused == !problem.isEmpty(),
                 qPrintable(QStringLiteral("%1: %2").arg(headers, source.lastError())));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
