// SPDX-License-Identifier: LGPL-2.1-or-later
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

const QString launcherPath = QStringLiteral(FIELDMATE_LAUNCHER_PATH);
const QString exampleLabel = QStringLiteral(FIELDMATE_SOURCE_DIR "/examples/product-label.json");
const int startTimeout = 30000;

QList<QJsonObject> readEvents(const QString &path)
{
    QList<QJsonObject> events;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return events;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            events.append(QJsonDocument::fromJson(line).object());
    }
    return events;
}

bool hasEvent(const QString &path, const QString &hitType)
{
    for (const QJsonObject &event : readEvents(path)) {
        if (event.value("hitType").toString() == hitType)
            return true;
    }
    return false;
}

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutArgumentExits255_data();
    void withoutArgumentExits255();
    void stopSignalEndsWithCloseEvent_data();
    void stopSignalEndsWithCloseEvent();
    void onlyFirstPathIsLoaded_data();
    void onlyFirstPathIsLoaded();
    void unknownOptionIsRefused_data();
    void unknownOptionIsRefused();
    void labelAfterOptions_data();
    void labelAfterOptions();
    void unresolvedModuleLeavesItRunning();
    void buildTreeModuleIsFound();
    void windowShowsWithoutOpenGL();
    void withoutDisplay_data();
    void withoutDisplay();
    void runWithoutDisplayWritesPicture();
    void setupStepPrintsOneLine_data();
    void setupStepPrintsOneLine();

private:
    void start(const QStringList &arguments, const QString &program = launcherPath);
    // Ends the launcher with a stop signal and returns its exit status (-1 when it crashed).
    int stop(int signalNumber = SIGTERM);
    QString errorOutput();

    QTemporaryDir m_dir;
    QString m_eventsPath;
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_stderr;
};

void TestLauncher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFileInfo(launcherPath).isExecutable(), qPrintable(launcherPath));
}

void TestLauncher::init()
{
    static int run = 0;
    m_eventsPath = m_dir.filePath(QString("events-%1.jsonl").arg(++run));
    // The test runner's offscreen set-up, with the events of this run in a file of their own.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert("FIELDMATE_ANALYTICS_FILE", m_eventsPath);
    m_environment.remove("FIELDMATE_LOG_FILE");
    m_stderr.clear();
}

void TestLauncher::cleanup()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
    m_process.reset();
}

void TestLauncher::start(const QStringList &arguments, const QString &program)
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(m_environment);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setWorkingDirectory(m_dir.path());
    connect(m_process.get(), &QProcess::readyReadStandardError, this,
            [this] { m_stderr += m_process->readAllStandardError(); });
    m_process->start(program, arguments);
    QVERIFY2(m_process->waitForStarted(), qPrintable(m_process->errorString()));
}

int TestLauncher::stop(int signalNumber)
{
    if (m_process->state() != QProcess::Running)
        return -1;
    ::kill(pid_t(m_process->processId()), signalNumber);
    if (!m_process->waitForFinished(startTimeout))
        return -1;
    m_stderr += m_process->readAllStandardError();
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

QString TestLauncher::errorOutput()
{
    if (m_process)
        m_stderr += m_process->readAllStandardError();
    return QString::fromUtf8(m_stderr);
}

void TestLauncher::withoutArgumentExits255_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    // --save is an option, never taken for the label's path.
    QTest::newRow("--save alone") << QStringList {"--save"};
}

void TestLauncher::withoutArgumentExits255()
{
    QFETCH(QStringList, arguments);
    start(arguments);
    QVERIFY(m_process->waitForFinished(startTimeout));
    QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process->exitCode(), 255);
    QVERIFY2(errorOutput().contains("Must run with a file"), qPrintable(errorOutput()));
    // And a message for the user: what is missing and how to call the launcher.
    QVERIFY2(errorOutput().contains("fieldmate-launcher: no label file given\nUsage: "
                                    "fieldmate-launcher [--save] LABEL-FILE"),
             qPrintable(errorOutput()));
    QVERIFY2(!QFile::exists(m_eventsPath), "no analytics event without a label");
}

void TestLauncher::stopSignalEndsWithCloseEvent_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestLauncher::stopSignalEndsWithCloseEvent()
{
    QFETCH(int, signalNumber);
    if (!QFile::exists(exampleLabel))
        QSKIP("examples/product-label.json is not there yet");

    start({exampleLabel});
    QTRY_VERIFY_WITH_TIMEOUT(hasEvent(m_eventsPath, "AppOpenHit"), startTimeout);
    QVERIFY2(m_process->state() == QProcess::Running, qPrintable(errorOutput()));
    QCOMPARE(stop(signalNumber), 0);

    const QList<QJsonObject> events = readEvents(m_eventsPath);
    QCOMPARE(events.size(), 2);
    const QJsonObject open = events.at(0);
    const QJsonObject close = events.at(1);
    QCOMPARE(open.value("hitType").toString(), QString("AppOpenHit"));
    QCOMPARE(close.value("hitType").toString(), QString("AppCloseHit"));
    const QString runId = open.value("runId").toString();
    const QRegularExpression uuidWithoutBraces(
        "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    QVERIFY2(uuidWithoutBraces.match(runId).hasMatch(), qPrintable(runId));
    QCOMPARE(close.value("runId").toString(), runId);
    for (const QJsonObject &event : events) {
        QCOMPARE(event.value("appName").toString(), QString("Fieldmate"));
        QCOMPARE(event.value("version").toString(), QString("3.0.5.5"));
    }
}

void TestLauncher::onlyFirstPathIsLoaded_data()
{
    QTest::addColumn<QString>("firstName"); // file name in the temp folder, or the example
    QTest::addColumn<bool>("firstExists");
    QTest::addColumn<QString>("secondName");

    // A broken second label would be reported, naming it, if it were loaded.
    QTest::newRow("good first, broken second") << "<example>" << true << "second-broken.json";
    // A missing first label is reported naming it, and only it.
    QTest::newRow("missing first, broken second")
        << "first-missing.json" << false << "second-broken.json";
}

void TestLauncher::onlyFirstPathIsLoaded()
{
    QFETCH(QString, firstName);
    QFETCH(bool, firstExists);
    QFETCH(QString, secondName);
    if (firstName == "<example>" && !QFile::exists(exampleLabel))
        QSKIP("examples/product-label.json is not there yet");

    const QString first = firstName == "<example>" ? exampleLabel : m_dir.filePath(firstName);
    const QString second = m_dir.filePath(secondName);
    QFile broken(second);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QVERIFY(broken.write("{ this is not a label") > 0);
    broken.close();

    start({first, second});
    if (firstExists) {
        QTRY_VERIFY_WITH_TIMEOUT(hasEvent(m_eventsPath, "AppOpenHit"), startTimeout);
    } else {
        // The loader's report may wait in a message box; the stop signal ends that too.
        QTRY_VERIFY_WITH_TIMEOUT(errorOutput().contains(firstName), startTimeout);
    }
    QCOMPARE(stop(), 0);
    QVERIFY2(!errorOutput().contains(secondName), qPrintable(errorOutput()));
    QVERIFY(hasEvent(m_eventsPath, "AppCloseHit"));
}

void TestLauncher::unknownOptionIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("display"); // false: no platform chosen and no display at all

    QTest::newRow("--foo alone") << QStringList {"--foo"} << "--foo" << true;
    QTest::newRow("before a label") << QStringList {"--foo", exampleLabel} << "--foo" << true;
    QTest::newRow("after a label and --save")
        << QStringList {exampleLabel, "--save", "-x"} << "-x" << true;
    QTest::newRow("the first of two") << QStringList {"-a", "--b", exampleLabel} << "-a" << true;
    QTest::newRow("a value for --save")
        << QStringList {"--save=yes", exampleLabel} << "--save=yes" << true;
    QTest::newRow("short options run together") << QStringList {"-hv"} << "-hv" << true;
    // Refused before --help is answered.
    QTest::newRow("with --help") << QStringList {"--help", "--foo"} << "--foo" << true;
    // The message needs no window system.
    QTest::newRow("without a display") << QStringList {"--foo", exampleLabel} << "--foo" << false;
}

void TestLauncher::unknownOptionIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refused);
    QFETCH(bool, display);
    if (!display) {
        m_environment.remove("QT_QPA_PLATFORM");
        m_environment.remove("DISPLAY");
        m_environment.remove("WAYLAND_DISPLAY");
    }
    start(arguments);
    QVERIFY(m_process->waitForFinished(startTimeout));
    QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process->exitCode(), 2);
    const QString output = errorOutput();
    QVERIFY2(output.contains(QString("unknown option \"%1\"").arg(refused)), qPrintable(output));
    QVERIFY2(output.contains("fieldmate-launcher --help"), qPrintable(output));
    QCOMPARE(m_process->readAllStandardOutput(), QByteArray());
    // No window, no label loaded: neither the open event nor a word from the loader.
    QVERIFY2(!QFile::exists(m_eventsPath), "the window was opened");
    QVERIFY2(!output.contains("Must run with a file"), qPrintable(output));
}

void TestLauncher::labelAfterOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("loaded"); // the file the loader reports as missing
    QTest::addColumn<bool>("qtPlatformOption");

    // After "--" a name that starts with "-" is the label's; so is "--save".
    QTest::newRow("-- then a dashed name")
        << QStringList {"--", "-missing.json"} << "-missing.json" << false;
    QTest::newRow("--save, -- then a dashed name")
        << QStringList {"--save", "--", "-missing.json", "--foo"} << "-missing.json" << false;
    QTest::newRow("--save after --") << QStringList {"--", "--save"} << "--save" << false;
    // Qt's own options stay Qt's: here the platform is chosen only by -platform.
    QTest::newRow("Qt's -platform")
        << QStringList {"-platform", "offscreen", "missing.json"} << "missing.json" << true;
}

void TestLauncher::labelAfterOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, loaded);
    QFETCH(bool, qtPlatformOption);
    if (qtPlatformOption) {
        m_environment.remove("QT_QPA_PLATFORM");
        m_environment.remove("DISPLAY");
        m_environment.remove("WAYLAND_DISPLAY");
    }
    // Relative names are looked for in the temporary folder, where none of them exists.
    start(arguments);
    // The loader's report names the file it was given; the window opens all the same.
    QTRY_VERIFY_WITH_TIMEOUT(errorOutput().contains(loaded), startTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(hasEvent(m_eventsPath, "AppOpenHit"), startTimeout);
    QVERIFY2(!errorOutput().contains("unknown option"), qPrintable(errorOutput()));
    QCOMPARE(stop(), 0);
}

void TestLauncher::unresolvedModuleLeavesItRunning()
{
    if (QFile::exists("/usr/lib/librariesqml/HxFieldmate/qmldir"))
        QSKIP("the module is installed on this system, so it always resolves");
    if (!QFile::exists(exampleLabel))
        QSKIP("examples/product-label.json is not there yet");
    // A copy of the program without a qml/ folder beside it and no import path from outside.
    QVERIFY(QDir().mkpath(m_dir.filePath("alone/bin")));
    const QString copy = m_dir.filePath("alone/bin/fieldmate-launcher");
    QFile::remove(copy);
    QVERIFY(QFile::copy(launcherPath, copy));
    m_environment.remove("QML2_IMPORT_PATH");
    m_environment.remove("QML_IMPORT_PATH");

    start({exampleLabel}, copy);
    QTRY_VERIFY_WITH_TIMEOUT(hasEvent(m_eventsPath, "AppOpenHit"), startTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(errorOutput().contains("librariesqml.HxFieldmate"), startTimeout);
    QVERIFY2(errorOutput().contains("is not installed"), qPrintable(errorOutput()));
    // Still in its event loop, with no window, until ended from outside.
    QVERIFY(m_process->state() == QProcess::Running);
    QCOMPARE(stop(), 0);
    QVERIFY(hasEvent(m_eventsPath, "AppCloseHit"));
}

void TestLauncher::buildTreeModuleIsFound()
{
    if (!QFile::exists(FIELDMATE_QML_DIR "/librariesqml/HxFieldmate/qmldir"))
        QSKIP("the QML module has not been built");
    if (!QFile::exists(exampleLabel))
        QSKIP("examples/product-label.json is not there yet");
    // Only the launcher's own look-up of <bin>/../qml can find the module now.
    m_environment.remove("QML2_IMPORT_PATH");
    m_environment.remove("QML_IMPORT_PATH");

    start({exampleLabel});
    QTRY_VERIFY_WITH_TIMEOUT(hasEvent(m_eventsPath, "AppOpenHit"), startTimeout);
    QVERIFY2(!errorOutput().contains("is not installed"), qPrintable(errorOutput()));
    QVERIFY2(!errorOutput().contains("qrc:/main.qml"), qPrintable(errorOutput()));
    QCOMPARE(stop(), 0);
}

// Offscreen with no display there is no OpenGL at all; Qt Quick's default renderer would end
// the program at the window's first frame ("Failed to create OpenGL context"). Left to its
// own choice, the launcher draws with the software renderer and keeps running.
void TestLauncher::windowShowsWithoutOpenGL()
{
    if (!QFile::exists(exampleLabel))
        QSKIP("examples/product-label.json is not there yet");
    m_environment.remove("QT_QUICK_BACKEND");
    m_environment.remove("QMLSCENE_DEVICE");
    m_environment.remove("DISPLAY");
    m_environment.remove("WAYLAND_DISPLAY");
    m_environment.insert("QT_QPA_PLATFORM", "offscreen");
    m_environment.insert("QT_LOGGING_RULES", "fieldmate.launcher.debug=true");

    start({exampleLabel});
    QTRY_VERIFY_WITH_TIMEOUT(hasEvent(m_eventsPath, "AppOpenHit"), startTimeout);
    // The window's first frames come once the event loop runs: the launcher says which
    // renderer it draws with, and goes on running.
    const QString told = QStringLiteral("Qt Quick draws with its software renderer: no OpenGL "
                                        "context could be made");
    QTRY_VERIFY2_WITH_TIMEOUT(errorOutput().contains(told)
                                  || m_process->state() != QProcess::Running,
                              qPrintable(errorOutput()), startTimeout);
    QVERIFY2(m_process->state() == QProcess::Running, qPrintable(errorOutput()));
    QVERIFY2(errorOutput().contains(told), qPrintable(errorOutput()));
    QCOMPARE(stop(), 0);
}

// No platform chosen and no display named: Qt's default platform would abort (status 134)
// after its own messages. The launcher says in one line why it ends; what needs no window is
// still answered, and a platform or display given on the command line is left to Qt.
void TestLauncher::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");

    const QString noDisplay = "fieldmate-launcher: no display to show the window on (DISPLAY is "
                              "not set); run it in a desktop session, under xvfb-run, or with "
                              "QT_QPA_PLATFORM=offscreen.\n";
    QTest::newRow("label") << QStringList {exampleLabel} << 1 << noDisplay;
    QTest::newRow("--save label") << QStringList {"--save", exampleLabel} << 1 << noDisplay;
    QTest::newRow("no label") << QStringList() << 1 << noDisplay;
    QTest::newRow("--version") << QStringList {"--version"} << 0 << "fieldmate-launcher ";
    QTest::newRow("unknown option") << QStringList {"--sav", exampleLabel} << 2
                                    << "fieldmate-launcher: unknown option \"--sav\"";
    // Chosen on the command line: Qt's offscreen platform needs no display (and the missing
    // label then ends the program as usual).
    QTest::newRow("-platform offscreen")
        << QStringList {"-platform", "offscreen"} << 255 << "no label file given";
}

void TestLauncher::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(name);
    start(arguments);
    QVERIFY(m_process->waitForFinished(startTimeout));
    const QString printed = QString::fromUtf8(m_process->readAllStandardOutput()) + errorOutput();
    QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_process->exitCode() == status, qPrintable(printed));
    QVERIFY2(printed.contains(output), qPrintable(printed));
    // The message is the whole of what is printed, with nothing of Qt's before it.
    if (status == 1)
        QCOMPARE(printed, output);
    QVERIFY2(!QFile::exists(m_eventsPath), "no analytics event without a window");
}

// What "scripts/setup.sh run" does without a display: one line saying so, the example label
// opened in a virtual X server, a picture of the window written and its path printed.
void TestLauncher::runWithoutDisplayWritesPicture()
{
    for (const char *tool : {"xvfb-run", "xdotool", "import"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QString("%1 is not installed").arg(tool)));
    }
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        m_environment.remove(name);
    // A sanitizer build: libxkbcommon-x11, which Qt's X platform loads, trips the strict
    // string checks without being wrong (as in the window tests on an X server).
    if (m_environment.contains("ASAN_OPTIONS"))
        m_environment.insert("ASAN_OPTIONS",
                             m_environment.value("ASAN_OPTIONS") + ":strict_string_checks=0");
    const QString picture = m_dir.filePath("window.png");
    start({FIELDMATE_SOURCE_DIR "/scripts/run-without-display.sh", launcherPath, exampleLabel,
           picture},
          "sh");
    QVERIFY(m_process->waitForFinished(120000));
    const QStringList lines =
        QString::fromUtf8(m_process->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(m_process->exitCode() == 0, qPrintable(lines.join('\n') + errorOutput()));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(
        lines.first().startsWith("No display here (DISPLAY is not set): opening " + exampleLabel),
        qPrintable(lines.first()));
    QCOMPARE(lines.last(), "Picture of the window: " + picture);

    // The window itself: at least its least width, with the connector drawn in it.
    const QImage image(picture);
    QVERIFY2(!image.isNull(), qPrintable(picture));
    QVERIFY2(image.width() >= 1024 && image.height() >= 500,
             qPrintable(QString("%1 x %2").arg(image.width()).arg(image.height())));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
}

// A step of scripts/setup.sh prints one line, however much its programs print (apt's progress
// lines by the hundred); their output is in the step's log, and only a failing step shows the
// end of it.
void TestLauncher::setupStepPrintsOneLine_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("errorLines");

    QTest::newRow("many lines") << "seq 1 300" << 0 << QStringList();
    QTest::newRow("on standard error too") << "seq 1 300 >&2" << 0 << QStringList();
    QTest::newRow("nothing") << "true" << 0 << QStringList();
    QStringList lastLines;
    for (int i = 161; i <= 200; ++i)
        lastLines << QString::number(i);
    QTest::newRow("failing") << "seq 1 200; exit 3" << 1
                             << (QStringList {"setup.sh: failed: Doing the thing; the end of "
                                              "LOG:"}
                                 + lastLines);
}

void TestLauncher::setupStepPrintsOneLine()
{
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(QStringList, errorLines);
    const QString logs = m_dir.filePath(QString("logs-%1").arg(QTest::currentDataTag()));
    const QString log = logs + "/thing.log";
    m_environment.insert("LOGS", logs);
    m_environment.insert("COMMAND", command);
    start({"-c",
           ". " FIELDMATE_SOURCE_DIR "/scripts/setup-steps.sh; logs=$LOGS; step \"Doing the "
           "thing\" thing sh -c \"$COMMAND\"; echo after"},
          "bash");
    QVERIFY(m_process->waitForFinished(startTimeout));
    const QString printed = QString::fromUtf8(m_process->readAllStandardOutput());
    QCOMPARE(m_process->exitCode(), status);
    const QString stepLine = "==> Doing the thing (log: " + log + ")\n";
    QCOMPARE(printed, status == 0 ? stepLine + "after\n" : stepLine);
    QStringList expectedErrors = errorLines;
    if (!expectedErrors.isEmpty())
        expectedErrors.first().replace("LOG", log);
    QCOMPARE(errorOutput().split('\n', Qt::SkipEmptyParts), expectedErrors);

    // The step's own output is all in its log.
    QProcess shell;
    shell.start("sh", {"-c", command});
    QVERIFY(shell.waitForFinished(startTimeout));
    QFile logFile(log);
    QVERIFY2(logFile.open(QIODevice::ReadOnly), qPrintable(log));
    QCOMPARE(logFile.readAll(), shell.readAllStandardOutput() + shell.readAllStandardError());
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
