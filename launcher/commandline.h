// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

class QCoreApplication;

// The launcher's command line as --help shows it. Answers --help and --version (and exits);
// every other argument is left to main(), which keeps its own rules for them (the first
// argument that is not an option is the label file, further ones are ignored).
void answerLauncherInformationOptions(const QCoreApplication &application);
