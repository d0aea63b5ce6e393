// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// Helpers shared by the suite's programs for their command lines (QCommandLineParser).

#include <QByteArray>
#include <QtGlobal>

// --help and --version only print; they need no window system. A GUI application would fail
// to start without a display before the parser could answer, so when one of them is asked for
// and no platform was chosen, the program runs on the offscreen platform. Call before the
// application object is created.
inline void useOffscreenPlatformForInformationOptions(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            return;
        if (argument == "-h" || argument == "--help" || argument == "--help-all" || argument == "-v"
            || argument == "--version") {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
    }
}
