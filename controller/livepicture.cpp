// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/livepicture.h"

#include "controller/fieldmate_records.h"
#include "controller/labelpicture.h"
#include "controller/recordcheckrun.h"
#include "controller/workingcopy.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/qmlutils/qmlimageprovidercode.h"
#include "suite/records/labelrecords.h"

#include <QGraphicsItem>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// Keeps the label picture in step with the working copy's links and, while records are shown, with
// one record's values. Changes come in through scheduleRedraw(), step() or setRecordsShown() and
// reach redrawIfChanged(), which compares the wanted state with the m_drawn members before calling
// redraw(). That puts the state on the shared preview model, reads the texts, takes the state off
// again and gives the image provider a function that does the same around each drawing.
// pictureReplaced() resets the m_drawn members. Every applyShownState() needs its
// undoShownState(), or the preview keeps links that are not the label's.
const QString canvasImageId = QStringLiteral("readOnlyCanvas");
QList<LinkableItem *> linkableItems(HxCanvasModel *model)
{
    QList<LinkableItem *> result;
    const QList<QGraphicsItem *> items = model->items(Qt::AscendingOrder);
    for (QGraphicsItem *graphicsItem : items) {
        if (auto *item = dynamic_cast<LinkableItem *>(graphicsItem))
            result.append(item);
    }
    return result;
}

} // namespace

PictureInputs::~PictureInputs() = default;

LivePicture::LivePicture(PictureInputs *inputs, QmlImageProviderCode *imageProvider,
                         QObject *parent)
    : QObject(parent)
    , m_inputs(inputs)
    , m_imageProvider(imageProvider)
    , m_check(new RecordCheckRun(inputs, this))
{ }

// The sources close what they keep open when they go; the models may be gone already here.
LivePicture::~LivePicture() = default;

void LivePicture::setRecordsShown(bool shown)
{
    if (m_recordsShown == shown)
        return;
    m_recordsShown = shown;
    emit recordsShownChanged();
    if (!shown && m_records)
        m_records->release(); // files and connections are not kept open for nothing
    redrawIfChanged();
}

void LivePicture::firstRecord()
{
    step(0);
}

void LivePicture::previousRecord()
{
    step(m_record - 1);
}

void LivePicture::nextRecord()
{
    step(m_record + 1);
}

void LivePicture::lastRecord()
{
    step(m_recordCount - 1);
}

void LivePicture::showRecord(int number)
{
    step(number - 1);
}

void LivePicture::step(int record)
{
    const int last = qMax(0, m_recordCount - 1);
    // Clamping lets the callers pass record numbers out of range: with 5 records, nextRecord() on
    // index 4 asks for 5, gets 4 and returns without a signal. Without records the index is 0.
    record = qBound(0, record, last);
    if (record == m_record)
        return;
    m_record = record;
    emit recordChanged();
    redrawIfChanged();
}

LivePicture::Links LivePicture::workingLinks() const
{
    Links links;
    HxCanvasModel *preview = m_inputs->previewModel();
    if (!preview)
        return links;
    const QMap<int, DataAwareItem> working = m_inputs->workingCopy().items();
    for (const LinkableItem *item : linkableItems(preview)) {
        const auto record = working.constFind(item->itemId());
        // Items the working copy does not list keep the link they have on the preview, so the
        // result covers every linkable item and can be compared with m_drawnLinks as a whole.
        if (record != working.constEnd())
            links.insert(item->itemId(), qMakePair(record->dataSourceId, record->dataSourceField));
        else
            links.insert(item->itemId(), qMakePair(item->datasourceId(), item->datasourceField()));
    }
    return links;
}

QByteArray LivePicture::sourcesSignature() const
{
    QByteArray signature;
    const QMap<int, DataSourceInfoRaw> sources = m_inputs->workingCopy().sources();
    for (const DataSourceInfoRaw &source : sources) {
        // The separators keep neighbouring values apart; without them the names "ab" and "c" would
        // give the same bytes as "a" and "bc".
        signature += QByteArray::number(source.dataSourceId) + '\x1f'
            + source.dataSourceName.toUtf8() + '\x1f'
            + source.dataSourceProperties.join(QChar(0x1f)).toUtf8() + '\x1e';
    }
    return signature;
}

void LivePicture::scheduleRedraw()
{
    // One redraw for a burst of announcements (a deletion announces sources and items).
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the redraw, so a change announced while it runs can schedule another one.
        m_scheduled = false;
        redrawIfChanged();
    });
}

void LivePicture::pictureReplaced()
{
    // redraw() emits pictureDrawn() with this flag set. A call coming back from that signal must
    // not overwrite the state just recorded as drawn.
    if (m_redrawing)
        return;
    // The controller painted the label anew: the picture shows the label's own links.
    m_drawnLinks.clear();
    m_shownTexts.clear();
    if (HxCanvasModel *preview = m_inputs->previewModel()) {
        for (const LinkableItem *item : linkableItems(preview)) {
            m_drawnLinks.insert(item->itemId(),
                                qMakePair(item->datasourceId(), item->datasourceField()));
            m_shownTexts.insert(item->itemId(), shownText(item));
        }
    }
    // With records shown, this no longer matches m_recordsShown, so the redraw scheduled below
    // finds a difference and puts the record's values back on the new picture.
    m_drawnRecords = false;
    m_drawnRecord = -1;
    m_drawnSources.clear();
    if (m_recordsShown)
        scheduleRedraw();
}

void LivePicture::redrawIfChanged()
{
    if (!m_inputs->previewModel() || m_inputs->workingCopy().items().isEmpty())
        return;
    // The record index and the sources count only while records are shown; otherwise the picture
    // does not depend on them, and a change to either needs no redraw.
    const bool same = workingLinks() == m_drawnLinks && m_recordsShown == m_drawnRecords
        && (!m_recordsShown || (m_record == m_drawnRecord && sourcesSignature() == m_drawnSources));
    if (!same)
        redraw();
}

namespace {

// What the live picture shows on the preview copy beyond the label itself: the working copy's
// links and, with the record bar on, one record's values.
struct ShownState
{
    QMap<int, QPair<int, QString>> links; // only the items the working copy relinks
    bool recordsShown = false;
    QList<LabelRecords::ItemValue> values;
};

struct SavedLink
{
    LinkableItem *item;
    int id;
    QString field;
};

// Puts the state on the preview for the length of a drawing; undo() takes it off again.
QList<SavedLink> applyShownState(HxCanvasModel *preview, const ShownState &state)
{
    QList<SavedLink> saved;
    for (LinkableItem *item : linkableItems(preview)) {
        const auto link = state.links.constFind(item->itemId());
        if (link == state.links.constEnd())
            continue;
        // The old link is saved before it is overwritten; undoShownState() has no other source for
        // it. The saved item pointers hold only as long as the preview keeps its items, so apply
        // and undo belong in one uninterrupted stretch.
        saved.append({item, item->datasourceId(), item->datasourceField()});
        item->setDatasourceId(link->first);
        item->setDatasourceField(link->second);
    }
    if (state.recordsShown && !state.values.isEmpty())
        LabelRecords::apply(preview, state.values);
    return saved;
}

void undoShownState(HxCanvasModel *preview, const ShownState &state, const QList<SavedLink> &saved)
{
    if (state.recordsShown)
        LabelRecords::clear(preview);
    for (const SavedLink &entry : saved) {
        entry.item->setDatasourceId(entry.id);
        entry.item->setDatasourceField(entry.field);
    }
}

} // namespace

void LivePicture::redraw()
{
    HxCanvasModel *preview = m_inputs->previewModel();
    const HxCanvasModel *label = m_inputs->labelCanvasModel();
    if (!preview || !label)
        return;

    ShownState state;
    const QMap<int, DataAwareItem> working = m_inputs->workingCopy().items();
    Links drawn;
    for (const LinkableItem *item : linkableItems(preview)) {
        const auto record = working.constFind(item->itemId());
        const QPair<int, QString> link = record != working.constEnd()
            ? qMakePair(record->dataSourceId, record->dataSourceField)
            : qMakePair(item->datasourceId(), item->datasourceField());
        if (record != working.constEnd())
            state.links.insert(item->itemId(), link);
        drawn.insert(item->itemId(), link);
    }

    const int oldNumber = recordNumber();
    const int oldCount = m_recordCount;
    state.recordsShown = m_recordsShown;
    if (m_recordsShown) {
        // The records are read with the working copy's links on the preview.
        const QList<SavedLink> linked = applyShownState(preview, state);
        if (!m_records)
            m_records = std::make_unique<LabelRecords>(preview, m_inputs->labelDatasourceManager());
        m_recordCount = m_records->recordCount();
        // The count may have shrunk since the last redraw, for example after an edit to a source:
        // index 7 with 5 records left becomes 4, and with none left it becomes 0.
        m_record = qBound(0, m_record, qMax(0, m_recordCount - 1));
        if (m_recordCount > 0)
            state.values = m_records->values(m_record);
        // recordsShown is passed as false because no record values have been applied yet; only the
        // links have to come off.
        undoShownState(preview, ShownState {state.links, false, {}}, linked);
    }

    // The texts the picture shows, with the state on the preview; the picture itself is drawn
    // with the same state when it is asked for, at the size asked for (see paintCanvas).
    const QList<SavedLink> saved = applyShownState(preview, state);
    m_shownTexts.clear();
    for (const LinkableItem *item : linkableItems(preview))
        m_shownTexts.insert(item->itemId(), shownText(item));
    undoShownState(preview, state, saved);

    m_drawnLinks = drawn;
    m_drawnRecords = m_recordsShown;
    m_drawnRecord = m_recordsShown ? m_record : -1;
    m_drawnSources = m_recordsShown ? sourcesSignature() : QByteArray();
    ++m_redrawCount;
    // Compared with the values from before the reading, so the signal also goes out when the
    // clamping moved the record or only the count changed.
    if (m_recordCount != oldCount || recordNumber() != oldNumber)
        emit recordChanged();

    if (m_imageProvider) {
        const std::function<QImage(const QSize &)> draw = m_inputs->pictureRenderer();
        const QPointer<LivePicture> self(this);
        // Runs later, whenever a picture is asked for. It holds the state by value, so later edits
        // do not alter it, and the object by QPointer, so a call after its destruction gives a
        // null image. The preview is fetched again on each call rather than captured, since it may
        // be gone by then.
        m_imageProvider->setImageRenderer(
            [self, draw, state](const QSize &size) {
                HxCanvasModel *shown = self ? self->m_inputs->previewModel() : nullptr;
                if (!shown)
                    return QImage();
                const QList<SavedLink> links = applyShownState(shown, state);
                const QImage picture = draw(size);
                undoShownState(shown, state, links);
                return picture;
            },
            LabelPicture::pictureSize(label), canvasImageId);
    }
    m_redrawing = true;
    emit pictureDrawn();
    m_redrawing = false;
}

QString LivePicture::shownText(const LinkableItem *item)
{
    // The order matters: a record's value wins over the placeholder of a linked item, and the
    // item's own content is used only when it has neither. An unlinked item of a type not tested
    // below gives an empty string.
    if (item->hasRecordValue())
        return item->recordValue();
    if (item->isLinked())
        return item->placeholder();
    if (const auto *text = dynamic_cast<const TextItem *>(item))
        return text->text();
    if (const auto *barcode = dynamic_cast<const BarcodeItem *>(item))
        return barcode->value();
    if (const auto *image = dynamic_cast<const ImageItem *>(item))
        return image->file();
    if (const auto *rfid = dynamic_cast<const RfidItem *>(item))
        return rfid->data();
    if (const auto *stamp = dynamic_cast<const StampItem *>(item))
        return stamp->text();
    return QString();
}

QObject *LivePicture::recordCheckObject() const
{
    return m_check;
}

QString LivePicture::shownValue(int itemId) const
{
    // Answers from the texts gathered by the last redraw() or pictureReplaced(), not from the item
    // itself, which carries the shown state only during a drawing. An unknown id gives an empty
    // string.
    return m_shownTexts.value(itemId);
}
