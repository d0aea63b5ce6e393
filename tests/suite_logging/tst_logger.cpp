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
    void recordCarriesLocationAndQDebugText();
    void levelsMapToQtMessageTypes_data();
    void levelsMapToQtMessageTypes();
    void backEndWritesLogFile();
};

namespace {
QList<QPair<QtMsgType, QString>> captured;
QString capturedFile;
int capturedLine = 0;
QString capturedFunction;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    captured.append({ type, message });
    capturedFile = QString::fromUtf8(context.file);
    capturedLine = context.line;
    capturedFunction = QString::fromUtf8(context.function);
}
} // namespace

void tst_Logger::recordCarriesLocationAndQDebugText()
{
    QSignalSpy records(loggerInstance(), &Logger::recordWritten);
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const int line = __LINE__ + 1;
    CuteMessageLogger(loggerInstance(), Logger::Info, __FILE__, line, Q_FUNC_INFO).write() << "value" << QStringLiteral("quoted \"text\"") << 12;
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
    CuteMessageLogger(loggerInstance(), Logger::LogLevel(level), __FILE__, __LINE__, Q_FUNC_INFO).write() << "x";
    qInstallMessageHandler(previous);
    QCOMPARE(captured.size(), 1);
    QCOMPARE(int(captured.first().first), qtType);
}

void tst_Logger::backEndWritesLogFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fieldmate.log"));
    qputenv("FIELDMATE_LOG_FILE", QFile::encodeName(path));
    setupLogger();
    setupLogger(); // a second call changes nothing
    LOG_WARNING() << "disk" << 3 << "is full";
    qInstallMessageHandler(nullptr);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 2);
    const QString record = QString::fromUtf8(lines.first());
    QVERIFY2(record.contains(QLatin1String("[Warning] tst_logger:")), qPrintable(record));
    QVERIFY2(record.contains(QLatin1String("backEndWritesLogFile")), qPrintable(record));
    QVERIFY2(record.endsWith(QLatin1String("- disk 3 is full ")), qPrintable(record));
}

QTEST_GUILESS_MAIN(tst_Logger)
#include "tst_logger.moc"
