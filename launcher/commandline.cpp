// SPDX-License-Identifier: LGPL-2.1-or-later
#include "launcher/commandline.h"

#include "controller/fieldmate_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

void answerLauncherInformationOptions(const QCoreApplication &application)
{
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
    // Unknown options are main()'s business (they are ignored), so a parse error is no error.
    parser.parse(application.arguments());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version)) {
        // QCommandLineParser's own line, "fieldmate-launcher 3.0.5.5".
        QCoreApplication::setApplicationVersion(QStringLiteral(FIELDMATE_VERSION_STRING));
        parser.showVersion();
    }
}
