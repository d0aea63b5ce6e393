// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// Changes to a label's JSON by path, for tests that say how a saved file differs from the one
// read: "canvas/grid", "items[7]/datasourceField" (the entry with id 7 of the list "items"),
// "datasources[+]" (a new last entry).

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace jsonedit {

/// The position of the entry of list with the given id; -1 when there is none.
inline int entryWithId(const QJsonArray &list, int id)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toObject().value(QLatin1String("id")) == QJsonValue(id))
            return i;
    }
    return -1;
}

/// Sets the value at path; a null value removes the key (or the entry, for "list[id]").
inline void setAt(QJsonObject &object, QStringList path, const QJsonValue &value)
{
    const QString step = path.takeFirst();
    const int bracket = step.indexOf(QLatin1Char('['));
    if (bracket < 0) {
        if (path.isEmpty()) {
            if (value.isNull())
                object.remove(step);
            else
                object.insert(step, value);
            return;
        }
        QJsonObject inner = object.value(step).toObject();
        setAt(inner, path, value);
        object.insert(step, inner);
        return;
    }
    const QString key = step.left(bracket);
    const QString index = step.mid(bracket + 1).chopped(1);
    QJsonArray list = object.value(key).toArray();
    if (index == QLatin1String("+")) {
        list.append(value);
    } else {
        const int at = entryWithId(list, index.toInt());
        if (at < 0)
            return;
        if (path.isEmpty() && value.isNull()) {
            list.removeAt(at);
        } else {
            QJsonObject entry = list.at(at).toObject();
            setAt(entry, path, value);
            list.replace(at, entry);
        }
    }
    object.insert(key, list);
}

/// Applies settings "path=JSON" (a JSON value: 3, "text", {...}, null); false with the
/// setting in *bad when one is not "path=JSON".
inline bool apply(QJsonObject &object, const QStringList &settings, QString *bad)
{
    for (const QString &setting : settings) {
        const int equals = setting.indexOf(QLatin1Char('='));
        QJsonParseError error;
        const QJsonDocument parsed =
            QJsonDocument::fromJson("[" + setting.mid(equals + 1).toUtf8() + "]", &error);
        if (equals <= 0 || error.error != QJsonParseError::NoError) {
            *bad = setting;
            return false;
        }
        setAt(object, setting.left(equals).split(QLatin1Char('/')), parsed.array().at(0));
    }
    return true;
}

} // namespace jsonedit
