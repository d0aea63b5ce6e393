// SPDX-License-Identifier: LGPL-2.1-or-later
#include "controller/editedfile.h"

#include <utility>

// Carries the go-ahead for a file that lacks fields back to the callback handed in here.
EditedFile::EditedFile(Repoint repoint, QObject *parent)
    : QObject(parent)
    , m_repoint(std::move(repoint))
{ }

void EditedFile::accept(const QString &dataSourceName, const QString &fileName)
{
    m_repoint(dataSourceName, fileName);
}
