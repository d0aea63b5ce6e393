// SPDX-License-Identifier: LGPL-2.1-or-later
#include "launcher/commandline.h"

#include "controller/fieldmate_version.h"
#include "suite/commandline/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

const QString endOfOptions = QStringLiteral("--");
const QString saveOption = QStringLiteral("--save");

bool isLauncherOption(const QString &argument)
{
    static const QStringList known {saveOption,
                                    QStringLiteral("-h"),
                                    QStringLiteral("--help"),
                                    QStringLiteral("--help-all"),
                                    QStringLiteral("-v"),
                                    QStringLiteral("--version")};
    return known.contains(argument);
}

bool looksLikeOption(const QString &argument)
{
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

// How many arguments one of Qt's own options takes from the command line, counting itself
// (Qt takes "-name" and "--name" alike); 0 when the argument is none of them.
int qtOptionLength(const QString &argument)
{
    // The options of the application, the window system and the QML debugger that Qt removes
    // from the arguments before the program sees them.
    static const QStringList withValue {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
        QStringLiteral("qwindowicon"),     QStringLiteral("geometry"),
        QStringLiteral("title"),           QStringLiteral("icon"),
        QStringLiteral("display"),         QStringLiteral("name"),
        QStringLiteral("visual"),          QStringLiteral("session"),
        QStringLiteral("style"),           QStringLiteral("stylesheet")};
    static const QStringList alone {QStringLiteral("reverse"),     QStringLiteral("nograb"),
                                    QStringLiteral("dograb"),      QStringLiteral("sync"),
                                    QStringLiteral("widgetcount"), QStringLiteral("testability")};
    static const QStringList withJoinedValue {
        QStringLiteral("qmljsdebugger="), QStringLiteral("style="), QStringLiteral("stylesheet=")};
    QString name = argument;
    if (name.startsWith(endOfOptions))
        name.remove(0, 1);
    if (!name.startsWith(QLatin1Char('-')))
        return 0;
    name.remove(0, 1);
    if (withValue.contains(name))
        return 2;
    if (alone.contains(name))
        return 1;
    for (const QString &prefix : withJoinedValue) {
        if (name.startsWith(prefix))
            return 1;
    }
    return 0;
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The option refused on the command line as main() received it. An option of Qt's that is
// missing from the list above is refused too, although Qt has taken it away by the time the
// application exists: the platform may have been chosen for the refusal already.
QString &refusedBeforeApplication()
{
    static QString option;
    return option;
}

} // namespace

LauncherCommandLine readLauncherCommandLine(const QStringList &arguments, bool skipQtOptions)
{
    LauncherCommandLine commandLine;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (optionsEnded || !looksLikeOption(argument)) {
            commandLine.labelArguments.append(argument);
        } else if (argument == endOfOptions) {
            optionsEnded = true;
        } else if (argument == saveOption) {
            commandLine.saveOnOk = true;
        } else if (isLauncherOption(argument)) {
            // --help and --version are answered before the window is made.
        } else if (const int length = skipQtOptions ? qtOptionLength(argument) : 0) {
            i += length - 1;
        } else if (commandLine.unknownOption.isEmpty()) {
            commandLine.unknownOption = argument;
        }
    }
    return commandLine;
}

void useOffscreenPlatformForLauncherAnswers(int argc, char **argv)
{
    useOffscreenPlatformForInformationOptions(argc, argv);
    refusedBeforeApplication() =
        readLauncherCommandLine(argumentsOf(argc, argv), true).unknownOption;
    if (!refusedBeforeApplication().isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool launcherDisplayMissing(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QStringList arguments = argumentsOf(argc, argv);
    for (const QString &argument : arguments) {
        if (argument == endOfOptions)
            break;
        for (const char *named : {"-platform", "--platform", "-display", "--display"}) {
            if (argument == QLatin1String(named))
                return false;
        }
    }
    return true;
}

QString launcherNoDisplayMessage()
{
    return QCoreApplication::translate(
        "fieldmate-launcher",
        "fieldmate-launcher: no display to show the window on (DISPLAY is not set); run it "
        "in a desktop session, under xvfb-run, or with QT_QPA_PLATFORM=offscreen.");
}

void answerLauncherInformationOptions(const QCoreApplication &application)
{
    // Qt has taken its own options out of the arguments by now.
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    QString unknownOption = readLauncherCommandLine(arguments).unknownOption;
    if (unknownOption.isEmpty())
        unknownOption = refusedBeforeApplication();
    if (!unknownOption.isEmpty()) {
        const QString message =
            QCoreApplication::translate(
                "fieldmate-launcher",
                "fieldmate-launcher: unknown option \"%1\"\nRun \"fieldmate-launcher "
                "--help\" for the usage. A label file whose name starts "
                "with \"-\" goes after \"--\".")
                .arg(unknownOption);
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        std::exit(2);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "fieldmate-launcher",
        "Shows the Fieldmate connector for one label file: its data sources and the "
        "connections of its items to their fields."));
    parser.addPositionalArgument(
        QStringLiteral("label"),
        QCoreApplication::translate("fieldmate-launcher", "The label file to open."),
        QStringLiteral("LABEL-FILE"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        QStringLiteral("save"),
        QCoreApplication::translate("fieldmate-launcher",
                                    "On OK, write the changes back to the label file.")));
    // Every option left is one of the launcher's own (checked above).
    parser.parse(application.arguments());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version)) {
        // QCommandLineParser's own line, "fieldmate-launcher 3.0.5.5".
        QCoreApplication::setApplicationVersion(QStringLiteral(FIELDMATE_VERSION_STRING));
        parser.showVersion();
    }
}
