// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-print on sheets of labels, each figure beside its anchor in the same run:
//  - 1,000 labels on L7160 sheets to PDF, beside glabels-3-batch printing the same CSV with an
//    equivalent label (the same size, text item and field) on the same sheet;
//  - 10,000, 30,000 and 100,000 labels: time (linear?) and the peak memory of the process;
//  - --copies-field over 100,000 records, beside the same labels printed from a file that
//    holds each record as many times as its copies.
// Every run is timed three times; the figures are the medians, of wall clock and of the
// child's peak resident set (wait4).

#include "bench/support/benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Measure
{
    double seconds = 0;
    double megabytes = 0;
    bool ok = false;
};

// One run of program, its output thrown away: the wall clock and the peak resident set.
Measure runOnce(const QString &program, const QStringList &arguments)
{
    bench::ChildArguments argv(program, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Measure measure;
    if (posix_spawn(&pid, argv.program(), &actions, nullptr, argv.argv(), environ) == 0) {
        int status = 0;
        rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid) {
            measure.seconds = timer.nsecsElapsed() / 1e9;
            measure.megabytes = usage.ru_maxrss / 1024.0;
            measure.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return measure;
}

// The median of three runs.
Measure run(const QString &program, const QStringList &arguments)
{
    std::vector<Measure> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(runOnce(program, arguments));
        if (!runs.back().ok) {
            QTextStream(stdout) << program << " " << arguments.join(' ') << " failed" << Qt::endl;
            return runs.back();
        }
    }
    auto median = [&](double Measure::*field) {
        std::vector<double> values;
        for (const Measure &m : runs)
            values.push_back(m.*field);
        std::sort(values.begin(), values.end());
        return values[1];
    };
    Measure result;
    result.ok = true;
    result.seconds = median(&Measure::seconds);
    result.megabytes = median(&Measure::megabytes);
    return result;
}

// A CSV of records "Item n" with Copies n % 3, each repeated copies times when expanded.
QString writeCsv(const QDir &dir, const QString &name, int records, bool expanded)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray text = "Name,Copies\n";
    for (int r = 1; r <= records; ++r) {
        const QByteArray line =
            "Item " + QByteArray::number(r) + "," + QByteArray::number(r % 3) + "\n";
        for (int c = 0; c < (expanded ? r % 3 : 1); ++c)
            text += line;
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
    return path;
}

// The label: 63.5 x 38.1 mm (180 x 108 pt), a 12-point text of the Name field.
QString writeLabel(const QDir &dir, const QString &name, const QString &csv)
{
    const QJsonObject text {{"kind", "text"},
                            {"id", 1},
                            {"x", 10},
                            {"y", 10},
                            {"width", 150},
                            {"height", 30},
                            {"datasourceId", 0},
                            {"datasourceField", "Name"},
                            {"content", QJsonObject()}};
    const QJsonObject source {{"id", 0},
                              {"type", "CsvDatasource"},
                              {"name", "Items"},
                              {"properties", QJsonObject {{"Path", csv}, {"WithHeaders", "true"}}}};
    const QJsonObject label {
        {"format", "hx-label"},
        {"version", 1},
        {"canvas", QJsonObject {{"width", 180}, {"height", 108}, {"labelsPerPage", 1}}},
        {"items", QJsonArray {text}},
        {"datasources", QJsonArray {source}}};
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QJsonDocument(label).toJson());
    return path;
}

// The same label as a glabels-3 document, the L7160 layout written into it from the numbers
// of the maker's data sheet.
QString writePeerDocument(const QDir &dir, const QString &csv)
{
    const QString path = dir.filePath("l7160.glabels");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream(&file)
        << "<?xml version=\"1.0\"?>\n"
           "<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
           "  <Template brand=\"Bench\" part=\"L7160\" size=\"A4\" description=\"21 labels\">\n"
           "    <Meta category=\"label\"/>\n"
           "    <Label-rectangle id=\"0\" width=\"63.5mm\" height=\"38.1mm\" round=\"1.5mm\" "
           "x_waste=\"0mm\" y_waste=\"0mm\">\n"
           "      <Markup-margin size=\"1.5mm\"/>\n"
           "      <Layout nx=\"3\" ny=\"7\" x0=\"7.2mm\" y0=\"15.15mm\" dx=\"66mm\" "
           "dy=\"38.1mm\"/>\n"
           "    </Label-rectangle>\n"
           "  </Template>\n"
           "  <Objects id=\"0\" rotate=\"False\">\n"
           "    <Object-text x=\"10pt\" y=\"10pt\" w=\"150pt\" h=\"30pt\" align=\"left\" "
           "valign=\"top\" wrap=\"word\" auto_shrink=\"false\" lock_aspect_ratio=\"false\" "
           "shadow=\"false\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\">\n"
           "      <Span font_family=\"DejaVu Sans\" font_size=\"12\" font_weight=\"normal\" "
           "font_italic=\"false\" font_underline=\"false\" color=\"0xff\" line_spacing=\"1\">"
           "<Field name=\"Name\"/></Span>\n"
           "    </Object-text>\n"
           "  </Objects>\n"
           "  <Merge type=\"Text/Comma/Line1Keys\" src=\""
        << csv
        << "\"/>\n"
           "  <Data/>\n"
           "</Glabels-document>\n";
    return path;
}

// The page count pdfinfo reads, so that a figure is never that of an empty file.
int pages(const QString &pdf)
{
    QProcess info;
    info.start("pdfinfo", {pdf});
    info.waitForFinished(-1);
    const QRegularExpressionMatch match =
        QRegularExpression("Pages:\\s+(\\d+)")
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString line(const QString &what, const Measure &m)
{
    return QStringLiteral("%1: %2 s, peak %3 MB")
        .arg(what, -58)
        .arg(m.seconds, 0, 'f', 3)
        .arg(m.megabytes, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temporary;
    if (!temporary.isValid())
        qFatal("no temporary folder");
    const QDir dir(temporary.path());
    // The programs find a private runtime folder, as in the tests.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        dir.mkdir("runtime");
        QFile::setPermissions(dir.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("runtime")));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString print = QStringLiteral(FIELDMATE_PRINT);
    const QString pdf = dir.filePath("out.pdf");

    // 1. 1,000 labels on L7160 beside the peer.
    const QString small = writeCsv(dir, "small.csv", 1000, false);
    const QString smallLabel = writeLabel(dir, "small.json", small);
    const Measure ours = run(print, {smallLabel, "--sheet", "L7160", "-q", "-o", pdf});
    out << line("fieldmate-print, 1,000 labels on L7160 to PDF", ours) << ", " << pages(pdf)
        << " pages" << Qt::endl;
    const QString peer = QStandardPaths::findExecutable("glabels-3-batch");
    if (peer.isEmpty()) {
        out << "glabels-3-batch is not installed (apt-get install glabels): no anchor" << Qt::endl;
    } else {
        const Measure theirs =
            run(peer, {"-o", dir.filePath("peer.pdf"), writePeerDocument(dir, small)});
        out << line("glabels-3-batch, the same CSV and label on L7160", theirs) << ", "
            << pages(dir.filePath("peer.pdf")) << " pages" << Qt::endl;
        if (ours.ok && theirs.ok)
            out << QStringLiteral("  ratio: %1x (goal: at most 0.1x)")
                       .arg(ours.seconds / theirs.seconds, 0, 'f', 3)
                << Qt::endl;
    }

    // 2. Linear in the labels, little memory.
    double previous = 0;
    int previousCount = 0;
    for (int count : {10000, 30000, 100000}) {
        const QString csv = writeCsv(dir, QStringLiteral("n%1.csv").arg(count), count, false);
        const QString label = writeLabel(dir, QStringLiteral("n%1.json").arg(count), csv);
        const Measure m = run(print, {label, "--sheet", "L7160", "-q", "-o", pdf});
        QString note = QStringLiteral("%1 us a label").arg(m.seconds / count * 1e6, 0, 'f', 1);
        if (previous > 0)
            note +=
                QStringLiteral(", exponent %1 from %2")
                    .arg(std::log(m.seconds / previous) / std::log(double(count) / previousCount),
                         0, 'f', 2)
                    .arg(previousCount);
        out << line(QStringLiteral("fieldmate-print, %1 labels on L7160").arg(count), m) << ", "
            << note << (count == 100000 ? " (goal: under 50 MB)" : "") << Qt::endl;
        previous = m.seconds;
        previousCount = count;
    }

    // 3. Copies from a field beside the same labels without it.
    const QString records = writeCsv(dir, "records.csv", 100000, false);
    const QString expanded = writeCsv(dir, "expanded.csv", 100000, true);
    const Measure plain = run(
        print, {writeLabel(dir, "expanded.json", expanded), "--sheet", "L7160", "-q", "-o", pdf});
    const Measure copies = run(print,
                               {writeLabel(dir, "records.json", records), "--sheet", "L7160",
                                "--copies-field", "Items.Copies", "-q", "-o", pdf});
    out << line("fieldmate-print, the 99,999 labels, one record each", plain) << Qt::endl;
    out << line("fieldmate-print --copies-field, 100,000 records (0-2 each)", copies) << Qt::endl;
    if (plain.ok && copies.ok)
        out << QStringLiteral("  ratio: %1x (goal: at most 1.2x)")
                   .arg(copies.seconds / plain.seconds, 0, 'f', 3)
            << Qt::endl;
    return ours.ok && plain.ok && copies.ok ? 0 : 1;
}
