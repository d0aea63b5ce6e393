// SPDX-License-Identifier: LGPL-2.1-or-later
// Function evaluator: any text as a function text, evaluated against a few real sources (a
// text list, a number sequence and a CSV file) through FunctionsHelper's public entry points.
// Nothing may throw out of them or crash; the libFuzzer run also holds them to its time and
// memory limits.

#include "fuzz/fuzz_support.h"
#include "suite/datasources/functionshelper.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"

#include <QFile>

namespace {

HxDatasourceManager *manager()
{
    static HxDatasourceManager *sources = [] {
        auto *result = new HxDatasourceManager;
        const QString csv = fuzzScratchFolder() + QStringLiteral("/orders.csv");
        QFile file(csv);
        if (!file.open(QIODevice::WriteOnly)
            || file.write("Name,Qty,City\nanna smith,42,paris\n\"bob, o'neil\",7,new york\n") < 0)
            fuzzFail("the CSV source can be written", csv);
        file.close();
        auto add = [result](int id, const char *type, const char *name,
                            const QList<QPair<QString, QVariant>> &properties) {
            HxDatasource *source = createDatasourceOfType(QString::fromLatin1(type));
            if (!source)
                fuzzFail("a source can be made", QString::fromLatin1(type));
            source->setName(QString::fromLatin1(name));
            for (const auto &property : properties)
                source->setDatasourceProperty(property.first, property.second);
            result->insertDatasource(id, source);
        };
        add(0, "CsvDatasource", "Orders",
            {{QStringLiteral("Path"), csv},
             {QStringLiteral("WithHeaders"), QStringLiteral("true")}});
        add(1, "TextListDatasource", "Colours",
            {{QStringLiteral("TextList"),
              QStringList {QStringLiteral("red"), QStringLiteral("green")}}});
        add(2, "SequenceDatasource", "Serial",
            {{QStringLiteral("Start"), QStringLiteral("1")},
             {QStringLiteral("End"), QStringLiteral("5")},
             {QStringLiteral("Step"), QStringLiteral("1")}});
        add(3, "FunctionDatasource", "Fn",
            {{QStringLiteral("Function"), QStringList {QStringLiteral("UPPER(<<Orders.Name>>)")}}});
        return result;
    }();
    return sources;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzEnsureApplication(false);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    FunctionsHelper helper;
    helper.setManager(manager());
    for (const int record : {0, 2}) {
        const QVariant result = helper.getProcessedString(text, record);
        FUZZ_CHECK(result.isValid(), QStringLiteral("no result for record %1").arg(record));
    }
    helper.checkFieldNames(text);
    return 0;
}
