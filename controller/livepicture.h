// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class HxCanvasModel;
class HxDatasourceManager;
class LabelRecords;
class LinkableItem;
class QImage;
class QmlImageProviderCode;
class RecordCheckRun;
class QSize;
class WorkingCopy;

// What the live picture is drawn from; the controller gives it.
class FIELDMATE_EXPORT PictureInputs
{
public:
    virtual ~PictureInputs();
    /// The picture's copy of the canvas; null until the label was painted.
    virtual HxCanvasModel *previewModel() const = 0;
    virtual HxCanvasModel *labelCanvasModel() const = 0;
    virtual HxDatasourceManager *labelDatasourceManager() const = 0;
    virtual const WorkingCopy &workingCopy() const = 0;
    /// Draws the preview as the label's picture at a size.
    virtual std::function<QImage(const QSize &size)> pictureRenderer() const = 0;
};

// The label's picture following the working copy, and the record bar's state.
//
// Whenever the working copy's links change (a connection made or removed, a source deleted or
// renamed, Reset) the picture is drawn again from the preview copy with the working copy's
// links: a connected item shows its field ("<<Field>>"), an unconnected one its own content.
// With the record bar on, every connected item shows its value in the bar's record instead,
// from whatever source it is connected to. The redraw goes through the picture flow of the
// window (the controller's imageUpdated()) with `redrawing` true, so the window reloads the
// picture and keeps its zoom, scroll position and drop targets.
//
// The preview copy keeps the label's own links: they are set to the working copy's only while
// the picture is drawn.
//
// Published to QML as the controller's property `livePicture`.
class FIELDMATE_EXPORT LivePicture : public QObject
{
    Q_OBJECT
    /// True while imageUpdated() announces a redraw of the same picture (size and items kept).
    Q_PROPERTY(bool redrawing READ isRedrawing CONSTANT)
    /// The record bar's switch: true draws the record's real values.
    Q_PROPERTY(bool recordsShown READ recordsShown WRITE setRecordsShown NOTIFY recordsShownChanged)
    /// The record shown, from 1 (the bar's number field); 0 when the label has no records.
    Q_PROPERTY(int recordNumber READ recordNumber NOTIFY recordChanged)
    /// Records the label can be drawn with (see LabelRecords::recordCount); known while on.
    Q_PROPERTY(int recordCount READ recordCount NOTIFY recordChanged)
    /// "Check All Records" beside the record bar (see RecordCheckRun).
    Q_PROPERTY(QObject *recordCheck READ recordCheckObject CONSTANT)

public:
    /// The picture of inputs, drawn into imageProvider (none: nothing is drawn). The owner
    /// calls scheduleRedraw() when the working copy's lists or a source changed, and
    /// pictureReplaced() when a new picture was painted.
    LivePicture(PictureInputs *inputs, QmlImageProviderCode *imageProvider, QObject *parent);
    ~LivePicture() override;

    bool isRedrawing() const { return m_redrawing; }
    bool recordsShown() const { return m_recordsShown; }
    void setRecordsShown(bool shown);
    int recordNumber() const { return m_recordCount > 0 ? m_record + 1 : 0; }
    int recordCount() const { return m_recordCount; }
    RecordCheckRun *recordCheck() const { return m_check; }
    QObject *recordCheckObject() const;

    /// Number of pictures drawn by this object (tests and diagnostics).
    int redrawCount() const { return m_redrawCount; }
    /// What a data-aware item shows in the current picture: its record value, its placeholder
    /// "<<Field>>" or its own content (a text's text, a barcode's value, an image's file).
    Q_INVOKABLE QString shownValue(int itemId) const;
    /// What item draws right now, by the same rule.
    static QString shownText(const LinkableItem *item);

signals:
    void recordsShownChanged();
    void recordChanged();
    /// A picture was drawn (redrawing() true while this is emitted): the owner passes it on
    /// as its imageUpdated().
    void pictureDrawn();

public slots:
    void firstRecord();
    void previousRecord();
    void nextRecord();
    void lastRecord();
    /// Shows record number (from 1), kept within 1 .. recordCount().
    void showRecord(int number);
    /// Draws the picture now if what it shows differs from the working copy.
    void redrawIfChanged();
    /// Draws the picture now.
    void redraw();
    /// Draws the picture from the next turn of the event loop, once for many calls.
    void scheduleRedraw();
    /// The owner painted the label anew: the picture shows the label's own links.
    void pictureReplaced();

private:
    using Links = QMap<int, QPair<int, QString>>;
    Links workingLinks() const;
    QByteArray sourcesSignature() const;
    void step(int record);

    PictureInputs *m_inputs;
    QmlImageProviderCode *m_imageProvider;
    std::unique_ptr<LabelRecords> m_records;
    bool m_redrawing = false;
    bool m_scheduled = false;
    bool m_recordsShown = false;
    int m_record = 0;
    int m_recordCount = 0;
    int m_redrawCount = 0;
    // What the picture in the provider shows.
    Links m_drawnLinks;
    bool m_drawnRecords = false;
    int m_drawnRecord = -1;
    QByteArray m_drawnSources;
    QMap<int, QString> m_shownTexts;
    RecordCheckRun *m_check = nullptr;
};
