// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "tests/support/itempicture.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

/// Fixtures for the QML tests, published to them as the context property "testHelper": real
/// temporary folders with real files, removed when the run ends, and pictures of items (grab,
/// pixel, pixelsUnlike: ItemPicture).
class TestHelper : public ItemPicture
{
    Q_OBJECT
public:
    using ItemPicture::ItemPicture;

    /// Creates a new empty temporary folder and returns its path ("" on failure).
    Q_INVOKABLE QString makeTempDir();
    /// Creates `relativePath` (with any missing folders) below `dir`, holding `content`.
    /// Returns false if any step fails.
    Q_INVOKABLE bool createFile(const QString &dir, const QString &relativePath,
                                const QString &content = QString());
    /// Creates the folder `relativePath` below `dir`.
    Q_INVOKABLE bool createDir(const QString &dir, const QString &relativePath);

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
};
