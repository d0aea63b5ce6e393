// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/folders.h"

#include <QFileInfo>

Folders::Folders(const QString &labelFilePath, QObject *parent)
    : QObject(parent)
    , m_label(labelFilePath.isEmpty() ? QString() : QFileInfo(labelFilePath).absolutePath())
{ }
