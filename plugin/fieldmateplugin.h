// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QQmlExtensionPlugin>

// The QML module librariesqml.HxFieldmate: registers the connector window, which lives in the
// plugin's resources, as FieldmateMainContainer 1.0, and the picture's DropTarget and
// DropTargetLayer 1.0 that the window uses.
class FieldmatePlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QQmlExtensionInterface/1.0")

public:
    void registerTypes(const char *uri) override;
};
