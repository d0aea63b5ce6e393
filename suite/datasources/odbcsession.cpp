// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/odbcsession.h"

#include "suite/datasources/valuelimits.h"

#include <QDate>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <langinfo.h>
#include <map>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is two bytes");
static_assert(sizeof(SQLLEN) == sizeof(qint64) && sizeof(SQLULEN) == sizeof(quint64),
              "SQLLEN and SQLULEN are 64 bits");

namespace {

// Buffers of one block of rows stay below this many bytes.
constexpr qint64 blockBytes = 2 * 1024 * 1024;
constexpr qint64 maxRowsPerBlock = 1024;
// Characters bound per value; longer values are fetched on their own.
constexpr qint64 maxBoundWidth = 8192;
// Rows the PostgreSQL driver fetches from the server cursor at a time.
constexpr int serverFetchRows = 10000;

const SQLWCHAR *wide(const QString &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

QString fromWide(const SQLWCHAR *text, qint64 characters)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), int(characters));
}

// Drivers may echo parts of the connection string in their messages; no password leaves here.
QString withoutSecrets(QString text)
{
    static const QRegularExpression secret(
        QStringLiteral("\\b(PWD|PASSWORD)\\s*=\\s*(\\{[^}]*\\}|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(secret, QStringLiteral("(password withheld)"));
    return text;
}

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

// The PostgreSQL driver reads the whole result into memory unless told to use a server-side
// cursor; its DSN may not say so, so the connection string does. The file name of the DSN's
// driver when it is the PostgreSQL driver, else empty.
QString postgresDriver(const QString &dsn)
{
    QString driver = profileString(dsn, QStringLiteral("Driver"), QStringLiteral("ODBC.INI"));
    if (!driver.contains(QLatin1Char('/'))) {
        const QString file =
            profileString(driver, QStringLiteral("Driver"), QStringLiteral("ODBCINST.INI"));
        if (!file.isEmpty())
            driver = file;
    }
    const QString file = QFileInfo(driver).fileName();
    return file.startsWith(QLatin1String("psqlodbc"), Qt::CaseInsensitive) ? file : QString();
}

QString quotedWith(const QString &identifier, const QString &quote)
{
    if (quote.isEmpty())
        return identifier;
    QString text = identifier;
    text.replace(quote, quote + quote);
    return quote + text + quote;
}

// A number's decimal text, with zeros in front up to width digits.
int decimalText(qint64 number, char *text, int width = 1)
{
    char digits[24];
    int count = 0;
    quint64 magnitude = number < 0 ? 0u - quint64(number) : quint64(number);
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    int length = 0;
    if (number < 0)
        text[length++] = '-';
    for (int pad = count; pad < width; ++pad)
        text[length++] = '0';
    while (count > 0)
        text[length++] = digits[--count];
    return length;
}

// The PostgreSQL driver's text of a date for a character buffer: year, month and day as it
// parsed them from the server's ISO text, with at least 4, 2 and 2 digits ("%.4d-%.2d-%.2d");
// nothing for a date of zeros (a NULL the DSN asks to be given as an empty date).
int driverDateText(const SQL_DATE_STRUCT &date, char *text)
{
    if (date.year == 0 && date.month == 0 && date.day == 0)
        return 0;
    int length = decimalText(date.year, text, 4);
    text[length++] = '-';
    length += decimalText(date.month, text + length, 2);
    text[length++] = '-';
    length += decimalText(date.day, text + length, 2);
    return length;
}

} // namespace

QString OdbcSession::dsnNameProblem(const QString &dsn)
{
    if (dsn.isEmpty())
        return QStringLiteral("no DSN chosen");
    // The characters ODBC forbids in a data source name; each would change the meaning of
    // the connection string or of the driver manager's look-up.
    static const QString forbidden = QStringLiteral("[]{}(),;?*=!@\\");
    for (const QChar c : dsn) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            return QStringLiteral("the name is not a valid DSN name (it holds one of %1)")
                .arg(forbidden);
    }
    if (dsn.size() > SQL_MAX_DSN_LENGTH)
        return QStringLiteral("\"%1\" is longer than a DSN name may be").arg(dsn);
    return QString();
}

QString OdbcSession::tableName(const QString &schema, const QString &table)
{
    const auto part = [](const QString &name) {
        if (!name.contains(QLatin1Char('.')) && !name.startsWith(QLatin1Char('"')))
            return name;
        QString text = name;
        text.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    return schema.isEmpty() ? part(table) : part(schema) + QLatin1Char('.') + part(table);
}

std::unique_ptr<OdbcSession> OdbcSession::open(const QString &dsn, int timeoutSeconds,
                                               QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = withoutSecrets(QStringLiteral("Login failed for DSN %1: %2").arg(dsn, reason));
        return nullptr;
    };
    const QString problem = dsnNameProblem(dsn);
    if (!problem.isEmpty()) {
        // Such a name may carry connection-string keywords (a password); it is not repeated.
        if (error)
            *error = QStringLiteral("Login failed for a DSN: %1").arg(problem);
        return nullptr;
    }

    // For the PostgreSQL driver: a server-side cursor fetched in blocks (UseDeclareFetch,
    // Fetch). A keyword of the connection string replaces the DSN's own, so `pqopt` carries
    // every libpq option the DSN sets itself (TLS among them), read from the DSN's entry as the
    // driver reads it.
    QString connectionString = QStringLiteral("DSN=") + dsn + QLatin1Char(';');
    const QString driverFile = postgresDriver(dsn);
    int loginSeconds = timeoutSeconds;
    if (!driverFile.isEmpty()) {
        bool whole = true;
        const QString own =
            profileString(dsn, QStringLiteral("pqopt"), QStringLiteral("ODBC.INI"), &whole);
        if (!whole)
            return fail(QStringLiteral("the DSN's pqopt setting is too long"));
        bool readable = true;
        const QMap<QString, QString> options = libpqOptionValues(own, &readable);
        // The driver gives libpq the login timeout as connect_timeout and refuses a pqopt
        // that sets another: the user's own timeout wins, so the driver gets none then.
        if (options.contains(QStringLiteral("connect_timeout")))
            loginSeconds = 0;
        // Likewise the driver always gives libpq its SSLmode ("disable" when the DSN sets
        // none): a DSN that requires TLS only in pqopt gets that mode as its SSLmode too, so
        // that it holds rather than failing on the difference. One set in both places stays
        // as the user wrote it (the driver refuses a difference).
        static const QRegularExpression mode(QStringLiteral("^[a-z-]+$"));
        const QString sslmode = options.value(QStringLiteral("sslmode"));
        if (readable && mode.match(sslmode).hasMatch()
            && profileString(dsn, QStringLiteral("SSLmode"), QStringLiteral("ODBC.INI")).isEmpty())
            connectionString += QStringLiteral("SSLmode=%1;").arg(sslmode);
        connectionString += QStringLiteral("UseDeclareFetch=1;Fetch=%1;pqopt=%2;")
                                .arg(serverFetchRows)
                                .arg(bracedValue(libpqOptions(own, readable ? loginSeconds : 0)));
    }

    std::unique_ptr<OdbcSession> session(new OdbcSession);
    session->m_dsn = dsn;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &session->m_environment))
        || !SQL_SUCCEEDED(SQLSetEnvAttr(session->m_environment, SQL_ATTR_ODBC_VERSION,
                                        reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
        || !SQL_SUCCEEDED(
            SQLAllocHandle(SQL_HANDLE_DBC, session->m_environment, &session->m_connection)))
        return fail(QStringLiteral("cannot set up the ODBC driver manager"));
    SQLSetConnectAttr(session->m_connection, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginSeconds)), 0);
    SQLSetConnectAttr(session->m_connection, SQL_ATTR_CONNECTION_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds)), 0);
    SQLSetConnectAttr(session->m_connection, SQL_ATTR_ACCESS_MODE,
                      reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

    // No completed connection string is asked for: it would hold the DSN's password.
    const SQLRETURN status = SQLDriverConnectW(session->m_connection, nullptr,
                                               const_cast<SQLWCHAR *>(wide(connectionString)),
                                               SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(status)) {
        const QString reason = session->diagnostics(SQL_HANDLE_DBC, session->m_connection);
        // The destructor must not disconnect what never connected.
        SQLFreeHandle(SQL_HANDLE_DBC, session->m_connection);
        session->m_connection = nullptr;
        return fail(reason.isEmpty() ? QStringLiteral("the driver gave no reason") : reason);
    }

    // The Unicode PostgreSQL driver talks UTF-8 with the server; character values bound as
    // SQL_C_CHAR come in the process's character set, which under a UTF-8 locale is UTF-8 as
    // it came, without the driver's conversion of each value to UTF-16 (about a fifth of the
    // read). Under any other locale it would convert (or refuse) them: UTF-16 then.
    session->m_narrow = driverFile.startsWith(QLatin1String("psqlodbcw"), Qt::CaseInsensitive)
        && qstrcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    session->m_postgres = !driverFile.isEmpty();

    SQLWCHAR info[256] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(
            SQLGetInfoW(session->m_connection, SQL_DBMS_NAME, info, sizeof(info), &length)))
        session->m_dbms = fromWide(info, length / SQLSMALLINT(sizeof(SQLWCHAR)));
    length = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(session->m_connection, SQL_IDENTIFIER_QUOTE_CHAR, info,
                                  sizeof(info), &length)))
        session->m_quote = fromWide(info, length / SQLSMALLINT(sizeof(SQLWCHAR))).trimmed();
    return session;
}

OdbcSession::~OdbcSession()
{
    finish();
    if (m_connection) {
        SQLDisconnect(m_connection);
        SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
    }
    if (m_environment)
        SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
}

QString OdbcSession::diagnostics(short handleType, void *handle) const
{
    QStringList messages;
    for (SQLSMALLINT record = 1; record < 10; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                          SQLSMALLINT(std::size(message)), &length)))
            break;
        const QString text =
            fromWide(message, std::min<qint64>(length, qint64(std::size(message)) - 1)).trimmed();
        if (!text.isEmpty() && !messages.contains(text))
            messages.append(text);
    }
    return withoutSecrets(messages.join(QLatin1String("; ")));
}

QStringList OdbcSession::tables()
{
    m_error.clear();
    m_tables.clear();
    m_tablesListed = false;
    const std::lock_guard<std::mutex> driver(m_driver);
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement))) {
        m_error = diagnostics(SQL_HANDLE_DBC, m_connection);
        return QStringList();
    }
    const QString type = QStringLiteral("TABLE");
    SQLRETURN status = SQLTablesW(statement, nullptr, 0, nullptr, 0, nullptr, 0,
                                  const_cast<SQLWCHAR *>(wide(type)), SQL_NTS);
    QStringList result;
    if (SQL_SUCCEEDED(status)) {
        const auto column = [statement](SQLUSMALLINT index) {
            QString text;
            SQLWCHAR buffer[1024];
            SQLLEN length = 0;
            while (SQL_SUCCEEDED(
                SQLGetData(statement, index, SQL_C_WCHAR, buffer, sizeof(buffer), &length))) {
                if (length == SQL_NULL_DATA)
                    break;
                const qint64 chars = length == SQL_NO_TOTAL || length >= qint64(sizeof(buffer))
                    ? qint64(std::size(buffer)) - 1
                    : length / qint64(sizeof(SQLWCHAR));
                text += fromWide(buffer, chars);
                if (chars < qint64(std::size(buffer)) - 1)
                    break;
            }
            return text;
        };
        while (SQL_SUCCEEDED(status = SQLFetch(statement))) {
            TableEntry entry;
            entry.schema = column(2);
            entry.name = column(3);
            if (entry.name.isEmpty())
                continue;
            m_tables.append(entry);
            result.append(tableName(entry.schema, entry.name));
        }
    }
    if (status != SQL_NO_DATA) {
        m_error = diagnostics(SQL_HANDLE_STMT, statement);
        result.clear();
        m_tables.clear();
    } else {
        m_tablesListed = true;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return result;
}

bool OdbcSession::findTable(const QString &table, TableEntry *entry) const
{
    for (const TableEntry &candidate : m_tables) {
        if (tableName(candidate.schema, candidate.name) == table) {
            *entry = candidate;
            return true;
        }
    }
    return false;
}

QString OdbcSession::quotedPart(const QString &identifier) const
{
    return quotedWith(identifier, m_quote);
}

QString OdbcSession::quotedTable(const QString &table) const
{
    TableEntry entry;
    if (!findTable(table, &entry))
        return quotedPart(table);
    return entry.schema.isEmpty()
        ? quotedPart(entry.name)
        : quotedPart(entry.schema) + QLatin1Char('.') + quotedPart(entry.name);
}

QString OdbcSession::quotedColumn(const QString &column) const
{
    return quotedPart(column);
}

QStringList OdbcSession::columns(const QString &table)
{
    m_error.clear();
    if (!m_tablesListed)
        tables();
    TableEntry entry;
    if (!findTable(table, &entry)) {
        m_error = QStringLiteral("DSN %1 has no table %2").arg(m_dsn, table);
        return QStringList();
    }
    QStringList result;
    // Describing an empty result gives the columns in order, with no pattern matching on
    // the names as the catalogue functions would do.
    if (!execute(QStringLiteral("SELECT * FROM ") + quotedTable(table)
                 + QStringLiteral(" WHERE 1=0")))
        return result;
    SQLSMALLINT count = 0;
    SQLNumResultCols(m_statement, &count);
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[512] = {};
        SQLSMALLINT length = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(m_statement, SQLUSMALLINT(i), name,
                                           SQLSMALLINT(std::size(name)), &length, &type, &size,
                                           &digits, &nullable))) {
            m_error = diagnostics(SQL_HANDLE_STMT, m_statement);
            result.clear();
            break;
        }
        result.append(fromWide(name, std::min<qint64>(length, qint64(std::size(name)) - 1)));
    }
    finish();
    return result;
}

QStringList OdbcSession::orderColumns(const QString &table) const
{
    // Asked again at every jump of the record bar; the catalogue is asked once.
    const auto known = m_order.constFind(table);
    if (known != m_order.cend())
        return *known;
    TableEntry entry;
    if (!findTable(table, &entry))
        return QStringList();
    std::map<int, QString> key;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    std::unique_lock<std::mutex> driver(m_driver);
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement))) {
        const SQLRETURN status = SQLPrimaryKeysW(
            statement, nullptr, 0,
            entry.schema.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(wide(entry.schema)),
            entry.schema.isEmpty() ? 0 : SQL_NTS, const_cast<SQLWCHAR *>(wide(entry.name)),
            SQL_NTS);
        if (SQL_SUCCEEDED(status)) {
            while (SQL_SUCCEEDED(SQLFetch(statement))) {
                SQLWCHAR name[512] = {};
                SQLLEN length = 0;
                SQLSMALLINT sequence = 0;
                SQLLEN sequenceLength = 0;
                if (SQL_SUCCEEDED(
                        SQLGetData(statement, 4, SQL_C_WCHAR, name, sizeof(name), &length))
                    && length > 0
                    && SQL_SUCCEEDED(
                        SQLGetData(statement, 5, SQL_C_SSHORT, &sequence, 0, &sequenceLength)))
                    key[sequence] = fromWide(name,
                                             std::min<qint64>(length / qint64(sizeof(SQLWCHAR)),
                                                              qint64(std::size(name)) - 1));
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    }
    driver.unlock();
    QStringList result;
    for (const auto &entryOfKey : key)
        result.append(quotedPart(entryOfKey.second));
    if (result.isEmpty()) {
        // No key: ordering by every column still gives the same rows in the same order on
        // every read (rows that are alike are alike in every value).
        const QStringList all = const_cast<OdbcSession *>(this)->columns(table);
        for (const QString &column : all)
            result.append(quotedPart(column));
    }
    m_order.insert(table, result);
    return result;
}

QString OdbcSession::offsetClause(qint64 offset) const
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

bool OdbcSession::execute(const QString &statementText)
{
    finish();
    m_error.clear();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement))) {
        m_error = diagnostics(SQL_HANDLE_DBC, m_connection);
        m_statement = nullptr;
        return false;
    }
    SQLSetStmtAttr(m_statement, SQL_ATTR_CURSOR_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    m_executedDay = QDate::currentDate().toJulianDay();
    if (!SQL_SUCCEEDED(
            SQLExecDirectW(m_statement, const_cast<SQLWCHAR *>(wide(statementText)), SQL_NTS))) {
        m_error = diagnostics(SQL_HANDLE_STMT, m_statement);
        finish();
        return false;
    }
    SQLSMALLINT count = 0;
    SQLNumResultCols(m_statement, &count);
    m_columns.resize(count);
    qint64 rowBytes = 0;
    for (SQLSMALLINT i = 0; i < count; ++i) {
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        // The PostgreSQL driver fails a description without room for the name ("Could not
        // allocate memory for column name"); type and size would stay unknown, and every
        // value would get the widest buffer.
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0;
        SQLDescribeColW(m_statement, SQLUSMALLINT(i + 1), name, SQLSMALLINT(std::size(name)),
                        &nameLength, &type, &size, &digits, &nullable);
        Column &column = m_columns[i];
        if (m_postgres && (type == SQL_TYPE_DATE || type == SQL_DATE)) {
            // The PostgreSQL driver parses a date and prints it again for a character buffer,
            // about a sixth of reading the benchmark's table of five columns; a date structure
            // skips the printing, and the session writes the same text (driverDateText()).
            column.kind = Column::Date;
            column.bytes = qint64(sizeof(SQL_DATE_STRUCT));
        } else if (m_postgres
                   && (type == SQL_SMALLINT || type == SQL_INTEGER || type == SQL_BIGINT)) {
            // The driver's integer types (int2, int4, int8, oid, xid) have one text, the
            // decimal number; as a number the driver does no text handling of its own.
            column.kind = Column::Integer;
            column.bytes = qint64(sizeof(SQLBIGINT));
        } else {
            // Room for a sign, a decimal point and an exponent beside the declared digits.
            const qint64 declared = qint64(size);
            const qint64 characters = declared > 0 && declared < maxBoundWidth - 16
                ? std::max<qint64>(declared + 16, 40)
                : maxBoundWidth;
            // UTF-8 takes up to three bytes for a UTF-16 unit; longer values are read alone.
            column.bytes =
                m_narrow ? characters * 3 + 1 : (characters + 1) * qint64(sizeof(SQLWCHAR));
        }
        rowBytes += column.bytes + qint64(sizeof(SQLLEN));
    }
    // One slot: each column's lengths, then its values, for m_rowsPerSlot rows. The slots lie
    // one after the other, and the driver fetches into the one the bind offset points at.
    m_rowsPerSlot =
        int(std::clamp<qint64>(rowBytes > 0 ? blockBytes / rowBytes : 1, 1, maxRowsPerBlock));
    const auto aligned = [](qint64 bytes) { return (bytes + 63) / 64 * 64; };
    qint64 at = 0;
    for (Column &column : m_columns) {
        column.lengthAt = at;
        at += aligned(m_rowsPerSlot * qint64(sizeof(SQLLEN)));
        column.valueAt = at;
        at += aligned(m_rowsPerSlot * column.bytes);
    }
    m_slotBytes = std::max<qint64>(at, 64);
    m_slots = QByteArray(int(m_slotBytes * slotCount), Qt::Uninitialized);
    m_bindOffset = 0;
    SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_BIND_TYPE,
                   reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_rowsPerSlot)), 0);
    SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_rowsInBlock, 0);
    SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_BIND_OFFSET_PTR, &m_bindOffset, 0);
    for (SQLSMALLINT i = 0; i < count; ++i) {
        const Column &column = m_columns.at(i);
        const SQLSMALLINT type = column.kind == Column::Date ? SQL_C_TYPE_DATE
            : column.kind == Column::Integer                 ? SQL_C_SBIGINT
            : m_narrow                                       ? SQL_C_CHAR
                                                             : SQL_C_WCHAR;
        if (!SQL_SUCCEEDED(
                SQLBindCol(m_statement, SQLUSMALLINT(i + 1), type, m_slots.data() + column.valueAt,
                           SQLLEN(column.bytes),
                           reinterpret_cast<SQLLEN *>(m_slots.data() + column.lengthAt)))) {
            m_error = diagnostics(SQL_HANDLE_STMT, m_statement);
            finish();
            return false;
        }
    }
    m_rowsInBlock = 0;
    m_current = View();
    m_rowInCurrent = -1;
    return true;
}

bool OdbcSession::fetch()
{
    if (m_current.slot >= 0 && m_rowInCurrent + 1 < m_current.end) {
        ++m_rowInCurrent;
        return true;
    }
    const int done = m_current.slot;
    m_current = View();
    m_rowInCurrent = -1;
    if (!m_statement)
        return false;
    if (!m_workerStarted)
        startWorker();
    std::unique_lock<std::mutex> lock(m_queueLock);
    if (done >= 0) {
        // The worker may fetch into that slot again once no part of it is waiting.
        --m_outstanding[done];
        m_queueChanged.notify_all();
    }
    m_queueChanged.wait(lock, [this] { return !m_ready.empty() || m_ended; });
    if (m_ready.empty()) {
        if (!m_workerError.isEmpty())
            m_error = m_workerError;
        return false;
    }
    m_current = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_queueChanged.notify_all();
    m_rowInCurrent = m_current.first;
    return true;
}

QString OdbcSession::text(int column) const
{
    const int columns = m_columns.size();
    if (m_rowInCurrent < 0 || m_current.slot < 0 || column < 0 || column >= columns)
        return QString();
    if (!m_current.whole.isEmpty()) {
        const auto whole = m_current.whole.constFind(m_rowInCurrent * columns + column);
        if (whole != m_current.whole.cend())
            return *whole;
    }
    const Column &c = m_columns.at(column);
    const char *slot = m_slots.constData() + m_current.slot * m_slotBytes;
    SQLLEN length = 0;
    memcpy(&length, slot + c.lengthAt + m_rowInCurrent * qint64(sizeof(SQLLEN)), sizeof(length));
    if (length == SQL_NULL_DATA)
        return QString();
    const char *data = slot + c.valueAt + m_rowInCurrent * c.bytes;
    char text[32];
    if (c.kind == Column::Date) {
        SQL_DATE_STRUCT date;
        memcpy(&date, data, sizeof(date));
        return QString::fromLatin1(text, driverDateText(date, text));
    }
    if (c.kind == Column::Integer) {
        qint64 number = 0;
        memcpy(&number, data, sizeof(number));
        return QString::fromLatin1(text, decimalText(number, text));
    }
    // Longer than its buffer and not read whole: what the buffer holds.
    const qint64 capacity = c.bytes - (m_narrow ? 1 : qint64(sizeof(SQLWCHAR)));
    const qint64 bytes = length == SQL_NO_TOTAL || length > capacity ? capacity : length;
    if (m_narrow)
        return QString::fromUtf8(data, int(bytes));
    return fromWide(reinterpret_cast<const SQLWCHAR *>(data), bytes / qint64(sizeof(SQLWCHAR)));
}

void OdbcSession::startWorker()
{
    m_stop = false;
    m_ended = false;
    m_workerError.clear();
    m_ready.clear();
    std::fill(std::begin(m_outstanding), std::end(m_outstanding), 0);
    m_workerStarted = true;
    m_worker = std::thread([this] { produce(); });
}

void OdbcSession::stopWorker()
{
    if (!m_workerStarted)
        return;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_stop = true;
    }
    m_queueChanged.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    m_workerStarted = false;
    m_ready.clear();
    std::fill(std::begin(m_outstanding), std::end(m_outstanding), 0);
    m_ended = false;
    m_stop = false;
    m_workerError.clear();
}

void OdbcSession::produce()
{
    // At most readyViews parts of slots wait for the reader. Values read whole (longer than
    // their buffers) are handed over once they hold about wholeLimit bytes, so values far
    // longer than their buffers do not pile up.
    constexpr qint64 wholeLimit = 2 * 1024 * 1024;
    constexpr std::size_t readyViews = slotCount - 2;
    const int columns = m_columns.size();
    const auto handOver = [&](View &view, bool last, const QString &error) {
        std::unique_lock<std::mutex> lock(m_queueLock);
        m_queueChanged.wait(lock, [&] { return m_stop || m_ready.size() < readyViews; });
        if (m_stop)
            return false;
        if (view.end > view.first) {
            ++m_outstanding[view.slot];
            m_ready.push_back(std::move(view));
        }
        if (last) {
            m_ended = true;
            m_workerError = error;
        }
        lock.unlock();
        m_queueChanged.notify_all();
        view = View();
        return !last;
    };
    for (int slot = 0;; slot = (slot + 1) % slotCount) {
        {
            // The reader may still be on this slot: wait until no part of it is left.
            std::unique_lock<std::mutex> lock(m_queueLock);
            m_queueChanged.wait(lock, [&] { return m_stop || m_outstanding[slot] == 0; });
            if (m_stop)
                return;
        }
        std::unique_lock<std::mutex> driver(m_driver);
        m_bindOffset = quint64(slot * m_slotBytes);
        m_rowsInBlock = 0;
        const SQLRETURN status = SQLFetch(m_statement);
        View view;
        if (status == SQL_NO_DATA || (SQL_SUCCEEDED(status) && m_rowsInBlock == 0)) {
            driver.unlock();
            handOver(view, true, QString());
            return;
        }
        if (!SQL_SUCCEEDED(status)) {
            const QString error = diagnostics(SQL_HANDLE_STMT, m_statement);
            driver.unlock();
            handOver(view, true, error);
            return;
        }
        const int rows = int(m_rowsInBlock);
        noteFilledInDays();
        view.slot = slot;
        qint64 wholeBytes = 0;
        const char *base = m_slots.constData() + slot * m_slotBytes;
        for (int row = 0; row < rows; ++row) {
            if (wholeBytes >= wholeLimit) {
                // Hand over what is done; the driver stays on these rows meanwhile.
                view.end = row;
                driver.unlock();
                if (!handOver(view, false, QString()))
                    return;
                driver.lock();
                view.slot = slot;
                view.first = row;
                wholeBytes = 0;
            }
            for (int column = 0; column < columns; ++column) {
                const Column &c = m_columns.at(column);
                if (c.kind == Column::Integer)
                    continue;
                SQLLEN length = 0;
                memcpy(&length, base + c.lengthAt + row * qint64(sizeof(SQLLEN)), sizeof(length));
                if (length == SQL_NULL_DATA)
                    continue;
                if (c.kind == Column::Date) {
                    // driverDateText() is the driver's text of a date, except where the driver
                    // could not parse the server's text (infinity, a year past 9999): its text
                    // has zeros there, but a date structure gets those parts from the local date
                    // of the query instead. So a value on such a month and day is read again.
                    SQL_DATE_STRUCT date;
                    memcpy(&date, base + c.valueAt + row * c.bytes, sizeof(date));
                    if ((date.year == 0 && date.month == 0 && date.day == 0)
                        || (!m_anyDayFilledIn
                            && !m_filledInDays.contains(date.month * 32 + date.day)))
                        continue;
                } else {
                    // A value that fills its buffer to the end may have been cut there: some
                    // drivers (SQLite's) give the length written, not the whole length, of a
                    // value they truncated. It is read again, whole.
                    const qint64 capacity = c.bytes - (m_narrow ? 1 : qint64(sizeof(SQLWCHAR)));
                    if (length != SQL_NO_TOTAL && length < capacity)
                        continue;
                }
                const QString whole = longValue(column, row);
                if (whole.isNull()) {
                    // The driver filled the buffer and cannot give the rest (SQLite's cannot
                    // position on a row of a block): the value is refused, not cut short. The
                    // rows before it are handed over first.
                    view.end = row;
                    driver.unlock();
                    handOver(view, true,
                             QStringLiteral("a value of column %1 is longer than its buffer "
                                            "of %2 bytes, and the driver cannot read it whole")
                                 .arg(column + 1)
                                 .arg(c.bytes));
                    return;
                }
                view.whole.insert(row * columns + column, whole);
                wholeBytes += whole.size() * qint64(sizeof(QChar));
            }
        }
        view.end = rows;
        driver.unlock();
        if (!handOver(view, false, QString()))
            return;
    }
}

void OdbcSession::noteFilledInDays()
{
    // The local days from the start of the query to now: the driver took its local date at
    // some moment between the two.
    m_filledInDays.clear();
    const qint64 today = QDate::currentDate().toJulianDay();
    m_anyDayFilledIn = today - m_executedDay > 366;
    for (qint64 day = m_executedDay; day <= today && !m_anyDayFilledIn; ++day) {
        const QDate local = QDate::fromJulianDay(day);
        m_filledInDays.append(local.month() * 32 + local.day());
    }
}

QString OdbcSession::longValue(int column, long row) const
{
    // A value longer than its bound buffer: position on its row and read it in parts.
    if (!SQL_SUCCEEDED(
            SQLSetPos(m_statement, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
        return QString();
    QString text;
    SQLWCHAR buffer[4096];
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN status = SQLGetData(m_statement, SQLUSMALLINT(column + 1), SQL_C_WCHAR,
                                            buffer, sizeof(buffer), &length);
        if (status == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(status))
            return text.isEmpty() ? QString() : text;
        if (length == SQL_NULL_DATA)
            return QString();
        const qint64 chars = length == SQL_NO_TOTAL || length >= qint64(sizeof(buffer))
            ? qint64(std::size(buffer)) - 1
            : length / qint64(sizeof(SQLWCHAR));
        text += fromWide(buffer, chars);
        // Past the bound of a value the rest is not read: the cursor refuses the value.
        if (status == SQL_SUCCESS || text.size() > maxValueBytes)
            break;
    }
    return text;
}

void OdbcSession::finish()
{
    stopWorker();
    if (m_statement) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = nullptr;
    }
    m_columns.clear();
    m_slots.clear();
    m_slotBytes = 0;
    m_rowsInBlock = 0;
    m_current = View();
    m_rowInCurrent = -1;
}
