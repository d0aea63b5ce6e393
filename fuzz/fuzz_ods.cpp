// SPDX-License-Identifier: LGPL-2.1-or-later
// OpenDocument spreadsheets: the input is the content part of an otherwise sound document.
// Every sheet the probe lists is read as a source with headers and without; its records are
// streamed and reached at random.

#include "fuzz/fuzz_support.h"
#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/odsdatasource.h"
#include "tests/support/smallworkbook.h"

#include <memory>

namespace {

void exerciseSheet(const QString &path, const QString &sheet, bool withHeaders)
{
    OdsDatasource source;
    source.setDatasourceProperties(
        {{QStringLiteral("Path"), path},
         {QStringLiteral("WithHeaders"),
          withHeaders ? QStringLiteral("true") : QStringLiteral("false")},
         {QStringLiteral("Table"), sheet}});
    const QStringList fields = source.fields();
    FUZZ_CHECK(fields.size() <= 16384, QStringLiteral("%1 fields").arg(fields.size()));
    FUZZ_CHECK(fields.isEmpty() != source.lastError().isEmpty(), source.lastError());
    const int count = source.recordCount();
    FUZZ_CHECK(count >= 0 && count <= 1048576, QStringLiteral("%1 records").arg(count));
    const std::unique_ptr<HxRecordCursor> cursor = source.recordCursor();
    int read = 0;
    // A record's values are as many as the fields; the cursor hands out recordCount() of
    // them, or stops early with a cause. At most a few thousand are looked at.
    while (read < 4096 && cursor->next()) {
        FUZZ_CHECK(cursor->record() == read, QStringLiteral("record %1").arg(cursor->record()));
        FUZZ_CHECK(
            cursor->values().size() == fields.size(),
            QStringLiteral("%1 values, %2 fields").arg(cursor->values().size()).arg(fields.size()));
        for (const QString &value : cursor->values())
            FUZZ_CHECK(value.size() <= 32767, QStringLiteral("%1 characters").arg(value.size()));
        ++read;
    }
    FUZZ_CHECK(read == std::min(count, 4096) || !cursor->errorString().isEmpty(),
               QStringLiteral("%1 of %2 records read").arg(read).arg(count));
    if (count > 0) {
        const QStringList last = source.recordValues(std::min(count, 4096) - 1);
        const QStringList first = source.recordValues(0);
        FUZZ_CHECK(first.isEmpty() || first.size() == fields.size(), QStringLiteral("first"));
        FUZZ_CHECK(last.isEmpty() || last.size() == fields.size(), QStringLiteral("last"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), int(size));
    const QString path = fuzzScratchFolder() + QStringLiteral("/content.ods");
    FUZZ_CHECK(smallworkbook::writeZip(
                   path,
                   {{QStringLiteral("mimetype"),
                     QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet")},
                    {QStringLiteral("content.xml"), content}}),
               path);
    const DatasourceProbe probe = DatasourceTypes::probeFile(path);
    FUZZ_CHECK(probe.usable() == probe.problem.isEmpty(), probe.problem);
    FUZZ_CHECK(probe.usable() == !probe.defaultTables.isEmpty(), probe.problem);
    for (const QString &sheet : probe.defaultTables.mid(0, 8)) {
        exerciseSheet(path, sheet, true);
        exerciseSheet(path, sheet, false);
    }
    return 0;
}
