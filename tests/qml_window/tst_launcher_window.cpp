// SPDX-License-Identifier: LGPL-2.1-or-later
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// The launcher in a real X window (a virtual X server), driven with real pointer events: a field
// is dragged onto a free item of the example label, the window is seen to draw the connection
// on both sides, and OK ends the program with status 0.
class TestLauncherWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void dragThenOk_data();
    void dragThenOk();
    void grownWindow();
    void scaledWindow_data();
    void scaledWindow();
    void keyboardOnlySession();
    void drawnWithTheChosenRenderer_data();
    void drawnWithTheChosenRenderer();
};

namespace {

// The window's fixed layout (1015 x 550 container at the window's origin): the right area
// starts 311 from the left and 50 from the top and, above the record bar, is 696 x 397; the first field row's drag
// handle is at (277, 173), its colour swatches 8 wide from x 12; OK is the first of three
// buttons in a 550-wide row whose top is at 497.
const QRectF rightArea(311, 50, 696, 397);
const QPointF firstHandle(277, 173);
const QPointF firstRowSwatch(16, 173);
const QPointF firstRowSecondSwatch(24, 173);
const QPointF firstRowLowerHalf(150, 190);
const QPointF okButton(460 + 550.0 / 6, 497 + 24);

// The centre of the largest free data-aware item, its top-left corner and its width, in
// window coordinates.
bool freeItemTarget(const QString &labelPath, QPointF *target, double *width, int *itemId,
                    QString *error, QPointF *corner = nullptr)
{
    QFile file(labelPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = labelPath + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QJsonObject label = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject canvas = label.value(QLatin1String("canvas")).toObject();
    const double canvasWidth = canvas.value(QLatin1String("width")).toDouble();
    const double canvasHeight = canvas.value(QLatin1String("height")).toDouble();
    if (canvasWidth <= 0 || canvasHeight <= 0) {
        *error = QStringLiteral("the example label has no canvas size");
        return false;
    }
    // The picture is fitted into the area keeping its aspect ratio, and centred.
    const double imageRatio = canvasWidth / canvasHeight;
    QSizeF painted(rightArea.width(), rightArea.width() / imageRatio);
    if (rightArea.width() / rightArea.height() > imageRatio)
        painted = QSizeF(imageRatio * rightArea.height(), rightArea.height());
    const double scale = painted.width() / canvasWidth;
    const QPointF origin(rightArea.x() + (rightArea.width() - painted.width()) / 2,
                         rightArea.y() + (rightArea.height() - painted.height()) / 2);

    double bestArea = 0;
    const QJsonArray items = label.value(QLatin1String("items")).toArray();
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        if (!item.contains(QLatin1String("datasourceId"))
            || item.value(QLatin1String("datasourceId")).toInt() != -1
            || !item.value(QLatin1String("movable")).toBool()
            || item.value(QLatin1String("rotation")).toDouble() != 0)
            continue;
        const QRectF rect(item.value(QLatin1String("x")).toDouble(),
                          item.value(QLatin1String("y")).toDouble(),
                          item.value(QLatin1String("width")).toDouble(),
                          item.value(QLatin1String("height")).toDouble());
        if (rect.width() * rect.height() > bestArea) {
            bestArea = rect.width() * rect.height();
            *target = origin + rect.center() * scale;
            if (corner)
                *corner = origin + rect.topLeft() * scale;
            *width = rect.width() * scale;
            *itemId = item.value(QLatin1String("id")).toInt();
        }
    }
    if (bestArea <= 0) {
        *error = QStringLiteral("the example label has no free data-aware item");
        return false;
    }
    return true;
}

// The link of the item whose centre lies at target, as the label file holds it.
QString linkAt(const QString &labelPath, qint16 itemId)
{
    QFile file(labelPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    const QJsonArray items =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("items")).toArray();
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        if (item.value(QLatin1String("id")).toInt() == itemId)
            return QStringLiteral("%1/%2")
                .arg(item.value(QLatin1String("datasourceId")).toInt())
                .arg(item.value(QLatin1String("datasourceField")).toString());
    }
    return QStringLiteral("<no item>");
}

// What a script run in a virtual X server did.
struct VirtualXRun
{
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray output;
};

// Those of programs (a test's scripts call them by name) that are not installed, "" when all
// are.
QString missingPrograms(const QStringList &programs)
{
    QStringList missing;
    for (const QString &program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            missing.append(program);
    }
    return missing.join(QStringLiteral(", "));
}

// A test whose script calls a program that is not installed is skipped, naming the programs.
#define SKIP_UNLESS_INSTALLED(...)                                                                 \
    do {                                                                                           \
        const QString missing = missingPrograms({__VA_ARGS__});                                    \
        if (!missing.isEmpty())                                                                    \
            QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));                        \
    } while (false)

const QString launcherPath = QStringLiteral(FIELDMATE_BUILD_DIR "/bin/fieldmate-launcher");
const QString exampleLabel = QStringLiteral(FIELDMATE_SOURCE_DIR "/examples/product-label.json");

// Shell lines for a script that has started the launcher ($pid, its window $wid): the window
// maps before its lists are built and drawn, so they wait (at most 20 s) until the first field
// row shows its connection swatch against the row's background, taking the window's picture
// into the file named by the variable picture. Status 104 when it never does.
QString waitUntilRowsDrawn(const QString &picture, int scale = 1)
{
    return QStringLiteral(
               "tries=0\n"
               "drawn() {\n"
               "    import -window \"$wid\" \"$%1\" 2>/dev/null || return 1\n"
               "    swatch=$(convert \"$%1\" -format '%[hex:p{%2,%3}]' info:)\n"
               "    row=$(convert \"$%1\" -format '%[hex:p{%4,%5}]' info:)\n"
               "    [ -n \"$swatch\" ] && [ \"$swatch\" != \"$row\" ]\n"
               "}\n"
               "until drawn; do\n"
               "    tries=$((tries + 1)); [ $tries -lt 200 ] || { kill \"$pid\"; exit 104; }\n"
               "    sleep 0.1\n"
               "done\n")
        .arg(picture)
        .arg(qRound(scale * firstRowSwatch.x()))
        .arg(qRound(scale * firstRowSwatch.y()))
        .arg(qRound(scale * firstRowLowerHalf.x()))
        .arg(qRound(scale * firstRowLowerHalf.y()));
}

// Shell lines for a script that has started the launcher ($pid, its window $wid): the window's
// picture is taken into the file named by the variable picture until the shell condition
// holds, at most 60 s (status `status` when it never does). The condition reads the picture's
// pixels with `px X Y` (hex colour), `white HEX` and its size with `size` ("W H").
QString waitForPicture(const QString &picture, const QString &condition, int status)
{
    return QStringLiteral(
               "px() { convert \"$%1\" -format \"%[hex:p{$1,$2}]\" info:; }\n"
               "size() { convert \"$%1\" -format '%w %h' info:; }\n"
               "white() { case \"$1\" in FFFFFF | FFFFFFFF) return 0 ;; esac; return 1; }\n"
               "deadline=$(( $(date +%s) + 60 ))\n"
               "until import -window \"$wid\" \"$%1\" 2>/dev/null && %2; do\n"
               "    [ \"$(date +%s)\" -lt \"$deadline\" ] || { kill \"$pid\"; exit %3; }\n"
               "    sleep 0.1\n"
               "done\n")
        .arg(picture, condition)
        .arg(status);
}

// Shell lines that wait (at most 30 s) for the launcher started as $pid to show a window and
// put its id in $wid; status 102 when it never does, at once when the launcher has died
// (xdotool's own --sync would wait for ever).
const QString waitForWindow = QStringLiteral(
    "tries=0\n"
    "until wid=$(xdotool search --onlyvisible --pid \"$pid\" 2>/dev/null | head -n 1); "
    "[ -n \"$wid\" ]; do\n"
    "    kill -0 \"$pid\" 2>/dev/null || { echo 'the launcher ended'; wait \"$pid\"; exit 102; }\n"
    "    tries=$((tries + 1)); [ $tries -lt 300 ] || { kill \"$pid\"; exit 102; }\n"
    "    sleep 0.1\n"
    "done\n");

// For a script whose launcher ends by itself, so that its exit status counts, in a sanitizer
// build: the GL driver Qt's X platform loads is unloaded before the leak check, and a stack of
// its that the fast unwinder cut short names no module at all; the full unwinder (slower:
// only here) follows it into the Qt library that cmake/lsan.supp names.
const QString fullUnwindForLeakCheck = QStringLiteral(
    "[ -z \"$ASAN_OPTIONS\" ] || export ASAN_OPTIONS=\"$ASAN_OPTIONS:fast_unwind_on_malloc=0\"\n");

// The example label and its files, copied into folder: the launcher may write the label.
bool copyExamples(const QTemporaryDir &folder)
{
    const QDir examples(QStringLiteral(FIELDMATE_SOURCE_DIR "/examples"));
    for (const QString &name : examples.entryList(QDir::Files)) {
        if (!QFile::copy(examples.filePath(name), folder.filePath(name)))
            return false;
    }
    return true;
}

// Runs a shell script in a fresh virtual X server of the given screen ("1400x900x24"), with
// the given variables. The launcher it starts shows a real window on that server, not the
// offscreen platform of the other tests, and chooses what draws it as it does for a user.
VirtualXRun runInVirtualX(const QString &screen, const QString &script,
                          const QList<QPair<QString, QString>> &variables, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
    for (const auto &variable : variables)
        environment.insert(variable.first, variable.second);
    // Qt's X platform opens the keyboard map through libxkbcommon-x11, which hands strndup a
    // bound longer than the buffer of a name that ends (with its NUL) inside it: sound C, but
    // AddressSanitizer's strict string checks read up to the bound. A sanitizer build runs
    // the launcher on an X server without them.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                               + QStringLiteral(":strict_string_checks=0"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // In a session of its own (setsid), so that on a timeout the X server and the launcher
    // end with xvfb-run instead of outliving it.
    process.start(QStandardPaths::findExecutable(QStringLiteral("setsid")),
                  {QStandardPaths::findExecutable(QStringLiteral("xvfb-run")), QStringLiteral("-a"),
                   QStringLiteral("-s"), QStringLiteral("-screen 0 ") + screen,
                   QStringLiteral("sh"), QStringLiteral("-c"), script});
    VirtualXRun run;
    if (!process.waitForStarted()) {
        run.output = process.errorString().toLocal8Bit();
        return run;
    }
    run.finished = process.waitForFinished(timeoutMs);
    run.output = process.readAll();
    if (!run.finished) {
        const pid_t group = pid_t(process.processId());
        ::kill(-group, SIGTERM);
        if (!process.waitForFinished(5000))
            ::kill(-group, SIGKILL);
        process.waitForFinished();
    }
    run.exitStatus = process.exitStatus();
    run.exitCode = process.exitCode();
    return run;
}

} // namespace

void TestLauncherWindow::dragThenOk_data()
{
    QTest::addColumn<bool>("saveOn");
    QTest::addColumn<int>("scale");
    QTest::newRow("without --save the file stays as it was") << false << 1;
    QTest::newRow("with --save OK writes the connection") << true << 1;
    // QT_SCALE_FACTOR=2 on a 2560 x 1440 screen: the pointer and the pictures are in device
    // pixels, twice the window's own.
    QTest::newRow("at scale 2 the item under the pointer lights and connects") << true << 2;
}

void TestLauncherWindow::dragThenOk()
{
    QFETCH(bool, saveOn);
    QFETCH(int, scale);
    SKIP_UNLESS_INSTALLED(QStringLiteral("xvfb-run"), QStringLiteral("xdotool"),
                          QStringLiteral("import"));

    QTemporaryDir labelFolder;
    QVERIFY2(labelFolder.isValid(), qPrintable(labelFolder.errorString()));
    QVERIFY(copyExamples(labelFolder));
    const QString label = labelFolder.filePath(QStringLiteral("product-label.json"));
    QFile::setPermissions(label, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray labelBefore = [&label] {
        QFile file(label);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY2(QFile::exists(launcherPath), qPrintable(launcherPath));
    QPointF target;
    double targetWidth = 0;
    QString error;
    int targetId = -1;
    QPointF targetCorner;
    QVERIFY2(freeItemTarget(label, &target, &targetWidth, &targetId, &error, &targetCorner),
             qPrintable(error));
    QTemporaryDir pictures;
    QVERIFY2(pictures.isValid(), qPrintable(pictures.errorString()));
    const QString shot = pictures.filePath(QStringLiteral("after-drop.png"));
    const QString overShot = pictures.filePath(QStringLiteral("over-item.png"));
    // A point of the window in the device pixels of the screen.
    const auto device = [scale](const QPointF &p) {
        return QPoint(qRound(p.x() * scale), qRound(p.y() * scale));
    };

    // The pointer moves in small steps like a hand; it rests briefly after the press, as a
    // hand does, so the card has slid under it before it moves (xdotool sleeps inside its
    // own command chain). Over the item, before the release, and after the drop the window is
    // taken as a picture. Status 101: the window was gone before OK was pressed.
    QString moves;
    const int steps = 20;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = device(firstHandle + (target - firstHandle) * (double(i) / steps));
        moves += QStringLiteral(" mousemove --window \"$wid\" %1 %2").arg(p.x()).arg(p.y());
    }
    // The picture over the item is taken once its outline is lit: orange (3 wide, centred on
    // the edge) near the top edge from the corner and down the left edge, where the dashes
    // start, within a few of the window's pixels of where the label puts the corner (the
    // test's layout figures are rounded); status 103 when it never is. `lit X Y R`: a lit
    // pixel within R of X, Y.
    const int reach = 5 * scale;
    const QPoint topEdge = device(targetCorner + QPointF(4, 0));
    const QPoint leftEdge = device(targetCorner + QPointF(0, 4));
    const QString script = fullUnwindForLeakCheck
        + QStringLiteral("\"$LAUNCHER\" $SAVE \"$LABEL\" & pid=$!\n") + waitForWindow
        + waitUntilRowsDrawn(QStringLiteral("PROBE"), scale)
        + QStringLiteral(
              "lit() { [ \"$(convert \"$OVER\" -crop $((2 * $3 + 1))x$((2 * $3 + 1))+$(($1 - "
              "$3))+$(($2 - $3)) +repage -fx 'r>0.784&&g>0.353&&g<0.627&&b<0.235' -format "
              "'%[fx:maxima]' info:)\" = 1 ]; }\n"
              "xdotool mousemove --window \"$wid\" %1 %2 mousedown 1 sleep 0.3%3\n")
              .arg(device(firstHandle).x())
              .arg(device(firstHandle).y())
              .arg(moves)
        + waitForPicture(QStringLiteral("OVER"),
                         QStringLiteral("lit %1 %2 %5 && lit %3 %4 %5")
                             .arg(topEdge.x())
                             .arg(topEdge.y())
                             .arg(leftEdge.x())
                             .arg(leftEdge.y())
                             .arg(reach),
                         103)
        + QStringLiteral("xdotool mouseup 1\n"
                         "kill -0 \"$pid\" 2>/dev/null || exit 101\n")
        // The picture after the drop is taken once the drop is drawn: the row's second swatch,
        // in the card's colour (status 103 when it never is).
        + waitForPicture(QStringLiteral("SHOT"),
                         QStringLiteral("[ \"$(px %1 %2)\" != \"$(px %3 %4)\" ] && "
                                        "[ \"$(px %5 %6)\" = \"$(px %1 %2)\" ]")
                             .arg(device(firstRowSecondSwatch).x())
                             .arg(device(firstRowSecondSwatch).y())
                             .arg(device(firstRowLowerHalf).x())
                             .arg(device(firstRowLowerHalf).y())
                             .arg(device(targetCorner + QPointF(3, 10)).x())
                             .arg(device(targetCorner + QPointF(3, 10)).y()),
                         103)
        + QStringLiteral("xdotool mousemove --window \"$wid\" %1 %2 click 1\n"
                         "wait \"$pid\"\n")
              .arg(device(okButton).x())
              .arg(device(okButton).y());

    const VirtualXRun run = runInVirtualX(
        scale == 1 ? QStringLiteral("1280x800x24") : QStringLiteral("2560x1440x24"), script,
        {{QStringLiteral("LAUNCHER"), launcherPath},
         {QStringLiteral("LABEL"), label},
         {QStringLiteral("SAVE"), saveOn ? QStringLiteral("--save") : QString()},
         {QStringLiteral("SHOT"), shot},
         {QStringLiteral("OVER"), overShot},
         {QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale)},
         {QStringLiteral("PROBE"), pictures.filePath(QStringLiteral("probe.png"))}},
        60000);
    QVERIFY2(run.finished, run.output.constData());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0,
             qPrintable(QStringLiteral("exit code %1\n%2")
                            .arg(run.exitCode)
                            .arg(QString::fromLocal8Bit(run.output))));

    // Over the item, its outline is lit: orange (3 wide, centred on the edge) along the top
    // edge from the corner and down the left edge, where the dashes start; found within a few
    // of the window's pixels of where the label puts the corner (the test's layout figures
    // are rounded).
    const QImage over(overShot);
    QVERIFY2(!over.isNull(), qPrintable(overShot));
    const auto litNear = [&](const QPointF &onEdge) {
        const QPoint centre = device(onEdge);
        for (int dy = -5 * scale; dy <= 5 * scale; ++dy) {
            for (int dx = -5 * scale; dx <= 5 * scale; ++dx) {
                const QColor c = over.pixelColor(centre + QPoint(dx, dy));
                if (c.red() > 200 && c.green() > 90 && c.green() < 160 && c.blue() < 60)
                    return true;
            }
        }
        return false;
    };
    for (const QPointF &onEdge : {targetCorner + QPointF(4, 0), targetCorner + QPointF(0, 4)}) {
        QVERIFY2(litNear(onEdge),
                 qPrintable(QStringLiteral("no lit outline near %1, %2")
                                .arg(device(onEdge).x())
                                .arg(device(onEdge).y())));
    }

    // The drop drew the connection on both sides in its new colour: the card on the item
    // shows a swatch (6 wide at the left edge of the chip, which sits at the item's top-left
    // corner and is at most 22 high) in the colour of the dragged row's new, second swatch.
    QImage window(shot);
    QVERIFY2(!window.isNull(), qPrintable(shot));
    const auto colourAt = [&window, &device](const QPointF &p) {
        return window.pixelColor(device(p));
    };
    const QColor cardSwatch = colourAt(targetCorner + QPointF(3, 10));
    const QColor newRowSwatch = colourAt(firstRowSecondSwatch);
    QCOMPARE(cardSwatch.name(), newRowSwatch.name());
    QVERIFY2(newRowSwatch != colourAt(firstRowLowerHalf), "the row shows no second swatch");
    QVERIFY2(newRowSwatch != colourAt(firstRowSwatch),
             "the new connection has the colour of the row's first one");

    // Without --save the header says that changes are not saved (its text in orange.lighten3
    // right of the title); with --save the header has no such note.
    bool noteShown = false;
    for (int y = 5 * scale; y < 40 * scale && !noteShown; ++y) {
        for (int x = 420 * scale; x < 940 * scale && !noteShown; ++x) {
            const QColor c = window.pixelColor(x, y);
            noteShown = c.red() > 200 && c.green() > 150 && c.blue() < 170 && c.blue() > 60;
        }
    }
    QCOMPARE(noteShown, !saveOn);

    // The file: written with the new link under --save, the same bytes without it.
    if (saveOn) {
        QVERIFY2(!linkAt(label, qint16(targetId)).startsWith(QLatin1String("-1/")),
                 qPrintable(linkAt(label, qint16(targetId))));
        QCOMPARE(QFileInfo(label).permissions() & 0x7077,
                 QFileDevice::Permissions(QFile::ReadOwner | QFile::WriteOwner) & 0x7077);
    } else {
        QFile file(label);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), labelBefore);
    }
}

// The window at 1400 x 900: the connector's size is its minimum (as the X window's size hints
// say), and the grown window gives the field list and the picture the room. The picture is
// kept in the build folder (launcher-window-1400x900.png) to be looked at.
void TestLauncherWindow::grownWindow()
{
    SKIP_UNLESS_INSTALLED(QStringLiteral("xvfb-run"), QStringLiteral("xdotool"),
                          QStringLiteral("import"), QStringLiteral("xprop"));
    QTemporaryDir labelFolder;
    QVERIFY2(labelFolder.isValid(), qPrintable(labelFolder.errorString()));
    QVERIFY(copyExamples(labelFolder));
    const QString label = labelFolder.filePath(QStringLiteral("product-label.json"));
    const QString shot = QStringLiteral(FIELDMATE_BUILD_DIR "/launcher-window-1400x900.png");
    QFile::remove(shot);

    // The window is made 1400 x 900 once it shows its rows; the picture is taken when it is
    // drawn at the new size (the left column reaching the foot, Cancel at the bottom right),
    // then the program is ended.
    const QString script = QStringLiteral("\"$LAUNCHER\" \"$LABEL\" & pid=$!\n") + waitForWindow
        + QStringLiteral("xprop -id \"$wid\" WM_NORMAL_HINTS WM_NAME\n")
        + waitUntilRowsDrawn(QStringLiteral("SHOT"))
        + QStringLiteral("xdotool windowsize \"$wid\" 1400 900\n")
        + waitForPicture(QStringLiteral("SHOT"),
                         QStringLiteral("[ \"$(size)\" = '1400 900' ] && "
                                        "white \"$(px 150 880)\" && "
                                        "[ \"$(px %1 %2)\" != \"$(px 700 897)\" ]")
                             .arg(1400 - 5 - 550 / 6)
                             .arg(900 - 5 - 24),
                         104)
        + QStringLiteral("kill \"$pid\"; wait \"$pid\"; exit 0\n");
    const VirtualXRun run = runInVirtualX(QStringLiteral("1600x1000x24"), script,
                                          {{QStringLiteral("LAUNCHER"), launcherPath},
                                           {QStringLiteral("LABEL"), label},
                                           {QStringLiteral("SHOT"), shot}},
                                          60000);
    const QString output = QString::fromLocal8Bit(run.output);
    QVERIFY2(run.finished, qPrintable(output));
    QVERIFY2(run.exitCode == 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("program specified minimum size: 1024 by 550")),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("product-label.json \u2014 Fieldmate")),
             qPrintable(output));

    QImage window(shot);
    QVERIFY2(!window.isNull(), qPrintable(shot));
    QCOMPARE(window.size(), QSize(1400, 900));
    // The left column (white) now reaches down to the bottom of the window; at the least
    // size it ended 545 from the top.
    QCOMPARE(window.pixelColor(150, 880).name(), QStringLiteral("#ffffff"));
    // The button row sits at the bottom right: Cancel's face is there, not the window's grey.
    const QColor cancelFace = window.pixelColor(1400 - 5 - 550 / 6, 900 - 5 - 24);
    const QColor background = window.pixelColor(700, 900 - 3);
    QVERIFY2(cancelFace != background, qPrintable(cancelFace.name()));
    // The picture grew: the right area holds more of the label's (white) face than at
    // 696 x 397, the whole right area at the least size.
    int face = 0;
    for (int y = 50; y < 900 - 60; y += 4) {
        for (int x = 311; x < 1400 - 8; x += 4)
            face += window.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    }
    QVERIFY2(face * 16 > 696 * 397, qPrintable(QString::number(face * 16)));
}

void TestLauncherWindow::scaledWindow_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("leastSize");
    QTest::addColumn<QString>("shotName");
    QTest::newRow("a screen with room for the connector")
        << QStringLiteral("2400x1400x24") << QSize(2048, 1100)
        << QStringLiteral("launcher-window-scale2.png");
    QTest::newRow("a 1400 x 900 screen") << QStringLiteral("1400x900x24") << QSize(1400, 900)
                                         << QStringLiteral("launcher-window-scale2-1400x900.png");
}

// At a device pixel ratio of 2 (QT_SCALE_FACTOR=2). On a screen large enough for it, the
// window's least size is twice the connector's in device pixels, and the picture of the window
// shows the whole connector: the left column down to its foot, the button row to its right
// end. On a smaller screen the least size is the screen's, and the window's bar scrolls the
// connector up until OK can be clicked, which ends the program with status 0. The pictures
// are kept in the build folder (launcher-window-scale2*.png) to be looked at.
void TestLauncherWindow::scaledWindow()
{
    QFETCH(QString, screen);
    QFETCH(QSize, leastSize);
    QFETCH(QString, shotName);
    SKIP_UNLESS_INSTALLED(QStringLiteral("xvfb-run"), QStringLiteral("xdotool"),
                          QStringLiteral("import"), QStringLiteral("xprop"));
    const QString label = exampleLabel;
    const QString shot = QStringLiteral(FIELDMATE_BUILD_DIR "/") + shotName;
    QFile::remove(shot);
    const bool roomy = leastSize == QSize(2048, 1100);

    // The window shown first may be replaced once its device pixel ratio is known: the last
    // one of the program is looked at, when its picture has the size the hints ask for. With
    // room, the picture is taken once it is drawn whole: the left column down to its foot,
    // OK's and Cancel's faces at the ends of the button row. On the small screen the vertical
    // bar (at the window's right edge) is dragged from its top to its bottom, and OK, then 29
    // window pixels above the connector's foot, which lies above the horizontal bar (at most
    // 16 high), is clicked; status 105 when the program is still running 60 s after that.
    const QString drawn = roomy ? QStringLiteral("latest && [ \"$(size)\" = '2048 1100' ] && "
                                                 "white \"$(px 300 1080)\" && "
                                                 "[ \"$(px %1 %2)\" != \"$(px 640 1096)\" ] && "
                                                 "[ \"$(px %3 %4)\" = \"$(px %1 %2)\" ]")
                                      .arg(int(2 * okButton.x()))
                                      .arg(int(2 * okButton.y()))
                                      .arg(2 * (1024 - 5 - 550 / 6))
                                      .arg(2 * (550 - 5 - 24))
                                : QStringLiteral("latest && [ \"$(size)\" = '%1 %2' ]")
                                      .arg(leastSize.width())
                                      .arg(leastSize.height());
    const QString end = roomy
        ? QStringLiteral("kill \"$pid\"; wait \"$pid\"; exit 0\n")
        : QStringLiteral(
              "w=%1; h=%2\n"
              "xdotool mousemove --window \"$wid\" $((w - 6)) 30 mousedown 1 sleep 0.2 "
              "mousemove --window \"$wid\" $((w - 6)) $((h / 2)) sleep 0.1 "
              "mousemove --window \"$wid\" $((w - 6)) $((h - 4)) sleep 0.2 mouseup 1\n"
              "import -window \"$wid\" \"$SCROLLED\"\n"
              "xdotool mousemove --window \"$wid\" %3 $((h - 2 * (29 + 8))) click 1\n"
              "deadline=$(( $(date +%s) + 60 ))\n"
              "while kill -0 \"$pid\" 2>/dev/null; do\n"
              "    [ \"$(date +%s)\" -lt \"$deadline\" ] || { kill \"$pid\"; exit 105; }\n"
              "    sleep 0.1\n"
              "done\n"
              "wait \"$pid\"\n")
              .arg(leastSize.width())
              .arg(leastSize.height())
              .arg(qRound(2 * okButton.x()));
    // On the small screen the launcher ends by itself (OK), so its exit status counts.
    const QString script =
        (roomy ? QString() : fullUnwindForLeakCheck)
        + QStringLiteral("\"$LAUNCHER\" \"$LABEL\" & pid=$!\n") + waitForWindow
        + QStringLiteral(
            "latest() { wid=$(xdotool search --onlyvisible --pid \"$pid\" | tail -n 1); "
            "[ -n \"$wid\" ]; }\n"
            "latest || { kill \"$pid\"; exit 102; }\n")
        + waitForPicture(QStringLiteral("SHOT"), drawn, 104)
        + QStringLiteral("xprop -id \"$wid\" WM_NORMAL_HINTS\n") + end;
    const VirtualXRun run = runInVirtualX(
        screen, script,
        {{QStringLiteral("LAUNCHER"), launcherPath},
         {QStringLiteral("LABEL"), label},
         {QStringLiteral("SHOT"), shot},
         {QStringLiteral("SCROLLED"),
          QString(shot).replace(QLatin1String(".png"), QLatin1String("-scrolled.png"))},
         {QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")},
         {QStringLiteral("FIELDMATE_ANALYTICS_FILE"), QStringLiteral("off")}},
        60000);
    const QString output = QString::fromLocal8Bit(run.output);
    QVERIFY2(run.finished, qPrintable(output));
    QVERIFY2(run.exitCode == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("program specified minimum size: %1 by %2")
                                 .arg(leastSize.width())
                                 .arg(leastSize.height())),
             qPrintable(output));

    QImage window(shot);
    QVERIFY2(!window.isNull(), qPrintable(shot));
    QCOMPARE(window.size(), leastSize);
    if (!roomy)
        return;
    // The left column (white) reaches its foot, 545 from the top in the connector's pixels.
    QCOMPARE(window.pixelColor(2 * 150, 2 * 540).name(), QStringLiteral("#ffffff"));
    // OK and Cancel, the ends of the button row, show their faces, not the window's grey.
    const QColor background = window.pixelColor(2 * 320, 2 * 548);
    const QColor okFace = window.pixelColor(int(2 * okButton.x()), int(2 * okButton.y()));
    const QColor cancelFace = window.pixelColor(2 * (1024 - 5 - 550 / 6), 2 * (550 - 5 - 24));
    QVERIFY2(okFace != background, qPrintable(okFace.name()));
    QCOMPARE(cancelFace, okFace);
}

// Without a mouse: Tab to the add button, the wizard adds a CSV file typed into the file
// browser's path field, the search finds its field, Space picks it up, Right and Enter connect
// it to a free item, Shift+Tab goes back to OK and Space presses it; the label file (--save)
// holds the new connection afterwards.
void TestLauncherWindow::keyboardOnlySession()
{
    SKIP_UNLESS_INSTALLED(QStringLiteral("xvfb-run"), QStringLiteral("xdotool"),
                          QStringLiteral("import"), QStringLiteral("convert"),
                          QStringLiteral("awk"));
    QVERIFY2(QFile::exists(launcherPath), qPrintable(launcherPath));

    QTemporaryDir labelFolder;
    QVERIFY2(labelFolder.isValid(), qPrintable(labelFolder.errorString()));
    QVERIFY(copyExamples(labelFolder));
    const QString label = labelFolder.filePath(QStringLiteral("product-label.json"));
    QFile::setPermissions(label, QFile::ReadOwner | QFile::WriteOwner);
    const QString csv = labelFolder.filePath(QStringLiteral("colours.csv"));
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Colour,Size\nred,S\ngreen,M\n");
    }

    // Each key goes to the window once the item it is meant for has the keyboard: Qt logs
    // every focus change (qt.quick.focus) into $FOCUS, and `to PATTERN` waits until an item
    // given the focus since the last keys matches (at most 60 s; status 105 when none
    // does). The wizard's first page, the file browser and the columns page each take the
    // keyboard when they show. Status 101: the launcher was still running 60 s after OK.
    const QString script =
        fullUnwindForLeakCheck
        + QStringLiteral("\"$LAUNCHER\" --save \"$LABEL\" 2>\"$FOCUS\" & pid=$!\n") + waitForWindow
        + waitUntilRowsDrawn(QStringLiteral("PROBE"))
        + QStringLiteral(
            "xdotool windowfocus --sync \"$wid\"\n"
            "given() { tail -n +\"$((mark + 1))\" \"$FOCUS\" | awk '/setFocusInScope/ { f = 1; "
            "next } f && /    item:/ { print; f = 0 }'; }\n"
            "to() {\n"
            "    deadline=$(( $(date +%s) + 60 ))\n"
            "    until given | grep -q \"$1\"; do\n"
            "        [ \"$(date +%s)\" -lt \"$deadline\" ] || { echo \"never reached $1 after "
            "line $mark: $(given)\"; kill \"$pid\"; exit 105; }\n"
            "        sleep 0.1\n"
            "    done\n"
            "}\n"
            "k() { mark=$(wc -l <\"$FOCUS\"); xdotool key --delay 60 \"$@\"; }\n"
            // The add button (after the close cross) opens the wizard; Choose File is its
            // third stop; the path field is the browser's fourth.
            "k Tab Tab; to 'name = \"addButton\"'; k space; to 'name = "
            "\"createDataSourceDialog\"'\n"
            "k Tab Tab Tab; to 'name = \"chooseFileButton\"'; k space; to 'name = \"fileDialog\"'\n"
            "k Tab Tab Tab Tab; to 'name = \"currentFolderText\"'\n"
            "k ctrl+a; xdotool type --delay 30 \"$CSV\"\n"
            // The typed file is chosen; Enter goes on (Next), Enter adds on the columns page.
            "k Return; to 'name = \"chooseFileButton\"'\n"
            "k Return; to 'name = \"csvPreviewRow0\"'\n"
            "k Return; to 'name = \"addButton\"'\n"
            // Back on the add button: the search field, the field, the next free item,
            // connect.
            "k Tab Tab; to 'name = \"searchField\"'; xdotool type --delay 30 colour; k Return\n"
            "k Tab; to 'name = \"searchButton\"'; k Tab; to DataSourceFieldDelegate\n"
            "k space; to 'name = \"keyboardConnect\"'; k Right Return\n"
            "to 'name = \"selFieldsListView\"'\n"
            // From the connected row back through the search, the combo, the add button, the
            // close cross, Cancel and Reset to OK.
            "k shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab\n"
            "to 'name = \"mainOkButton\"'; k space\n"
            "deadline=$(( $(date +%s) + 60 ))\n"
            "while kill -0 \"$pid\" 2>/dev/null; do\n"
            "    [ \"$(date +%s)\" -lt \"$deadline\" ] || { kill \"$pid\"; exit 101; }\n"
            "    sleep 0.1\n"
            "done\n"
            "wait \"$pid\"\n");

    QTemporaryDir logs;
    QVERIFY2(logs.isValid(), qPrintable(logs.errorString()));
    const VirtualXRun run =
        runInVirtualX(QStringLiteral("1400x900x24"), script,
                      {{QStringLiteral("LAUNCHER"), launcherPath},
                       {QStringLiteral("LABEL"), label},
                       {QStringLiteral("CSV"), csv},
                       {QStringLiteral("FOCUS"), logs.filePath("focus.log")},
                       {QStringLiteral("PROBE"), logs.filePath("probe.png")},
                       {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.quick.focus=true")}},
                      180000);
    QVERIFY2(run.finished, run.output.constData());
    QVERIFY2(run.exitCode == 0,
             qPrintable(QStringLiteral("exit code %1\n%2")
                            .arg(run.exitCode)
                            .arg(QString::fromLocal8Bit(run.output))));

    // The label now has the CSV source and one item connected to its field.
    QFile file(label);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    int csvId = -1;
    for (const QJsonValue &value : saved.value(QLatin1String("datasources")).toArray()) {
        const QJsonObject source = value.toObject();
        if (QJsonDocument(source).toJson().contains("colours.csv"))
            csvId = source.value(QLatin1String("id")).toInt();
    }
    QVERIFY2(csvId >= 0, "the CSV source is not in the label");
    int connected = 0;
    for (const QJsonValue &value : saved.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = value.toObject();
        if (item.value(QLatin1String("datasourceId")).toInt() == csvId
            && item.value(QLatin1String("datasourceField")).toString() == QLatin1String("Colour"))
            ++connected;
    }
    QCOMPARE(connected, 1);
}

void TestLauncherWindow::drawnWithTheChosenRenderer_data()
{
    QTest::addColumn<bool>("backendSet");
    QTest::addColumn<QString>("expectedChoice");
    // A virtual X server's OpenGL is Mesa's llvmpipe, which runs on the CPU (or there is no
    // OpenGL at all): the launcher's own choice is the software renderer.
    QTest::newRow("its own choice") << false << QStringLiteral("draws with its software renderer");
    QTest::newRow("QT_QUICK_BACKEND set and empty: OpenGL")
        << true << QStringLiteral("draws as QT_QUICK_BACKEND or QMLSCENE_DEVICE asks");
}

// Whatever draws the window, it shows the connector: its header, the white left column and
// the button row.
void TestLauncherWindow::drawnWithTheChosenRenderer()
{
    QFETCH(bool, backendSet);
    QFETCH(QString, expectedChoice);
    SKIP_UNLESS_INSTALLED(QStringLiteral("xvfb-run"), QStringLiteral("xdotool"),
                          QStringLiteral("import"));
    const QString label = exampleLabel;
    QTemporaryDir pictures;
    QVERIFY2(pictures.isValid(), qPrintable(pictures.errorString()));
    const QString shot = pictures.filePath(QStringLiteral("window.png"));

    // The picture is taken once the first field row shows its swatch.
    const QString script = QStringLiteral("\"$LAUNCHER\" \"$LABEL\" & pid=$!\n") + waitForWindow
        + waitUntilRowsDrawn(QStringLiteral("SHOT"))
        + QStringLiteral("kill \"$pid\"; wait \"$pid\"; exit 0\n");
    QList<QPair<QString, QString>> variables = {
        {QStringLiteral("LAUNCHER"), launcherPath},
        {QStringLiteral("LABEL"), label},
        {QStringLiteral("SHOT"), shot},
        {QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("fieldmate.launcher.debug=true")}};
    if (backendSet)
        variables.append({QStringLiteral("QT_QUICK_BACKEND"), QString()});
    const VirtualXRun run = runInVirtualX(QStringLiteral("1280x800x24"), script, variables, 60000);
    const QString output = QString::fromLocal8Bit(run.output);
    QVERIFY2(run.finished, qPrintable(output));
    QVERIFY2(run.exitCode == 0, qPrintable(output));
    QVERIFY2(output.contains(expectedChoice), qPrintable(output));

    QImage window(shot);
    QVERIFY2(!window.isNull(), qPrintable(shot));
    // The header's blue-grey behind the title, the left column's white, OK's face against
    // the window's grey.
    QCOMPARE(window.pixelColor(300, 20).name(), QStringLiteral("#37474f"));
    QCOMPARE(window.pixelColor(150, 540).name(), QStringLiteral("#ffffff"));
    const QColor background = window.pixelColor(320, 548);
    QVERIFY2(window.pixelColor(okButton.toPoint()) != background,
             qPrintable(window.pixelColor(okButton.toPoint()).name()));
}

QTEST_GUILESS_MAIN(TestLauncherWindow)

#include "tst_launcher_window.moc"
