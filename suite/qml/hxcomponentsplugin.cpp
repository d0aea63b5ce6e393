// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/qml/hxcomponentsplugin.h"

#include "suite/qml/hxfilesystemhelper.h"
#include "suite/qml/hxqmlcommondefines.h"

#include <QtQml>

void HxComponentsPlugin::registerTypes(const char *uri)
{
    Q_ASSERT(QLatin1String(uri) == QLatin1String("librariesqml.HxComponents"));
    qmlRegisterSingletonType<HxQmlCommonDefines>(uri, 1, 0, "HxQmlCommonDefines",
                                                 &HxQmlCommonDefines::create);
    qmlRegisterSingletonType<HxFileSystemHelper>(uri, 1, 0, "HxFileSystemHelper",
                                                 &HxFileSystemHelper::create);
}
