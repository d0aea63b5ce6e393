// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QQmlExtensionPlugin>

/// The C++ part of librariesqml.HxComponents: the singleton HxQmlCommonDefines, whose value
/// comes from the process environment, which QML cannot read, and HxFileSystemHelper for the
/// file dialog. Every control is a QML file listed in the module's qmldir.
class HxComponentsPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char *uri) override;
};
