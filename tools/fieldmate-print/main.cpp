// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-print LABEL [--records FIRST-LAST] --output FILE.pdf | PATTERN.png
//
// Draws the label once per record, with every connected item showing that record's value
// (LabelRecords), through the items' own drawing: what the picture shows. Labels go side by
// side, labelsPerPage to a page, each the label's printable rectangle. Output is one PDF
// file, or one PNG file per page named by a pattern holding %d (the page number).
//
// Exit status: 0 when every label was drawn; 1 when the label, one of its sources or the
// output cannot be read or written; 2 on a usage error.

#include "printbounds.h"

#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/labelfile/filecontroller.h"
#include "suite/records/labelrecords.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

constexpr double maxCanvas = 13824.0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

void say(const QString &text)
{
    std::fprintf(stderr, "fieldmate-print: %s\n", qPrintable(text));
}

int usageError(const QString &text)
{
    say(text);
    std::fputs("Try 'fieldmate-print --help'.\n", stderr);
    return exitUsage;
}

// "5", "5-9", "5-" (to the last record): 1-based and inclusive.
bool parseRange(const QString &text, int count, int *first, int *last, QString *error)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+)\\s*(?:(-)\\s*(\\d*)\\s*)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        *error =
            QStringLiteral("--records takes FIRST-LAST (for example 1-100), not \"%1\"").arg(text);
        return false;
    }
    bool ok = false;
    *first = match.captured(1).toInt(&ok);
    if (!ok)
        *first = INT_MAX;
    if (match.captured(2).isEmpty())
        *last = *first;
    else if (match.captured(3).isEmpty())
        *last = count;
    else if (*last = match.captured(3).toInt(&ok); !ok)
        *last = INT_MAX;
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

// The page file name for a PNG pattern: %d, or %0Nd for zero-padding, is the page number.
QString pageFileName(const QString &pattern, int page)
{
    static const QRegularExpression number(QStringLiteral("%(0?)(\\d*)d"));
    const QRegularExpressionMatch match = number.match(pattern);
    const int width = match.captured(2).toInt();
    const QChar fill = match.captured(1).isEmpty() ? QLatin1Char(' ') : QLatin1Char('0');
    QString name = pattern;
    name.replace(match.capturedStart(), match.capturedLength(),
                 QString::number(page).rightJustified(width, fill));
    return name;
}

// Why a connected source cannot give records, or empty when it can.
QString sourceProblem(const HxDatasource *source)
{
    if (!source->lastError().isEmpty())
        return source->lastError();
    if (source->recordCount() > 0)
        return QString();
    // The count may be 0 because a record further on is malformed: the cursor says where.
    const std::unique_ptr<HxRecordCursor> cursor = source->recordCursor();
    while (cursor->next()) { }
    if (!cursor->errorString().isEmpty())
        return cursor->errorString();
    return QStringLiteral("%1 holds no record").arg(source->name());
}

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
        m_perPage = qMax(1, label.getLabelsPerPageCount());
    }

    int labelsPerPage() const { return m_perPage; }
    /// Page size in points: the labels side by side.
    QSizeF pageSize() const
    {
        const QSizeF label = m_model.getCanvasSize();
        return QSizeF(label.width() * m_perPage, label.height());
    }
    QSize pagePixels(double dotsPerInch) const
    {
        const QSizeF points = pageSize() * dotsPerInch / 72.0;
        return QSize(qMax(1, qRound(points.width())), qMax(1, qRound(points.height())));
    }

    /// Draws records [first, first + labelsPerPage) that lie within last (0-based) onto a
    /// page of the painter's device, whose size is pixels. False on a value that cannot be
    /// read (error says which).
    bool drawPage(QPainter *painter, const QSize &pixels, int first, int last, QString *error)
    {
        const QSizeF label = m_model.getCanvasSize();
        const double scale = pixels.height() / label.height();
        for (int slot = 0; slot < m_perPage && first + slot <= last; ++slot) {
            const int record = first + slot;
            const QList<LabelRecords::ItemValue> values = m_records.values(record);
            for (const LabelRecords::ItemValue &value : values) {
                if (!value.problem.isEmpty()) {
                    *error = QStringLiteral("record %1, item %2 (<<%3>>): %4")
                                 .arg(record + 1)
                                 .arg(value.itemId)
                                 .arg(value.field, value.problem);
                    return false;
                }
            }
            LabelRecords::apply(&m_model, values);
            for (const LabelRecords::ItemValue &value : values) {
                const auto *item =
                    dynamic_cast<const LinkableItem *>(m_model.itemById(value.itemId));
                if (item && !item->recordValueProblem().isEmpty()) {
                    ++m_marked;
                    if (m_marked <= 20)
                        say(QStringLiteral("record %1, item %2 (<<%3>>) is marked: %4")
                                .arg(record + 1)
                                .arg(value.itemId)
                                .arg(value.field, item->recordValueProblem()));
                }
            }
            const QRectF target(slot * label.width() * scale, 0.0, label.width() * scale,
                                label.height() * scale);
            painter->fillRect(target, m_model.canvasBackgroundColor());
            m_model.render(painter, target, QRectF(QPointF(0, 0), label), Qt::IgnoreAspectRatio);
            // A picture whose pixels could not be decoded as drawn left a placeholder.
            if (const QStringList problems = pictureProblems(m_model); !problems.isEmpty()) {
                *error = problems.first();
                return false;
            }
        }
        return true;
    }

    int markedValues() const { return m_marked; }

private:
    LabelRecords &m_records;
    double m_dotsPerInch;
    HxCanvasModel m_model;
    int m_perPage = 1;
    int m_marked = 0;
};

class Progress
{
public:
    /// Lines every interval milliseconds, the first after the first interval; none when
    /// quiet.
    Progress(int pages, bool quiet, qint64 interval)
        : m_pages(pages)
        , m_quiet(quiet)
        , m_interval(interval)
        , m_next(interval)
    {
        m_timer.start();
    }
    void page(int done)
    {
        if (m_quiet || m_timer.elapsed() < m_next)
            return;
        m_next = m_timer.elapsed() + m_interval;
        std::fprintf(stderr, "fieldmate-print: page %d of %d (%d%%)\n", done, m_pages,
                     int(qint64(done) * 100 / qMax(1, m_pages)));
        m_shown = true;
    }
    void done(int pages, int labels)
    {
        if (m_shown)
            std::fprintf(stderr, "fieldmate-print: %d page%s, %d label%s in %.1f s\n", pages,
                         pages == 1 ? "" : "s", labels, labels == 1 ? "" : "s",
                         m_timer.elapsed() / 1000.0);
    }

private:
    QElapsedTimer m_timer;
    int m_pages;
    bool m_quiet;
    qint64 m_interval;
    qint64 m_next;
    bool m_shown = false;
};

} // namespace

int main(int argc, char **argv)
{
    // Drawing a label needs a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fieldmate-print"));
    QApplication::setApplicationVersion(QStringLiteral(FIELDMATE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws a label once per record with the records' real values: labelsPerPage labels\n"
        "side by side on each page, each the label's printable rectangle.\n"
        "Exit status: 0 done, 1 the label, a source or the output cannot be read or written,\n"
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
    parser.addOptions({recordsOption, outputOption, dpiOption, quietOption, progressOption});
    if (!parser.parse(QApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return usageError(positional.isEmpty() ? QStringLiteral("no label given")
                                               : QStringLiteral("one label at a time"));
    if (!parser.isSet(outputOption))
        return usageError(QStringLiteral("--output FILE.pdf or --output PATTERN.png is needed"));
    const QString output = parser.value(outputOption);
    const QString suffix = QFileInfo(output).suffix().toLower();
    const bool png = suffix == QLatin1String("png");
    if (!png && suffix != QLatin1String("pdf"))
        return usageError(
            QStringLiteral("--output %1: the name must end in .pdf or .png").arg(output));
    if (png && !output.contains(QRegularExpression(QStringLiteral("%0?\\d*d"))))
        return usageError(
            QStringLiteral("--output %1: a PNG name needs %d for the page number").arg(output));
    bool progressOk = false;
    const double progressSeconds = parser.value(progressOption).toDouble(&progressOk);
    if (!progressOk || progressSeconds < 0 || progressSeconds > 3600)
        return usageError(QStringLiteral("--progress takes a number of seconds from 0 to 3600"));
    bool dpiOk = false;
    const double dpi = parser.value(dpiOption).toDouble(&dpiOk);
    if (!dpiOk || dpi < 10 || dpi > 2400)
        return usageError(QStringLiteral("--dpi takes a number from 10 to 2400"));

    // The label and its sources.
    const QString labelPath = positional.first();
    HxCanvasModel label({Qt::black, Qt::white}, 100.0, 100.0, maxCanvas, maxCanvas);
    HxDatasourceManager manager;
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
    if (!problems.isEmpty()) {
        problems.removeDuplicates();
        for (const QString &problem : qAsConst(problems))
            say(problem);
        return exitFailure;
    }

    LabelRecords records(&label, &manager);
    const int count = records.recordCount();
    int first = 1;
    int last = count;
    if (parser.isSet(recordsOption)) {
        QString error;
        if (!parseRange(parser.value(recordsOption), count, &first, &last, &error))
            return usageError(error);
    }
    if (count == 0) {
        say(QStringLiteral("%1: the label's sources hold no record").arg(labelPath));
        return exitFailure;
    }

    Printer printer(label, records, dpi);
    const int labels = last - first + 1;
    const int pages = (labels + printer.labelsPerPage() - 1) / printer.labelsPerPage();
    Progress progress(pages, parser.isSet(quietOption), qint64(progressSeconds * 1000));
    QString error;
    int page = 0;
    if (png) {
        if (const QString problem = pngPageProblem(printer.pageSize(), dpi); !problem.isEmpty()) {
            say(QStringLiteral("%1: %2").arg(labelPath, problem));
            return exitFailure;
        }
        const QSize pixels = printer.pagePixels(dpi);
        QImage image(pixels, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        for (int record = first - 1; record < last; record += printer.labelsPerPage()) {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            const bool drawn = printer.drawPage(&painter, pixels, record, last - 1, &error);
            painter.end();
            if (!drawn) {
                say(QStringLiteral("%1: %2").arg(labelPath, error));
                return exitFailure;
            }
            ++page;
            const QString name = pageFileName(output, page);
            QSaveFile file(name);
            if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
                say(QStringLiteral("cannot write %1: %2").arg(name, file.errorString()));
                return exitFailure;
            }
            progress.page(page);
        }
    } else {
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly)) {
            say(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
            return exitFailure;
        }
        {
            QPdfWriter writer(&file);
            writer.setCreator(
                QStringLiteral("fieldmate-print %1").arg(QStringLiteral(FIELDMATE_VERSION)));
            writer.setTitle(QFileInfo(labelPath).completeBaseName());
            writer.setResolution(int(dpi));
            writer.setPageSize(
                QPageSize(printer.pageSize(), QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            QPainter painter;
            if (!painter.begin(&writer)) {
                say(QStringLiteral("cannot write %1").arg(output));
                return exitFailure;
            }
            const QSize pixels(writer.width(), writer.height());
            for (int record = first - 1; record < last; record += printer.labelsPerPage()) {
                if (page > 0 && !writer.newPage()) {
                    say(QStringLiteral("cannot write %1").arg(output));
                    return exitFailure;
                }
                if (!printer.drawPage(&painter, pixels, record, last - 1, &error)) {
                    painter.end();
                    say(QStringLiteral("%1: %2").arg(labelPath, error));
                    return exitFailure; // the unfinished file is never committed
                }
                ++page;
                progress.page(page);
            }
            painter.end();
        }
        if (!file.commit()) {
            say(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
            return exitFailure;
        }
    }
    records.release();
    progress.done(page, labels);
    if (printer.markedValues() > 0)
        say(QStringLiteral("%1 value%2 could not be drawn and %3 marked on the labels")
                .arg(printer.markedValues())
                .arg(printer.markedValues() == 1 ? QString() : QStringLiteral("s"))
                .arg(printer.markedValues() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    return 0;
}
