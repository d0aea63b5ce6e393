// SPDX-License-Identifier: LGPL-2.1-or-later
#include "output.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cups/cups.h>

#include <csignal>

namespace {

// Three outputs share one painter, kept in the base class, and differ in the device it draws on. A
// caller takes an output from a factory, calls begin(), which fixes the device and m_scale, then
// startPage(), drawing and endPage() for each page, and finish() last. PDF and printer output keep
// the painter active from begin() to finish(), while PNG output starts and ends it around each
// page. The Interruption functions at the end turn a signal into a number the print loop can look
// at, and later into the end of the process.
QString creator()
{
    return QStringLiteral("fieldmate-print %1").arg(QStringLiteral(FIELDMATE_VERSION));
}

// The page size: a named paper when the size is one (A4, Letter), else exactly the size.
QPageSize pageSizeOf(const QSizeF &points)
{
    const QPageSize::PageSizeId id = QPageSize::id(points, QPageSize::Point, QPageSize::FuzzyMatch);
    // Fuzzy matching allows a few points of difference, so the paper's own size is compared again:
    // 595.3 x 841.9 is within half a point of A4 (595 x 842) and becomes A4, while 597 x 842 stays
    // an exact custom size.
    if (id != QPageSize::Custom) {
        const QSizeF named = QPageSize::size(id, QPageSize::Point);
        if (qAbs(named.width() - points.width()) < 0.5
            && qAbs(named.height() - points.height()) < 0.5)
            return QPageSize(id);
    }
    return QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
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

// True when a PDF file is whole: its last cross-reference offset points at "xref", which a
// write that failed on the way (a full disk) would have moved or cut off.
bool wholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64)
        return false;
    // Shorter files were refused above, so this reads exactly the last 64 bytes, enough for the
    // startxref line, its offset and the end marker.
    file.seek(file.size() - qMin<qint64>(file.size(), 64));
    const QByteArray tail = file.read(64);
    static const QRegularExpression end(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = end.match(QString::fromLatin1(tail));
    if (!match.hasMatch())
        return false;
    const qint64 offset = match.captured(1).toLongLong();
    // An offset too large for 64 bits converts to 0 and is refused here. Only a classic table
    // starts with the word "xref"; a PDF that ends in a cross-reference stream would count as not
    // whole.
    return offset > 0 && offset < file.size() && file.seek(offset) && file.read(4) == "xref";
}

class PdfOutput : public PageOutput
{
public:
    PdfOutput(const QString &path, const QString &title, double dotsPerInch)
        : m_file(path)
        , m_title(title)
        , m_dotsPerInch(dotsPerInch)
    { }
    // The painter belongs to the base class and outlives m_writer and m_file, so it has to let go
    // of the writer before these members are destroyed.
    ~PdfOutput() override
    {
        // The unfinished file is never committed: QSaveFile drops it.
        if (m_painter.isActive())
            m_painter.end();
    }
    bool begin(const QSizeF &pageSize, QString *error) override
    {
        if (!m_file.open(QIODevice::WriteOnly)) {
            *error =
                QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
            return false;
        }
        // The writer keeps a pointer to m_file, which is why m_file is declared first and thus
        // destroyed last.
        m_writer = std::make_unique<QPdfWriter>(&m_file);
        m_writer->setCreator(creator());
        m_writer->setTitle(m_title);
        m_writer->setResolution(int(m_dotsPerInch));
        m_writer->setPageSize(pageSizeOf(pageSize));
        m_writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        if (!m_painter.begin(m_writer.get())) {
            *error = QStringLiteral("cannot write %1").arg(m_file.fileName());
            return false;
        }
        // Read back from the writer, since the resolution was cut to an int: 300.7 becomes 300,
        // and the scale is then 300 / 72, about 4.17 units per point.
        m_scale = m_writer->resolution() / 72.0;
        return true;
    }
    bool startPage(int page, QString *error) override
    {
        // Starting the painter already opened page 1, so a new page is asked for from the second
        // one on; otherwise the PDF would begin with a blank page.
        if (page > 1 && !m_writer->newPage()) {
            *error = QStringLiteral("cannot write %1").arg(m_file.fileName());
            return false;
        }
        return true;
    }
    bool endPage(int, QString *) override { return true; }
    bool finish(QString *error, QString *) override
    {
        // The order matters: ending the painter completes the PDF, the writer then lets go of the
        // file, and only then may commit() rename it into place. An earlier failed write also
        // shows up here, as commit() then returns false.
        m_painter.end();
        m_writer.reset();
        if (!m_file.commit()) {
            *error =
                QStringLiteral("cannot write %1: %2").arg(m_file.fileName(), m_file.errorString());
            return false;
        }
        return true;
    }

private:
    QSaveFile m_file;
    QString m_title;
    double m_dotsPerInch;
    std::unique_ptr<QPdfWriter> m_writer;
};

class PngOutput : public PageOutput
{
public:
    PngOutput(const QString &pattern, double dotsPerInch)
        : m_pattern(pattern)
        , m_dotsPerInch(dotsPerInch)
    { }
    ~PngOutput() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    bool begin(const QSizeF &pageSize, QString *) override
    {
        const QSizeF pixels = pageSize * m_dotsPerInch / 72.0;
        // One image serves every page. At 300 dpi a page of 144 x 72 points is 600 x 300 pixels;
        // the lower bound of 1 keeps a tiny page from giving a null image.
        m_image = QImage(qMax(1, qRound(pixels.width())), qMax(1, qRound(pixels.height())),
                         QImage::Format_RGB32);
        m_image.setDotsPerMeterX(qRound(m_dotsPerInch / 0.0254));
        m_image.setDotsPerMeterY(qRound(m_dotsPerInch / 0.0254));
        // Taken from the rounded height so that the drawing fills the pixel rows: 100 points at
        // 200 dpi are 277.8 pixels, rounded to 278, hence a scale of 2.78.
        m_scale = m_image.height() / pageSize.height();
        return true;
    }
    bool startPage(int, QString *) override
    {
        // Clears the previous page, which is still in the shared image.
        m_image.fill(Qt::white);
        m_painter.begin(&m_image);
        // begin() resets the painter's state, so the hints are set again for each page.
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        return true;
    }
    bool endPage(int page, QString *error) override
    {
        // The painter must release the image before it is saved.
        m_painter.end();
        const QString name = pageFileName(m_pattern, page);
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly) || !m_image.save(&file, "PNG") || !file.commit()) {
            *error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
            return false;
        }
        return true;
    }
    // Nothing remains to be done, as endPage() has committed each page as its own file.
    bool finish(QString *, QString *) override { return true; }

private:
    QString m_pattern;
    double m_dotsPerInch;
    QImage m_image;
};

// Qt's print support draws the job for the queue into a file of a private folder; the file
// goes to CUPS only when it is whole, so a run that stops on the way sends nothing.
class PrinterOutput : public PageOutput
{
public:
    PrinterOutput(const QString &queue, const QString &title, double dotsPerInch)
        : m_queue(queue)
        , m_title(title)
        , m_dotsPerInch(dotsPerInch)
    { }
    ~PrinterOutput() override
    {
        if (m_painter.isActive())
            m_painter.end(); // into the private file, which goes with the folder
    }
    bool begin(const QSizeF &pageSize, QString *error) override
    {
        if (!m_folder.isValid()) {
            *error = QStringLiteral("cannot make a temporary folder for the job: %1")
                         .arg(m_folder.errorString());
            return false;
        }
        // Checked before the queue: with no server the list of queues would be no use, and the
        // message would blame the queue name instead of the connection.
        if (const QString problem = serverProblem(); !problem.isEmpty()) {
            *error = problem;
            return false;
        }
        if (!hasPrinterQueue(m_queue)) {
            *error = QStringLiteral("CUPS has no printer queue %1 (fieldmate-print "
                                    "--list-printers lists them)")
                         .arg(m_queue);
            return false;
        }
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPrinterName(m_queue);
        // The name has no .pdf suffix on purpose to keep in mind: with one, QPrinter would switch
        // to its own PDF output format.
        m_printer->setOutputFileName(m_folder.filePath(QStringLiteral("job")));
        m_printer->setDocName(m_title);
        m_printer->setCreator(creator());
        m_printer->setResolution(int(m_dotsPerInch));
        // Full page mode puts the origin at the corner of the paper, not of the printable area, so
        // label positions count from the paper's edge.
        m_printer->setFullPage(true);
        m_printer->setPageSize(pageSizeOf(pageSize));
        m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        // Kept for finish(), which needs the paper's key after the printer object is gone.
        m_media = m_printer->pageLayout().pageSize().key();
        if (!m_painter.begin(m_printer.get())) {
            *error = notWhole();
            return false;
        }
        m_scale = m_printer->resolution() / 72.0;
        return true;
    }
    bool startPage(int page, QString *error) override
    {
        if (page > 1 && !m_printer->newPage()) {
            *error = notWhole();
            return false;
        }
        return true;
    }
    bool endPage(int, QString *) override { return true; }
    bool finish(QString *error, QString *note) override
    {
        // Painter and printer must both be finished before the file is checked, or its end might
        // not be written yet.
        m_painter.end();
        m_printer.reset();
        const QString path = m_folder.filePath(QStringLiteral("job"));
        if (!wholePdf(path)) {
            *error = notWhole();
            return false;
        }
        cups_option_t *options = nullptr;
        int count = 0;
        // A custom size has no paper name to pass on, so the job then goes without a media option.
        if (!m_media.isEmpty() && !m_media.startsWith(QLatin1String("Custom")))
            count = cupsAddOption("media", m_media.toUtf8().constData(), count, &options);
        // The temporary byte arrays live until the call returns, which is as long as CUPS needs
        // their pointers. A job number is positive; 0 means failure.
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, m_queue.toUtf8().constData(),
                                       QFile::encodeName(path).constData(),
                                       m_title.toUtf8().constData(), count, options);
        cupsFreeOptions(count, options);
        if (job <= 0) {
            *error = QStringLiteral("CUPS did not accept the job for %1: %2")
                         .arg(m_queue, QString::fromUtf8(cupsLastErrorString()));
            return false;
        }
        *note = QStringLiteral("job %1-%2 accepted by CUPS").arg(m_queue).arg(job);
        return true;
    }

private:
    QString notWhole() const
    {
        return QStringLiteral("the job for %1 could not be written whole to %2 (is the disk "
                              "full?); nothing was sent")
            .arg(m_queue, QDir::toNativeSeparators(m_folder.path()));
    }

    QString m_queue;
    QString m_title;
    double m_dotsPerInch;
    QString m_media;
    // Created with the object and removed with it, including the job file. The printer is declared
    // after it and so is destroyed before the folder goes.
    QTemporaryDir m_folder;
    std::unique_ptr<QPrinter> m_printer;
};

// 0 means no signal yet; a later signal overwrites an earlier one. This type is one that a signal
// handler may write.
volatile std::sig_atomic_t arrived = 0;

extern "C" void noteSignal(int signal)
{
    arrived = signal;
}

} // namespace

PageOutput::~PageOutput() = default;

std::unique_ptr<PageOutput> PageOutput::pdf(const QString &path, const QString &title,
                                            double dotsPerInch)
{
    return std::make_unique<PdfOutput>(path, title, dotsPerInch);
}

std::unique_ptr<PageOutput> PageOutput::png(const QString &pattern, double dotsPerInch)
{
    return std::make_unique<PngOutput>(pattern, dotsPerInch);
}

// The job's temporary folder is already made here, by the member's constructor; a failure is
// reported by begin().
std::unique_ptr<PageOutput> PageOutput::printer(const QString &queue, const QString &title,
                                                double dotsPerInch)
{
    return std::make_unique<PrinterOutput>(queue, title, dotsPerInch);
}

QStringList PageOutput::printerQueues()
{
    QStringList lines;
    const QString standard = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        QString line = info.printerName();
        if (info.printerName() == standard)
            line += QStringLiteral(" (default)");
        // A line may read "Office (default)  Second floor"; a description that only repeats the
        // name is left out.
        if (!info.description().isEmpty() && info.description() != info.printerName())
            line += QStringLiteral("  ") + info.description();
        lines.append(line);
    }
    return lines;
}

QString PageOutput::serverProblem()
{
    const char *server = cupsServer();
    // A blocking connection over IPv4 or IPv6, given up after 10000 milliseconds. It is only a
    // test and is closed at once.
    http_t *http =
        httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
    if (!http)
        return QStringLiteral("cannot reach the CUPS server %1: %2")
            .arg(QString::fromLocal8Bit(server), QString::fromLocal8Bit(cupsLastErrorString()));
    httpClose(http);
    return QString();
}

// The name must match exactly, including case.
bool PageOutput::hasPrinterQueue(const QString &queue)
{
    return !queue.isEmpty() && QPrinterInfo::availablePrinterNames().contains(queue);
}

void Interruption::watch()
{
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    // Reads and writes go on (a job being handed to CUPS goes whole); the loop looks between
    // pages.
    action.sa_flags = SA_RESTART;
    // The handler stays installed after the first signal, so a second Ctrl+C only stores its
    // number again; the run stops when the caller looks at pending().
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int Interruption::pending()
{
    return arrived;
}

void Interruption::endBySignal()
{
    const int signal = arrived;
    if (signal == 0)
        return;
    // With noteSignal still installed, raise() would only set the flag again. The default action
    // ends the process without running destructors, so the output must be destroyed before this
    // call for its temporary files to go.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
