// SPDX-License-Identifier: LGPL-2.1-or-later
// A bare Qt Quick window (one rectangle), the anchor of big_label_window.sh: the same Qt, the
// same X server, nothing of ours.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick 2.12\n"
                    "import QtQuick.Window 2.12\n"
                    "Window {\n"
                    "    visible: true; width: 1024; height: 550; title: \"bare\"\n"
                    "    Rectangle { anchors.fill: parent; color: \"lightgrey\" }\n"
                    "}\n");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
