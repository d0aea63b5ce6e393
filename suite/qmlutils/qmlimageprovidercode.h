// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSharedPointer>
#include <QString>

class QQmlApplicationEngine;
class QQuickImageProvider;

// Publishes pictures to QML as "image://<providerId>/<imageId>". The engine is given an image
// provider object that it deletes itself when it is destroyed; this object only keeps the
// pictures, so deleting it before or after the engine never deletes anything twice.
class QmlImageProviderCode
{
public:
    QmlImageProviderCode(QQmlApplicationEngine *engine, const QString &providerId);
    virtual ~QmlImageProviderCode();

    void setImage(const QImage &image, const QString &imageId);
    QImage image(const QString &imageId) const;
    QString providerId() const { return m_providerId; }

private:
    struct Store;
    QString m_providerId;
    QQmlApplicationEngine *m_engine;
    // Shared with the provider object the engine owns; whichever goes last frees it.
    QSharedPointer<Store> m_store;
};
