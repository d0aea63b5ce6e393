// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/qmlutils/qmlimageprovidercode.h"

#include "suite/logging/logger.h"

#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQuickImageProvider>

namespace {

// The pictures, shared between the QmlImageProviderCode and the provider object the engine
// owns. The engine may call the provider from its image loader thread, hence the lock.
struct PictureStore
{
    mutable QMutex mutex;
    QHash<QString, QImage> images;

    QImage find(const QString &imageId) const
    {
        QMutexLocker lock(&mutex);
        return images.value(imageId);
    }
};

class StoreImageProvider : public QQuickImageProvider
{
public:
    StoreImageProvider(const QString &providerId, QSharedPointer<PictureStore> store)
        : QQuickImageProvider(QQmlImageProviderBase::Image)
        , m_providerId(providerId)
        , m_store(std::move(store))
    { }

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        QImage picture = m_store->find(id);
        if (picture.isNull()) {
            LOG_DEBUG() << "No picture" << id << "in image provider" << m_providerId;
            return picture;
        }
        if (size)
            *size = picture.size();
        // A requested size with one dimension zero or negative keeps the aspect ratio.
        if (requestedSize.width() > 0 && requestedSize.height() > 0)
            picture =
                picture.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else if (requestedSize.width() > 0)
            picture = picture.scaledToWidth(requestedSize.width(), Qt::SmoothTransformation);
        else if (requestedSize.height() > 0)
            picture = picture.scaledToHeight(requestedSize.height(), Qt::SmoothTransformation);
        return picture;
    }

private:
    const QString m_providerId;
    const QSharedPointer<PictureStore> m_store;
};

} // namespace

struct QmlImageProviderCode::Store : PictureStore
{
};

QmlImageProviderCode::QmlImageProviderCode(QQmlApplicationEngine *engine, const QString &providerId)
    : m_providerId(providerId)
    , m_engine(engine)
    , m_store(QSharedPointer<Store>::create())
{
    if (!m_engine) {
        // Without an engine the pictures are only kept, e.g. for a host that shows them later
        // or for rendering checks.
        LOG_WARNING() << "Image provider" << providerId << "created without an engine";
        return;
    }
    // The engine takes ownership of the provider object and deletes it when it is destroyed
    // (or when the id is registered again); this object never deletes it.
    m_engine->addImageProvider(m_providerId, new StoreImageProvider(m_providerId, m_store));
}

QmlImageProviderCode::~QmlImageProviderCode() = default;

void QmlImageProviderCode::setImage(const QImage &image, const QString &imageId)
{
    QMutexLocker lock(&m_store->mutex);
    m_store->images.insert(imageId, image);
}

QImage QmlImageProviderCode::image(const QString &imageId) const
{
    return m_store->find(imageId);
}
