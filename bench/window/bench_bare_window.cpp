// SPDX-License-Identifier: LGPL-2.1-or-later
// A bare Qt Quick window (one rectangle), the anchor of big_label_window.sh and
// many_items_window.sh: the same Qt, the same X server, nothing of ours.
//
//   bench_bare_window [items]
//
// With a count, the window also holds that many empty items made by a Repeater from a number
// (what one item per data-aware item costs Qt Quick itself, with no model rows to read).
#include <QByteArray>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int items = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick 2.12\n"
                    "import QtQuick.Window 2.12\n"
                    "Window {\n"
                    "    visible: true; width: 1024; height: 550; title: \"bare\"\n"
                    "    Rectangle { anchors.fill: parent; color: \"lightgrey\" }\n"
                    "    Repeater {\n"
                    "        model: "
                    + QByteArray::number(items)
                    + "\n"
                      "        Item { x: index % 256 * 2; y: Math.floor(index / 256) * 2;"
                      " width: 2; height: 1 }\n"
                      "    }\n"
                      "}\n");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
