// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

/// Fixtures for the QML tests, published to them as the context property "testHelper": real
/// temporary folders with real files, removed when the run ends, and pictures of items.
class TestHelper : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Creates a new empty temporary folder and returns its path ("" on failure).
    Q_INVOKABLE QString makeTempDir();
    /// Creates `relativePath` (with any missing folders) below `dir`, holding `content`.
    /// Returns false if any step fails.
    Q_INVOKABLE bool createFile(const QString &dir, const QString &relativePath,
                                const QString &content = QString());
    /// Creates the folder `relativePath` below `dir`.
    Q_INVOKABLE bool createDir(const QString &dir, const QString &relativePath);

    /// Renders `item` (QQuickItem::grabToImage) and keeps the picture for pixel(). Returns false
    /// when no picture arrives. The picture is opaque (black where nothing is drawn), so tests
    /// grab an item with a background of its own.
    Q_INVOKABLE bool grab(QQuickItem *item);
    /// A pixel of the last picture, in item coordinates; invalid outside it.
    Q_INVOKABLE QColor pixel(int x, int y) const;
    /// How many pixels of the last picture differ in colour from the pixel at (x, y).
    Q_INVOKABLE int pixelsUnlike(int x, int y) const;

private:
    QImage m_image;
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
};
