// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QObject>
#include <QSize>
#include <QString>

class LabelPicture;
class QmlImageProviderCode;

// The size of the label's picture and the scale its items are placed at. Reached from QML as
// FieldmateController.pictureScale.
class FIELDMATE_EXPORT PictureScale : public QObject
{
    Q_OBJECT
    /// The size in pixels of the label's picture ("image://canvasImage/readOnlyCanvas") at
    /// its full density, known without drawing it; empty without an image provider.
    Q_PROPERTY(QSize size READ size NOTIFY changed)
    /// Picture pixels per canvas unit at zoom 1, as the last fit of the picture set them.
    Q_PROPERTY(double baseScaleX READ baseScaleX NOTIFY changed)
    Q_PROPERTY(double baseScaleY READ baseScaleY NOTIFY changed)
    /// The same at the current zoom.
    Q_PROPERTY(double scaleX READ scaleX NOTIFY changed)
    Q_PROPERTY(double scaleY READ scaleY NOTIFY changed)
public:
    /// Reads picture and the picture imageId of imageProvider (which may be null); both must
    /// outlive this object.
    PictureScale(const LabelPicture *picture, const QmlImageProviderCode *imageProvider,
                 const QString &imageId, QObject *parent = nullptr);

    QSize size() const;
    double baseScaleX() const;
    double baseScaleY() const;
    double scaleX() const;
    double scaleY() const;

signals:
    /// The picture was replaced or the scale changed.
    void changed();

private:
    const LabelPicture *m_picture;
    const QmlImageProviderCode *m_imageProvider;
    QString m_imageId;
};
