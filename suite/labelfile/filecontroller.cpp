// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/labelfile/filecontroller.h"

#include "suite/canvas/hxcanvasmodel.h"
#include "suite/canvas/items.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"
#include "suite/logging/logger.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// read() compares the file's "format" with this text and rootEntry() writes it, so both sides
// follow the one constant. Changing it would make read() turn away labels that were saved before.
const QString formatName = QStringLiteral("hx-label");
// This is both the highest version read() accepts and the number rootEntry() writes. Raised to 2,
// it would let versions 1 and 2 load, yet a loaded version 1 file would still be saved as 1:
// rootEntry() gives 2 at loading and again at saving, so mergedEntry() sees no change and keeps
// the stored number.
constexpr int formatVersion = 1;
// The most characters a source's name or a field name may have: far more than a window or a
// page shows, far less than what takes a text engine seconds and gigabytes to lay out.
constexpr int maxNameLength = 1024;

// Property keys of every data-source type, in the order the sources are given them (a
// location's "Path" before its "Table").
QStringList propertyKeys(const QString &type)
{
    return DatasourceTypes::propertyKeys(type);
}

// These keys hold a JSON list of texts in the file and a QStringList in the source. readSource()
// and sourceEntry() both choose the form through this test; a list key missing here would be
// refused as "must be a text" on loading and flattened through toString() on saving.
bool isListKey(const QString &key)
{
    return key == QLatin1String("TextList") || key == QLatin1String("Function");
}

// Values under these keys are made absolute by readSource() and turned back by sourceEntry().
// saveLabel() names the same two keys again when it drops paths for another folder, so a new path
// key has to be added in both places.
bool isPathKey(const QString &key)
{
    return key == QLatin1String("Path") || key == QLatin1String("Folder");
}

// The file may give these as a JSON number or as text; in the source they are text. A stored 5
// becomes "5", and sourceEntry() yields "5" at loading and at saving, so mergedEntry() finds no
// change and the file keeps its number 5. A value that is already text is taken without a check
// that it is a number.
bool isIntegerKey(const QString &key)
{
    return key == QLatin1String("Start") || key == QLatin1String("End")
        || key == QLatin1String("Step") || key == QLatin1String("ZeroPad");
}

// A path of the file made absolute against the label's folder.
QString resolvePath(const QString &path, const QDir &labelDir)
{
    // An empty path means that nothing is set and must stay empty, since absoluteFilePath() would
    // turn it into the label's folder itself. For a label in /a/labels, "../img/x.png" becomes
    // "/a/img/x.png".
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path.isEmpty() ? path : QDir::cleanPath(path);
    return QDir::cleanPath(labelDir.absoluteFilePath(path));
}

// A path as the label file stores it: relative when it lies in or below the label's folder.
QString storedPath(const QString &path, const QDir &labelDir)
{
    // A path that is relative already is left alone, because there is nothing here to say which
    // folder it was meant for.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return path;
    // With the label in /a/labels, /a/labels/img/x.png is stored as "img/x.png", while /a/x.png
    // would give "../x.png" and is therefore stored in full. The test is for "../" with its slash,
    // so a file in the folder whose name merely begins with two dots stays relative. On Windows a
    // path on another drive comes back absolute and is kept that way.
    const QString relative = labelDir.relativeFilePath(QDir::cleanPath(path));
    if (relative.isEmpty() || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return QDir::cleanPath(path);
    return relative;
}

// JSON numbers are doubles, so a whole number is recognised by its value: 3 and 3.0 pass, 3.5 and
// the text "3" do not. Both limits are inclusive. Callers test the range here first, so that the
// toInt() after it cannot meet a value it is unable to hold.
bool isInteger(const QJsonValue &v, double minimum, double maximum)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return std::isfinite(d) && d == std::floor(d) && d >= minimum && d <= maximum;
}

bool isNumber(const QJsonValue &v)
{
    return v.isDouble() && std::isfinite(v.toDouble());
}

// An item that has passed all checks but is not on the canvas yet. The unique_ptr frees it if
// loading stops before loadLabel() releases it to the model, and makes the struct move-only. The
// link is kept beside the item because it can be judged only once the sources are known; an id of
// -1 means no link.
struct ParsedItem
{
    int entry = -1; // position in the file's "items"
    std::unique_ptr<Item> item;
    int datasourceId = -1;
    QString datasourceField;
};

// Plain values only: the HxDatasource is made from them in loadLabel() after the whole file has
// been accepted, so a file that is refused has opened no source.
struct ParsedSource
{
    int entry = -1; // position in the file's "datasources"
    int id = -1;
    QString type;
    QString name;
    QVector<QPair<QString, QVariant>> properties; // in the type's key order
    QStringList selectedFields;
};

// Collects the file's contents while the models are still untouched. The initial values are what a
// label gets when the file leaves the key out or gives one that is refused.
struct ParsedLabel
{
    QSizeF canvasSize;
    QColor background = Qt::white;
    int labelsPerPage = 1;
    QRectF printableRect;
    std::vector<ParsedItem> items;
    std::vector<ParsedSource> sources;
    // The marker has to differ from -1, which a file may give itself to say that no source is
    // current. Only for -2 does loadLabel() choose an index of its own.
    int currentDatasource = -2; // -2: not given
};

// Reads the file's JSON into a ParsedLabel. Problems with single entries are appended to
// `problems` and the entry is left out; a problem with the file as a whole sets `fatal`.
class LabelReader
{
public:
    // The problem list is borrowed and has to outlive the reader; the folder is copied. Relative
    // paths in the file are resolved against that folder and not against the process's current
    // one.
    LabelReader(const QDir &labelDir, QStringList *problems)
        : m_dir(labelDir)
        , m_problems(problems)
    { }

    // Whatever can refuse the file as a whole is tested before the first entry is read, so once
    // the loops start the result is true. When false is returned, label may be partly filled and
    // problems may already have been noted; loadLabel() then drops both and reports just the fatal
    // text.
    bool read(const QJsonObject &root, const QSet<qint16> &usedItemIds,
              const QSet<int> &usedSourceIds, ParsedLabel *label, QString *fatal)
    {
        const QJsonValue format = root.value(QLatin1String("format"));
        // toString() gives an empty text for a missing value or one that is not a text, so a
        // "format" of 5 is refused here too.
        if (format.toString() != formatName) {
            *fatal = format.isUndefined()
                ? QStringLiteral("not a label file: \"format\" is missing")
                : QStringLiteral("not a label file: \"format\" must be \"%1\"").arg(formatName);
            return false;
        }
        const QJsonValue version = root.value(QLatin1String("version"));
        // The upper limit makes toInt() exact in the comparison with formatVersion; a huge number
        // gets this message and does not turn into another version.
        if (!isInteger(version, 1, std::numeric_limits<int>::max())) {
            *fatal = QStringLiteral("\"version\" must be a whole number of 1 or more");
            return false;
        }
        if (version.toInt() > formatVersion) {
            *fatal = QStringLiteral("format version %1 is newer than this program reads (%2)")
                         .arg(version.toInt())
                         .arg(formatVersion);
            return false;
        }
        if (!readCanvas(root.value(QLatin1String("canvas")), label, fatal))
            return false;

        const QJsonValue items = root.value(QLatin1String("items"));
        if (!items.isUndefined() && !items.isArray()) {
            *fatal = QStringLiteral("\"items\" must be a list");
            return false;
        }
        const QJsonValue sources = root.value(QLatin1String("datasources"));
        if (!sources.isUndefined() && !sources.isArray()) {
            *fatal = QStringLiteral("\"datasources\" must be a list");
            return false;
        }
        const QJsonValue current = root.value(QLatin1String("currentDatasource"));
        // A bad index is no reason to refuse the label: it stays at -2, as if it had not been
        // given. Whether the index fits the number of sources is not tested here.
        if (!current.isUndefined()) {
            if (isInteger(current, -1, std::numeric_limits<int>::max()))
                label->currentDatasource = current.toInt();
            else
                problem(QStringLiteral("\"currentDatasource\" must be a whole number; ignored"));
        }

        // The set starts with the ids on the canvas, so an entry merged into an open label cannot
        // take over an id in use. readItem() adds each id it accepts, and so of two entries with
        // id 3 the first is used and the second is reported and left out.
        QSet<qint16> itemIds = usedItemIds;
        const QJsonArray itemArray = items.toArray();
        for (int i = 0; i < itemArray.size(); ++i) {
            ParsedItem parsed;
            parsed.entry = i;
            if (readItem(itemArray.at(i), i, &itemIds, &parsed))
                label->items.push_back(std::move(parsed));
        }
        QSet<int> sourceIds = usedSourceIds;
        const QJsonArray sourceArray = sources.toArray();
        for (int i = 0; i < sourceArray.size(); ++i) {
            ParsedSource parsed;
            parsed.entry = i;
            if (readSource(sourceArray.at(i), i, &sourceIds, &parsed))
                label->sources.push_back(std::move(parsed));
        }
        return true;
    }

private:
    void problem(const QString &text) { m_problems->append(text); }

    // The size is required, since there is no sensible default for it. The other keys are
    // optional, and a bad value in one of them costs a reported problem and the default, not the
    // label.
    bool readCanvas(const QJsonValue &value, ParsedLabel *label, QString *fatal)
    {
        if (!value.isObject()) {
            *fatal = value.isUndefined() ? QStringLiteral("\"canvas\" is missing")
                                         : QStringLiteral("\"canvas\" must be an object");
            return false;
        }
        const QJsonObject canvas = value.toObject();
        const QJsonValue width = canvas.value(QLatin1String("width"));
        const QJsonValue height = canvas.value(QLatin1String("height"));
        if (!isNumber(width) || !isNumber(height) || width.toDouble() <= 0.0
            || height.toDouble() <= 0.0) {
            *fatal = QStringLiteral("canvas \"width\" and \"height\" must be numbers above 0");
            return false;
        }
        label->canvasSize = QSizeF(width.toDouble(), height.toDouble());
        // Set before "printableRect" is looked at, so the whole canvas stays in force both when
        // the key is missing and when its value is refused below.
        label->printableRect = QRectF(QPointF(0.0, 0.0), label->canvasSize);

        const QJsonValue background = canvas.value(QLatin1String("background"));
        if (!background.isUndefined()) {
            // QColor also understands colour names such as "red"; the test for "#" limits the file
            // to the hexadecimal forms. An alpha part is accepted, and rootEntry() writes one for
            // a colour that is not fully opaque.
            const QColor color(background.toString());
            if (!background.isString() || !background.toString().startsWith(QLatin1Char('#'))
                || !color.isValid())
                problem(
                    QStringLiteral("canvas \"background\" must be a colour such as \"#ffffff\"; "
                                   "white is used"));
            else
                label->background = color;
        }
        const QJsonValue perPage = canvas.value(QLatin1String("labelsPerPage"));
        if (!perPage.isUndefined()) {
            // Accepted are 1 to 10000, both included. With 0, 2.5 or 10001 the default of 1
            // stands.
            if (isInteger(perPage, 1, 10000))
                label->labelsPerPage = perPage.toInt();
            else
                problem(QStringLiteral("canvas \"labelsPerPage\" must be a whole number from 1; "
                                       "1 is used"));
        }
        const QJsonValue printable = canvas.value(QLatin1String("printableRect"));
        if (!printable.isUndefined()) {
            const QJsonObject r = printable.toObject();
            const QJsonValue x = r.value(QLatin1String("x")), y = r.value(QLatin1String("y"));
            const QJsonValue w = r.value(QLatin1String("width")),
                             h = r.value(QLatin1String("height"));
            // Unlike the canvas itself, the rectangle may have a width or height of 0, and its
            // corner may be negative.
            if (!printable.isObject() || !isNumber(x) || !isNumber(y) || !isNumber(w)
                || !isNumber(h) || w.toDouble() < 0.0 || h.toDouble() < 0.0)
                problem(QStringLiteral("canvas \"printableRect\" must hold the numbers x, y, width "
                                       "and height; the whole canvas is used"));
            else
                label->printableRect =
                    QRectF(x.toDouble(), y.toDouble(), w.toDouble(), h.toDouble());
        }
        return true;
    }

    // Builds the item completely before handing it over. Until the last lines it belongs to a
    // local unique_ptr, so each early return through skip() also deletes a half-built item. The id
    // comes first because createItem() needs it and the later messages name it.
    bool readItem(const QJsonValue &value, int index, QSet<qint16> *ids, ParsedItem *parsed)
    {
        // skip captures this by reference, so once the id is known the new text appears in the
        // messages that follow. Until then the position in the list, counted from 1, is all that
        // identifies the entry.
        QString where = QStringLiteral("item entry %1").arg(index + 1);
        // An entry that cannot be used stays in the file as it is: saving writes it back.
        auto skip = [&](const QString &why) {
            problem(QStringLiteral("%1: %2; the item is kept but cannot be shown").arg(where, why));
            return false;
        };
        if (!value.isObject())
            return skip(QStringLiteral("must be an object"));
        const QJsonObject o = value.toObject();

        const QJsonValue idValue = o.value(QLatin1String("id"));
        // The range must be tested before the cast to qint16: 40000 would otherwise wrap to -25536
        // and could pass for another item's id.
        if (!isInteger(idValue, std::numeric_limits<qint16>::min(),
                       std::numeric_limits<qint16>::max()))
            return skip(QStringLiteral("\"id\" must be a whole number from -32768 to 32767"));
        const auto id = qint16(idValue.toInt());
        where = QStringLiteral("item %1 (entry %2)").arg(id).arg(index + 1);
        if (ids->contains(id))
            return skip(QStringLiteral("the id is already used by another item"));

        const QJsonValue kind = o.value(QLatin1String("kind"));
        if (!kind.isString())
            return skip(QStringLiteral("\"kind\" must be a text"));
        std::unique_ptr<Item> item = createItem(kind.toString(), id);
        if (!item)
            return skip(QStringLiteral("unknown kind \"%1\" (known: %2)")
                            .arg(kind.toString(), itemKinds().join(QStringLiteral(", "))));

        double geometry[4];
        const char *const geometryKeys[] = {"x", "y", "width", "height"};
        // All four keys are required. x and y may be negative, whereas width and height, at k of 2
        // and 3, may not.
        for (int k = 0; k < 4; ++k) {
            const QJsonValue v = o.value(QLatin1String(geometryKeys[k]));
            if (!isNumber(v) || (k >= 2 && v.toDouble() < 0.0))
                return skip(QStringLiteral("\"%1\" must be a number%2")
                                .arg(QLatin1String(geometryKeys[k]),
                                     k >= 2 ? QStringLiteral(" of 0 or more") : QString()));
            geometry[k] = v.toDouble();
        }
        double rotation = 0.0, z = 0.0;
        // Each key is paired with the variable it fills. A key that is left out keeps the
        // variable's initial value, but one of the wrong type refuses the whole item, so that a
        // slip in the file is not taken for the default.
        for (auto [key, target] : {std::pair {"rotation", &rotation}, std::pair {"z", &z}}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isUndefined())
                continue;
            if (!isNumber(v))
                return skip(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
            *target = v.toDouble();
        }
        bool movable = true, printOnly = false, excluded = false;
        for (auto [key, target] :
             {std::pair {"movable", &movable}, std::pair {"printOnly", &printOnly},
              std::pair {"connectorExcluded", &excluded}}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isUndefined())
                continue;
            if (!v.isBool())
                return skip(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
            *target = v.toBool();
        }

        const QJsonValue dsId = o.value(QLatin1String("datasourceId"));
        const QJsonValue dsField = o.value(QLatin1String("datasourceField"));
        if (!dsId.isUndefined() && !isInteger(dsId, -1, std::numeric_limits<int>::max()))
            return skip(QStringLiteral("\"datasourceId\" must be a whole number of -1 or more"));
        if (!dsField.isUndefined() && !dsField.isString())
            return skip(QStringLiteral("\"datasourceField\" must be a text"));
        parsed->datasourceId = dsId.isUndefined() ? -1 : dsId.toInt();
        parsed->datasourceField = dsField.toString();
        // Only the link is given up here, not the item. The file does not lose it either: the
        // item's read form has -1 and no field, and as long as the model still says the same at
        // saving, mergedEntry() keeps what was stored.
        if (parsed->datasourceField.size() > maxNameLength) {
            problem(QStringLiteral("%1: \"datasourceField\" has %2 characters, more than the "
                                   "%3 a field name may have; the link is ignored")
                        .arg(where)
                        .arg(parsed->datasourceField.size())
                        .arg(maxNameLength));
            parsed->datasourceId = -1;
            parsed->datasourceField.clear();
        }
        // Kinds that do not implement IDatasourceItem have nowhere to keep a link. An id of -1
        // asks for none and so passes without a message for such a kind.
        if (parsed->datasourceId >= 0 && !dynamic_cast<IDatasourceItem *>(item.get())) {
            problem(
                QStringLiteral("%1: a %2 cannot be linked to a data source; the link is ignored")
                    .arg(where, item->kind()));
            parsed->datasourceId = -1;
            parsed->datasourceField.clear();
        }

        const QJsonValue contentValue = o.value(QLatin1String("content"));
        if (!contentValue.isUndefined() && !contentValue.isObject())
            return skip(QStringLiteral("\"content\" must be an object"));
        QJsonObject content = contentValue.toObject();
        // The item is given the absolute path, which stays right whatever the current folder is;
        // itemEntry() turns it back through storedPath(). A "file" that is not a text is passed on
        // as it is, for setContent() to judge.
        if (item->type() == Item::ImageType && content.value(QLatin1String("file")).isString()) {
            content.insert(QStringLiteral("file"),
                           resolvePath(content.value(QLatin1String("file")).toString(), m_dir));
        }
        QString contentError;
        if (!item->setContent(content, &contentError))
            return skip(QStringLiteral("content: %1").arg(contentError));
        // A missing picture does not refuse the item. It keeps its path, so the label can be saved
        // without losing it.
        if (auto *image = dynamic_cast<ImageItem *>(item.get());
            image && !image->file().isEmpty() && !image->hasPicture()) {
            problem(
                QStringLiteral("%1: the picture \"%2\" cannot be read (%3); a placeholder is "
                               "drawn")
                    .arg(where, QDir::toNativeSeparators(image->file()), image->pictureProblem()));
        }

        item->setPos(geometry[0], geometry[1]);
        item->setSize(QSizeF(geometry[2], geometry[3]));
        item->setRotation(rotation);
        item->setZValue(z);
        item->setFlag(QGraphicsItem::ItemIsMovable, movable);
        item->setPrintOnly(printOnly);
        item->setConnectorExcluded(excluded);
        // The id is taken only when the item is accepted. An entry refused earlier leaves its id
        // free for a later entry of the same file.
        ids->insert(id);
        parsed->item = std::move(item);
        return true;
    }

    // parsed is filled step by step and may be half filled when false is returned; read() then
    // discards it. As with items, the id is added to ids only at the end, after nothing can fail
    // any more.
    bool readSource(const QJsonValue &value, int index, QSet<int> *ids, ParsedSource *parsed)
    {
        QString where = QStringLiteral("data source entry %1").arg(index + 1);
        // As with items, a source that cannot be used is written back as it was read.
        auto skip = [&](const QString &why) {
            problem(QStringLiteral("%1: %2; the data source is kept but cannot be used")
                        .arg(where, why));
            return false;
        };
        if (!value.isObject())
            return skip(QStringLiteral("must be an object"));
        const QJsonObject o = value.toObject();
        const QJsonValue id = o.value(QLatin1String("id"));
        if (!isInteger(id, 0, std::numeric_limits<int>::max()))
            return skip(QStringLiteral("\"id\" must be a whole number of 0 or more"));
        parsed->id = id.toInt();
        where = QStringLiteral("data source %1 (entry %2)").arg(parsed->id).arg(index + 1);
        if (ids->contains(parsed->id))
            return skip(QStringLiteral("the id is already used by another data source"));
        const QJsonValue type = o.value(QLatin1String("type"));
        if (!type.isString())
            return skip(QStringLiteral("\"type\" must be a text"));
        parsed->type = type.toString();
        if (!datasourceTypes().contains(parsed->type))
            return skip(QStringLiteral("unknown type \"%1\"").arg(parsed->type));
        const QJsonValue name = o.value(QLatin1String("name"));
        if (!name.isString() || name.toString().isEmpty())
            return skip(QStringLiteral("\"name\" must be a text that is not empty"));
        if (name.toString().size() > maxNameLength)
            return skip(QStringLiteral("\"name\" has %1 characters, more than the %2 a name "
                                       "may have")
                            .arg(name.toString().size())
                            .arg(maxNameLength));
        parsed->name = name.toString();

        const QJsonValue propertiesValue = o.value(QLatin1String("properties"));
        if (!propertiesValue.isUndefined() && !propertiesValue.isObject())
            return skip(QStringLiteral("\"properties\" must be an object"));
        const QJsonObject properties = propertiesValue.toObject();
        const QStringList keys = propertyKeys(parsed->type);
        // Unknown keys are reported but do not refuse the source. They are not passed on to it, so
        // sourceEntry() does not produce them, and mergedEntry() leaves keys it finds in the
        // stored form alone in place.
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (!keys.contains(it.key()))
                problem(QStringLiteral("%1: \"%2\" is not a property of a %3; kept but not "
                                       "used")
                            .arg(where, it.key(), parsed->type));
        }
        for (const QString &key : keys) {
            const QJsonValue v = properties.value(key);
            // A key the file does not give is left out of the list and gets no default here, so
            // the source can tell it from one that was set to an empty text.
            if (v.isUndefined())
                continue;
            QVariant stored;
            if (isListKey(key)) {
                if (!v.isArray())
                    return skip(QStringLiteral("\"%1\" must be a list of texts").arg(key));
                QStringList list;
                // One entry that is not a text refuses the source; dropping just that entry would
                // shift the ones after it without a trace.
                for (const QJsonValue &entry : v.toArray()) {
                    if (!entry.isString())
                        return skip(QStringLiteral("\"%1\" must be a list of texts").arg(key));
                    list.append(entry.toString());
                }
                stored = list;
            } else if (v.isString()) {
                stored = isPathKey(key) ? resolvePath(v.toString(), m_dir) : v.toString();
            } else if (v.isBool() && key == QLatin1String("WithHeaders")) {
                // A JSON true or false is taken for this one key and held as text, the form in
                // which sourceEntry() compares and writes it. For another key a truth value falls
                // through to the message at the end.
                stored = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            } else if (isIntegerKey(key)
                       && isInteger(v, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max())) {
                // toInt() is exact thanks to the range test. A number under a key that is not in
                // isIntegerKey(), such as "Path": 5, ends in the last branch and refuses the
                // source.
                stored = QString::number(v.toInt());
            } else {
                return skip(QStringLiteral("\"%1\" must be a text").arg(key));
            }
            parsed->properties.append({key, stored});
        }

        const QJsonValue selected = o.value(QLatin1String("selectedFields"));
        if (!selected.isUndefined()) {
            // toArray() of a value that is not a list is empty, so the loop is then skipped and ok
            // is already false. One bad or overlong entry discards the whole selection but not the
            // source.
            bool ok = selected.isArray();
            for (const QJsonValue &entry : selected.toArray()) {
                ok = ok && entry.isString() && entry.toString().size() <= maxNameLength;
                parsed->selectedFields.append(entry.toString());
            }
            if (!ok) {
                parsed->selectedFields.clear();
                problem(QStringLiteral("%1: \"selectedFields\" must be a list of texts of at "
                                       "most %2 characters; ignored")
                            .arg(where)
                            .arg(maxNameLength));
            }
        }
        ids->insert(parsed->id);
        return true;
    }

    QDir m_dir;
    QStringList *m_problems;
};

// Guards the modal box in showProblems(). A QMessageBox needs a QApplication, not merely a
// QCoreApplication, and on the platforms named here nobody could see or close it, so exec() would
// not return.
bool hasDisplay()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")
        && platform != QLatin1String("minimalegl");
}

// What saving writes for the label as a whole, without its items and sources.
QJsonObject rootEntry(const HxCanvasModel &model, const HxDatasourceManager *manager)
{
    // Runs once right after loading and again at each save, and mergedEntry() compares the two
    // results. A canvas width of 5000 that the model limited to 2000 therefore counts as
    // unchanged, and the file keeps its 5000 until the size is really altered.
    const QSizeF size = model.getCanvasSize();
    const QRectF printable = model.getPrintableCanvasRect();
    const QColor background = model.canvasBackgroundColor();
    QJsonObject root;
    root.insert(QStringLiteral("format"), formatName);
    root.insert(QStringLiteral("version"), formatVersion);
    root.insert(QStringLiteral("canvas"),
                QJsonObject {{QStringLiteral("width"), size.width()},
                             {QStringLiteral("height"), size.height()},
                             {QStringLiteral("background"),
                              background.alpha() == 255 ? background.name(QColor::HexRgb)
                                                        : background.name(QColor::HexArgb)},
                             {QStringLiteral("labelsPerPage"), model.getLabelsPerPageCount()},
                             {QStringLiteral("printableRect"),
                              QJsonObject {{QStringLiteral("x"), printable.x()},
                                           {QStringLiteral("y"), printable.y()},
                                           {QStringLiteral("width"), printable.width()},
                                           {QStringLiteral("height"), printable.height()}}}});
    // Without a manager the key is absent, not -1, so that mergedEntry() does not take "no data
    // sources loaded" for a choice made by the user.
    if (manager)
        root.insert(QStringLiteral("currentDatasource"), manager->getDatasourceIndex());
    return root;
}

// What saving writes for one item; paths relative to dir where they lie below it.
QJsonObject itemEntry(const Item &item, const QDir &dir)
{
    // Builds the full form with every default written out, even where the file left a key out.
    // mergedEntry() relies on this: it decides by comparing two such forms, one taken at loading
    // and one at saving.
    QJsonObject entry {
        {QStringLiteral("kind"), item.kind()},
        {QStringLiteral("id"), int(item.itemId())},
        {QStringLiteral("x"), item.pos().x()},
        {QStringLiteral("y"), item.pos().y()},
        {QStringLiteral("width"), item.size().width()},
        {QStringLiteral("height"), item.size().height()},
        {QStringLiteral("rotation"), item.rotation()},
        {QStringLiteral("z"), item.zValue()},
        {QStringLiteral("movable"), bool(item.flags() & QGraphicsItem::ItemIsMovable)},
        {QStringLiteral("printOnly"), item.isPrintOnly()},
        {QStringLiteral("connectorExcluded"), item.isConnectorExcluded()}};
    // Kinds that can be linked get both keys even while they have no link; other kinds get
    // neither.
    if (const auto *link = dynamic_cast<const IDatasourceItem *>(&item)) {
        entry.insert(QStringLiteral("datasourceId"), link->datasourceId());
        entry.insert(QStringLiteral("datasourceField"), link->datasourceField());
    }
    QJsonObject content = item.content();
    if (item.type() == Item::ImageType) {
        content.insert(QStringLiteral("file"),
                       storedPath(content.value(QLatin1String("file")).toString(), dir));
    }
    entry.insert(QStringLiteral("content"), content);
    return entry;
}

// What saving writes for one data source.
QJsonObject sourceEntry(int id, const HxDatasource &source, const QDir &dir)
{
    QJsonObject properties;
    // For a type that is not found the pointer is null, and the rule for optional keys is then
    // passed over.
    const DatasourceType *type = DatasourceTypes::find(source.datasourceType());
    for (const QString &key : propertyKeys(source.datasourceType())) {
        const QVariant value = source.datasourceProperty(key);
        // Keys newer than the format's first version are written only when set.
        if (type && type->optionalKeys.contains(key) && value.toString().isEmpty())
            continue;
        if (isListKey(key))
            properties.insert(key, QJsonArray::fromStringList(value.toStringList()));
        else if (isPathKey(key))
            properties.insert(key, storedPath(value.toString(), dir));
        else
            properties.insert(key, value.toString());
    }
    QJsonObject entry {{QStringLiteral("id"), id},
                       {QStringLiteral("type"), source.datasourceType()},
                       {QStringLiteral("name"), source.name()},
                       {QStringLiteral("properties"), properties}};
    // An empty selection is expressed by leaving the key out. If the file had ["a"] and the
    // selection was cleared since, the key is in read but not in now, and mergedEntry() removes it
    // from the file.
    if (!source.selectedFields().isEmpty())
        entry.insert(QStringLiteral("selectedFields"),
                     QJsonArray::fromStringList(source.selectedFields()));
    return entry;
}

// The entry to write: what the file stored, with every key whose value the models changed
// since loading (now differs from read) taken from now. A key the file left out and that is
// unchanged stays out; a key the loader did not know (not in read) stays as stored; objects
// (content, properties, canvas) are merged key by key in the same way.
QJsonObject mergedEntry(const QJsonObject &stored, const QJsonObject &read, const QJsonObject &now)
{
    // With stored {x: 1, note: "n"}, read {x: 1, y: 0} and now {x: 5, y: 0} the result is {x: 5,
    // note: "n"}: x has changed, y was left out by the file and has not changed, and note is
    // unknown to the loader.
    QJsonObject out = stored;
    // Removes what the loader had read and the models have since given up. A key that is in stored
    // alone is not touched by this loop or the next.
    for (auto it = read.begin(); it != read.end(); ++it) {
        if (!now.contains(it.key()))
            out.remove(it.key());
    }
    for (auto it = now.begin(); it != now.end(); ++it) {
        const QJsonValue before = read.value(it.key());
        // The comparison is with read and not with stored, which lets the file keep its own
        // spelling. A background stored as "#fff" is read as "#ffffff"; while the model still says
        // "#ffffff", "#fff" stays in the file.
        if (!before.isUndefined() && before == it.value())
            continue;
        const QJsonValue kept = stored.value(it.key());
        // Merging key by key needs the object in all three forms. If the file left the object out
        // or held something else there, the current object is written whole.
        if (it.value().isObject() && before.isObject() && kept.isObject())
            out.insert(it.key(),
                       mergedEntry(kept.toObject(), before.toObject(), it.value().toObject()));
        else
            out.insert(it.key(), it.value());
    }
    return out;
}

// An entry as read, for the list of what the loader made of the file: true when it is the
// entry as stored (a file this program wrote), so that the label is not held twice.
QJsonValue readForm(const QJsonObject &read, const QJsonObject &stored)
{
    // An entry of the read list thus takes one of three forms: true for read exactly as stored, an
    // object where the two differ, and null, set in loadLabel(), for an entry that is not in use.
    // mergedList() tells them apart by type, so the three must stay distinct.
    return read == stored ? QJsonValue(true) : QJsonValue(read);
}

QJsonObject withoutLists(QJsonObject root)
{
    // mergedEntry() would treat a list as a single value and replace it whole as soon as one entry
    // changed. The lists are therefore taken out here and merged by id in mergedList().
    root.remove(QLatin1String("items"));
    root.remove(QLatin1String("datasources"));
    return root;
}

// A relative path in an entry holds for the folder it was read from: saved elsewhere, the
// path is written as the new place needs it. Removes key (of the object under inner, when
// given) from entry.
QJsonObject withoutKey(QJsonObject entry, const char *inner, const char *key)
{
    if (!inner) {
        entry.remove(QLatin1String(key));
        return entry;
    }
    QJsonObject object = entry.value(QLatin1String(inner)).toObject();
    // Returning early keeps an entry without the inner object as it is; going on would insert an
    // empty object that the file never had.
    if (!object.contains(QLatin1String(key)))
        return entry;
    object.remove(QLatin1String(key));
    entry.insert(QLatin1String(inner), object);
    return entry;
}

// The entries of one list ("items" or "datasources") to write: the file's entries in the
// file's order, each as mergedEntry() makes it from what the model holds now under its id,
// left out when the model no longer holds it; an entry kept without being used (null in read)
// as it was stored; then, in ascending id order, what the model holds that the file did not.
// replace(stored, read) adjusts the two forms of an entry before they are merged.
template<typename Lookup, typename Entry, typename Place>
QJsonArray mergedList(const QJsonArray &stored, const QJsonArray &read, const QList<int> &ids,
                      Lookup lookup, Entry entry, Place replace)
{
    // If the file has the ids 4, 9 and 2, with 9 not usable, and the model now holds 2, 4 and 11,
    // the result is 4, 9 exactly as stored, 2, and then 11. Had 4 been deleted, its entry would be
    // missing.
    QJsonArray out;
    QSet<int> written;
    // stored and read run in parallel by index, so loadLabel() has to give read one entry for each
    // stored one, in the same order.
    for (int i = 0; i < stored.size(); ++i) {
        // true: read as stored (the common case, kept without a copy).
        const QJsonValue before = read.at(i).isBool() ? stored.at(i) : read.at(i);
        if (!before.isObject()) {
            out.append(stored.at(i));
            continue;
        }
        // The id is taken from the form the loader accepted, which is the one the model knows the
        // object by.
        const int id = before.toObject().value(QLatin1String("id")).toInt();
        const auto *now = lookup(id);
        if (!now || written.contains(id))
            continue;
        written.insert(id);
        QJsonObject storedEntry = stored.at(i).toObject(), readEntry = before.toObject();
        replace(&storedEntry, &readEntry);
        out.append(mergedEntry(storedEntry, readEntry, entry(id, *now)));
    }
    // When no file was loaded, stored is empty and the whole list comes from this loop, in the
    // order of ids.
    for (const int id : ids) {
        if (written.contains(id))
            continue;
        if (const auto *now = lookup(id))
            out.append(entry(id, *now));
    }
    return out;
}

} // namespace

// Either model may be null. Loading and saving fail without a canvas model; without a data-source
// controller the items are still loaded and saved.
FileController::FileController(HxCanvasModel *canvasModel,
                               DatasourceController *datasourceController, QObject *parent)
    : QObject(parent)
    , m_canvasModel(canvasModel)
    , m_datasourceController(datasourceController)
{ }

FileController::~FileController() = default;

// While the flag is not set, showProblems() returns at once, and messages go just to m_errors and
// the log. Nothing here clears it again.
void FileController::allowMessageBoxes()
{
    m_messageBoxes = true;
}

// m_errors describes the latest load or save, since both clear it as they begin. noquote() keeps
// QDebug from putting the text in quotes and escaping it.
void FileController::report(const QString &message)
{
    m_errors.append(message);
    LOG_WARNING().noquote() << message;
}

// Called once at the end with all messages gathered, so that a label with many problems brings up
// one box. A single message is shown in full; several are counted, with the texts under the
// details. exec() blocks until the box is closed.
void FileController::showProblems(const QString &title)
{
    if (m_errors.isEmpty() || !m_messageBoxes || !hasDisplay())
        return;
    QMessageBox box(QMessageBox::Warning, title, m_errors.first());
    if (m_errors.size() > 1) {
        box.setText(tr("%n problem(s) were found.", nullptr, m_errors.size()));
        box.setDetailedText(m_errors.join(QLatin1Char('\n')));
    }
    box.exec();
}

// Works in two halves. First the file is checked and parsed into a ParsedLabel, and a failure
// there leaves both models as they were. Then the label is applied: canvas, sources, current
// index, items. Along the way it notes what the loader made of each entry, which saveLabel() needs
// to keep what it did not understand. With clearFirst false the file is merged into the open
// label. The result is true even if single entries were left out; those are in m_errors.
bool FileController::loadLabel(const QString &path, bool clearFirst, bool loadDatasources)
{
    m_errors.clear();
    const QString shownPath = QDir::toNativeSeparators(path);
    // Returns false so that a caller can report and leave in one statement. It is used only before
    // the models are changed.
    auto fatal = [&](const QString &problem) {
        report(tr("Cannot load label %1: %2").arg(shownPath, problem));
        showProblems(tr("Label not loaded"));
        return false;
    };
    if (!m_canvasModel)
        return fatal(tr("there is no canvas model to load it into"));
    if (path.isEmpty())
        return fatal(tr("no file was given"));
    const QFileInfo info(path);
    if (!info.exists())
        return fatal(tr("the file does not exist"));
    if (info.isDir())
        return fatal(tr("it is a folder, not a file"));
    // A pipe or a device would block the read (or never end).
    if (!info.isFile())
        return fatal(tr("it is not a regular file"));
    // Tested before readAll(), so that an oversized file is never taken into memory. A file of
    // exactly maxLabelBytes is still read.
    if (info.size() > maxLabelBytes)
        return fatal(tr("it is %1 MiB, more than the %2 MiB a label file may have")
                         .arg(info.size() / (1024 * 1024))
                         .arg(maxLabelBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fatal(tr("the file cannot be read (%1)").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error, so without this test a partly read file would
    // go on to the parser and be blamed for bad JSON.
    if (file.error() != QFileDevice::NoError)
        return fatal(tr("the file cannot be read (%1)").arg(file.errorString()));
    file.close();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fatal(tr("not valid JSON (%1 at character %2)")
                         .arg(parseError.errorString())
                         .arg(parseError.offset));
    if (!document.isObject())
        return fatal(tr("the top level must be a JSON object"));

    HxDatasourceManager *manager =
        m_datasourceController ? m_datasourceController->getDatasourceManager() : nullptr;
    // Merging keeps what the models hold, so their ids count as used.
    QSet<qint16> usedItemIds;
    QSet<int> usedSourceIds;
    // With clearFirst the sets stay empty: the objects that hold ids now are removed before the
    // new ones arrive, so their ids do not count.
    if (!clearFirst) {
        for (const Item *item : m_canvasModel->canvasItems())
            usedItemIds.insert(item->itemId());
        if (manager) {
            for (const int id : manager->ids())
                usedSourceIds.insert(id);
        }
    }

    QStringList problems;
    ParsedLabel label;
    QString fatalProblem;
    LabelReader reader(info.absoluteDir(), &problems);
    if (!reader.read(document.object(), usedItemIds, usedSourceIds, &label, &fatalProblem))
        return fatal(fatalProblem);

    // From here on the file is used: good entries are applied, bad ones were left out.
    if (clearFirst) {
        // Reached only after read() has succeeded, so a bad file does not cost the user the open
        // label. When merging, this whole block is skipped and the open label keeps its own size,
        // background and page data.
        m_canvasModel->clearScene();
        if (manager)
            manager->clear();
        m_canvasModel->setCanvasSize(label.canvasSize.width(), label.canvasSize.height(), false);
        if (m_canvasModel->getCanvasSize() != label.canvasSize) {
            problems.append(tr("the canvas size %1 x %2 was limited to %3 x %4")
                                .arg(label.canvasSize.width())
                                .arg(label.canvasSize.height())
                                .arg(m_canvasModel->getCanvasSize().width())
                                .arg(m_canvasModel->getCanvasSize().height()));
        }
        m_canvasModel->setCanvasBackgroundColor(label.background);
        m_canvasModel->copyNupInfo(label.labelsPerPage, label.printableRect);
    }

    // When merging, this starts with the sources already held, so an item of the file that is
    // linked to one of them keeps its link.
    QSet<int> knownSources = usedSourceIds;
    if (loadDatasources) {
        if (!m_datasourceController || !manager) {
            if (!label.sources.empty())
                problems.append(
                    tr("there is no data-source model; the data sources were not loaded"));
        } else {
            // The sources go in before the items, because the links of the items are checked below
            // against the ids that really made it into the manager.
            for (const ParsedSource &parsed : label.sources) {
                HxDatasource *source = createDatasourceOfType(parsed.type);
                if (!source) {
                    problems.append(
                        tr("data source %1: a %2 cannot be created; it is kept but cannot be used")
                            .arg(parsed.id)
                            .arg(parsed.type));
                    continue;
                }
                source->setName(parsed.name);
                // The location as a whole, read once (not once per key).
                QVariantMap properties;
                for (const auto &[key, value] : parsed.properties)
                    properties.insert(key, value);
                source->setDatasourceProperties(properties);
                // A source whose data is missing is kept, so that the user can point it
                // at the data again; its links stay as they are.
                if (!source->lastError().isEmpty()) {
                    problems.append(tr("data source %1 \"%2\": %3")
                                        .arg(parsed.id)
                                        .arg(parsed.name, source->lastError()));
                }
                source->setSelectedFields(parsed.selectedFields);
                m_datasourceController->insertDatasource(parsed.id, source);
                knownSources.insert(parsed.id);
            }
            // Set after all sources are in, so that the index can refer to them. If the file gives
            // no index, a fresh label with sources gets 0 and one without gets -1; when merging,
            // no index is set here.
            if (label.currentDatasource != -2)
                m_datasourceController->setIndex(label.currentDatasource, false);
            else if (clearFirst)
                m_datasourceController->setIndex(label.sources.empty() ? -1 : 0, false);
        }
    }

    // What the loader made of the file, entry by entry, for saving (see mergedEntry()).
    const QJsonObject storedRoot = document.object();
    // Both lists start with a null for each entry of the file, and the entries that get used are
    // overwritten by index further down. What is still null at saving is written back as it was
    // stored.
    QJsonArray readItems, readSources;
    for (int i = 0; i < storedRoot.value(QLatin1String("items")).toArray().size(); ++i)
        readItems.append(QJsonValue::Null);
    for (int i = 0; i < storedRoot.value(QLatin1String("datasources")).toArray().size(); ++i)
        readSources.append(QJsonValue::Null);
    const QDir labelDir = info.absoluteDir();
    const QJsonArray storedItems = storedRoot.value(QLatin1String("items")).toArray();

    for (ParsedItem &parsed : label.items) {
        if (auto *link = dynamic_cast<IDatasourceItem *>(parsed.item.get())) {
            int id = parsed.datasourceId;
            QString field = parsed.datasourceField;
            // A link to a source that the label does not have would show as connected to
            // nothing; it is dropped and reported instead.
            if (loadDatasources && manager && id >= 0 && !knownSources.contains(id)) {
                problems.append(tr("item %1: its data source %2 is not in the label; the link "
                                   "was removed")
                                    .arg(parsed.item->itemId())
                                    .arg(id));
                id = -1;
                field.clear();
            }
            link->setDatasourceId(id);
            link->setDatasourceField(field);
        }
        // Must come after the link is set, since a dropped link would otherwise look like a later
        // change, and before release(), which empties the unique_ptr that is dereferenced here.
        readItems[parsed.entry] =
            readForm(itemEntry(*parsed.item, labelDir), storedItems.at(parsed.entry).toObject());
        m_canvasModel->addCanvasItem(parsed.item.release());
    }
    if (loadDatasources && manager) {
        for (const ParsedSource &parsed : label.sources) {
            // A source that could not be created is not found here. Its entry stays null and so
            // keeps its stored form.
            if (const HxDatasource *source = manager->getDatasources().value(parsed.id))
                readSources[parsed.entry] = readForm(sourceEntry(parsed.id, *source, labelDir),
                                                     storedRoot.value(QLatin1String("datasources"))
                                                         .toArray()
                                                         .at(parsed.entry)
                                                         .toObject());
        }
        // The sources kept without being used keep their ids.
        QSet<int> reserved = clearFirst ? QSet<int>() : manager->reservedIds();
        // An unused entry with id 5 is written back at saving. If a new source took 5 as well, the
        // file would hold the id twice and the next load would refuse the second. When merging,
        // the ids reserved earlier are kept and these are added.
        const QJsonArray storedSources = storedRoot.value(QLatin1String("datasources")).toArray();
        for (int i = 0; i < storedSources.size(); ++i) {
            const QJsonValue id = storedSources.at(i).toObject().value(QLatin1String("id"));
            if (readSources.at(i).isNull() && isInteger(id, 0, std::numeric_limits<int>::max()))
                reserved.insert(id.toInt());
        }
        manager->setReservedIds(reserved);
    }
    // Only a label loaded on its own becomes the basis for saving. Entries merged into an open
    // label are not noted, so saving writes them as new ones.
    if (clearFirst) {
        // Taken after canvas, sources and index are set, so that it holds what the models made of
        // the file's values and not what the file asked for.
        QJsonObject readRoot = rootEntry(*m_canvasModel, loadDatasources ? manager : nullptr);
        readRoot.insert(QStringLiteral("items"), readItems);
        QJsonObject keptRoot = storedRoot;
        if (loadDatasources && manager) {
            readRoot.insert(QStringLiteral("datasources"), readSources);
        } else {
            // Sources that were not read are not the models' to write back.
            keptRoot.remove(QLatin1String("datasources"));
            keptRoot.remove(QLatin1String("currentDatasource"));
        }
        m_canvasModel->setFileEntry(keptRoot, readRoot, labelDir.absolutePath());
    }

    // Held back until here so that the messages of reading and applying come out together and in
    // order. A fatal error returns earlier and does not list them.
    for (const QString &problem : qAsConst(problems))
        report(tr("%1: %2").arg(shownPath, problem));
    showProblems(tr("Problems in label"));
    // Sent after the models are complete and after the problem box, if one was shown, has been
    // closed.
    emit labelLoaded(path);
    return true;
}

// Builds the new file by merging three forms: the file as stored, what loading made of it, and
// what the models hold now. Root, items and sources are merged separately and joined, then written
// through QSaveFile. The stored forms are not renewed here, so a second save again compares with
// the label as it was loaded.
bool FileController::saveLabel(const QString &path)
{
    m_errors.clear();
    const QString shownPath = QDir::toNativeSeparators(path);
    auto fail = [&](const QString &problem) {
        report(tr("Cannot save label %1: %2").arg(shownPath, problem));
        showProblems(tr("Label not saved"));
        return false;
    };
    if (!m_canvasModel)
        return fail(tr("there is no canvas model to save"));
    if (path.isEmpty())
        return fail(tr("no file was given"));
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    // The folder is not created; a mistyped path gets a clear message in place of a new folder.
    if (!dir.exists())
        return fail(tr("the folder %1 does not exist").arg(QDir::toNativeSeparators(dir.path())));

    HxDatasourceManager *manager =
        m_datasourceController ? m_datasourceController->getDatasourceManager() : nullptr;
    const QJsonObject stored = m_canvasModel->storedFileEntry();
    const QJsonObject read = m_canvasModel->readFileEntry();
    // Saved into another folder, relative paths are written anew for it.
    const bool moved = !stored.isEmpty() && m_canvasModel->fileFolder() != dir.absolutePath();
    // The two lists are left out of this merge and inserted into root further down, each by its
    // own rule.
    QJsonObject root =
        mergedEntry(withoutLists(stored), withoutLists(read), rootEntry(*m_canvasModel, manager));

    QList<int> itemIds;
    for (const Item *item : m_canvasModel->canvasItems())
        itemIds.append(item->itemId());
    const QJsonArray items = mergedList(
        stored.value(QLatin1String("items")).toArray(),
        read.value(QLatin1String("items")).toArray(), itemIds,
        [this](int id) -> const Item * {
            // mergedList() works with int ids while items have 16-bit ones. Without the range test
            // an id of 65540 would wrap to 4 and find a different item.
            return id < std::numeric_limits<qint16>::min()
                    || id > std::numeric_limits<qint16>::max()
                ? nullptr
                : m_canvasModel->itemById(qint16(id));
        },
        [&dir](int, const Item &item) { return itemEntry(item, dir); },
        [moved](QJsonObject *storedEntry, QJsonObject *readEntry) {
            // Dropping the path from both forms makes mergedEntry() take the current one. For a
            // label loaded from /a and saved to /b, "img/x.png" would point to the wrong place;
            // the item holds /a/img/x.png, which is not below /b and is written in full.
            if (!moved)
                return;
            *storedEntry = withoutKey(*storedEntry, "content", "file");
            *readEntry = withoutKey(*readEntry, "content", "file");
        });
    // A file without the list and with nothing to put in it goes on without it.
    if (!items.isEmpty() || stored.contains(QLatin1String("items")) || stored.isEmpty())
        root.insert(QStringLiteral("items"), items);

    // Without a manager this list is written back just as it was stored, so saving does not drop
    // sources that nothing here can handle.
    QJsonArray sources = stored.value(QLatin1String("datasources")).toArray();
    if (manager) {
        const QHash<int, HxDatasource *> all = manager->getDatasources();
        sources = mergedList(
            sources, read.value(QLatin1String("datasources")).toArray(), manager->ids(),
            [&all](int id) -> const HxDatasource * { return all.value(id); },
            [&dir](int id, const HxDatasource &source) { return sourceEntry(id, source, dir); },
            [moved](QJsonObject *storedEntry, QJsonObject *readEntry) {
                if (!moved)
                    return;
                // These must be the keys that isPathKey() accepts. A path key missing here would
                // keep its old relative text in the new folder.
                for (const char *key : {"Path", "Folder"}) {
                    *storedEntry = withoutKey(*storedEntry, "properties", key);
                    *readEntry = withoutKey(*readEntry, "properties", key);
                }
            });
    }
    // The same rule as for the items: an empty list is written if the file had one or if there is
    // no loaded file to go by, and otherwise it stays out.
    if (!sources.isEmpty() || stored.contains(QLatin1String("datasources")) || stored.isEmpty())
        root.insert(QStringLiteral("datasources"), sources);

    // Written beside the target and renamed over it, so a failed save leaves the old file.
    // QSaveFile keeps the permissions and flushes to disk before the rename. Unbuffered, a
    // short write (a file-size limit, a full disk) shows at once: buffered, the flush at commit
    // took a partial write as success and renamed a truncated file over the label.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // A single write may take fewer bytes than it was given, so each pass goes on from where the
    // last one stopped. A result of 0 counts as a failure too, because the loop would otherwise
    // make no progress and not end.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            // Copied before cancelWriting(), which may change the device's error text.
            const QString why = file.errorString();
            file.cancelWriting();
            return fail(why);
        }
        written += n;
    }
    // The target is replaced only in this step, so a failure here still leaves the earlier label
    // in place.
    if (!file.commit())
        return fail(file.errorString());
    LOG_DEBUG() << "Saved label" << path;
    return true;
}
