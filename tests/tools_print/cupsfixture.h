// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

// A private CUPS server for one test run: cupsd -f with its configuration, spool and logs in
// a temporary folder, listening on a Unix socket there only (socketPath(), for CUPS_SERVER).
// It has two raw queues whose device is socket://127.0.0.1:PORT on a free port served here:
// "capture" accepts jobs, whose bytes jobs() collects as the device receives them whole;
// "closed" refuses new jobs. When the process runs as root, the backends run as lp, the
// scheduler's default. A shell watching a pipe from this process stops the scheduler when
// the fixture goes, or the test process dies.
class CupsFixture : public QObject
{
    Q_OBJECT

public:
    CupsFixture();
    ~CupsFixture() override;

    /// Writes the configuration, starts cupsd and waits until it answers; false with
    /// errorString() on failure.
    bool start();
    QString errorString() const { return m_error; }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    QString folder() const { return m_dir.path(); }
    /// The jobs the capture device received whole, in order.
    const QByteArrayList &jobs() const { return m_jobs; }
    /// The scheduler's log, for a failure message.
    QString log() const;

private:
    QTemporaryDir m_dir;
    QTcpServer m_device;
    QProcess m_scheduler;
    QByteArrayList m_jobs;
    QString m_error;
};
