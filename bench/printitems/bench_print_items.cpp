// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-print on a label of many text items linked to a text list of one record (one
// label, one PDF page), beside the floor in the same run: a bare program with the same
// libraries doing the same work (the label file parsed with QJsonDocument, one
// QGraphicsSimpleTextItem per item in a QGraphicsScene, the scene drawn into a QPdfWriter,
// the scene torn down after one turn of the event loop). Each is a child process; its wall
// clock and peak resident set come from wait4().
//
//   bench_print_items [--items N,N,...] [--runs N]       (default 16384,65536 and 3 runs)
//   bench_print_items --bare LABEL OUT.pdf               (the floor on its own)

#include "bench/support/benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QTextStream out(stdout);

QByteArray manyItemLabel(int items)
{
    // A square grid of small text items whose value fits them (as on a real label; a text
    // that does not fit is clipped, which costs the PDF a saved and restored state), ids from
    // -32768 up: 65,536 is every id there is.
    const int side = int(std::ceil(std::sqrt(double(items))));
    QJsonArray list;
    for (int i = 0; i < items; ++i) {
        list.append(QJsonObject {{"kind", "text"},
                                 {"id", i - 32768},
                                 {"x", (i % side) * 13},
                                 {"y", (i / side) * 6},
                                 {"width", 12},
                                 {"height", 5},
                                 {"datasourceId", 0},
                                 {"datasourceField", "Name"},
                                 {"content", QJsonObject {{"text", "t"}, {"fontSize", 3}}}});
    }
    const QJsonObject source {{"id", 0},
                              {"type", "TextListDatasource"},
                              {"name", "Name"},
                              {"properties", QJsonObject {{"TextList", QJsonArray {"one"}}}}};
    const QJsonObject label {{"format", "hx-label"},
                             {"version", 1},
                             {"canvas", QJsonObject {{"width", side * 13}, {"height", side * 6}}},
                             {"items", list},
                             {"datasources", QJsonArray {source}}};
    return QJsonDocument(label).toJson(QJsonDocument::Compact);
}

int bare(const QString &labelPath, const QString &output)
{
    QFile file(labelPath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QJsonObject label = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject canvas = label.value("canvas").toObject();
    const QSizeF size(canvas.value("width").toDouble(), canvas.value("height").toDouble());
    auto scene = std::make_unique<QGraphicsScene>(QRectF(QPointF(0, 0), size));
    const QString value = label.value("datasources")
                              .toArray()
                              .first()
                              .toObject()
                              .value("properties")
                              .toObject()
                              .value("TextList")
                              .toArray()
                              .first()
                              .toString();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(3);
    for (const QJsonValue &entry : label.value("items").toArray()) {
        const QJsonObject o = entry.toObject();
        auto *item = new QGraphicsSimpleTextItem(value);
        item->setFont(font);
        item->setPos(o.value("x").toDouble(), o.value("y").toDouble());
        scene->addItem(item);
    }
    QPdfWriter writer(output);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter(&writer);
    scene->render(&painter, QRectF(0, 0, writer.width(), writer.height()),
                  QRectF(QPointF(0, 0), size));
    painter.end();
    QCoreApplication::processEvents(); // the scene's queued polish, so teardown is linear
    scene.reset();
    return 0;
}

struct Child
{
    bool ok = false;
    double seconds = 0;
    double peakMegabytes = 0;
};

Child runChild(const QString &program, const QStringList &arguments)
{
    Child result;
    bench::ChildArguments argv(program, arguments);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv.program(), argv.argv());
        _exit(127);
    }
    if (pid < 0)
        return result;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.peakMegabytes = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--bare"))
        return bare(arguments.at(2), arguments.at(3));

    QList<int> counts {16384, 65536};
    int runs = 3;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--items")) {
            counts.clear();
            for (const QString &n : arguments.at(i + 1).split(','))
                counts.append(qBound(1, n.toInt(), 65536));
        } else if (arguments.at(i) == QLatin1String("--runs")) {
            runs = qMax(1, arguments.at(i + 1).toInt());
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    out << "fieldmate-print, one record to PDF, median of " << runs
        << " runs (the bare floor beside it)\n";
    for (const int count : qAsConst(counts)) {
        const QString label = dir.filePath(QStringLiteral("items-%1.json").arg(count));
        QFile file(label);
        if (!file.open(QIODevice::WriteOnly) || file.write(manyItemLabel(count)) < 0)
            return 1;
        file.close();
        for (const bool ours : {true, false}) {
            std::vector<Child> children;
            for (int run = 0; run < runs; ++run) {
                const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
                const Child child = ours
                    ? runChild(QStringLiteral(FIELDMATE_PRINT), {label, "-q", "--output", pdf})
                    : runChild(QCoreApplication::applicationFilePath(), {"--bare", label, pdf});
                if (!child.ok) {
                    out << "  child failed\n";
                    return 1;
                }
                children.push_back(child);
            }
            std::sort(children.begin(), children.end(),
                      [](const Child &a, const Child &b) { return a.seconds < b.seconds; });
            const Child &median = children.at(children.size() / 2);
            out << QStringLiteral("  %1 items, %2: %3 s, peak %4 MB\n")
                       .arg(count, 6)
                       .arg(ours ? QStringLiteral("fieldmate-print")
                                 : QStringLiteral("bare floor     "))
                       .arg(median.seconds, 0, 'f', 2)
                       .arg(median.peakMegabytes, 0, 'f', 0);
            out.flush();
        }
    }
    return 0;
}
