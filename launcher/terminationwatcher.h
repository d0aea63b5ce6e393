// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into QCoreApplication::quit(), so that a launcher ended from
// outside (a session logout, a service manager, Ctrl+C) shuts down in order and records its
// close event. The signal handler only writes to a pipe; the quit happens in the event loop.
class TerminationWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

    /// False when the handlers could not be installed (the default actions then apply).
    bool isActive() const { return m_notifier != nullptr; }
    /// True once a termination signal has arrived.
    bool terminationRequested() const { return m_requested; }

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};
