// SPDX-License-Identifier: LGPL-2.1-or-later
// The connector window's field lists with many fields: the real window (the plugin's QML)
// on a real controller, sources of 5,000 and 20,000 fields in all (CSV files with headers,
// 5,000 columns each) and a few items. Reports, per size:
//   - one search: the search cleared after a search that matched nothing (every field is
//     listed again), time and resident memory it adds;
//   - a full rebuild: a connection made, so the catalogue changes and both lists are made
//     again from it, time and resident memory it adds;
// with the frame after it laid out (the lists' delegates made).
//
//   goal: rebuild < 100 ms and < 50 MB extra at 5,000 fields; growth no worse than linear.

#include "bench/support/benchsources.h"
#include "bench/support/benchsupport.h"
#include "controller/fieldmate_controller.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/idatasourceitem.h"
#include "suite/canvas/items.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/qmlutils/qmlimageprovidercode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int fieldsPerSource = 5000;

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Lets the window lay out and draw what the last change asked for.
void settle(QQuickWindow &window)
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        window.grabWindow();
    }
}

QQuickItem *child(QObject *root, const char *name)
{
    return root->findChild<QQuickItem *>(QString::fromLatin1(name));
}

bool run(int sourceCount, const QString &folder)
{
    HxCanvasModel canvas({Qt::black, Qt::white}, 1000, 500, 13824, 13824);
    HxDatasourceManager manager;
    DatasourceController sources(&canvas, &manager);
    const QList<int> sourceIds =
        bench::addWideCsvSources(sources, folder, QStringLiteral("wide"), sourceCount,
                                 fieldsPerSource, QStringLiteral("Column"));
    if (sourceIds.isEmpty())
        return false;
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<Item> item = createItem(QStringLiteral("text"), qint16(i + 1));
        item->setPos(i * 200, 100);
        item->setSize(QSizeF(150, 40));
        if (i == 0) {
            auto *linkable = dynamic_cast<IDatasourceItem *>(item.get());
            linkable->setDatasourceId(sourceIds.first());
            linkable->setDatasourceField(QStringLiteral("Column7"));
        }
        canvas.addCanvasItem(item.release());
    }

    QQmlApplicationEngine engine;
    auto provider = std::make_unique<QmlImageProviderCode>(&engine, QStringLiteral("canvasImage"));
    FieldmateController controller(&canvas, &sources, provider.get());
    engine.rootContext()->setContextProperty(QStringLiteral("FieldmateController"), &controller);
    engine.addImportPath(QStringLiteral(FIELDMATE_QML_DIR));

    QQuickWindow window;
    window.resize(1015, 550);
    QQmlComponent component(&engine);
    component.setData("import librariesqml.HxFieldmate 1.0\nFieldmateMainContainer {}", QUrl());
    QObject *root = component.create(engine.rootContext());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    auto *rootItem = qobject_cast<QQuickItem *>(root);
    rootItem->setParentItem(window.contentItem());
    window.show();
    settle(window);

    QQuickItem *search = child(root, "dataSourceSearchField");
    QQuickItem *freeList = child(root, "fieldsListView");
    if (!search || !freeList)
        return false;
    auto doSearch = [&](const QString &text) {
        search->setProperty("textFieldValue", text);
        QMetaObject::invokeMethod(search, "searchButtonClicked");
    };

    // A search that matches nothing empties the lists; clearing it lists every field again.
    doSearch(QStringLiteral("no field is called like this"));
    settle(window);
    const double beforeSearch = residentMb();
    QElapsedTimer timer;
    timer.start();
    doSearch(QString());
    settle(window);
    const double searchMs = timer.nsecsElapsed() / 1e6;
    const double searchMb = residentMb() - beforeSearch;
    const int listed = freeList->property("count").toInt();

    // A connection changes the catalogue: both lists are made again from it.
    const double beforeRebuild = residentMb();
    timer.start();
    controller.newPairCreated(sourceIds.last(), 2, QStringLiteral("Column42"));
    settle(window);
    const double rebuildMs = timer.nsecsElapsed() / 1e6;
    const double rebuildMb = residentMb() - beforeRebuild;
    int delegates = 0;
    for (QQuickItem *item : freeList->property("contentItem").value<QQuickItem *>()->childItems())
        delegates += item->isVisible() ? 1 : 0;

    std::printf("  %6d fields: search cleared %7.1f ms %+6.1f MB | full rebuild %7.1f ms "
                "%+6.1f MB | %d rows listed, %d row delegates | process %.0f MB\n",
                sourceCount * fieldsPerSource, searchMs, searchMb, rebuildMs, rebuildMb, listed,
                delegates, residentMb());
    delete root;
    return listed == sourceCount * fieldsPerSource - 1;
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreenUnlessTold();
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    qputenv("FIELDMATE_ANALYTICS_FILE", "off");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("window field lists (goal: rebuild < 100 ms and < 50 MB at 5,000 fields, "
                "linear growth)\n");
    bool ok = true;
    for (int sourceCount : {1, 4})
        ok = run(sourceCount, dir.path()) && ok;
    return ok ? 0 : 1;
}
