// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QList>
#include <QString>

#include <memory>

class FunctionsHelper;
class HxCanvasModel;
class HxDatasource;
class HxDatasourceManager;

// The values a label's connected items show for one record: for every data-aware item of a
// canvas model that is linked to a field of a source in a data-source manager, the text of
// that field in the given record. The links are read from the model at each call, so the
// values follow the model's current connections.
//
// Record numbers are 0-based. The label's records are those of its connected sources with
// the most records (recordCount()); a source with fewer records starts again from its first
// one (record % count), like function evaluation does, so a short list repeats. By kind:
//   CSV, XLSX, SQLite, DSN, the standard databases: the field's value in the record;
//   SequenceDatasource, TextListDatasource: the record's number or text;
//   ImageFolderDatasource: the picture's full path (folder and file name);
//   SystemDatasource: now, in the source's date and time formats (one value for all);
//   FunctionDatasource: the function text evaluated for the record, as plain text.
class LabelRecords
{
public:
    /// One connected item's value for one record.
    struct ItemValue
    {
        qint16 itemId = 0;
        int datasourceId = -1;
        QString field;
        /// The text to draw (for an image item the picture file's path).
        QString value;
        /// Why no value could be found (a source that no longer exists, a field it does not
        /// have, a record it cannot read); empty when the value is fine. The item then gets
        /// an empty value.
        QString problem;
    };

    /// Neither model nor manager is owned; both must outlive this object.
    LabelRecords(const HxCanvasModel *model, HxDatasourceManager *manager);
    ~LabelRecords();

    /// Number of records the label can be drawn with: the largest recordCount() of the
    /// sources its items are connected to (directly or through a function's references);
    /// 1 when every connected source has one value or nothing is connected; 0 when a
    /// connected source with records has none.
    int recordCount() const;

    /// Every connected item's value for record, in ascending item-id order.
    QList<ItemValue> values(int record) const;

    /// The value of one field of one source for a record of the label (record % the source's
    /// count); problem, when given, says why it is empty.
    QString sourceValue(const HxDatasource *source, const QString &field, int record,
                        QString *problem = nullptr) const;

    /// Sets each listed item of model to draw its value (LinkableItem::setRecordValue);
    /// other items keep their own drawing.
    static void apply(HxCanvasModel *model, const QList<ItemValue> &values);
    /// Every data-aware item of model back to its own drawing.
    static void clear(HxCanvasModel *model);

    /// Gives up what the sources keep open for random access (HxDatasource::releaseRecordAccess).
    void release() const;

private:
    const HxCanvasModel *m_model;
    HxDatasourceManager *m_manager;
    std::unique_ptr<FunctionsHelper> m_functions;
};
