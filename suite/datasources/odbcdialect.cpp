// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/odbcdialect.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

#include <langinfo.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

namespace {

// Rows the PostgreSQL driver fetches from the server cursor at a time.
constexpr int serverFetchRows = 10000;
// Rows of one block of a split read (each connection's every other block).
constexpr int splitRows = 8192;
// Rows of one page query where the driver keeps a whole result in memory.
constexpr qint64 mariaDbPageRows = 100000;

// A key of an odbc.ini or odbcinst.ini section, found as the driver manager finds it ("ODBC.INI":
// the user's DSNs, then the system's). *whole is false when the value did not fit.
QString profileString(const QString &section, const QString &key, const QString &file,
                      bool *whole = nullptr)
{
    char value[8192] = {};
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const QByteArray f = file.toUtf8();
    const int length = SQLGetPrivateProfileString(s.constData(), k.constData(), "", value,
                                                  sizeof(value), f.constData());
    if (whole)
        *whole = length < int(sizeof(value)) - 1;
    return QString::fromUtf8(value);
}

bool isLibpqUri(const QString &options)
{
    return options.startsWith(QLatin1String("postgresql://"))
        || options.startsWith(QLatin1String("postgres://"));
}

// libpq's connection options `options` as libpq reads them: "keyword = value" pairs, values
// bare or in single quotes with backslash escapes; or a postgresql:// URI, whose query
// parameters are the options. *readable is false when they do not read to the end, so that
// nothing may be added to them (after a trailing backslash or an open quote, whatever followed
// would join the last value).
QMap<QString, QString> libpqOptionValues(const QString &options, bool *readable)
{
    QMap<QString, QString> values;
    *readable = true;
    const QString text = options.trimmed();
    if (isLibpqUri(text)) {
        const int query = text.indexOf(QLatin1Char('?'));
        if (query < 0)
            return values;
        const QStringList parameters = text.mid(query + 1).split(QLatin1Char('&'));
        for (const QString &parameter : parameters) {
            values.insert(
                QUrl::fromPercentEncoding(parameter.section(QLatin1Char('='), 0, 0).toUtf8()),
                QUrl::fromPercentEncoding(parameter.section(QLatin1Char('='), 1).toUtf8()));
        }
        return values;
    }
    const int n = text.size();
    int i = 0;
    const auto skipSpaces = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    while (true) {
        skipSpaces();
        if (i >= n)
            return values;
        const int start = i;
        while (i < n && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            ++i;
        const QString name = text.mid(start, i - start);
        skipSpaces();
        if (i >= n || text.at(i) != QLatin1Char('=')) {
            *readable = false;
            return values;
        }
        ++i;
        skipSpaces();
        QString value;
        const bool quoted = i < n && text.at(i) == QLatin1Char('\'');
        if (quoted)
            ++i;
        while (true) {
            if (i >= n) {
                if (quoted) {
                    *readable = false;
                    return values;
                }
                break;
            }
            const QChar c = text.at(i);
            if (quoted ? c == QLatin1Char('\'') : c.isSpace()) {
                ++i;
                break;
            }
            if (c == QLatin1Char('\\')) {
                if (i + 1 >= n) {
                    *readable = false;
                    return values;
                }
                ++i;
            }
            value += text.at(i++);
        }
        values.insert(name, value);
    }
}

// The libpq options for the PostgreSQL driver: every option of the DSN's own `pqopt` as the
// user wrote it (TLS, application name, target session ...), and libpq's connect timeout of
// `seconds` only when the user set none (`seconds` 0: none).
QString libpqOptions(const QString &own, int seconds)
{
    const QString text = own.trimmed();
    if (seconds <= 0)
        return own;
    const QString timeout = QStringLiteral("connect_timeout=%1").arg(seconds);
    if (text.isEmpty())
        return timeout;
    if (isLibpqUri(text))
        return text + (text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
            + timeout;
    return text + QLatin1Char(' ') + timeout;
}

// A value for an ODBC connection string: in braces, a closing brace inside doubled, so no
// character of it (';', '=', '}') can end it or add a keyword.
QString bracedValue(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + text + QLatin1Char('}');
}

// The file name of the driver a DSN names (odbc.ini's Driver, a path or a name that
// odbcinst.ini gives the path of).
QString driverFile(const QString &dsn)
{
    QString driver = profileString(dsn, QStringLiteral("Driver"), QStringLiteral("ODBC.INI"));
    if (!driver.contains(QLatin1Char('/'))) {
        const QString file =
            profileString(driver, QStringLiteral("Driver"), QStringLiteral("ODBCINST.INI"));
        if (!file.isEmpty())
            driver = file;
    }
    return QFileInfo(driver).fileName();
}

bool isUtf8Locale()
{
    return qstrcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// psqlODBC.
class PostgresDialect : public OdbcDialect
{
public:
    explicit PostgresDialect(const QString &file)
        // The Unicode driver talks UTF-8 with the server; character values bound as SQL_C_CHAR
        // come in the process's character set, which under a UTF-8 locale is UTF-8 as it came,
        // without the driver's conversion of each value to UTF-16 (about a fifth of the read).
        // Under any other locale it would convert (or refuse) them: UTF-16 then.
        : m_narrow(file.startsWith(QLatin1String("psqlodbcw"), Qt::CaseInsensitive)
                   && isUtf8Locale())
    { }

    // Drivers describe text columns of no declared length as thousands of characters wide
    // (psqlODBC: 8,190); bound so wide, a block would hold a few dozen rows, each block one
    // hand-over between the fetching thread and the reader. The rest of a longer value is read
    // after positioning on its row.
    qint64 boundWidth() const override { return 256; }

    // A server-side cursor fetched in blocks (UseDeclareFetch, Fetch): the driver reads the
    // whole result into memory unless told so, and the DSN may not say it. A keyword of the
    // connection string replaces the DSN's own, so `pqopt` carries every libpq option the DSN
    // sets itself (TLS among them), read from the DSN's entry as the driver reads it.
    QString connectionOptions(const QString &dsn, int timeoutSeconds, int *loginSeconds,
                              QString *error) const override
    {
        return options(dsn, timeoutSeconds, loginSeconds, error,
                       QStringLiteral("UseDeclareFetch=1;Fetch=%1;").arg(serverFetchRows));
    }
    // The connections of a split read run their own cursor statements, each block read whole
    // (UseDeclareFetch=0), and their transactions hold no savepoint around each statement
    // (Protocol 7.4-1), as a snapshot cannot be exported from within one.
    QString splitConnectionOptions(const QString &dsn, int timeoutSeconds, int *loginSeconds,
                                   QString *error) const override
    {
        return options(dsn, timeoutSeconds, loginSeconds, error,
                       QStringLiteral("UseDeclareFetch=0;Protocol=7.4-1;"));
    }
    SplitRead splitRead() const override
    {
        SplitRead read;
        read.begin = QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
        read.exportSnapshot = QStringLiteral("SELECT pg_export_snapshot()");
        read.useSnapshot = QStringLiteral("SET TRANSACTION SNAPSHOT '%1'");
        read.declare = QStringLiteral("DECLARE fieldmate_rows NO SCROLL CURSOR FOR %1");
        read.fetch = QStringLiteral("FETCH FORWARD %1 FROM fieldmate_rows");
        read.skip = QStringLiteral("MOVE FORWARD %1 IN fieldmate_rows");
        return read;
    }
    int splitBlockRows() const override { return splitRows; }

private:
    QString options(const QString &dsn, int timeoutSeconds, int *loginSeconds, QString *error,
                    const QString &fetching) const
    {
        *loginSeconds = timeoutSeconds;
        bool whole = true;
        const QString own =
            profileString(dsn, QStringLiteral("pqopt"), QStringLiteral("ODBC.INI"), &whole);
        if (!whole) {
            *error = QStringLiteral("the DSN's pqopt setting is too long");
            return QString();
        }
        bool readable = true;
        const QMap<QString, QString> options = libpqOptionValues(own, &readable);
        // The driver gives libpq the login timeout as connect_timeout and refuses a pqopt that
        // sets another: the user's own timeout wins, so the driver gets none then.
        if (options.contains(QStringLiteral("connect_timeout")))
            *loginSeconds = 0;
        // Likewise the driver always gives libpq its SSLmode ("disable" when the DSN sets
        // none): a DSN that requires TLS only in pqopt gets that mode as its SSLmode too, so
        // that it holds rather than failing on the difference. One set in both places stays
        // as the user wrote it (the driver refuses a difference).
        QString text;
        static const QRegularExpression mode(QStringLiteral("^[a-z-]+$"));
        const QString sslmode = options.value(QStringLiteral("sslmode"));
        if (readable && mode.match(sslmode).hasMatch()
            && profileString(dsn, QStringLiteral("SSLmode"), QStringLiteral("ODBC.INI")).isEmpty())
            text += QStringLiteral("SSLmode=%1;").arg(sslmode);
        text += fetching
            + QStringLiteral("pqopt=%1;")
                  .arg(bracedValue(libpqOptions(own, readable ? *loginSeconds : 0)));
        return text;
    }

public:
    bool narrowText() const override { return m_narrow; }
    Binding binding(int sqlType) const override
    {
        // The driver parses a date and prints it again for a character buffer, about a sixth
        // of reading a table of five columns; a date structure skips the printing, and the
        // session writes the same text.
        if (sqlType == SQL_TYPE_DATE || sqlType == SQL_DATE)
            return Binding::Date;
        // Likewise for timestamps (with and without time zone; the driver gives both the same
        // way), about a sixth of reading a table with one.
        if (sqlType == SQL_TYPE_TIMESTAMP || sqlType == SQL_TIMESTAMP)
            return Binding::Timestamp;
        // The driver's integer types (int2, int4, int8, oid, xid) have one text, the decimal
        // number; as a number the driver does no text handling of its own.
        if (sqlType == SQL_SMALLINT || sqlType == SQL_INTEGER || sqlType == SQL_BIGINT)
            return Binding::Integer;
        return Binding::Text;
    }
    QString offsetClause(qint64 offset) const override
    {
        return QStringLiteral(" OFFSET ") + QString::number(offset);
    }

private:
    bool m_narrow;
};

// MariaDB's Connector/ODBC (3.1, as Debian 12 has it). It keeps the whole result of a query in
// memory and has no option to stream one; positioning on a row of a block (SQLSetPos) moves
// its read position. So one row is fetched at a time, a long value is read from the fetched
// row, and a large table is read in pages of mariaDbPageRows rows, each its own query.
class MariaDbDialect : public OdbcDialect
{
public:
    // Values as UTF-8 whatever the DSN's character set or the process's locale (the driver
    // gives SQL_C_CHAR in the connection's character set). Bound as UTF-16, a value is cut
    // where its UTF-8 bytes pass the characters of the buffer.
    QString connectionOptions(const QString &, int timeoutSeconds, int *loginSeconds,
                              QString *) const override
    {
        *loginSeconds = timeoutSeconds;
        return QStringLiteral("CHARSET=utf8mb4;");
    }
    bool narrowText() const override { return true; }
    int bytesPerCharacter() const override { return 4; }
    bool blockFetch() const override { return false; }
    // One row per fetch: the rest of a long value is read from the fetched row.
    qint64 boundWidth() const override { return 256; }
    bool currentCatalogOnly() const override { return true; }
    QString offsetClause(qint64 offset) const override
    {
        return QStringLiteral(" LIMIT 18446744073709551615 OFFSET ") + QString::number(offset);
    }
    qint64 pageRows() const override { return mariaDbPageRows; }
    QString pageClause(qint64 offset, qint64 rows) const override
    {
        return QStringLiteral(" LIMIT %1 OFFSET %2").arg(rows).arg(offset);
    }
};

} // namespace

OdbcDialect::~OdbcDialect() = default;

std::unique_ptr<OdbcDialect> OdbcDialect::forDsn(const QString &dsn)
{
    const QString file = driverFile(dsn);
    if (file.startsWith(QLatin1String("psqlodbc"), Qt::CaseInsensitive))
        return std::make_unique<PostgresDialect>(file);
    if (file.startsWith(QLatin1String("libmaodbc"), Qt::CaseInsensitive))
        return std::make_unique<MariaDbDialect>();
    return std::unique_ptr<OdbcDialect>(new OdbcDialect);
}

QString OdbcDialect::connectionOptions(const QString &, int timeoutSeconds, int *loginSeconds,
                                       QString *) const
{
    *loginSeconds = timeoutSeconds;
    return QString();
}

OdbcDialect::Binding OdbcDialect::binding(int) const
{
    return Binding::Text;
}

QString OdbcDialect::offsetClause(qint64 offset) const
{
    const QString n = QString::number(offset);
    if (m_dbms.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" OFFSET ") + n;
    if (m_dbms.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" LIMIT -1 OFFSET ") + n;
    if (m_dbms.compare(QLatin1String("MySQL"), Qt::CaseInsensitive) == 0
        || m_dbms.compare(QLatin1String("MariaDB"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(" LIMIT 18446744073709551615 OFFSET ") + n;
    return QString();
}

QString OdbcDialect::pageClause(qint64, qint64) const
{
    return QString();
}
