// SPDX-License-Identifier: LGPL-2.1-or-later
// The logging front end: records reach Qt's message handling with their source location, and
// the installed back end writes them to the log file named by FIELDMATE_LOG_FILE.

#include "suite/logging/logger.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class tst_Logger : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void recordCarriesLocationAndQDebugText();
    void levelsMapToQtMessageTypes_data();
    void levelsMapToQtMessageTypes();
    void categoryFollowsSourceFolder_data();
    void categoryFollowsSourceFolder();
    void rulesShowOneArea();
    void secretsAreMasked_data();
    void secretsAreMasked();
    void backEndWritesLogFile();
};

namespace {
QList<QPair<QtMsgType, QString>> captured;
QString capturedFile;
int capturedLine = 0;
QString capturedFunction;
QStringList capturedCategories;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    captured.append({type, message});
    capturedCategories.append(QString::fromUtf8(context.category));
    capturedFile = QString::fromUtf8(context.file);
    capturedLine = context.line;
    capturedFunction = QString::fromUtf8(context.function);
}
// Debug records of the area categories are off by default; these tests write debug records
// from this file, whose category is the general one.
const char testRules[] = "fieldmate.debug=true";

} // namespace

void tst_Logger::initTestCase()
{
    QLoggingCategory::setFilterRules(QLatin1String(testRules));
}

void tst_Logger::recordCarriesLocationAndQDebugText()
{
    QSignalSpy records(loggerInstance(), &Logger::recordWritten);
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const int line = __LINE__ + 1;
    CuteMessageLogger(loggerInstance(), Logger::Info, __FILE__, line, Q_FUNC_INFO).write()
        << "value" << QStringLiteral("quoted \"text\"") << 12;
    qInstallMessageHandler(previous);

    QCOMPARE(captured.size(), 1);
    QCOMPARE(captured.first().first, QtInfoMsg);
    QCOMPARE(captured.first().second, QStringLiteral("value \"quoted \\\"text\\\"\" 12 "));
    QVERIFY(capturedFile.endsWith(QLatin1String("tst_logger.cpp")));
    QCOMPARE(capturedLine, line);
    QVERIFY(capturedFunction.contains(QLatin1String("recordCarriesLocationAndQDebugText")));

    QCOMPARE(records.count(), 1);
    QCOMPARE(records.first().at(1).toString(), QStringLiteral("tst_logger"));
    QCOMPARE(records.first().at(2).toInt(), line);
}

void tst_Logger::levelsMapToQtMessageTypes_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("qtType");
    QTest::newRow("debug") << int(Logger::Debug) << int(QtDebugMsg);
    QTest::newRow("info") << int(Logger::Info) << int(QtInfoMsg);
    QTest::newRow("warning") << int(Logger::Warning) << int(QtWarningMsg);
    QTest::newRow("error") << int(Logger::Error) << int(QtCriticalMsg);
    // A fatal record from library code must not abort the program.
    QTest::newRow("fatal") << int(Logger::Fatal) << int(QtCriticalMsg);
}

void tst_Logger::levelsMapToQtMessageTypes()
{
    QFETCH(int, level);
    QFETCH(int, qtType);
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    CuteMessageLogger(loggerInstance(), Logger::LogLevel(level), __FILE__, __LINE__, Q_FUNC_INFO)
            .write()
        << "x";
    qInstallMessageHandler(previous);
    QCOMPARE(captured.size(), 1);
    QCOMPARE(int(captured.first().first), qtType);
}

void tst_Logger::categoryFollowsSourceFolder_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("category");
    QTest::newRow("controller") << QByteArray("/src/fieldmate/controller/fieldmate_controller.cpp")
                                << "fieldmate.controller";
    QTest::newRow("relative path")
        << QByteArray("controller/fieldmate_validation.cpp") << "fieldmate.controller";
    QTest::newRow("datasources") << QByteArray("/src/suite/datasources/csvreader.cpp")
                                 << "fieldmate.datasources";
    QTest::newRow("label files") << QByteArray("/src/suite/labelfile/filecontroller.cpp")
                                 << "fieldmate.labelfile";
    QTest::newRow("canvas") << QByteArray("/src/suite/canvas/items.cpp") << "fieldmate.canvas";
    QTest::newRow("shared controls")
        << QByteArray("/src/suite/qml/hxqmlcommondefines.cpp") << "fieldmate.qml";
    QTest::newRow("image provider")
        << QByteArray("/src/suite/qmlutils/qmlimageprovidercode.cpp") << "fieldmate.picture";
    QTest::newRow("analytics") << QByteArray("/src/suite/analytics/analyticslibrary.cpp")
                               << "fieldmate.analytics";
    QTest::newRow("launcher") << QByteArray("/src/launcher/main.cpp") << "fieldmate.launcher";
    QTest::newRow("tools") << QByteArray("/src/tools/fieldmate-inspect/main.cpp")
                           << "fieldmate.tools";
    // A folder name inside another name is no folder of ours.
    QTest::newRow("look-alike") << QByteArray("/src/mycontroller/x.cpp") << "fieldmate";
    QTest::newRow("elsewhere") << QByteArray("/src/tests/suite_logging/tst_logger.cpp")
                               << "fieldmate";
}

void tst_Logger::categoryFollowsSourceFolder()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, category);
    QCOMPARE(QString::fromLatin1(fieldmateCategoryForSource(file.constData()).categoryName()),
             category);

    captured.clear();
    capturedCategories.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    CuteMessageLogger(loggerInstance(), Logger::Warning, file.constData(), 1, "f()").write() << "x";
    qInstallMessageHandler(previous);
    QCOMPARE(capturedCategories, QStringList {category});
}

// QT_LOGGING_RULES="fieldmate.datasources.debug=true" shows the debug records of one area, and
// warnings of every area are shown without any rule.
void tst_Logger::rulesShowOneArea()
{
    const QByteArray datasources("/src/suite/datasources/csvreader.cpp");
    const QByteArray controller("/src/controller/fieldmate_controller.cpp");
    const auto writeAll = [&]() {
        captured.clear();
        capturedCategories.clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        CuteMessageLogger(loggerInstance(), Logger::Debug, datasources.constData(), 1, "f()")
                .write()
            << "sources debug";
        CuteMessageLogger(loggerInstance(), Logger::Debug, controller.constData(), 1, "f()").write()
            << "controller debug";
        CuteMessageLogger(loggerInstance(), Logger::Warning, controller.constData(), 1, "f()")
                .write()
            << "controller warning";
        LOG_C_INFO(fieldmateQml) << "qml info";
        qInstallMessageHandler(previous);
        QStringList texts;
        for (const auto &record : qAsConst(captured))
            texts << record.second.trimmed();
        return texts;
    };

    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(writeAll(), (QStringList {"controller warning", "qml info"}));
    QLoggingCategory::setFilterRules(QStringLiteral("fieldmate.datasources.debug=true"));
    QCOMPARE(writeAll(), (QStringList {"sources debug", "controller warning", "qml info"}));
    QCOMPARE(capturedCategories,
             (QStringList {"fieldmate.datasources", "fieldmate.controller", "fieldmate.qml"}));
    QLoggingCategory::setFilterRules(
        QStringLiteral("fieldmate.*.warning=false\nfieldmate.qml.info=false"));
    QCOMPARE(writeAll(), QStringList());

    // Observers of the front end get every record, shown or not.
    QSignalSpy records(loggerInstance(), &Logger::recordWritten);
    writeAll();
    QCOMPARE(records.count(), 4);
    QLoggingCategory::setFilterRules(QLatin1String(testRules));
}

void tst_Logger::secretsAreMasked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("odbc connection string") << "DSN=stock;UID=label;PWD=s3cret;Port=5432"
                                            << "DSN=stock;UID=label;PWD=***;Port=5432";
    QTest::newRow("lower case, blanks, at the end") << "driver={PostgreSQL};uid=a; pwd = s3cret"
                                                    << "driver={PostgreSQL};uid=a; pwd = ***";
    QTest::newRow("braced value with a semicolon") << "DSN=x;PWD={se;cr}et};UID=a"
                                                   << "DSN=x;PWD=***et};UID=a";
    QTest::newRow("value with blanks") << "DSN=x;PWD=two words;UID=a"
                                       << "DSN=x;PWD=***;UID=a";
    QTest::newRow("libpq key=value list") << "host=db password=s3cret dbname=labels"
                                          << "host=db password=*** dbname=labels";
    QTest::newRow("quoted libpq value") << "password='s3 cret' user=a"
                                        << "password=*** user=a";
    QTest::newRow("as QDebug quotes it")
        << "Cannot connect \"DSN=x;Password=s3\\\"cret\" \"[unixODBC]failed\""
        << "Cannot connect \"DSN=x;Password=***\" \"[unixODBC]failed\"";
    QTest::newRow("json") << "{\"user\":\"a\",\"password\":\"s3cret\"}"
                          << "{\"user\":\"a\",\"password\":\"***\"}";
    QTest::newRow("url user information") << "postgresql://label:s3cret@db.example:5432/labels"
                                          << "postgresql://label:***@db.example:5432/labels";
    QTest::newRow("words after an unquoted value") << "Connecting with DSN=x;PWD=s3cret failed"
                                                   << "Connecting with DSN=x;PWD=***";
    QTest::newRow("nothing to mask") << "Password field left empty"
                                     << "Password field left empty";
    QTest::newRow("plain url") << "see https://example.org:8080/x"
                               << "see https://example.org:8080/x";
}

// Whatever writes a record (the front end, or anything through Qt's qWarning()), a password never
// reaches the handler, the observers or the log file.
void tst_Logger::secretsAreMasked()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(maskSecrets(text), masked);

    QSignalSpy records(loggerInstance(), &Logger::recordWritten);
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    LOG_WARNING().noquote() << text;
    LOG_WARNING() << text; // quoted and escaped by QDebug
    qInstallMessageHandler(previous);
    QCOMPARE(captured.size(), 2);
    QCOMPARE(captured.at(0).second.trimmed(), masked);
    QCOMPARE(records.first().at(4).toString().trimmed(), masked);
    for (const auto &record : qAsConst(captured)) {
        QVERIFY2(!record.second.contains(QLatin1String("s3")), qPrintable(record.second));
        QVERIFY2(!record.second.contains(QLatin1String("cret"))
                     || masked.contains(QLatin1String("cret")),
                 qPrintable(record.second));
    }
}

void tst_Logger::backEndWritesLogFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fieldmate.log"));
    qputenv("FIELDMATE_LOG_FILE", QFile::encodeName(path));
    // A handler installed before the back end (a host's, here the test's) keeps getting records.
    captured.clear();
    qInstallMessageHandler(capture);
    setupLogger();
    setupLogger(); // a second call changes nothing
    LOG_WARNING() << "disk" << 3 << "is full";
    // Records that do not come through the front end are masked by the back end.
    qWarning("Connecting with DSN=x;PWD=s3cret;UID=a failed");
    qInstallMessageHandler(nullptr);

    QCOMPARE(captured.size(), 2);
    QCOMPARE(captured.at(0).second, QStringLiteral("disk 3 is full "));
    QCOMPARE(captured.at(1).second, QStringLiteral("Connecting with DSN=x;PWD=***;UID=a failed"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    const QString record = QString::fromUtf8(lines.first());
    QVERIFY2(record.contains(QLatin1String("[Warning] tst_logger:")), qPrintable(record));
    QVERIFY2(record.contains(QLatin1String("backEndWritesLogFile")), qPrintable(record));
    QVERIFY2(record.endsWith(QLatin1String("- disk 3 is full ")), qPrintable(record));
    QVERIFY2(lines.at(1).endsWith("- Connecting with DSN=x;PWD=***;UID=a failed"),
             lines.at(1).constData());
}

QTEST_GUILESS_MAIN(tst_Logger)
#include "tst_logger.moc"
