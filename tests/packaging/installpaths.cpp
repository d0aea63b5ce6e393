// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-test-install-paths: prints where a program in its folder finds the suite's files,
// one "kind: folder" a line, most important first. The packaging tests copy it into the bin/
// folder of an installed copy and compare the folders with that copy's.
#include "controller/folders.h"
#include "suite/qmlutils/installlocation.h"
#include "suite/qmlutils/translations.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <cstdio>

namespace {

void print(const char *kind, const QString &folder)
{
    std::printf("%s: %s\n", kind, qUtf8Printable(folder));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    for (const QString &folder : fieldmateQmlImportFolders())
        print("qml", folder);
    // What an engine ends up with: ours first, in the same order, before Qt's own.
    QQmlEngine engine;
    addFieldmateQmlImportPaths(&engine);
    for (const QString &folder : engine.importPathList())
        print("engine", folder);
    for (const QString &folder : fieldmateTranslationFolders())
        print("translations", folder);
    print("data", fieldmateOwnDataFolder());
    print("databases", Folders::standardDatabases());
    return 0;
}
