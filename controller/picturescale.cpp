// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/picturescale.h"

#include "controller/labelpicture.h"
#include "suite/qmlutils/qmlimageprovidercode.h"

// Forwards every read to the picture or the image provider and keeps no number of its own, so a
// value is as current as the call. The picture is used unchecked and must not be null.
PictureScale::PictureScale(const LabelPicture *picture, const QmlImageProviderCode *imageProvider,
                           const QString &imageId, QObject *parent)
    : QObject(parent)
    , m_picture(picture)
    , m_imageProvider(imageProvider)
    , m_imageId(imageId)
{ }

QSize PictureScale::size() const
{
    // QSize() is invalid, -1 by -1, so isEmpty() is true for it.
    return m_imageProvider ? m_imageProvider->imageSize(m_imageId) : QSize();
}

double PictureScale::baseScaleX() const
{
    return m_picture->baseScaleX();
}

double PictureScale::baseScaleY() const
{
    return m_picture->baseScaleY();
}

double PictureScale::scaleX() const
{
    return m_picture->scaleX();
}

double PictureScale::scaleY() const
{
    return m_picture->scaleY();
}
