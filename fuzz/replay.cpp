// SPDX-License-Identifier: LGPL-2.1-or-later
// Runs a fuzz entry point once over each file given on the command line (folders: every file
// below them, in name order), without libFuzzer, so that the normal test run replays the seed
// corpus and the reproducers with any compiler.
//     replay_<target> <file or folder>...

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(argument);
        if (info.isDir()) {
            QStringList below;
            QDirIterator it(argument, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                below.append(it.next());
            below.sort();
            files += below;
        } else if (info.isFile()) {
            files.append(argument);
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
            return 2;
        }
    }
    int replayed = 0;
    for (const QString &path : qAsConst(files)) {
        if (QFileInfo(path).fileName() == QLatin1String(".gitkeep"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 2;
        }
        const QByteArray data = file.readAll();
        std::fprintf(stderr, "replaying %s (%d bytes)\n", qPrintable(path), int(data.size()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.constData()),
                               size_t(data.size()));
        ++replayed;
    }
    std::fprintf(stderr, "%d inputs replayed\n", replayed);
    return 0;
}
