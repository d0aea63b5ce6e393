// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <atomic>
#include <memory>

class PictureInputs;
class LivePicture;
class QThread;

// The window's "Check All Records": the check of fieldmate-print --check (RecordCheck) over
// every record of the label as the working copy links it, on a worker thread of its own so
// that the window never waits for it.
//
// start() takes a copy of the label's items (with the working copy's links) and of its data
// sources' settings; the worker builds its own sources from them and reads every record
// through them, so the window's own sources are never touched from two threads. Progress
// comes in as the worker goes, the problems when it is done or cancelled (the ones found so
// far). showProblem() puts a problem's record on the picture (the record bar switched on).
//
// Published to QML as the live picture's property `recordCheck`.
class FIELDMATE_EXPORT RecordCheckRun : public QObject
{
    Q_OBJECT
    /// True from start() until the worker has finished or was cancelled.
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    /// Records checked so far, and records to check (0 before the worker knows).
    Q_PROPERTY(int checked READ checked NOTIFY progressChanged)
    Q_PROPERTY(int total READ total NOTIFY progressChanged)
    /// checked / total, from 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    /// True once a run has ended (finished or cancelled), until the next start().
    Q_PROPERTY(bool done READ isDone NOTIFY runningChanged)
    /// True when the last run was cancelled before its end.
    Q_PROPERTY(bool cancelled READ wasCancelled NOTIFY runningChanged)
    /// One map per problem: record (from 1; 0 for the label's own content), itemId, source,
    /// field, cause and line (as fieldmate-print --check writes it).
    /// At most listLimit of them; problemCount counts them all.
    Q_PROPERTY(QVariantList problems READ problems NOTIFY problemsChanged)
    Q_PROPERTY(int problemCount READ problemCount NOTIFY problemsChanged)

public:
    RecordCheckRun(PictureInputs *inputs, LivePicture *picture);
    /// Cancels a run and waits for its worker (which stops after the record it is on).
    ~RecordCheckRun() override;

    bool isRunning() const { return m_running; }
    int checked() const { return m_checked; }
    int total() const { return m_total; }
    double progress() const { return m_total > 0 ? double(m_checked) / m_total : 0.0; }
    bool isDone() const { return m_done; }
    bool wasCancelled() const { return m_cancelled; }
    QVariantList problems() const { return m_problems; }
    int problemCount() const { return m_problemCount; }
    /// The most problems listed, so that a label whose every record fails stays light.
    static constexpr int listLimit = 10000;

public slots:
    /// Checks every record anew (a run in progress is cancelled first).
    void start();
    /// Stops the run after the record it is on; the problems found so far are kept.
    void cancel();
    /// Shows the record of problems[index] on the picture.
    void showProblem(int index);

signals:
    void runningChanged();
    void progressChanged();
    void problemsChanged();
    /// The run has ended (finished or cancelled).
    void finished();

private:
    struct Shared;
    void stopWorker();

    PictureInputs *m_inputs;
    QPointer<LivePicture> m_picture;
    QThread *m_thread = nullptr;
    std::shared_ptr<Shared> m_shared;
    bool m_running = false;
    bool m_done = false;
    bool m_cancelled = false;
    int m_checked = 0;
    int m_total = 0;
    QVariantList m_problems;
    int m_problemCount = 0;
};
