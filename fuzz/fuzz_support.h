// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// Shared by the fuzz entry points: a scratch folder for inputs that the code under test reads
// by path, the application object some of it needs, and a check that stops the run.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

/// Writes the input to a file with the given name in a private scratch folder (the same
/// file each time) and returns its path.
QString fuzzInputFile(const uint8_t *data, size_t size, const QString &name);
QString fuzzScratchFolder();

/// Creates the application object once: a QGuiApplication (offscreen) or, with widgets, a
/// QApplication.
void fuzzEnsureApplication(bool widgets = false);

/// A broken invariant: prints the message and aborts, so that libFuzzer keeps the input and
/// the replay test fails.
[[noreturn]] void fuzzFail(const char *what, const QString &detail);

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFail(#condition, (detail));                                                        \
    } while (false)
