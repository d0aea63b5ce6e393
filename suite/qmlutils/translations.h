// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QString>
#include <QStringList>

// The user interface's translations. Programs of the suite call installFieldmateTranslations()
// after creating the application and before creating any window.

/// The folders searched for fieldmate_<language>.qm, in order: the one below the program's own
/// prefix (fieldmateOwnDataFolder()/translations), the build tree's
/// (<program folder>/../share/fieldmate/translations), then the one of the prefix the build
/// was configured for.
QStringList fieldmateTranslationFolders();

/// Installs, on the application, the translation of the user's language (QLocale(): LANGUAGE,
/// LC_ALL, LC_MESSAGES, LANG) of our texts and Qt's own (standard buttons and dialogs). The
/// translators are children of the application. Returns the file of our translation that was
/// loaded, or an empty string (English, or no translation for the language).
QString installFieldmateTranslations(const QStringList &folders = fieldmateTranslationFolders());
