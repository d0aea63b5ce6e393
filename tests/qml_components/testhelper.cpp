// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tests/qml_components/testhelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QSignalSpy>

QString TestHelper::makeTempDir()
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return QString();
    const QString path = dir->path();
    m_dirs.push_back(std::move(dir));
    return path;
}

bool TestHelper::createFile(const QString &dir, const QString &relativePath, const QString &content)
{
    const QString path = QDir(dir).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = content.toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.flush();
}

bool TestHelper::createDir(const QString &dir, const QString &relativePath)
{
    return QDir(dir).mkpath(relativePath);
}

bool TestHelper::grab(QQuickItem *item)
{
    m_image = QImage();
    if (!item)
        return false;
    const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result)
        return false;
    QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
    if (!ready.wait(5000))
        return false;
    m_image = result->image().convertToFormat(QImage::Format_ARGB32);
    return !m_image.isNull();
}

QColor TestHelper::pixel(int x, int y) const
{
    if (!m_image.valid(x, y))
        return QColor();
    return QColor::fromRgba(m_image.pixel(x, y));
}

int TestHelper::pixelsUnlike(int x, int y) const
{
    if (!m_image.valid(x, y))
        return 0;
    const QRgb reference = m_image.pixel(x, y);
    int count = 0;
    for (int row = 0; row < m_image.height(); ++row) {
        for (int column = 0; column < m_image.width(); ++column) {
            if (m_image.pixel(column, row) != reference)
                ++count;
        }
    }
    return count;
}
