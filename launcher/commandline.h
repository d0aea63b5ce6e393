// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The launcher's command line: `[--save] LABEL-FILE [IGNORED...]`, -h/--help, -v/--version.
// "--" ends the options: every argument after it is no option, even one that starts with "-".
struct LauncherCommandLine
{
    bool saveOnOk = false;
    // The arguments that are no options, in their order; the first is the label file.
    QStringList labelArguments;
    // The first argument that looks like an option (starts with "-", is not "-" alone, stands
    // before "--") but is none of the launcher's; empty when there is none.
    QString unknownOption;
};

// Reads the arguments after the program's name. With skipQtOptions, Qt's own options (and
// their values), which the application takes from the command line, are left out as well; the
// application's arguments() no longer hold them.
LauncherCommandLine readLauncherCommandLine(const QStringList &arguments,
                                            bool skipQtOptions = false);

// Called before the application is created: --help, --version and a refused option only print,
// so they need no window system; when one is there and no platform was chosen, the program
// runs on the offscreen platform.
void useOffscreenPlatformForLauncherAnswers(int argc, char **argv);

// Refuses an unknown option (a message naming it and the --help hint on standard error, exit
// status 2) and answers --help and --version (exit status 0). Returns only when the launcher
// is to open its window.
void answerLauncherInformationOptions(const QCoreApplication &application);

// True when the window has nowhere to go: no platform was chosen (QT_QPA_PLATFORM, -platform)
// and no display is named (DISPLAY, WAYLAND_DISPLAY, -display), as on a server or in a
// terminal without a desktop. Qt's default platform would end the program with an abort there.
bool launcherDisplayMissing(int argc, char **argv);

// The one line the launcher writes on standard error when there is no display (translated).
QString launcherNoDisplayMessage();
