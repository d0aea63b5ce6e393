// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-print LABEL [--records FIRST-LAST] [--sheet NAME] [--start N] [--copies N]
//                 [--skip-bad] --output FILE.pdf | PATTERN.png | --printer QUEUE
// fieldmate-print LABEL [--records FIRST-LAST] --check
//
// Draws the label once per record (or per copy), with every connected item showing that
// record's value (LabelRecords), through the items' own drawing: what the picture shows. Labels
// go side by side, labelsPerPage to a page, each the label's printable rectangle, or onto the
// places of a sheet of labels (sheetlayout.h). Output is one PDF file, one PNG file per page
// named by a pattern holding %d (the page number), or a job for a CUPS queue (output.h).
// Records are checked first (printcheck.h): a record that cannot be drawn stops the print
// before anything is written, unless --skip-bad leaves it out; --check only checks.
//
// Exit status: 0 when every label was drawn; 1 when the label, one of its sources or the
// output cannot be read or written, a record cannot be drawn (without --skip-bad) or --check
// found a problem; 2 on a usage error.

#include "copies.h"
#include "output.h"
#include "sheetlayout.h"

#include "printbounds.h"

#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/labelfile/filecontroller.h"
#include "suite/records/labelrecords.h"
#include "tools/fieldmate-print/printcheck.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Draws a label's records onto pages, or only checks them. main() judges the options as far as it
// can without the label, then loads the label, tests its connected sources, settles the record
// range and page layout, and runs PrintCheck over the range before it opens an output. The page
// loop then calls Printer::drawPage() once per page, while one LabelSequence supplies the records
// and keeps its position from page to page. Failures come back as false with a message, which
// main() prints before it returns an exit status.
constexpr double maxCanvas = 13824.0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

void say(const QString &text)
{
    std::fprintf(stderr, "fieldmate-print: %s\n", qPrintable(text));
}

// Returns the exit status so that main() can report and leave in one statement.
int usageError(const QString &text)
{
    say(text);
    std::fputs("Try 'fieldmate-print --help'.\n", stderr);
    return exitUsage;
}

// "5", "5-9", "5-" (to the last record): 1-based and inclusive.
bool parseRange(const QString &text, int count, int *first, int *last, QString *error)
{
    // The dash has a capture of its own because "5" and "5-" both leave the third capture empty:
    // without a dash the range is one record, with it the range runs to the last.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+)\\s*(?:(-)\\s*(\\d*)\\s*)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        *error =
            QStringLiteral("--records takes FIRST-LAST (for example 1-100), not \"%1\"").arg(text);
        return false;
    }
    bool ok = false;
    *first = match.captured(1).toInt(&ok);
    // Digits too large for an int become INT_MAX, so the range tests below refuse them with their
    // own message instead of working with the 0 that toInt() returns on failure.
    if (!ok)
        *first = INT_MAX;
    if (match.captured(2).isEmpty())
        *last = *first;
    else if (match.captured(3).isEmpty())
        *last = count;
    else if (*last = match.captured(3).toInt(&ok); !ok)
        *last = INT_MAX;
    // Runs before the test against count and also catches an open range that starts too late:
    // "12-" with 10 records gives first 12 and last 10. With count 0 no range passes: "1-" fails
    // here, and "1" fails in the next test.
    if (*first < 1 || *first > *last) {
        *error = QStringLiteral("--records %1: the first record must be 1 or more and not after "
                                "the last")
                     .arg(text);
        return false;
    }
    if (*last > count) {
        *error = QStringLiteral("--records %1: the label has %2 record%3")
                     .arg(text)
                     .arg(count)
                     .arg(count == 1 ? QString() : QStringLiteral("s"));
        return false;
    }
    return true;
}

// Why a connected source cannot give records, or empty when it can.
QString sourceProblem(const HxDatasource *source)
{
    if (!source->lastError().isEmpty())
        return source->lastError();
    // One readable record is enough here; the values of the chosen range are tested later by
    // PrintCheck.
    if (source->recordCount() > 0)
        return QString();
    // The count may be 0 because a record further on is malformed: the cursor says where.
    const std::unique_ptr<HxRecordCursor> cursor = source->recordCursor();
    // The records themselves are not needed. The cursor is run to its end because its error text
    // is looked at only after next() has returned false.
    while (cursor->next()) { }
    if (!cursor->errorString().isEmpty())
        return cursor->errorString();
    return QStringLiteral("%1 holds no record").arg(source->name());
}

// Holds a private print copy of the label and draws it again and again with different record
// values. The copy keeps the values applied last, so m_applied must name the record they came
// from. The LabelRecords object is held by reference and must outlive the printer; main() declares
// it first for that reason.
class Printer
{
public:
    Printer(const HxCanvasModel &label, LabelRecords &records, double dotsPerInch)
        : m_records(records)
        , m_dotsPerInch(dotsPerInch)
        , m_model({Qt::black, Qt::white}, label.getCanvasSize().width(),
                  label.getCanvasSize().height(), maxCanvas, maxCanvas)
    {
        // The print copy is the printable part of the label, as a printer gets it.
        m_model.setAdjustSizeDuringPrint(true);
        m_model.copyNupInfo(label.getLabelsPerPageCount(), label.getPrintableCanvasRect());
        m_model.copyCanvasForPrint(label, false);
        m_model.setTextBoxesState(false);
        m_model.setCanvasBackgroundColor(label.canvasBackgroundColor());
        // At least 1, so that a row layout built from this number is never asked for zero labels.
        m_perPage = qMax(1, label.getLabelsPerPageCount());
    }

    int labelsPerPage() const { return m_perPage; }
    /// The printable part of the label, in points: the size of one label drawn.
    QSizeF labelSize() const { return m_model.getCanvasSize(); }

    /// Draws the next labels of sequence onto the places of one page from slot on, until the
    /// page is full or the sequence ends, at scale device units per point. False on a value
    /// that cannot be read (error says which).
    bool drawPage(QPainter *painter, double scale, const PageLayout &layout, int slot,
                  LabelSequence &sequence, QString *error)
    {
        const QSizeF label = m_model.getCanvasSize();
        int record = 0;
        // The order of the two tests matters: next() uses up a label, so it may be called only
        // when a place is free. Swapped, the label fetched at the end of a full page would be
        // lost, as the following call starts with the one after it.
        for (; slot < layout.places() && sequence.next(&record); ++slot) {
            // A record's copies share one look-up.
            if (record != m_record) {
                m_values = m_records.values(record);
                m_record = record;
            }
            for (const LabelRecords::ItemValue &value : qAsConst(m_values)) {
                // All values are tested before any of them is applied, so a record with an
                // unreadable value never reaches the model. This runs for each copy, but from the
                // values already looked up.
                if (!value.problem.isEmpty()) {
                    *error = QStringLiteral("record %1, item %2 (<<%3>>): %4")
                                 .arg(record + 1)
                                 .arg(value.itemId)
                                 .arg(value.field, value.problem);
                    return false;
                }
            }
            // Copies of a record follow each other, so the model is changed only when the record
            // changes. Three copies of record 7 mean one look-up, one apply() and three renders.
            if (record != m_applied) {
                LabelRecords::apply(&m_model, m_values);
                m_applied = record;
                for (const LabelRecords::ItemValue &value : qAsConst(m_values)) {
                    const auto *item =
                        dynamic_cast<const LinkableItem *>(m_model.itemById(value.itemId));
                    if (item && !item->recordValueProblem().isEmpty()) {
                        // Counted once per record and item, not once per copy, because this runs
                        // only after an apply(). After 20 the lines stop but the count goes on,
                        // and main() reports the total at the end. A marked value does not stop
                        // the print.
                        ++m_marked;
                        if (m_marked <= 20)
                            say(QStringLiteral("record %1, item %2 (<<%3>>) is marked: %4")
                                    .arg(record + 1)
                                    .arg(value.itemId)
                                    .arg(value.field, item->recordValueProblem()));
                    }
                }
            }
            // The layout works in points and the painter in device units, so position and size are
            // both multiplied by scale. At 300 units per inch scale would be 300/72, and a place
            // 72 points wide becomes 300 units wide.
            const QRectF place = layout.labelRect(slot);
            const QRectF target(place.x() * scale, place.y() * scale, place.width() * scale,
                                place.height() * scale);
            painter->fillRect(target, m_model.canvasBackgroundColor());
            // The whole label, from its origin to its full size, is mapped onto the place. Width
            // and height are scaled separately, so the label fills the target exactly.
            m_model.render(painter, target, QRectF(QPointF(0, 0), label), Qt::IgnoreAspectRatio);
            // A picture whose pixels could not be decoded as drawn left a placeholder.
            if (const QStringList problems = pictureProblems(m_model); !problems.isEmpty()) {
                *error = problems.first();
                return false;
            }
            // Reached only when the label was drawn without a picture problem, so the final count
            // leaves out a label that failed.
            ++m_drawn;
        }
        return true;
    }

    qint64 labelsDrawn() const { return m_drawn; }
    int markedValues() const { return m_marked; }

private:
    // Not owned.
    LabelRecords &m_records;
    double m_dotsPerInch;
    HxCanvasModel m_model;
    int m_perPage = 1;
    int m_marked = 0;
    // Records are 0-based, so -1 matches none and the first label always looks up and applies its
    // values.
    int m_record = -1;
    int m_applied = -1;
    QList<LabelRecords::ItemValue> m_values;
    qint64 m_drawn = 0;
};

// Reports on standard error how far the print has come, at most one line per interval. The clock
// starts with the object, so it is created just before the output is opened and the time shown
// covers the drawing and the output, not the loading and checking.
class Progress
{
public:
    /// Lines every interval milliseconds, the first after the first interval; none when
    /// quiet.
    Progress(qint64 pages, bool quiet, qint64 interval)
        : m_pages(pages)
        , m_quiet(quiet)
        , m_interval(interval)
        , m_next(interval)
    {
        m_timer.start();
    }
    void page(qint64 done)
    {
        // With an interval of 0 the elapsed time is never below m_next right after a line, or
        // differs from it by no more than the clock's own step, so pages are reported as they
        // come.
        if (m_quiet || m_timer.elapsed() < m_next)
            return;
        // Counted from now and not from the time that was due: with 2000 ms and a page that ends
        // at 5000, the next line is due at 7000, so a slow page is not followed by a burst of
        // lines.
        m_next = m_timer.elapsed() + m_interval;
        // The product is made in 64 bits and the division rounds down, so page 2 of 3 shows 66%
        // and 100% appears only for the last page.
        std::fprintf(stderr, "fieldmate-print: page %lld of %lld (%d%%)\n", qlonglong(done),
                     qlonglong(m_pages), int(done * 100 / qMax<qint64>(1, m_pages)));
        m_shown = true;
    }
    void done(qint64 pages, qint64 labels)
    {
        // The summary follows only when a progress line was shown, so a short or quiet run ends
        // without output from here.
        if (m_shown)
            std::fprintf(stderr, "fieldmate-print: %lld page%s, %lld label%s in %.1f s\n",
                         qlonglong(pages), pages == 1 ? "" : "s", qlonglong(labels),
                         labels == 1 ? "" : "s", m_timer.elapsed() / 1000.0);
    }

private:
    QElapsedTimer m_timer;
    qint64 m_pages;
    bool m_quiet;
    qint64 m_interval;
    qint64 m_next;
    bool m_shown = false;
};

void listSheets()
{
    for (const Sheet &sheet : SheetCatalogue::sheets())
        std::printf(
            "%-6s %-6s %-16s %3d label%s of %s, %d x %d, corners %s: %s\n", qPrintable(sheet.name),
            qPrintable(sheet.paper), qPrintable(sheet.sizeText(sheet.paperSize)),
            sheet.labelsPerSheet(), sheet.labelsPerSheet() == 1 ? " " : "s",
            qPrintable(sheet.sizeText(sheet.labelSize)), sheet.columns, sheet.rows,
            qPrintable(sheet.lengthText(sheet.cornerRadius)), qPrintable(sheet.description));
}

// The value of a number option when it is a number from min to max (a whole one when whole);
// nothing when it is not.
std::optional<double> numberOption(const QCommandLineParser &parser,
                                   const QCommandLineOption &option, double min, double max,
                                   bool whole = false)
{
    bool ok = false;
    const QString text = parser.value(option);
    const double value = whole ? double(text.toInt(&ok)) : text.toDouble(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing a label needs a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set before this line, because Qt chooses its platform plugin
    // while the application object is constructed. A value already in the environment is kept.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fieldmate-print"));
    QApplication::setApplicationVersion(QStringLiteral(FIELDMATE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws a label once per record with the records' real values: labelsPerPage labels\n"
        "side by side on each page, each the label's printable rectangle, or onto the places\n"
        "of a sheet of labels (--sheet); into a file or a job for a printer queue.\n"
        "Exit status: 0 done, 1 the label, a source or the output cannot be read or written,\n"
        "a record cannot be drawn (without --skip-bad) or --check found a problem,\n"
        "2 usage error."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("LABEL"), QStringLiteral("The label file."));
    const QCommandLineOption recordsOption(
        QStringLiteral("records"),
        QStringLiteral("Records to draw, 1-based and inclusive: FIRST-LAST, FIRST- or one "
                       "number (default: all)."),
        QStringLiteral("FIRST-LAST"));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("FILE.pdf for one PDF file, or a PNG name pattern holding %d (the page "
                       "number, %04d zero-padded) for one picture per page."),
        QStringLiteral("FILE"));
    const QCommandLineOption dpiOption(QStringLiteral("dpi"),
                                       QStringLiteral("Resolution of PNG pages (default 300)."),
                                       QStringLiteral("N"), QStringLiteral("300"));
    const QCommandLineOption quietOption({QStringLiteral("q"), QStringLiteral("quiet")},
                                         QStringLiteral("No progress lines."));
    const QCommandLineOption progressOption(
        QStringLiteral("progress"),
        QStringLiteral("Seconds between progress lines on standard error, the first after as "
                       "long (default 2; 0: a line for every page)."),
        QStringLiteral("SECONDS"), QStringLiteral("2"));
    const QCommandLineOption sheetOption(
        QStringLiteral("sheet"),
        QStringLiteral("Lay the labels out on this sheet of labels (--list-sheets)."),
        QStringLiteral("NAME"));
    const QCommandLineOption listSheetsOption(QStringLiteral("list-sheets"),
                                              QStringLiteral("List the sheets and their sizes."));
    const QCommandLineOption startOption(
        QStringLiteral("start"),
        QStringLiteral("Put the first label at place N of the first page, 1-based along the "
                       "rows (default 1)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption copiesOption(
        QStringLiteral("copies"),
        QStringLiteral("Each record N times in a row, 1 to %1 (default 1).")
            .arg(LabelSequence::maxCopies),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption copiesFieldOption(
        QStringLiteral("copies-field"),
        QStringLiteral("Each record as many times as this field of it says, 0 to %1.")
            .arg(LabelSequence::maxCopies),
        QStringLiteral("Source.Field"));
    const QCommandLineOption printerOption(
        QStringLiteral("printer"),
        QStringLiteral("Send the pages to this CUPS queue in place of --output."),
        QStringLiteral("QUEUE"));
    const QCommandLineOption listPrintersOption(
        QStringLiteral("list-printers"),
        QStringLiteral("List the CUPS queues (CUPS_SERVER names the server)."));
    const QCommandLineOption checkOption(
        QStringLiteral("check"),
        QStringLiteral("Draw nothing: list every record and item that cannot be drawn, one "
                       "line each; exit status 1 when there is any."));
    const QCommandLineOption skipBadOption(
        QStringLiteral("skip-bad"),
        QStringLiteral("Leave out the records that cannot be drawn (and list them) instead of "
                       "stopping."));
    parser.addOptions({recordsOption, outputOption, dpiOption, quietOption, progressOption,
                       sheetOption, listSheetsOption, startOption, copiesOption, copiesFieldOption,
                       printerOption, listPrintersOption, checkOption, skipBadOption});
    // parse() is used instead of process(), which would end the program with status 1 on a bad
    // option; this way it ends with 2 like the other usage errors. The price is that help and
    // version have to be handled by hand below.
    if (!parser.parse(QApplication::arguments()))
        return usageError(parser.errorText());
    // showHelp() and showVersion() end the program and do not return.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    // Both lists are answered before the positional arguments are looked at, so they work without
    // a label.
    if (parser.isSet(listSheetsOption)) {
        listSheets();
        return 0;
    }
    if (parser.isSet(listPrintersOption)) {
        if (const QString problem = PageOutput::serverProblem(); !problem.isEmpty()) {
            say(problem);
            return exitFailure;
        }
        for (const QString &line : PageOutput::printerQueues())
            std::printf("%s\n", qPrintable(line));
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return usageError(positional.isEmpty() ? QStringLiteral("no label given")
                                               : QStringLiteral("one label at a time"));
    const bool checkOnly = parser.isSet(checkOption);
    const bool toPrinter = parser.isSet(printerOption);
    if (checkOnly && (parser.isSet(outputOption) || toPrinter || parser.isSet(skipBadOption)))
        return usageError(
            QStringLiteral("--check draws nothing: no --output, --printer or --skip-bad"));
    // Equal means both given or neither given, and both cases are errors; toPrinter then tells
    // which message fits. With --check neither is needed.
    if (!checkOnly && toPrinter == parser.isSet(outputOption))
        return usageError(toPrinter ? QStringLiteral("--output and --printer: one or the other")
                                    : QStringLiteral("--output FILE.pdf, --output PATTERN.png or "
                                                     "--printer QUEUE is needed"));
    const QString output = parser.value(outputOption);
    // Lower case, so that "LABELS.PDF" is accepted too. A printer job has no output name, which is
    // why the tests below leave it out.
    const QString suffix = QFileInfo(output).suffix().toLower();
    const bool png = !toPrinter && suffix == QLatin1String("png");
    if (!checkOnly && !toPrinter && !png && suffix != QLatin1String("pdf"))
        return usageError(
            QStringLiteral("--output %1: the name must end in .pdf or .png").arg(output));
    // Accepts "%d", "%4d" and "%04d" anywhere in the name. Without a number all pages would share
    // one file name.
    if (png && !output.contains(QRegularExpression(QStringLiteral("%0?\\d*d"))))
        return usageError(
            QStringLiteral("--output %1: a PNG name needs %d for the page number").arg(output));
    // Stays null without --sheet, and from here on a null sheet means the label's own row layout.
    // An unknown name ends the program, so it cannot be taken for a missing option.
    const Sheet *sheet = nullptr;
    if (parser.isSet(sheetOption) && !(sheet = SheetCatalogue::find(parser.value(sheetOption))))
        return usageError(QStringLiteral("--sheet %1: no such sheet (--list-sheets lists them)")
                              .arg(parser.value(sheetOption)));
    // Only the lower bound can be tested now. The number of places on a page depends on the label
    // or sheet and is compared once the layout exists.
    const std::optional<double> startValue = numberOption(parser, startOption, 1, INT_MAX, true);
    if (!startValue)
        return usageError(QStringLiteral("--start takes a place from 1 on"));
    const int start = int(*startValue);
    const std::optional<double> copiesValue =
        numberOption(parser, copiesOption, 1, LabelSequence::maxCopies, true);
    if (!copiesValue)
        return usageError(
            QStringLiteral("--copies takes a number from 1 to %1").arg(LabelSequence::maxCopies));
    const int copies = int(*copiesValue);
    // Asks whether --copies was given and not what it holds, because its default of 1 is there
    // either way.
    if (parser.isSet(copiesOption) && parser.isSet(copiesFieldOption))
        return usageError(QStringLiteral("--copies and --copies-field: one or the other"));
    const std::optional<double> progressSeconds = numberOption(parser, progressOption, 0, 3600);
    if (!progressSeconds)
        return usageError(QStringLiteral("--progress takes a number of seconds from 0 to 3600"));
    const std::optional<double> dpiValue = numberOption(parser, dpiOption, 10, 2400);
    if (!dpiValue)
        return usageError(QStringLiteral("--dpi takes a number from 10 to 2400"));
    const double dpi = *dpiValue;

    // The label and its sources.
    const QString labelPath = positional.first();
    HxCanvasModel label({Qt::black, Qt::white}, 100.0, 100.0, maxCanvas, maxCanvas);
    HxDatasourceManager manager;
    // The controllers are given pointers to the label and the manager, so they are declared after
    // them and destroyed before them.
    DatasourceController datasources(&label, &manager);
    FileController files(&label, &datasources);
    if (!files.loadLabel(labelPath, true, true)) {
        for (const QString &problem : files.lastErrors())
            say(problem);
        if (files.lastErrors().isEmpty())
            say(QStringLiteral("%1 cannot be read").arg(labelPath));
        return exitFailure;
    }
    // Every picture of the label's own must be drawn, not a placeholder in its place.
    if (const QStringList pictures = pictureProblems(label); !pictures.isEmpty()) {
        for (const QString &problem : pictures)
            say(QStringLiteral("%1: %2").arg(labelPath, problem));
        return exitFailure;
    }
    // Connected sources must be readable; others do not matter here.
    const QHash<int, HxDatasource *> sources = manager.getDatasources();
    QStringList problems;
    for (Item *item : label.canvasItems()) {
        const auto *linkable = dynamic_cast<const LinkableItem *>(item);
        if (!linkable || !linkable->isLinked())
            continue;
        const HxDatasource *source = sources.value(linkable->datasourceId());
        // Filled by the first test that fails: no such source, then a source that gives no
        // records, then a missing field. The order matters because the later tests use the source
        // pointer. The empty branch is intended: its condition has already stored the text.
        QString problem;
        if (!source)
            problem =
                QStringLiteral("its data source %1 does not exist").arg(linkable->datasourceId());
        else if (!(problem = sourceProblem(source)).isEmpty())
            ;
        else if (!source->fields().contains(linkable->datasourceField()))
            problem = QStringLiteral("%1 has no field %2")
                          .arg(source->name(), linkable->datasourceField());
        if (!problem.isEmpty())
            problems.append(QStringLiteral("%1: item %2 (<<%3>>): %4")
                                .arg(labelPath)
                                .arg(item->itemId())
                                .arg(linkable->datasourceField(), problem));
    }
    // All connected items are tested before this point, so one run names everything that has to be
    // put right.
    if (!problems.isEmpty()) {
        problems.removeDuplicates();
        for (const QString &problem : qAsConst(problems))
            say(problem);
        return exitFailure;
    }

    LabelRecords records(&label, &manager);
    const int count = records.recordCount();
    // Both ends are 1-based here, as typed by the user; first - 1 and last - 1 are passed on where
    // 0-based records are expected.
    int first = 1;
    int last = count;
    if (parser.isSet(recordsOption)) {
        QString error;
        if (!parseRange(parser.value(recordsOption), count, &first, &last, &error))
            return usageError(error);
    }
    // Reached with 0 only when --records is absent, since parseRange() accepts no range of an
    // empty label.
    if (count == 0) {
        say(QStringLiteral("%1: the label's sources hold no record").arg(labelPath));
        return exitFailure;
    }

    Printer printer(label, records, dpi);
    const PageLayout layout = sheet ? PageLayout::sheet(*sheet, printer.labelSize())
                                    : PageLayout::row(printer.labelSize(), printer.labelsPerPage());
    // A hundredth of a point is allowed for rounding: a label 180.005 points wide still fits a
    // place of 180, one of 180.02 does not. Only the sheet layout needs this test, as the row
    // layout is made from the label's own size.
    if (sheet) {
        const QSizeF size = printer.labelSize();
        if (size.width() > sheet->labelSize.width() + 0.01
            || size.height() > sheet->labelSize.height() + 0.01)
            return usageError(QStringLiteral("the label is %1 (%2), larger than the %3 labels "
                                             "of sheet %4")
                                  .arg(sheet->sizeText(size),
                                       QStringLiteral("%1 x %2 pt")
                                           .arg(size.width(), 0, 'g', 6)
                                           .arg(size.height(), 0, 'g', 6),
                                       sheet->sizeText(sheet->labelSize), sheet->name));
    }
    if (start > layout.places())
        return usageError(QStringLiteral("--start %1: a page has %2 place%3")
                              .arg(start)
                              .arg(layout.places())
                              .arg(layout.places() == 1 ? QString() : QStringLiteral("s")));
    // Needs the finished layout, because the page size comes from it, and runs before the record
    // check so that a page that cannot be made is reported early.
    if (png) {
        if (const QString problem = pngPageProblem(layout.pageSize(), dpi); !problem.isEmpty()) {
            say(QStringLiteral("%1: %2").arg(labelPath, problem));
            return exitFailure;
        }
    }
    // Every record is checked before anything is drawn.
    const PrintCheck check = PrintCheck::run(&label, &manager, first - 1, last - 1);
    // The list goes to standard output, while other messages go to standard error. Any problem
    // gives status 1, including one of the label itself that a print would only report.
    if (checkOnly) {
        for (const RecordCheck::Problem &problem : check.problems)
            std::printf("%s\n", qPrintable(problem.line()));
        return check.problems.isEmpty() ? 0 : exitFailure;
    }
    const bool skipBad = parser.isSet(skipBadOption);
    int shownProblems = 0;
    // Without --skip-bad at most 20 record problems are shown. Problems of the label itself, with
    // a negative record number, are all shown and do not count, because the counter is raised only
    // after the first test. With --skip-bad nothing is held back, as those records will be missing
    // from the print.
    for (const RecordCheck::Problem &problem : check.problems) {
        // The label's own content is drawn as its cause; a record's stops the print.
        if (problem.record >= 0 && shownProblems++ >= 20 && !skipBad)
            continue;
        say(problem.record < 0 ? problem.line() + QStringLiteral(" (drawn as the cause)")
                               : problem.line());
    }
    const QList<int> toPrint = check.goodRecords(first - 1, last - 1);
    if (!check.badRecords.isEmpty()) {
        QList<int> bad = check.badRecords.values();
        // The set has no order of its own, so the numbers are sorted before they are listed.
        std::sort(bad.begin(), bad.end());
        if (!skipBad) {
            say(QStringLiteral("%1 record%2 cannot be drawn: nothing was printed (--skip-bad "
                               "prints the others)")
                    .arg(bad.size())
                    .arg(bad.size() == 1 ? QString() : QStringLiteral("s")));
            return exitFailure;
        }
        say(QStringLiteral("left out %1 record%2: %3")
                .arg(bad.size())
                .arg(bad.size() == 1 ? QString() : QStringLiteral("s"),
                     PrintCheck::recordList(bad)));
        if (toPrint.isEmpty()) {
            say(QStringLiteral("no record left to print"));
            return exitFailure;
        }
    }

    LabelSequence sequence(first - 1, last - 1, copies);
    // The field replaces the fixed number, which is 1 here because the two options exclude each
    // other. The copies of the whole range are read, also those of records that are left out
    // afterwards.
    if (parser.isSet(copiesFieldOption)) {
        const HxDatasource *source = nullptr;
        QString field;
        QString error;
        if (!LabelSequence::findField(sources, parser.value(copiesFieldOption), &source, &field,
                                      &error))
            return usageError(error);
        if (!sequence.readCopies(records, source, field, &error)) {
            say(QStringLiteral("%1: %2; nothing was printed").arg(labelPath, error));
            return exitFailure;
        }
    }
    // Must follow readCopies(), which writes all counts anew and would give the bad records their
    // labels back. It does nothing when no record is bad.
    sequence.leaveOut(check.badRecords);
    // Ends with status 0, because a field that asks for no labels is valid input. Leaving here
    // also means that no empty file or job is begun.
    if (sequence.labels() == 0) {
        say(QStringLiteral("%1: every record has 0 copies; nothing was printed").arg(labelPath));
        return 0;
    }
    // Rounded up, with the places skipped on the first page counted as used. Starting at place 5
    // with 12 places, 20 labels give (4 + 20 + 11) / 12 = 2 pages and 21 labels give 3.
    const qint64 pages = (start - 1 + sequence.labels() + layout.places() - 1) / layout.places();
    // Fractions of a second are kept down to the millisecond: 0.5 becomes 500.
    Progress progress(pages, parser.isSet(quietOption), qint64(*progressSeconds * 1000));
    const QString title = QFileInfo(labelPath).completeBaseName();
    std::unique_ptr<PageOutput> out = toPrinter
        ? PageOutput::printer(parser.value(printerOption), title, dpi)
        : png ? PageOutput::png(output, dpi)
              : PageOutput::pdf(output, title, dpi);
    Interruption::watch();
    QString error;
    QString note;
    qint64 page = 0;
    bool done = out->begin(layout.pageSize(), &error);
    // Only the first page starts at the chosen place; the loop sets slot to 0 for all later ones.
    // The first failed step clears done, which skips the remaining steps and keeps the error text
    // of the step that failed.
    for (int slot = start - 1; done && page < pages; slot = 0) {
        ++page;
        done = out->startPage(int(page), &error);
        if (done
            && !printer.drawPage(out->painter(), out->scale(), layout, slot, sequence, &error)) {
            error = QStringLiteral("%1: %2").arg(labelPath, error);
            done = false;
        }
        done = done && out->endPage(int(page), &error);
        // Looked at once per page, after the page is complete, so a signal takes effect between
        // pages and not in the middle of drawing one.
        if (done && Interruption::pending()) {
            error = QStringLiteral("stopped by signal %1; nothing was printed")
                        .arg(Interruption::pending());
            done = false;
        }
        if (done)
            progress.page(page);
    }
    // Called only when every page succeeded.
    done = done && out->finish(&error, &note);
    // The order counts: the output is destroyed before endBySignal() is called, so its clean-up
    // has run whatever that call does to the process. The return covers the failures that had no
    // signal behind them.
    if (!done) {
        say(error);
        out.reset(); // drops the unfinished file or job
        Interruption::endBySignal();
        return exitFailure;
    }
    if (!note.isEmpty())
        say(note);
    records.release();
    progress.done(page, printer.labelsDrawn());
    // Marked values are reported but leave the status at 0, since the labels themselves were
    // drawn.
    if (printer.markedValues() > 0)
        say(QStringLiteral("%1 value%2 could not be drawn and %3 marked on the labels")
                .arg(printer.markedValues())
                .arg(printer.markedValues() == 1 ? QString() : QStringLiteral("s"))
                .arg(printer.markedValues() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    return 0;
}
