// SPDX-License-Identifier: LGPL-2.1-or-later
#include "plugin/fieldmateplugin.h"

#include "plugin/droptargets/droptarget.h"
#include "plugin/droptargets/droptargetlayer.h"

#include <QUrl>
#include <QtQml>

void FieldmatePlugin::registerTypes(const char *uri)
{
    // The picture's drop targets and the layer that holds and draws them.
    qmlRegisterType<DropTarget>(uri, 1, 0, "DropTarget");
    qmlRegisterType<DropTargetLayer>(uri, 1, 0, "DropTargetLayer");

    const QUrl url(QStringLiteral("qrc:/Qml/DSMainContainer.qml"), QUrl::TolerantMode);
    // File-based registration resolves nothing against a base, so a relative URL could never
    // load; refuse it with Qt's own wording instead of registering a broken type.
    if (url.isRelative()) {
        qWarning("qmlRegisterType requires absolute URLs.");
        return;
    }
    qmlRegisterType(url, uri, 1, 0, "FieldmateMainContainer");
}
