// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/analytics/analyticslibrary.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

// Checks the event log that AnalyticsLibrary appends as one JSON object per line, to the file
// named by the environment variable FIELDMATE_ANALYTICS_FILE. The tests set that variable, send
// hits through static functions, then parse the file back with readEvents() or look for files and
// warnings. The variable is shared by the whole process, so cleanup() unsets it between tests. The
// temporary folder lasts for the whole run, so tests use different file names in it to keep their
// line counts apart.
class TestAnalyticsLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void eventsGoToTheConfiguredFile_data();
    void eventsGoToTheConfiguredFile();
    void offWritesNothing();
    void eventLinesCarryTheirFields();
    void unwritableFileIsLoggedNotFatal();
    void concurrentEventsStayWholeLines();

private:
    QList<QJsonObject> readEvents(const QString &path);

    QTemporaryDir m_dir;
};

void TestAnalyticsLibrary::initTestCase()
{
    // Moves the standard locations to test folders, so the tests that delete the default file
    // leave a user's real one alone.
    QStandardPaths::setTestModeEnabled(true);
    // AppDataLocation is built from these names, so they must be set before a test works out the
    // default path.
    QCoreApplication::setOrganizationName(QStringLiteral("Corvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_analyticslibrary"));
    QVERIFY(m_dir.isValid());
}

void TestAnalyticsLibrary::cleanup()
{
    qunsetenv("FIELDMATE_ANALYTICS_FILE");
}

// Returns an empty list both for a file that cannot be opened and for one with a bad line. Callers
// compare the size with a number above zero, so either case fails there.
QList<QJsonObject> TestAnalyticsLibrary::readEvents(const QString &path)
{
    QList<QJsonObject> events;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return events;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // A line break at the end of the file leaves an empty last piece: two ended lines split
        // into three.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qWarning() << "Not a JSON object line:" << line;
            return {};
        }
        events.append(document.object());
    }
    return events;
}

void TestAnalyticsLibrary::eventsGoToTheConfiguredFile_data()
{
    QTest::addColumn<QString>("setting"); // value of FIELDMATE_ANALYTICS_FILE, "<unset>" for none
    QTest::addColumn<QString>("expectedPath");

    const QString defaultPath =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/analytics.jsonl";
    QTest::newRow("default: application data folder") << "<unset>" << defaultPath;
    QTest::newRow("empty setting means default") << "" << defaultPath;
    // filePath() only joins names and creates nothing, so three levels of folders are absent when
    // the first event is sent.
    const QString redirected = m_dir.filePath("not/yet/there/events.jsonl");
    QTest::newRow("redirected, folders created") << redirected << redirected;
}

void TestAnalyticsLibrary::eventsGoToTheConfiguredFile()
{
    QFETCH(QString, setting);
    QFETCH(QString, expectedPath);
    // The test runner switches analytics off for every other test.
    qunsetenv("FIELDMATE_ANALYTICS_FILE");
    if (setting != "<unset>")
        qputenv("FIELDMATE_ANALYTICS_FILE", setting.toUtf8());
    // Events are appended, so lines left by an earlier row or run would upset the counts below.
    // Both default rows share one file.
    QFile::remove(expectedPath);

    // The rows change the variable within one process, so this holds only if the library does not
    // keep its first answer.
    QCOMPARE(AnalyticsLibrary::eventFilePath(), expectedPath);
    AnalyticsLibrary::sendAppOpenHit("run-1", "Fieldmate", "3.0.5.5");
    AnalyticsLibrary::sendAppCloseHit("run-1", "Fieldmate", "3.0.5.5");

    const QList<QJsonObject> events = readEvents(expectedPath);
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.at(0).value("hitType").toString(), QString("AppOpenHit"));
    QCOMPARE(events.at(1).value("hitType").toString(), QString("AppCloseHit"));

    // Appending, never truncating: a second run adds to the same file.
    AnalyticsLibrary::sendAppOpenHit("run-2", "Fieldmate", "3.0.5.5");
    QCOMPARE(readEvents(expectedPath).size(), 3);
    QFile::remove(expectedPath);
}

void TestAnalyticsLibrary::offWritesNothing()
{
    const QString defaultPath =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/analytics.jsonl";
    QFile::remove(defaultPath);
    qputenv("FIELDMATE_ANALYTICS_FILE", "off");

    QCOMPARE(AnalyticsLibrary::eventFilePath(), QString());
    AnalyticsLibrary::sendAppOpenHit("run-1", "Fieldmate", "3.0.5.5");
    AnalyticsLibrary::sendAnalyticHit(AnalyticsLibrary::EventHit, {{"category", "Create"}});
    QVERIFY(!QFile::exists(defaultPath));
    // "off" must act as a switch, not as a file name, relative to either the temporary or the
    // current folder.
    QVERIFY(!QFile::exists(m_dir.filePath("off")));
    QVERIFY(!QFile::exists("off"));
}

void TestAnalyticsLibrary::eventLinesCarryTheirFields()
{
    const QString path = m_dir.filePath("fields.jsonl");
    qputenv("FIELDMATE_ANALYTICS_FILE", path.toUtf8());
    // A second of slack on both sides keeps rounding of the written time from failing the range
    // check below.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    AnalyticsLibrary::sendAppOpenHit("0f8fad5b-d9cb-469f-a165-70867728950e", "Fieldmate",
                                     "3.0.5.5");
    const QJsonObject data {{"category", "Create"}, {"type", "CSV"}, {"count", 2}};
    AnalyticsLibrary::sendAnalyticHit(AnalyticsLibrary::EventHit, data);

    const QList<QJsonObject> events = readEvents(path);
    QCOMPARE(events.size(), 2);

    const QJsonObject open = events.at(0);
    QCOMPARE(open.value("hitType").toString(), QString("AppOpenHit"));
    QCOMPARE(open.value("hitTypeNumber").toInt(), 1);
    QCOMPARE(open.value("runId").toString(), QString("0f8fad5b-d9cb-469f-a165-70867728950e"));
    QCOMPARE(open.value("appName").toString(), QString("Fieldmate"));
    QCOMPARE(open.value("version").toString(), QString("3.0.5.5"));
    const QString timeText = open.value("time").toString();
    QVERIFY2(timeText.endsWith('Z'), qPrintable(timeText)); // UTC, marked as such
    const QDateTime time = QDateTime::fromString(timeText, Qt::ISODateWithMs);
    QVERIFY(time.isValid());
    QCOMPARE(time.timeSpec(), Qt::UTC);
    QVERIFY(time >= before && time <= QDateTime::currentDateTimeUtc().addSecs(1));

    const QJsonObject event = events.at(1);
    QCOMPARE(event.value("hitType").toString(), QString("EventHit"));
    QCOMPARE(event.value("hitTypeNumber").toInt(), 4);
    // Key order does not matter in this comparison but types do: count must come back as the
    // number 2, not as text.
    QCOMPARE(event.value("data").toObject(), data);
    QVERIFY(!event.contains("runId"));
}

void TestAnalyticsLibrary::unwritableFileIsLoggedNotFatal()
{
    // A regular file where the folder should be: cannot be created, even by root.
    const QString blocker = m_dir.filePath("blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("FIELDMATE_ANALYTICS_FILE", QString(blocker + "/events.jsonl").toUtf8());

    // Has to be registered before the call. Qt Test fails the test if the expected warning never
    // comes, so this line is the actual check.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Cannot create the analytics folder.*blocker"));
    AnalyticsLibrary::sendAppOpenHit("run-1", "Fieldmate", "3.0.5.5");

    // The file itself is a folder: opening fails and is reported.
    const QString folderPath = m_dir.filePath("a-folder.jsonl");
    QVERIFY(QDir().mkpath(folderPath));
    qputenv("FIELDMATE_ANALYTICS_FILE", folderPath.toUtf8());
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Cannot open the analytics file.*a-folder.jsonl"));
    AnalyticsLibrary::sendAppCloseHit("run-1", "Fieldmate", "3.0.5.5");
}

void TestAnalyticsLibrary::concurrentEventsStayWholeLines()
{
    const QString path = m_dir.filePath("threads.jsonl");
    qputenv("FIELDMATE_ANALYTICS_FILE", path.toUtf8());
    const int threadCount = 4;
    const int eventsPerThread = 50;

    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop goes on changing it. eventsPerThread needs no
        // capture only because it is a const int with a constant initializer.
        threads.emplace_back(QThread::create([t] {
            for (int i = 0; i < eventsPerThread; ++i)
                AnalyticsLibrary::sendAnalyticHit(AnalyticsLibrary::EventHit,
                                                  {{"thread", t}, {"index", i}});
        }));
        threads.back()->start();
    }
    // All writers must be done before the file is read, or the count could fall short.
    for (auto &thread : threads)
        QVERIFY(thread->wait(30000));

    const QList<QJsonObject> events = readEvents(path);
    // 4 * 50 = 200 lines. Two writes mixed into one line would break the parsing and give an empty
    // list.
    QCOMPARE(events.size(), threadCount * eventsPerThread);
    QSet<QPair<int, int>> seen;
    for (const QJsonObject &event : events) {
        const QJsonObject data = event.value("data").toObject();
        seen.insert({data.value("thread").toInt(), data.value("index").toInt()});
    }
    // Equal pairs collapse in the set, so 200 distinct ones show that no event was written twice
    // in place of a lost one.
    QCOMPARE(seen.size(), threadCount * eventsPerThread);
}

// Only a QCoreApplication is created, so the test needs no display.
QTEST_GUILESS_MAIN(TestAnalyticsLibrary)
#include "tst_analyticslibrary.moc"
