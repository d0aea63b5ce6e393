// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-host-example: a host application of the suite in miniature. It owns a label (canvas
// model and data-source model, loaded from a label file), creates the connector's controller on
// that live label in the embedded setting, shows FieldmateMainContainer in a window of its own,
// and saves the label through the label-file library when the connector reports
// fieldmateComplete(true).
//
//     fieldmate-host-example [--output FILE] [--connect ITEM:SOURCE:FIELD]... [--accept] LABEL
//
// --connect and --accept drive the connector through the controller's slots once its window is
// built (the same calls the window makes on a drop and on OK), so the example can run unattended.

#include "controller/fieldmate_controller.h"
#include "controller/fieldmate_version.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/labelfile/filecontroller.h"
#include "suite/qmlutils/qmlimageprovidercode.h"
#include "suite/qmlutils/scenegraphchoice.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

struct Connection
{
    int itemId = -1;
    QString sourceName;
    QString fieldName;
};

// "7:Products:Price" -> item 7, source "Products", field "Price" (the field may contain ':').
bool parseConnection(const QString &text, Connection *connection)
{
    const int first = text.indexOf(QLatin1Char(':'));
    const int second = first < 0 ? -1 : text.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0)
        return false;
    bool ok = false;
    connection->itemId = text.left(first).toInt(&ok);
    connection->sourceName = text.mid(first + 1, second - first - 1);
    connection->fieldName = text.mid(second + 1);
    return ok && !connection->sourceName.isEmpty() && !connection->fieldName.isEmpty();
}

void printError(const QString &text)
{
    std::fprintf(stderr, "fieldmate-host-example: %s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version print only, so they need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        for (int i = 1; i < argc; ++i) {
            const QByteArray argument(argv[i]);
            if (argument == "-h" || argument == "--help" || argument == "-v"
                || argument == "--version")
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fieldmate-host-example"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FIELDMATE_VERSION_STRING));

    // The connector's texts in the user's language, and Qt's own (the standard buttons).
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    QTranslator fieldmateTranslator;
    if (fieldmateTranslator.load(QLocale(), QStringLiteral("fieldmate"), QStringLiteral("_"),
                                 QStringLiteral(HOST_TRANSLATIONS_DIR)))
        QCoreApplication::installTranslator(&fieldmateTranslator);

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Embeds the Fieldmate connector in a host window and saves the label on OK."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("label"),
                                 QCoreApplication::translate("main", "The label file to open."));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QCoreApplication::translate("main", "Save the label to <file> instead of the label file."),
        QStringLiteral("file"));
    const QCommandLineOption connectOption(
        QStringLiteral("connect"),
        QCoreApplication::translate("main", "Connect an item to a field once the window is built."),
        QStringLiteral("item:source:field"));
    const QCommandLineOption acceptOption(
        QStringLiteral("accept"),
        QCoreApplication::translate("main", "Press OK once the window is built."));
    parser.addOptions({outputOption, connectOption, acceptOption});
    parser.process(app);

    if (parser.positionalArguments().size() != 1) {
        printError(QStringLiteral("give exactly one label file (see --help)"));
        return 2;
    }
    const QString labelPath = parser.positionalArguments().first();
    const QString outputPath = parser.isSet(outputOption) ? parser.value(outputOption) : labelPath;
    QList<Connection> connections;
    for (const QString &text : parser.values(connectOption)) {
        Connection connection;
        if (!parseConnection(text, &connection)) {
            printError(QStringLiteral("--connect wants ITEM:SOURCE:FIELD, not \"%1\"").arg(text));
            return 2;
        }
        connections.append(connection);
    }

    // The host's label: its models are the host's and outlive the controller.
    HxCanvasModel canvas({Qt::black, Qt::white}, 100.0, 100.0, 13824.0, 13824.0);
    HxDatasourceManager datasourceManager;
    DatasourceController datasourceController(&canvas, &datasourceManager);
    FileController labelFile(&canvas, &datasourceController);
    if (!labelFile.loadLabel(labelPath, true, true)) {
        printError(labelFile.lastErrors().join(QLatin1Char('\n')));
        return 1;
    }

    // Before the engine makes the first Qt Quick window: where there is no OpenGL (or it runs
    // on the CPU), the window is drawn with Qt Quick's software renderer instead of ending the
    // program at its first frame. QT_QUICK_BACKEND, when set, still decides.
    const SceneGraphChoice sceneGraph = chooseSceneGraph();
    std::fprintf(stderr, "fieldmate-host-example: %s\n", qUtf8Printable(sceneGraph.describe()));

    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral(HOST_QML_IMPORT_DIR));
    auto pictures =
        std::make_unique<QmlImageProviderCode>(engine.get(), QStringLiteral("canvasImage"));
    auto controller =
        std::make_unique<FieldmateController>(&canvas, &datasourceController, pictures.get());
    engine->rootContext()->setContextProperty(QStringLiteral("FieldmateController"),
                                              controller.get());

    int status = 0;
    QObject::connect(controller.get(), &FieldmateController::fieldmateComplete, &app,
                     [&](bool accepted) {
                         if (accepted) {
                             if (labelFile.saveLabel(outputPath)) {
                                 std::printf("Saved %s\n", qUtf8Printable(outputPath));
                             } else {
                                 printError(labelFile.lastErrors().join(QLatin1Char('\n')));
                                 status = 1;
                             }
                         } else {
                             std::printf("Nothing to save\n");
                         }
                         std::fflush(stdout);
                         // The host would keep running; the example's work is done.
                         QTimer::singleShot(0, &app, &QCoreApplication::quit);
                     });

    // The window builds the working copy when it has been laid out (getQmlImageSize); the
    // scripted steps run after that, as a user's would.
    const bool scripted = !connections.isEmpty() || parser.isSet(acceptOption);
    QMetaObject::Connection built;
    built =
        QObject::connect(controller.get(), &FieldmateController::qmlCanvasInfoUpdated, &app, [&]() {
            if (!scripted)
                return;
            QObject::disconnect(built);
            QTimer::singleShot(0, &app, [&]() {
                for (const Connection &connection : qAsConst(connections)) {
                    const QMap<int, DataSourceInfoRaw> sources =
                        controller->workingCopy().sources();
                    int sourceId = -1;
                    for (auto it = sources.cbegin(); it != sources.cend() && sourceId < 0; ++it) {
                        if (it->dataSourceName == connection.sourceName)
                            sourceId = it.key();
                    }
                    if (sourceId < 0
                        || !controller->workingCopy().items().contains(connection.itemId)) {
                        printError(QStringLiteral("no item %1 or no source \"%2\" on this label")
                                       .arg(connection.itemId)
                                       .arg(connection.sourceName));
                        status = 1;
                        QCoreApplication::quit();
                        return;
                    }
                    controller->newPairCreated(sourceId, connection.itemId, connection.fieldName);
                }
                if (parser.isSet(acceptOption))
                    controller->updateInfoOnOk();
            });
        });

    engine->load(QUrl(QStringLiteral("qrc:/host.qml")));
    if (engine->rootObjects().isEmpty()) {
        printError(QStringLiteral("the connector's window could not be created"));
        return 1;
    }
    const int loopStatus = app.exec();

    // The window goes first (its bindings read the controller), then the controller, which
    // works on the host's models and stores its picture in `pictures`.
    engine.reset();
    controller.reset();
    pictures.reset();
    return status != 0 ? status : loopStatus;
}
