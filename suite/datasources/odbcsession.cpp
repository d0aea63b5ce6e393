// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/odbcsession.h"

#include "suite/datasources/valuelimits.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <map>

#include <sql.h>
#include <sqlext.h>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is two bytes");
static_assert(sizeof(SQLLEN) == sizeof(qint64) && sizeof(SQLULEN) == sizeof(quint64),
              "SQLLEN and SQLULEN are 64 bits");

namespace {

// Buffers of one block of rows stay below this many bytes.
constexpr qint64 blockBytes = 2 * 1024 * 1024;
constexpr qint64 maxRowsPerBlock = 1024;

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

// The PostgreSQL driver's text of a timestamp for a character buffer: the date and time with at
// least 4, 2, 2, 2, 2 and 2 digits ("%.4d-%.2d-%.2d %.2d:%.2d:%.2d"), the fraction of a second
// cut to the column's digits without its trailing zeros, and " BC" for a year before Christ
// (the driver's year is then negative; infinity comes as 9999-12-31 23:59:59, minus infinity as
// 9999-01-01 00:00:00 BC).
int driverTimestampText(const SQL_TIMESTAMP_STRUCT &time, int digits, char *text)
{
    const bool beforeChrist = time.year < 0;
    int length = decimalText(beforeChrist ? -qint64(time.year) : time.year, text, 4);
    const auto part = [&](char separator, qint64 value) {
        text[length++] = separator;
        length += decimalText(value, text + length, 2);
    };
    part('-', time.month);
    part('-', time.day);
    part(' ', time.hour);
    part(':', time.minute);
    part(':', time.second);
    if (digits > 0 && time.fraction > 0) {
        char fraction[16];
        decimalText(time.fraction % 1000000000u, fraction, 9);
        int kept = std::min(digits, 9);
        while (kept > 0 && fraction[kept - 1] == '0')
            --kept;
        if (kept > 0) {
            text[length++] = '.';
            memcpy(text + length, fraction, size_t(kept));
            length += kept;
        }
    }
    if (beforeChrist) {
        memcpy(text + length, " BC", 3);
        length += 3;
    }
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

    std::unique_ptr<OdbcDialect> dialect = OdbcDialect::forDsn(dsn);
    int loginSeconds = timeoutSeconds;
    QString optionsProblem;
    const QString connectionString = QStringLiteral("DSN=") + dsn + QLatin1Char(';')
        + dialect->connectionOptions(dsn, timeoutSeconds, &loginSeconds, &optionsProblem);
    if (!optionsProblem.isEmpty())
        return fail(optionsProblem);

    std::unique_ptr<OdbcSession> session(new OdbcSession);
    session->m_dsn = dsn;
    session->m_timeoutSeconds = timeoutSeconds;
    session->m_dialect = std::move(dialect);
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

    SQLWCHAR info[256] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(
            SQLGetInfoW(session->m_connection, SQL_DBMS_NAME, info, sizeof(info), &length)))
        session->m_dialect->setDbmsName(fromWide(info, length / SQLSMALLINT(sizeof(SQLWCHAR))));
    length = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(session->m_connection, SQL_IDENTIFIER_QUOTE_CHAR, info,
                                  sizeof(info), &length)))
        session->m_quote = fromWide(info, length / SQLSMALLINT(sizeof(SQLWCHAR))).trimmed();
    return session;
}

OdbcSession::~OdbcSession()
{
    finish();
    closeSplit();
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
    // Where the server's other databases would be listed too: the tables of the connection's
    // database only, compared again below as the driver may take the name as a pattern.
    QString catalog;
    if (m_dialect->currentCatalogOnly()) {
        SQLWCHAR name[512] = {};
        SQLINTEGER length = 0;
        if (SQL_SUCCEEDED(SQLGetConnectAttrW(m_connection, SQL_ATTR_CURRENT_CATALOG, name,
                                             sizeof(name), &length)))
            catalog = fromWide(
                name,
                std::min<qint64>(length / qint64(sizeof(SQLWCHAR)), qint64(std::size(name)) - 1));
        if (catalog.isEmpty()) {
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
            m_error = QStringLiteral("DSN %1 names no database").arg(m_dsn);
            return QStringList();
        }
    }
    SQLRETURN status =
        SQLTablesW(statement, catalog.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(wide(catalog)),
                   catalog.isEmpty() ? 0 : SQL_NTS, nullptr, 0, nullptr, 0,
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
            entry.catalog = column(1);
            if (!catalog.isEmpty() && entry.catalog != catalog)
                continue;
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
    // A description needs no split read: listing the columns opens no more connections.
    m_oneConnection = true;
    const bool executed = execute(QStringLiteral("SELECT * FROM ") + quotedTable(table)
                                  + QStringLiteral(" WHERE 1=0"));
    m_oneConnection = false;
    if (!executed)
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
        const bool byCatalog = m_dialect->currentCatalogOnly();
        const SQLRETURN status = SQLPrimaryKeysW(
            statement, byCatalog ? const_cast<SQLWCHAR *>(wide(entry.catalog)) : nullptr,
            byCatalog ? SQL_NTS : 0,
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
    return m_dialect->offsetClause(offset);
}

qint64 OdbcSession::pageRows() const
{
    return m_dialect->pageRows();
}

QString OdbcSession::pageClause(qint64 offset, qint64 rows) const
{
    return m_dialect->pageClause(offset, rows);
}

bool OdbcSession::openSplit()
{
    if (m_splitFailed || m_dialect->splitRead().declare.isEmpty())
        return false;
    if (m_splitOpened)
        return true;
    // Each connection in an environment of its own, so that the driver manager does not
    // serialise the two.
    for (SplitConnection &split : m_split) {
        int loginSeconds = m_timeoutSeconds;
        QString problem;
        const QString text = QStringLiteral("DSN=") + m_dsn + QLatin1Char(';')
            + m_dialect->splitConnectionOptions(m_dsn, m_timeoutSeconds, &loginSeconds, &problem);
        bool ok = problem.isEmpty()
            && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &split.environment))
            && SQL_SUCCEEDED(SQLSetEnvAttr(split.environment, SQL_ATTR_ODBC_VERSION,
                                           reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
            && SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, split.environment, &split.connection));
        if (ok) {
            SQLSetConnectAttr(split.connection, SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginSeconds)), 0);
            ok = SQL_SUCCEEDED(SQLDriverConnectW(split.connection, nullptr,
                                                 const_cast<SQLWCHAR *>(wide(text)), SQL_NTS,
                                                 nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
            if (!ok) {
                SQLFreeHandle(SQL_HANDLE_DBC, split.connection);
                split.connection = nullptr;
            }
        }
        if (ok)
            ok = SQL_SUCCEEDED(SQLSetConnectAttr(split.connection, SQL_ATTR_AUTOCOMMIT,
                                                 reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                                 0));
        if (!ok) {
            // The server may allow no more connections: the queries run on the first one.
            closeSplit();
            return false;
        }
    }
    m_splitOpened = true;
    return true;
}

void OdbcSession::closeSplit()
{
    m_splitFailed = true;
    m_splitOpened = false;
    for (SplitConnection &split : m_split) {
        if (split.connection) {
            SQLDisconnect(split.connection);
            SQLFreeHandle(SQL_HANDLE_DBC, split.connection);
            split.connection = nullptr;
        }
        if (split.environment) {
            SQLFreeHandle(SQL_HANDLE_ENV, split.environment);
            split.environment = nullptr;
        }
    }
}

bool OdbcSession::runOn(int which, const QString &statementText, QString *firstValue)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_split[which].connection, &statement))) {
        m_error = diagnostics(SQL_HANDLE_DBC, m_split[which].connection);
        return false;
    }
    bool ok = SQL_SUCCEEDED(
        SQLExecDirectW(statement, const_cast<SQLWCHAR *>(wide(statementText)), SQL_NTS));
    if (ok && firstValue) {
        SQLWCHAR value[256] = {};
        SQLLEN length = 0;
        ok = SQL_SUCCEEDED(SQLFetch(statement))
            && SQL_SUCCEEDED(SQLGetData(statement, 1, SQL_C_WCHAR, value, sizeof(value), &length))
            && length > 0 && length < qint64(sizeof(value));
        if (ok)
            *firstValue = fromWide(value, length / qint64(sizeof(SQLWCHAR)));
    }
    if (!ok) {
        m_error = diagnostics(SQL_HANDLE_STMT, statement);
        if (m_error.isEmpty())
            m_error = QStringLiteral("the database gave no snapshot");
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return ok;
}

bool OdbcSession::executeSplit(const QString &statementText, bool *shared)
{
    const OdbcDialect::SplitRead read = m_dialect->splitRead();
    // Both transactions see the same snapshot of the database, so the blocks of the two fit
    // together as the rows of one query; the snapshot's name is the server's, checked before
    // it is written into a statement.
    static const QRegularExpression snapshotName(QStringLiteral("^[0-9A-Fa-f-]+$"));
    QString snapshot;
    for (SplitConnection &split : m_split)
        SQLEndTran(SQL_HANDLE_DBC, split.connection, SQL_ROLLBACK);
    // A server that cannot share a snapshot (*shared false) reads on one connection instead.
    *shared = runOn(0, read.begin) && runOn(0, read.exportSnapshot, &snapshot)
        && snapshotName.match(snapshot).hasMatch() && runOn(1, read.begin)
        && runOn(1, read.useSnapshot.arg(snapshot));
    if (!*shared)
        return false;
    if (!runOn(0, read.declare.arg(statementText)) || !runOn(1, read.declare.arg(statementText)))
        return false;
    m_splitting = true;
    for (SplitConnection &split : m_split) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, split.connection, &split.statement))) {
            m_error = diagnostics(SQL_HANDLE_DBC, split.connection);
            return false;
        }
    }
    // The first block, fetched here so that its columns can be described and bound.
    m_statement = m_split[0].statement;
    if (!SQL_SUCCEEDED(SQLExecDirectW(
            m_statement, const_cast<SQLWCHAR *>(wide(read.fetch.arg(m_dialect->splitBlockRows()))),
            SQL_NTS))) {
        m_error = diagnostics(SQL_HANDLE_STMT, m_statement);
        return false;
    }
    return true;
}

bool OdbcSession::execute(const QString &statementText)
{
    finish();
    m_error.clear();
    m_executedDay = QDate::currentDate().toJulianDay();
    bool split = !m_oneConnection && openSplit();
    if (split) {
        bool shared = true;
        split = executeSplit(statementText, &shared);
        if (!split) {
            const QString error = m_error;
            finish();
            if (shared) {
                m_error = error;
                return false;
            }
            closeSplit();
            m_error.clear();
        }
    }
    if (!split) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement))) {
            m_error = diagnostics(SQL_HANDLE_DBC, m_connection);
            m_statement = nullptr;
            return false;
        }
        SQLSetStmtAttr(m_statement, SQL_ATTR_CURSOR_TYPE,
                       reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
        if (!SQL_SUCCEEDED(SQLExecDirectW(m_statement, const_cast<SQLWCHAR *>(wide(statementText)),
                                          SQL_NTS))) {
            m_error = diagnostics(SQL_HANDLE_STMT, m_statement);
            finish();
            return false;
        }
    }
    const bool narrow = m_dialect->narrowText();
    SQLSMALLINT count = 0;
    SQLNumResultCols(m_statement, &count);
    m_columns.resize(count);
    // One row: each column's length (SQLLEN), then its value, 8-byte aligned.
    const auto aligned = [](qint64 bytes) { return (bytes + 7) / 8 * 8; };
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
        column.binding = m_dialect->binding(type);
        column.digits = digits;
        if (column.binding == OdbcDialect::Binding::Date) {
            column.bytes = qint64(sizeof(SQL_DATE_STRUCT));
        } else if (column.binding == OdbcDialect::Binding::Timestamp) {
            column.bytes = qint64(sizeof(SQL_TIMESTAMP_STRUCT));
        } else if (column.binding == OdbcDialect::Binding::Integer) {
            column.bytes = qint64(sizeof(SQLBIGINT));
        } else {
            // Room for a sign, a decimal point and an exponent beside the declared digits.
            // The dialect bounds how wide a value is bound (OdbcDialect::boundWidth).
            const qint64 maxBoundWidth = m_dialect->boundWidth();
            const qint64 declared = qint64(size);
            const qint64 characters = declared > 0 && declared < maxBoundWidth - 16
                ? std::max<qint64>(declared + 16, 40)
                : maxBoundWidth;
            column.bytes = narrow ? characters * m_dialect->bytesPerCharacter() + 1
                                  : (characters + 1) * qint64(sizeof(SQLWCHAR));
        }
        column.lengthAt = rowBytes;
        column.valueAt = rowBytes + qint64(sizeof(SQLLEN));
        rowBytes = aligned(column.valueAt + column.bytes);
    }
    // Rows are bound row-wise: a slot is m_rowsPerSlot rows one after the other, the slots
    // lie one after the other, and the driver fetches to where the bind offset points.
    m_rowBytes = std::max<qint64>(rowBytes, 8);
    m_rowsPerSlot = int(std::clamp<qint64>(blockBytes / m_rowBytes, 1, maxRowsPerBlock));
    m_slotBytes = m_rowBytes * m_rowsPerSlot;
    m_slotsInUse = m_splitting ? 2 * splitSlots : slotCount;
    m_slots = QByteArray(int(m_slotBytes * m_slotsInUse), Qt::Uninitialized);
    m_outstanding.assign(std::size_t(m_slotsInUse), 0);
    const bool bound = m_splitting
        ? bindColumns(m_split[0].statement, &m_split[0].bindOffset, &m_split[0].rowsInBlock)
            && bindColumns(m_split[1].statement, &m_split[1].bindOffset, &m_split[1].rowsInBlock)
        : bindColumns(m_statement, &m_bindOffset, &m_rowsInBlock);
    if (!bound) {
        const QString error = m_error;
        finish();
        m_error = error;
        return false;
    }
    m_rowsInBlock = 0;
    m_current = View();
    m_rowInCurrent = -1;
    return true;
}

bool OdbcSession::bindColumns(void *statement, quint64 *bindOffset, quint64 *rowsInBlock)
{
    *bindOffset = 0;
    *rowsInBlock = 0;
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_BIND_TYPE,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_rowBytes)), 0);
    const SQLULEN arrayRows = m_dialect->blockFetch() ? SQLULEN(m_rowsPerSlot) : 1;
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(arrayRows), 0);
    SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, rowsInBlock, 0);
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_BIND_OFFSET_PTR, bindOffset, 0);
    const bool narrow = m_dialect->narrowText();
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns.at(i);
        const SQLSMALLINT type = column.binding == OdbcDialect::Binding::Date ? SQL_C_TYPE_DATE
            : column.binding == OdbcDialect::Binding::Timestamp               ? SQL_C_TYPE_TIMESTAMP
            : column.binding == OdbcDialect::Binding::Integer                 ? SQL_C_SBIGINT
            : narrow                                                          ? SQL_C_CHAR
                                                                              : SQL_C_WCHAR;
        if (!SQL_SUCCEEDED(
                SQLBindCol(statement, SQLUSMALLINT(i + 1), type, m_slots.data() + column.valueAt,
                           SQLLEN(column.bytes),
                           reinterpret_cast<SQLLEN *>(m_slots.data() + column.lengthAt)))) {
            m_error = diagnostics(SQL_HANDLE_STMT, statement);
            return false;
        }
    }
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
    const char *row =
        m_slots.constData() + m_current.slot * m_slotBytes + m_rowInCurrent * m_rowBytes;
    SQLLEN length = 0;
    memcpy(&length, row + c.lengthAt, sizeof(length));
    if (length == SQL_NULL_DATA)
        return QString();
    const char *data = row + c.valueAt;
    char text[48];
    if (c.binding == OdbcDialect::Binding::Timestamp) {
        SQL_TIMESTAMP_STRUCT time;
        memcpy(&time, data, sizeof(time));
        return QString::fromLatin1(text, driverTimestampText(time, c.digits, text));
    }
    if (c.binding == OdbcDialect::Binding::Date) {
        SQL_DATE_STRUCT date;
        memcpy(&date, data, sizeof(date));
        return QString::fromLatin1(text, driverDateText(date, text));
    }
    if (c.binding == OdbcDialect::Binding::Integer) {
        qint64 number = 0;
        memcpy(&number, data, sizeof(number));
        return QString::fromLatin1(text, decimalText(number, text));
    }
    // Longer than its buffer and not read whole: what the buffer holds.
    const bool narrow = m_dialect->narrowText();
    const qint64 capacity = c.bytes - (narrow ? 1 : qint64(sizeof(SQLWCHAR)));
    const qint64 bytes = length == SQL_NO_TOTAL || length > capacity ? capacity : length;
    if (narrow)
        return QString::fromUtf8(data, int(bytes));
    return fromWide(reinterpret_cast<const SQLWCHAR *>(data), bytes / qint64(sizeof(SQLWCHAR)));
}

void OdbcSession::startWorker()
{
    m_stop = false;
    m_ended = false;
    m_workerError.clear();
    m_ready.clear();
    std::fill(m_outstanding.begin(), m_outstanding.end(), 0);
    m_turn = 0;
    m_workerStarted = true;
    if (m_splitting) {
        for (int which = 0; which < 2; ++which)
            m_split[which].worker = std::thread([this, which] { produce(which); });
    } else {
        m_worker = std::thread([this] { produce(-1); });
    }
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
    for (SplitConnection &split : m_split) {
        if (split.worker.joinable())
            split.worker.join();
    }
    m_workerStarted = false;
    m_ready.clear();
    std::fill(m_outstanding.begin(), m_outstanding.end(), 0);
    m_ended = false;
    m_stop = false;
    m_workerError.clear();
}

void OdbcSession::produce(int which)
{
    if (which >= 0) {
        produceSplit(which);
        return;
    }
    // At most readyViews parts of slots wait for the reader. Values read whole (longer than
    // their buffers) are handed over once they hold about wholeLimit bytes, so values far
    // longer than their buffers do not pile up.
    constexpr qint64 wholeLimit = 2 * 1024 * 1024;
    constexpr std::size_t readyViews = slotCount - 2;
    const bool block = m_dialect->blockFetch();
    QVector<int> days;
    bool anyDay = false;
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
    const auto readLongValues = [&](const char *base, int row, View &view) {
        return readLongValuesOf(m_statement, base, row, view, days, anyDay, block);
    };
    for (int slot = 0;; slot = (slot + 1) % m_slotsInUse) {
        {
            // The reader may still be on this slot: wait until no part of it is left.
            std::unique_lock<std::mutex> lock(m_queueLock);
            m_queueChanged.wait(lock, [&] { return m_stop || m_outstanding[slot] == 0; });
            if (m_stop)
                return;
        }
        std::unique_lock<std::mutex> driver(m_driver);
        const char *base = m_slots.constData() + slot * m_slotBytes;
        View view;
        view.slot = slot;
        if (!block) {
            // One row per fetch, each to the next row of the slot; the long values of a row
            // are read while the driver is on it.
            SQLRETURN status = SQL_SUCCESS;
            int rows = 0;
            qint64 wholeBytes = 0;
            while (rows < m_rowsPerSlot && wholeBytes < wholeLimit) {
                m_bindOffset = quint64(slot * m_slotBytes + rows * m_rowBytes);
                m_rowsInBlock = 0;
                status = SQLFetch(m_statement);
                if (!SQL_SUCCEEDED(status) || m_rowsInBlock == 0)
                    break;
                if (rows == 0)
                    filledInDays(&days, &anyDay);
                const qint64 got = readLongValues(base, rows, view);
                if (got < 0) {
                    view.end = rows;
                    driver.unlock();
                    handOver(view, true, cannotReadWhole(-got - 1));
                    return;
                }
                wholeBytes += got;
                ++rows;
            }
            const bool last = !SQL_SUCCEEDED(status) || m_rowsInBlock == 0;
            const QString error = last && status != SQL_NO_DATA && !SQL_SUCCEEDED(status)
                ? diagnostics(SQL_HANDLE_STMT, m_statement)
                : QString();
            driver.unlock();
            view.end = rows;
            if (!handOver(view, last, error))
                return;
            continue;
        }
        m_bindOffset = quint64(slot * m_slotBytes);
        m_rowsInBlock = 0;
        const SQLRETURN status = SQLFetch(m_statement);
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
        filledInDays(&days, &anyDay);
        qint64 wholeBytes = 0;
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
            const qint64 got = readLongValues(base, row, view);
            if (got < 0) {
                // The rows before it are handed over first.
                view.end = row;
                driver.unlock();
                handOver(view, true, cannotReadWhole(-got - 1));
                return;
            }
            wholeBytes += got;
        }
        view.end = rows;
        driver.unlock();
        if (!handOver(view, false, QString()))
            return;
    }
}

QString OdbcSession::cannotReadWhole(int column) const
{
    return QStringLiteral("a value of column %1 is longer than its buffer of %2 bytes, and the "
                          "driver cannot read it whole")
        .arg(column + 1)
        .arg(m_columns.at(column).bytes);
}

qint64 OdbcSession::readLongValuesOf(void *statement, const char *base, int row, View &view,
                                     const QVector<int> &days, bool anyDay, bool position) const
{
    // The values of a row of the slot that its buffers do not hold: read whole into the view.
    // The bytes read, or -1 - column for a value the driver cannot give whole.
    const int columns = m_columns.size();
    const bool narrow = m_dialect->narrowText();
    qint64 bytes = 0;
    const char *record = base + row * m_rowBytes;
    for (int column = 0; column < columns; ++column) {
        const Column &c = m_columns.at(column);
        if (c.binding == OdbcDialect::Binding::Integer)
            continue;
        SQLLEN length = 0;
        memcpy(&length, record + c.lengthAt, sizeof(length));
        if (length == SQL_NULL_DATA)
            continue;
        if (c.binding == OdbcDialect::Binding::Date) {
            // driverDateText() is the driver's text of a date, except where the driver
            // could not parse the server's text (infinity, a year past 9999): its text
            // has zeros there, but a date structure gets those parts from the local date
            // of the query instead. So a value on such a month and day is read again.
            SQL_DATE_STRUCT date;
            memcpy(&date, record + c.valueAt, sizeof(date));
            if ((date.year == 0 && date.month == 0 && date.day == 0)
                || (!anyDay && !days.contains(date.month * 32 + date.day)))
                continue;
        } else if (c.binding == OdbcDialect::Binding::Timestamp) {
            // As a date: a timestamp the driver could not parse (a year past 9999) has
            // zeros in its text, the local date of the query at midnight in the structure.
            SQL_TIMESTAMP_STRUCT time;
            memcpy(&time, record + c.valueAt, sizeof(time));
            if (time.hour != 0 || time.minute != 0 || time.second != 0 || time.fraction != 0
                || (!anyDay && !days.contains(time.month * 32 + time.day)))
                continue;
        } else {
            // A value that fills its buffer to the end may have been cut there: some drivers
            // (SQLite's) give the length written, not the whole length, of a value they
            // truncated. It is read again, whole.
            const qint64 capacity = c.bytes - (narrow ? 1 : qint64(sizeof(SQLWCHAR)));
            if (length != SQL_NO_TOTAL && length < capacity)
                continue;
        }
        const QString whole = longValue(statement, column, row, position);
        // The driver filled the buffer and cannot give the rest (SQLite's cannot position on a
        // row of a block): the value is refused, not cut short.
        if (whole.isNull())
            return -qint64(column) - 1;
        view.whole.insert(row * columns + column, whole);
        bytes += whole.size() * qint64(sizeof(QChar));
    }
    return bytes;
}

void OdbcSession::produceSplit(int which)
{
    // Blocks which, which + 2, which + 4 ... of the query, fetched array after array into this
    // connection's own slots; their parts wait here until the other connection has handed
    // over all of the block before, then go to the reader in order.
    SplitConnection &split = m_split[which];
    const OdbcDialect::SplitRead read = m_dialect->splitRead();
    const int blockRows = m_dialect->splitBlockRows();
    const QString fetchText = read.fetch.arg(blockRows);
    const QString skipText = read.skip.arg(blockRows);
    const int firstSlot = which * splitSlots;
    std::vector<View> waiting; // parts of the current block not handed over yet
    QVector<int> days;
    bool anyDay = false;
    int next = 0; // the next of this connection's slots
    bool executed = which == 0; // the first block of the first connection is fetched already
    const auto run = [&](const QString &text) {
        SQLFreeStmt(split.statement, SQL_CLOSE);
        return SQL_SUCCEEDED(
            SQLExecDirectW(split.statement, const_cast<SQLWCHAR *>(wide(text)), SQL_NTS));
    };
    // Hands over the waiting parts when it is this connection's turn; with `end`, waits for
    // the turn and then passes it on (or ends the read: `last`, with `error`).
    const auto handOver = [&](std::unique_lock<std::mutex> &lock, bool end, bool last,
                              const QString &error) {
        if (end) {
            m_queueChanged.wait(lock, [&] { return m_stop || m_ended || m_turn == which; });
            if (m_stop || m_ended)
                return false;
        }
        if (m_turn == which && !waiting.empty()) {
            for (View &view : waiting)
                m_ready.push_back(std::move(view));
            waiting.clear();
            m_queueChanged.notify_all();
        }
        if (end) {
            if (last) {
                m_ended = true;
                m_workerError = error;
            } else {
                m_turn = 1 - which;
            }
            m_queueChanged.notify_all();
        }
        return !last;
    };
    for (;;) {
        QString error;
        bool ok = executed || (run(skipText) && run(fetchText));
        executed = false;
        if (!ok)
            error = diagnostics(SQL_HANDLE_STMT, split.statement);
        qint64 rowsOfBlock = 0;
        while (ok) {
            const int slot = firstSlot + next;
            {
                std::unique_lock<std::mutex> lock(m_queueLock);
                for (;;) {
                    handOver(lock, false, false, QString());
                    if (m_stop || m_ended)
                        return;
                    if (m_outstanding[std::size_t(slot)] == 0)
                        break;
                    m_queueChanged.wait(lock);
                }
            }
            split.bindOffset = quint64(slot * m_slotBytes);
            split.rowsInBlock = 0;
            const SQLRETURN status = SQLFetch(split.statement);
            if (status == SQL_NO_DATA || (SQL_SUCCEEDED(status) && split.rowsInBlock == 0))
                break;
            if (!SQL_SUCCEEDED(status)) {
                error = diagnostics(SQL_HANDLE_STMT, split.statement);
                ok = false;
                break;
            }
            const int rows = int(split.rowsInBlock);
            filledInDays(&days, &anyDay);
            View view;
            view.slot = slot;
            view.end = rows;
            const char *base = m_slots.constData() + slot * m_slotBytes;
            for (int row = 0; row < rows && ok; ++row) {
                const qint64 got =
                    readLongValuesOf(split.statement, base, row, view, days, anyDay, true);
                if (got < 0) {
                    // The rows before it go to the reader, then the cause.
                    view.end = row;
                    error = cannotReadWhole(-got - 1);
                    ok = false;
                }
            }
            rowsOfBlock += rows;
            {
                std::lock_guard<std::mutex> lock(m_queueLock);
                ++m_outstanding[std::size_t(slot)];
            }
            waiting.push_back(std::move(view));
            next = (next + 1) % splitSlots;
        }
        if (!ok && error.isEmpty())
            error = QStringLiteral("the database ended the read");
        // A block shorter than the others is the last of the query.
        const bool last = !ok || rowsOfBlock < blockRows;
        std::unique_lock<std::mutex> lock(m_queueLock);
        if (!handOver(lock, true, last, ok ? QString() : error))
            return;
    }
}

void OdbcSession::filledInDays(QVector<int> *days, bool *anyDay) const
{
    // The local days from the start of the query to now: the driver took its local date at
    // some moment between the two.
    days->clear();
    const qint64 today = QDate::currentDate().toJulianDay();
    *anyDay = today - m_executedDay > 366;
    for (qint64 day = m_executedDay; day <= today && !*anyDay; ++day) {
        const QDate local = QDate::fromJulianDay(day);
        days->append(local.month() * 32 + local.day());
    }
}

QString OdbcSession::longValue(void *statement, int column, long row, bool position) const
{
    // A value longer than its bound buffer, read in parts from its start: after positioning on
    // its row of the block, or from the one row just fetched. Text comes as the buffers have
    // it (UTF-8 or UTF-16); UTF-8 is put together before it is decoded, as a part may end
    // inside a character.
    if (position
        && !SQL_SUCCEEDED(
            SQLSetPos(statement, SQLSETPOSIROW(row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
        return QString();
    const bool narrow =
        m_dialect->narrowText() && m_columns.at(column).binding == OdbcDialect::Binding::Text;
    QByteArray bytes;
    char buffer[8192];
    const qint64 unit = narrow ? 1 : qint64(sizeof(SQLWCHAR));
    for (;;) {
        SQLLEN length = 0;
        const SQLRETURN status =
            SQLGetData(statement, SQLUSMALLINT(column + 1), narrow ? SQL_C_CHAR : SQL_C_WCHAR,
                       buffer, sizeof(buffer), &length);
        if (status == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(status)) {
            if (bytes.isEmpty())
                return QString();
            break;
        }
        if (length == SQL_NULL_DATA)
            return QString();
        const qint64 room = qint64(sizeof(buffer)) - unit;
        const qint64 got = length == SQL_NO_TOTAL || length > room ? room : length;
        bytes.append(buffer, int(got));
        // Past the bound of a value the rest is not read: the cursor refuses the value.
        if (status == SQL_SUCCESS || bytes.size() > maxValueBytes)
            break;
    }
    if (narrow)
        return QString::fromUtf8(bytes);
    return fromWide(reinterpret_cast<const SQLWCHAR *>(bytes.constData()),
                    bytes.size() / qint64(sizeof(SQLWCHAR)));
}

void OdbcSession::finish()
{
    stopWorker();
    if (m_splitting) {
        // The statements go, the cursor and the transactions end (on a lost connection these
        // fail, as they may).
        for (SplitConnection &split : m_split) {
            if (split.statement)
                SQLFreeHandle(SQL_HANDLE_STMT, split.statement);
            split.statement = nullptr;
            SQLEndTran(SQL_HANDLE_DBC, split.connection, SQL_ROLLBACK);
        }
        m_statement = nullptr;
        m_splitting = false;
    } else if (m_statement) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = nullptr;
    }
    m_columns.clear();
    m_slots.clear();
    m_slotBytes = 0;
    m_rowBytes = 0;
    m_rowsInBlock = 0;
    m_current = View();
    m_rowInCurrent = -1;
}
