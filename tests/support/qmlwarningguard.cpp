// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/support/qmlwarningguard.h"

#include <QByteArray>
#include <QList>
#include <QMessageLogger>
#include <QQmlEngine>
#include <QQmlError>
#include <QtTest>

// Qt 5's test library keeps the ignoreMessage() list in QTestLog, which has no public header;
// this one function of it (exported, Qt 5.15) tells whether a message just written was
// expected: an expected message is taken off the list. Qt 6 has QTest::failOnWarning instead.
class QTestLog
{
public:
    static int unhandledIgnoreMessages();
};

void guardQmlWarnings(QQmlEngine *engine)
{
    // The engine no longer prints its warnings itself: they are written below, where the
    // test library's message handler sees them (and swallows the expected ones).
    engine->setOutputWarningsToStandardError(false);
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings) {
            const QByteArray file = warning.url().toString().toUtf8();
            const int expected = QTestLog::unhandledIgnoreMessages();
            QMessageLogger(file.constData(), warning.line(), nullptr, "qml").warning().noquote()
                << warning.toString();
            if (QTestLog::unhandledIgnoreMessages() < expected)
                continue;
            const QByteArray failure = "Unexpected QML warning: " + warning.toString().toUtf8();
            QTest::qFail(failure.constData(), file.constData(), warning.line());
        }
    });
}
