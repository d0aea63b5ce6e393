// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-launcher: shows the connector for one label file.

#include "controller/fieldmate_controller.h"
#include "controller/fieldmate_version.h"
#include "controller/labelsave.h"
#include "launcher/commandline.h"
#include "launcher/terminationwatcher.h"
#include "suite/analytics/analyticslibrary.h"
#include "suite/logging/logger.h"
#include "suite/qmlutils/installlocation.h"
#include "suite/qmlutils/qmlimageprovidercode.h"
#include "suite/qmlutils/scenegraphchoice.h"
#include "suite/qmlutils/translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <cstdio>
#include <memory>

namespace {

const QString analyticsAppName = QStringLiteral("Fieldmate");
const QString analyticsVersion = QStringLiteral(FIELDMATE_VERSION_STRING);

} // namespace

// The window's QML is compiled into the program; it is registered for the whole run and
// removed only after everything that could read it is gone.
struct LauncherResource
{
    LauncherResource() { Q_INIT_RESOURCE(launcher); }
    ~LauncherResource() { Q_CLEANUP_RESOURCE(launcher); }
};

int main(int argc, char *argv[])
{
    const LauncherResource resource;

    setupLogger();
    // The scene graph packs small images into a shared texture of 1024 x 1024 pixels (4 MB)
    // by default; the window's few icons need a fraction of it, and a larger image simply
    // gets a texture of its own. Settable as usual through the environment.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH")
        && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "256");
        qputenv("QSG_ATLAS_HEIGHT", "256");
    }
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    // Sharp on high-density screens: the window is laid out in device-independent pixels and
    // drawn at the screen's device pixel ratio (also QT_SCALE_FACTOR).
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // Without a display the application is made on the offscreen platform, so that --help,
    // --version and a refused option are still answered; then the launcher says why it ends.
    const bool displayMissing = launcherDisplayMissing(argc, argv);
    if (displayMissing)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useOffscreenPlatformForLauncherAnswers(argc, argv);
    QApplication app(argc, argv);
    installFieldmateTranslations();
    answerLauncherInformationOptions(app);
    if (displayMissing) {
        std::fprintf(stderr, "%s\n", launcherNoDisplayMessage().toLocal8Bit().constData());
        return 1;
    }
    // Before the first window: where OpenGL runs on the CPU, the window is drawn without it.
    LOG_DEBUG().noquote() << chooseSceneGraph().describe();

    // Declared in the reverse order of their destruction: the component, the controller, the
    // engine, the run id, the path and the arguments go, in that order, before the application.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // --save, wherever it stands before "--", makes OK write the label back; it is never the
    // label's path.
    const LauncherCommandLine commandLine = readLauncherCommandLine(arguments);
    const bool saveOnOk = commandLine.saveOnOk;
    if (commandLine.labelArguments.isEmpty()) {
        qDebug() << "Must run with a file";
        // The debug record above goes wherever the log goes; a user (or a desktop's error
        // log) also gets what is missing and how to call the program.
        const QString message = QCoreApplication::translate(
            "fieldmate-launcher",
            "fieldmate-launcher: no label file given\nUsage: fieldmate-launcher [--save] "
            "LABEL-FILE. Run \"fieldmate-launcher --help\" for more.");
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return -1;
    }
    const QString labelFilePath = commandLine.labelArguments.first();

    // Installed before the label is loaded, so that a stop request during a long start-up
    // still ends in an ordered shut-down.
    TerminationWatcher terminationWatcher;

    QCoreApplication::setOrganizationName(QStringLiteral("Corvanta"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(FIELDMATE_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("FieldmateController"));
    QApplication::setFont(QFont(QStringLiteral("_Air Vello"), -1, -1, false));
    QSettings::setDefaultFormat(QSettings::IniFormat);

    const QString runId =
        QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));

    QQmlApplicationEngine engine;
    // Owned here; the provider object it registers belongs to the engine (see its header).
    auto imageProvider =
        std::make_unique<QmlImageProviderCode>(&engine, QStringLiteral("canvasImage"));

    FieldmateController controller(labelFilePath, imageProvider.get());
    controller.labelSaving()->setEnabled(saveOnOk);
    engine.rootContext()->setContextProperty(QStringLiteral("FieldmateController"), &controller);

    // The fixed folder /usr/lib/, the folder below the program's own prefix, and in a build
    // tree its qml/ folder next to bin/, which then takes precedence over an installed copy.
    addFieldmateQmlImportPaths(&engine);

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/main.qml"), QUrl::TolerantMode));
    std::unique_ptr<QObject> rootObject(component.create());

    AnalyticsLibrary::sendAppOpenHit(runId, analyticsAppName, analyticsVersion);

    const QList<QQmlError> errors = component.errors();
    for (const QQmlError &error : errors)
        qDebug() << error.toString();

    // A stop request that arrived during start-up was taken by a loop that has ended already
    // (a message box of the label loader); entering the event loop would lose it.
    const int status = terminationWatcher.terminationRequested() ? 0 : app.exec();

    rootObject.reset();
    imageProvider.reset();
    AnalyticsLibrary::sendAppCloseHit(runId, analyticsAppName, analyticsVersion);
    return status;
}
