// CSV reader: the fast widest-line scanner and the parser agree on every input (same verdict,
// same widest record, same record count), and the records the parser delivers are the ones it
// counts.

#include "fuzz/fuzz_support.h"
#include "suite/datasources/csvreader.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzInputFile(data, size, QStringLiteral("input.csv"));

    QString fastError;
    qint64 fastRecords = -1;
    const auto fast = CsvReader::widestLineFast(path, &fastError, &fastRecords);

    CsvReader counter(path);
    int widest = -1;
    qint64 records = -1;
    const bool counted = counter.countColumnsAndRecords(&widest, &records);
    FUZZ_CHECK((fast >= 0) == counted,
               QStringLiteral("fast scanner %1 (%2), parser %3 (%4)")
                   .arg(fast)
                   .arg(fastError)
                   .arg(counted)
                   .arg(counter.errorString()));
    if (counted) {
        FUZZ_CHECK(fast == widest && fastRecords == records,
                   QStringLiteral("fast scanner %1 columns / %2 records, parser %3 / %4")
                       .arg(fast)
                       .arg(fastRecords)
                       .arg(widest)
                       .arg(records));
    }

    CsvReader reader(path);
    qint64 delivered = 0;
    int widestDelivered = 0;
    const bool read = reader.readRecords([&](const QStringList &record) {
        ++delivered;
        widestDelivered = std::max(widestDelivered, int(record.size()));
        return true;
    });
    FUZZ_CHECK(read == counted, QStringLiteral("readRecords %1 (%2), count %3")
                                    .arg(read)
                                    .arg(reader.errorString())
                                    .arg(counted));
    if (read) {
        FUZZ_CHECK(delivered == records && widestDelivered == widest,
                   QStringLiteral("delivered %1 records, widest %2; counted %3, widest %4")
                       .arg(delivered)
                       .arg(widestDelivered)
                       .arg(records)
                       .arg(widest));
        QStringList first;
        FUZZ_CHECK(reader.readFirstRecord(&first) == (records > 0),
                   QStringLiteral("first record of %1").arg(records));
    }
    return 0;
}
