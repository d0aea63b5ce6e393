// SPDX-License-Identifier: LGPL-2.1-or-later
// Label drawing: any bytes as a label file, then, after a NUL byte if there is one, any bytes
// as a record value. The label is loaded with its sources, every item that can show a value
// is connected to a text list holding that value, and the printable part of the label is
// drawn with that record into a small picture, as fieldmate-print draws a page: the items'
// own drawing of every kind and size, and of every value, is what is fuzzed.

#include "fuzz/fuzz_label.h"
#include "suite/canvas/items.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/records/labelrecords.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzEnsureApplication(true);
    const auto *end = data + size;
    const auto *separator = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    const size_t labelSize = separator ? size_t(separator - data) : size;
    const QString value = separator
        ? QString::fromUtf8(reinterpret_cast<const char *>(separator + 1), int(end - separator - 1))
        : QStringLiteral("LOT-2024/117");

    const QString path = fuzzInputFile(data, labelSize, QStringLiteral("label.json"));
    FuzzLabel label;
    if (!label.load(path))
        return 0;

    // One generated source with the value as its one record, every item linked to it.
    const QList<int> ids = label.manager.ids();
    const int sourceId = ids.isEmpty() ? 0 : *std::max_element(ids.begin(), ids.end()) + 1;
    HxDatasource *list = createDatasourceOfType(QStringLiteral("TextListDatasource"));
    FUZZ_CHECK(list, QStringLiteral("no text list source"));
    list->setName(QStringLiteral("Value"));
    list->setDatasourceProperty(QStringLiteral("TextList"), QStringList {value});
    label.datasources.insertDatasource(sourceId, list);
    for (Item *item : label.canvas.canvasItems()) {
        if (auto *link = dynamic_cast<IDatasourceItem *>(item)) {
            link->setDatasourceId(sourceId);
            link->setDatasourceField(QStringLiteral("Value"));
        }
    }

    // The print copy of the label, as fieldmate-print makes it, with the record's values.
    HxCanvasModel page({Qt::black, Qt::white}, label.canvas.getCanvasSize().width(),
                       label.canvas.getCanvasSize().height(), FuzzLabel::maxCanvas,
                       FuzzLabel::maxCanvas);
    page.setAdjustSizeDuringPrint(true);
    page.copyNupInfo(label.canvas.getLabelsPerPageCount(), label.canvas.getPrintableCanvasRect());
    page.copyCanvasForPrint(label.canvas, false);
    page.setTextBoxesState(false);
    LabelRecords records(&label.canvas, &label.manager);
    FUZZ_CHECK(records.recordCount() >= 1, QStringLiteral("the value's record is not there"));
    const QList<LabelRecords::ItemValue> values = records.values(0);
    for (const LabelRecords::ItemValue &item : values)
        FUZZ_CHECK(item.problem.isEmpty(),
                   QStringLiteral("item %1 cannot read the one record: %2")
                       .arg(item.itemId)
                       .arg(item.problem));
    LabelRecords::apply(&page, values);

    QImage picture(128, 128, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const QSizeF canvas = page.getCanvasSize();
    page.render(&painter, QRectF(picture.rect()), QRectF(QPointF(0, 0), canvas),
                Qt::KeepAspectRatio);
    painter.end();
    records.release();
    return 0;
}
