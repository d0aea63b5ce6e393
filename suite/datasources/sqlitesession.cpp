// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/sqlitesession.h"

#include <QFile>

#include <sqlite3.h>

std::unique_ptr<SqliteSession> SqliteSession::open(const QString &path, QString *error)
{
    std::unique_ptr<SqliteSession> session(new SqliteSession);
    // No URI interpretation: the path is a file name and nothing else.
    const int status = sqlite3_open_v2(QFile::encodeName(path).constData(), &session->m_db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK) {
        if (error)
            *error =
                session->m_db ? session->lastError() : QString::fromUtf8(sqlite3_errstr(status));
        return nullptr;
    }
    // A file another program is writing to is waited for briefly rather than failed at once.
    sqlite3_busy_timeout(session->m_db, 5000);
    return session;
}

SqliteSession::~SqliteSession()
{
    finish();
    if (m_db)
        sqlite3_close(m_db);
}

QString SqliteSession::quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString SqliteSession::quotedTable(const QString &table) const
{
    return quoted(table);
}

QString SqliteSession::quotedColumn(const QString &column) const
{
    return quoted(column);
}

QStringList SqliteSession::orderColumns(const QString &table) const
{
    // Ordinary tables are stored in row-id order, so ordering by it costs no sort; a column
    // of its own called rowid would hide it, and a table without row ids has a primary key.
    QStringList key;
    bool rowidTaken = false;
    sqlite3_stmt *info = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT name, pk FROM pragma_table_info(?1) ORDER BY pk", -1,
                           &info, nullptr)
        == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(info, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        while (sqlite3_step(info) == SQLITE_ROW) {
            const QString column =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 0)));
            if (column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
                rowidTaken = true;
            if (sqlite3_column_int(info, 1) > 0)
                key.append(quoted(column));
        }
    }
    sqlite3_finalize(info);

    if (!rowidTaken) {
        sqlite3_stmt *probe = nullptr;
        const QByteArray statement =
            (QStringLiteral("SELECT rowid FROM ") + quoted(table) + QStringLiteral(" LIMIT 0"))
                .toUtf8();
        const bool hasRowid =
            sqlite3_prepare_v2(m_db, statement.constData(), -1, &probe, nullptr) == SQLITE_OK;
        sqlite3_finalize(probe);
        if (hasRowid)
            return {QStringLiteral("rowid")};
    }
    return key;
}

QString SqliteSession::offsetClause(qint64 offset) const
{
    return QStringLiteral(" LIMIT -1 OFFSET ") + QString::number(offset);
}

bool SqliteSession::execute(const QString &statement)
{
    finish();
    m_error.clear();
    const QByteArray text = statement.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), text.size(), &m_statement, nullptr)
        != SQLITE_OK) {
        m_error = lastError();
        finish();
        return false;
    }
    return true;
}

bool SqliteSession::fetch()
{
    if (!m_statement)
        return false;
    const int status = sqlite3_step(m_statement);
    if (status == SQLITE_ROW)
        return true;
    if (status != SQLITE_DONE)
        m_error = lastError();
    return false;
}

QString SqliteSession::text(int column) const
{
    if (!m_statement)
        return QString();
    // sqlite3_column_text converts numbers to text the way SQLite prints them; the length
    // must be asked after that conversion.
    const unsigned char *value = sqlite3_column_text(m_statement, column);
    if (!value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value),
                             sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteSession::textBytes(int column) const
{
    if (!m_statement)
        return -1;
    // Text and blobs have their length without a copy; numbers are short.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_TEXT:
    case SQLITE_BLOB: return sqlite3_column_bytes(m_statement, column);
    default: return 0;
    }
}

void SqliteSession::finish()
{
    if (m_statement) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

QString SqliteSession::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}
