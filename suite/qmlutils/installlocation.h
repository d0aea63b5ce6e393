// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>
#include <QStringList>

class QQmlEngine;

// Where a program of the suite finds its own QML modules and data. An installed copy keeps
// them below its own prefix, in the folders the build was configured with (GNUInstallDirs),
// and finds them from the folder of the running program, so a copy installed under any
// prefix (`cmake --install <build> --prefix <folder>`, a package) runs where it was put. The
// folders the suite fixes for every installation (the QML folder /usr/lib/, the standard
// databases' folder) are searched as well. See docs/packaging.md for the order.

/// The fixed QML import folder of the suite's installations.
QString fieldmateFixedQmlFolder();

/// The QML import folders, most important first: the build tree's qml/ folder beside bin/
/// (only in a build tree), the import folder below the program's own prefix, then the fixed
/// folder /usr/lib/. Folders that do not exist are left out, except the fixed one; each
/// folder appears once. Needs the application object (QCoreApplication::applicationDirPath).
QStringList fieldmateQmlImportFolders();

/// Adds fieldmateQmlImportFolders() to the engine so that the first of them wins over the
/// others and over QML2_IMPORT_PATH.
void addFieldmateQmlImportPaths(QQmlEngine *engine);

/// <data folder>/fieldmate below the program's own prefix (translations/, databases/), as
/// worked out from the program's folder; empty without an application object.
QString fieldmateOwnDataFolder();
