// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// What every benchmark program measures the same way: the peak memory of this process and the
// wall-clock time of a child program it runs.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;

namespace bench {

// Benchmarks that make Qt GUI objects draw on the offscreen platform unless the caller chose
// one, so they also run without a display (CI, a terminal over ssh). Call before the
// application object is made.
void drawOffscreenUnlessTold();

// One measured line, "what: 12.3 ms, peak 15.0 MB, result", with what padded to width
// characters and this process's peak memory so far.
void reportMeasured(QTextStream &out, const QString &what, int width, qint64 nanoseconds,
                    const QString &result);

// The maximum resident set of this process so far, in megabytes (getrusage; Linux reports
// kilobytes).
double peakMegabytes();

enum class ExitCode { MustBeZero, Any };

// Runs program with arguments to its end, its errors passed through, and hands back its
// standard output and the wall clock of the whole child. A child that crashes (or, with
// ExitCode::MustBeZero, ends with another code than 0) is reported on standard output and
// gives false.
bool runChild(const QString &program, const QStringList &arguments, qint64 *nanoseconds,
              QByteArray *output, ExitCode exitCode = ExitCode::MustBeZero);

// A child's command line as exec and posix_spawn take it: the program and its arguments in
// the system's encoding, and the null-ended list of pointers into them.
class ChildArguments
{
public:
    ChildArguments(const QString &program, const QStringList &arguments)
    {
        m_storage.push_back(QFile::encodeName(program));
        for (const QString &argument : arguments)
            m_storage.push_back(argument.toLocal8Bit());
        for (QByteArray &item : m_storage)
            m_argv.push_back(item.data());
        m_argv.push_back(nullptr);
    }
    ChildArguments(const ChildArguments &) = delete;
    ChildArguments &operator=(const ChildArguments &) = delete;

    char *program() const { return m_argv.front(); }
    char **argv() { return m_argv.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char *> m_argv;
};

} // namespace bench
