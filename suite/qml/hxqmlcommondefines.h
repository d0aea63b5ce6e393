// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QByteArray>
#include <QObject>

class QQmlEngine;
class QJSEngine;

/// Platform facts for the suite's QML, published as the singleton HxQmlCommonDefines of
/// librariesqml.HxComponents. Values are read once, when the first engine asks for them.
class HxQmlCommonDefines : public QObject
{
    Q_OBJECT
    /// True on the suite's embedded touch device (the default on Linux): the QML then uses its
    /// in-window dialogs. HX_QML_EMBEDDED=0/false/no/off in the environment makes it false.
    Q_PROPERTY(bool isEmbedded READ isEmbedded CONSTANT)

public:
    explicit HxQmlCommonDefines(QObject *parent = nullptr);

    bool isEmbedded() const { return m_isEmbedded; }

    /// Interprets a value of HX_QML_EMBEDDED. An empty value gives the default (true); a value
    /// that is not a recognised boolean also gives true and sets *recognised to false.
    static bool embeddedFromValue(const QByteArray &value, bool *recognised);

    static QObject *create(QQmlEngine *engine, QJSEngine *scriptEngine);

private:
    bool m_isEmbedded = true;
};
