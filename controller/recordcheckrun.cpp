// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/recordcheckrun.h"

#include "controller/fieldmate_records.h"
#include "controller/livepicture.h"
#include "controller/workingcopy.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/records/recordcheck.h"

#include <QElapsedTimer>
#include <QThread>
#include <QVariantMap>

#include <vector>

// Copies the label on the window's thread, checks the copy record by record on a worker and brings
// the outcome back through queued calls, so the worker never writes the members itself. A run is
// known by its Shared object: the worker reads the cancel flag from it, and a queued call whose
// Shared is no longer the current one is dropped. start() stops the previous worker before it
// copies anything, and the last queued call of a run joins and deletes the thread.
struct RecordCheckRun::Shared
{
    std::atomic<bool> cancel {false};
};

namespace {

// Holds values only, so the worker needs no pointer to a live source. The id is the manager's key,
// by which the items' links find their source.
struct SourceCopy
{
    int id = -1;
    QString type;
    QString name;
    QVariantMap properties;
    QStringList selectedFields;
};

// What the worker needs, taken on the window's thread.
struct Snapshot
{
    QSizeF canvas;
    std::vector<std::unique_ptr<Item>> items;
    QList<SourceCopy> sources;
};

QVariantMap problemMap(const RecordCheck::Problem &problem)
{
    // Records count from 0 in the check and from 1 here: record 0 becomes 1.
    return {{QStringLiteral("record"), problem.record + 1},
            {QStringLiteral("itemId"), int(problem.itemId)},
            {QStringLiteral("source"), problem.source},
            {QStringLiteral("field"), problem.field},
            {QStringLiteral("cause"), problem.cause},
            {QStringLiteral("line"), problem.line()}};
}

} // namespace

RecordCheckRun::RecordCheckRun(PictureInputs *inputs, LivePicture *picture)
    : QObject(picture)
    , m_inputs(inputs)
    , m_picture(picture)
{ }

RecordCheckRun::~RecordCheckRun()
{
    stopWorker();
}

void RecordCheckRun::stopWorker()
{
    if (!m_thread)
        return;
    // Set before the wait, which would otherwise last until every remaining record was checked.
    m_shared->cancel = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void RecordCheckRun::start()
{
    stopWorker();
    const HxCanvasModel *label = m_inputs->labelCanvasModel();
    HxDatasourceManager *manager = m_inputs->labelDatasourceManager();
    // Nothing is reset on this path, so the last run's results stay, and its queued end, if still
    // pending, is accepted.
    if (!label || !manager)
        return;

    auto snapshot = std::make_shared<Snapshot>();
    snapshot->canvas = label->getCanvasSize();
    const QMap<int, DataAwareItem> working = m_inputs->workingCopy().items();
    for (const Item *item : label->canvasItems()) {
        if (!dynamic_cast<const LinkableItem *>(item))
            continue;
        std::unique_ptr<Item> copy = item->clone();
        auto *linkable = dynamic_cast<LinkableItem *>(copy.get());
        const auto link = working.constFind(item->itemId());
        // The links go onto the clone; the label's item keeps its own. An item the working copy
        // does not list is checked with the link it has.
        if (linkable && link != working.constEnd()) {
            linkable->setDatasourceId(link->dataSourceId);
            linkable->setDatasourceField(link->dataSourceField);
        }
        snapshot->items.push_back(std::move(copy));
    }
    const QHash<int, HxDatasource *> sources = manager->getDatasources();
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        snapshot->sources.append({it.key(), it.value()->datasourceType(), it.value()->name(),
                                  it.value()->properties(), it.value()->selectedFields()});

    // A fresh object for each run starts with the flag down and makes calls still queued by an
    // earlier run recognisable.
    auto shared = std::make_shared<Shared>();
    m_shared = shared;
    m_running = true;
    m_done = false;
    m_cancelled = false;
    m_checked = 0;
    m_total = 0;
    m_problems.clear();
    m_problemCount = 0;
    emit runningChanged();
    emit progressChanged();
    emit problemsChanged();

    // The destructor waits for the worker, so this object outlives everything it posts.
    m_thread = QThread::create([this, snapshot, shared] {
        HxDatasourceManager copies;
        for (const SourceCopy &source : qAsConst(snapshot->sources)) {
            HxDatasource *copy = createDatasourceOfType(source.type);
            if (!copy)
                continue;
            copy->setName(source.name);
            copy->setDatasourceProperties(source.properties);
            copy->setSelectedFields(source.selectedFields);
            copies.insertDatasource(source.id, copy);
        }
        HxCanvasModel model({Qt::black, Qt::white}, snapshot->canvas.width(),
                            snapshot->canvas.height(), 13824.0, 13824.0);
        // release() leaves null pointers in the snapshot, so it serves one run only.
        for (std::unique_ptr<Item> &item : snapshot->items)
            model.addCanvasItem(item.release());
        RecordCheck check(&model, &copies);
        const int total = check.recordCount();
        auto post = [this, shared](int checked, int total, const QVariantList &found,
                                   int foundCount, bool end, bool cancelled) {
            QMetaObject::invokeMethod(
                this,
                [=] {
                    if (m_shared != shared)
                        return; // a run started since
                    m_checked = checked;
                    m_total = total;
                    emit progressChanged();
                    // Progress calls carry an empty list, which must not replace the problems.
                    if (!end)
                        return;
                    m_problems = found;
                    m_problemCount = foundCount;
                    m_running = false;
                    m_done = true;
                    m_cancelled = cancelled;
                    // Null when stopWorker() has already joined the thread. Otherwise the worker
                    // may still be destroying its model and sources, since it posts the end before
                    // they go out of scope.
                    if (m_thread) {
                        m_thread->wait();
                        delete m_thread;
                        m_thread = nullptr;
                    }
                    emit problemsChanged();
                    emit runningChanged();
                    emit finished();
                },
                Qt::QueuedConnection);
        };
        post(0, total, {}, 0, false, false);
        QVariantList found;
        int foundCount = 0;
        auto add = [&](const RecordCheck::Problem &problem) {
            // Counts past the limit too: the 10001st problem raises the count but is not listed.
            if (foundCount++ < listLimit)
                found.append(problemMap(problem));
        };
        for (const RecordCheck::Problem &problem : check.labelProblems())
            add(problem);
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        int record = 0;
        for (; record < total && !shared->cancel; ++record) {
            for (const RecordCheck::Problem &problem : check.check(record))
                add(problem);
            // At most about 20 calls a second, so that quick records do not flood the window's
            // event queue.
            if (sinceProgress.elapsed() >= 50) {
                post(record + 1, total, {}, 0, false, false);
                sinceProgress.restart();
            }
        }
        check.release();
        // A cancel during record index 4 of 10 posts 5 checked and cancelled; one during the last
        // record posts 10 of 10, not cancelled.
        post(record, total, found, foundCount, true, record < total);
    });
    m_thread->start();
}

void RecordCheckRun::cancel()
{
    // Returns at once; the run counts as running until its last queued call arrives. Before the
    // first start() there is no flag to set.
    if (m_shared)
        m_shared->cancel = true;
}

void RecordCheckRun::showProblem(int index)
{
    if (index < 0 || index >= m_problems.size() || !m_picture)
        return;
    const int record = m_problems.at(index).toMap().value(QStringLiteral("record")).toInt();
    if (record < 1)
        return;
    // Switched on first, because the record count that showRecord() keeps the number within is
    // known only while records are shown.
    m_picture->setRecordsShown(true);
    m_picture->showRecord(record);
}
