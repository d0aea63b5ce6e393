// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QPdfWriter;
class QPrinter;
class QSaveFile;

// Where the pages of a print run go: one PDF file, one PNG file per page, or a job for a
// CUPS queue. Nothing is left behind until finish(): an output destroyed before (an error,
// a signal) leaves no partial file and sends no job.
class PageOutput
{
public:
    virtual ~PageOutput();

    /// Opens the output for pages of pageSize points; false with the reason.
    virtual bool begin(const QSizeF &pageSize, QString *error) = 0;
    /// The painter of the current page, in device units of scale() per point.
    QPainter *painter() { return &m_painter; }
    double scale() const { return m_scale; }
    /// Before each page (1-based).
    virtual bool startPage(int page, QString *error) = 0;
    /// After each page.
    virtual bool endPage(int page, QString *error) = 0;
    /// Completes the output: the file renamed into place, the job handed to CUPS; a message
    /// for the user (the job's number) in note.
    virtual bool finish(QString *error, QString *note) = 0;

    static std::unique_ptr<PageOutput> pdf(const QString &path, const QString &title,
                                           double dotsPerInch);
    static std::unique_ptr<PageOutput> png(const QString &pattern, double dotsPerInch);
    static std::unique_ptr<PageOutput> printer(const QString &queue, const QString &title,
                                               double dotsPerInch);

    /// The printer queues CUPS offers (CUPS_SERVER names the server), one per line: name,
    /// "(default)" for the default one, and the description.
    static QStringList printerQueues();
    /// Why the CUPS server (CUPS_SERVER, else the system's) cannot be reached, or empty.
    static QString serverProblem();
    /// Whether CUPS offers that queue.
    static bool hasPrinterQueue(const QString &queue);

protected:
    QPainter m_painter;
    double m_scale = 1.0;
};

// SIGINT, SIGTERM and SIGHUP stop a print run between two labels: the run's output is then
// dropped and the program ends by the same signal.
namespace Interruption {
void watch();
/// The signal that arrived, or 0.
int pending();
/// Ends the program by the signal that arrived (when one did).
void endBySignal();
} // namespace Interruption
