// SPDX-License-Identifier: LGPL-2.1-or-later
// Checks the DSN tests make alike against each server (tests/postgres, tests/mariadb): the
// values of a table, the fixtures' large table read whole, and no secret in what a session
// leaves behind.
#pragma once

#include "suite/datasources/dsndatasource.h"
#include "suite/datasources/odbchelper.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace dsnchecks {

/// The values of one record, field by field.
inline QStringList allValues(const HxDatasource &source, int record)
{
    QStringList values;
    for (const QString &field : source.fields())
        values.append(source.value(field, record));
    return values;
}

/// The values of the first count records, record by record.
inline QList<QStringList> firstRecords(const HxDatasource &source, int count)
{
    QList<QStringList> records;
    for (int r = 0; r < count; ++r)
        records.append(allValues(source, r));
    return records;
}

/// A source set to a table: its fields and records (in key order) by value() and by a cursor,
/// nothing past the last; or, where error is given, no fields, no records and lastError()
/// holding error. Fails the running test where they differ.
inline void checkColumnsAndValues(const DsnDatasource &source, const QStringList &fields,
                                  const QList<QStringList> &records, const QString &error)
{
    if (!error.isEmpty()) {
        QVERIFY2(source.lastError().contains(error), qPrintable(source.lastError()));
        QVERIFY(source.fields().isEmpty());
        QCOMPARE(source.recordCount(), 0);
        return;
    }
    QVERIFY2(source.lastError().isEmpty(), qPrintable(source.lastError()));
    QCOMPARE(source.fields(), fields);
    QCOMPARE(source.recordCount(), records.size());
    for (int r = 0; r < records.size(); ++r)
        QCOMPARE(allValues(source, r), records.at(r));
    QCOMPARE(source.value(fields.first(), records.size()), QString());

    // The cursor gives the same, on a connection of its own.
    const std::unique_ptr<HxRecordCursor> cursor = source.recordCursor();
    QList<QStringList> read;
    while (cursor->next())
        read.append(cursor->values());
    QVERIFY2(cursor->errorString().isEmpty(), qPrintable(cursor->errorString()));
    QCOMPARE(read, records);
}

/// Reads the fixtures' large table (id, code, qty, price, made, checked, active, as the
/// fixtures fill it) whole through a cursor: empty when its rows records came in key order
/// with their values, else what was wrong.
inline QString bigTableProblem(const HxDatasource &source, int rows)
{
    const std::unique_ptr<HxRecordCursor> cursor = source.recordCursor();
    int count = 0;
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    while (cursor->next()) {
        const int id = count + 1;
        if (cursor->value(0) != QString::number(id)
            || cursor->value(1) != QStringLiteral("LOT-%1").arg(id, 7, 10, QLatin1Char('0'))
            || cursor->value(2) != QString::number(id % 1000)
            || cursor->value(4) != QDate(2020, 1, 1).addDays(id % 2000).toString(Qt::ISODate)
            || cursor->value(5)
                != start.addSecs(qint64(id) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            || cursor->value(6) != QString::number(id % 2))
            return QStringLiteral("record %1: %2").arg(count).arg(cursor->values().join(','));
        ++count;
    }
    if (!cursor->errorString().isEmpty())
        return cursor->errorString();
    if (count != rows)
        return QStringLiteral("%1 records read, %2 in the table").arg(count).arg(rows);
    return QString();
}

/// The fixtures' large table of rows records: its fields, read whole in key order, then as the
/// record bar reads it: the first inOrder records one after the other, then a jump far down
/// (record 900,000) and a step on. Fails the running test where it differs.
inline void checkBigTable(const DsnDatasource &source, int rows, int inOrder)
{
    QCOMPARE(source.fields(),
             (QStringList {"id", "code", "qty", "price", "made", "checked", "active"}));
    QCOMPARE(source.recordCount(), rows);
    const QString problem = bigTableProblem(source, rows);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (int r = 0; r < inOrder; ++r)
        QCOMPARE(source.value(QStringLiteral("id"), r), QString::number(r + 1));
    QCOMPARE(source.value(QStringLiteral("code"), 900000), QStringLiteral("LOT-0900001"));
    QCOMPARE(source.value(QStringLiteral("code"), 900001), QStringLiteral("LOT-0900002"));
}

/// A source whose login failed: no fields, a message that starts with prefix and holds reason
/// (in any letter case), and no tables listed for the DSN either.
inline void checkLoginFailed(const DsnDatasource &source, const QString &dsn, const QString &prefix,
                             const QString &reason)
{
    QVERIFY(source.fields().isEmpty());
    const QString message = source.lastError();
    QVERIFY2(message.startsWith(prefix), qPrintable(message));
    QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
    QVERIFY(ODBCHelper::getTables(QUuid::createUuid().toString(), dsn).isEmpty());
}

/// A cursor over the large table (rows records, read already of them) whose server stopped:
/// it ends before the last record, with the connection's error as value() words it.
inline void checkCursorLost(HxRecordCursor *cursor, int read, int rows, const QString &dsn)
{
    while (cursor->next())
        ++read;
    QVERIFY2(read < rows, qPrintable(QString::number(read)));
    QVERIFY2(cursor->errorString().startsWith(
                 QStringLiteral("Cannot read the records of %1: ").arg(dsn)),
             qPrintable(cursor->errorString()));
}

/// Texts a session left behind (a name and the bytes), checked for the reader's password,
/// the wrong one the tests log in with ("not-the-password") and any password key of a
/// connection string: empty when none holds one, else which text holds what.
inline QString secretIn(const QList<QPair<const char *, QByteArray>> &texts,
                        const QByteArray &password)
{
    for (const auto &text : texts) {
        const QByteArray upper = text.second.toUpper();
        const char *found = text.second.contains(password) ? "the password"
            : text.second.contains("not-the-password")     ? "the wrong password"
            : upper.contains("PWD=")                       ? "PWD="
            : upper.contains("PASSWORD=")                  ? "PASSWORD="
                                                           : nullptr;
        if (found)
            return QStringLiteral("%1 holds %2")
                .arg(QLatin1String(text.first), QLatin1String(found));
    }
    return QString();
}

} // namespace dsnchecks
