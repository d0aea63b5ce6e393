// SPDX-License-Identifier: LGPL-2.1-or-later
// Label loader: any bytes as a label file. A load either succeeds or names its problems; a
// label that loads saves, and what was saved loads again.

#include "fuzz/fuzz_label.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzEnsureApplication(true);
    const QString path = fuzzInputFile(data, size, QStringLiteral("label.json"));
    FuzzLabel label;
    if (!label.load(path))
        return 0;
    const QString saved = fuzzScratchFolder() + QStringLiteral("/saved.json");
    FUZZ_CHECK(label.files.saveLabel(saved), label.files.lastErrors().join(QLatin1Char('\n')));
    FuzzLabel again;
    FUZZ_CHECK(again.files.loadLabel(saved, true, true),
               QStringLiteral("the saved label does not load: ")
                   + again.files.lastErrors().join(QLatin1Char('\n')));
    FUZZ_CHECK(again.canvas.canvasItems().size() == label.canvas.canvasItems().size(),
               QStringLiteral("%1 items saved, %2 loaded")
                   .arg(label.canvas.canvasItems().size())
                   .arg(again.canvas.canvasItems().size()));
    return 0;
}
