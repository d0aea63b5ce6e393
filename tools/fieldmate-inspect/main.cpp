// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-inspect FILE...
//
// Prints, for each file, one compact JSON object per line describing what the connector's
// create dialog would make of it: its data-source type, the tables or sheets offered, the
// columns read per table, and the default table or sheets. The answer is the data-source
// registry's probe, which the window's validation asks too, so the two cannot disagree. An
// argument "dsn:NAME" or "dsn:NAME/TABLE" names an ODBC data source instead (dsninspect.h).
//
// Exit status: 0 when every file can be used, 1 when at least one cannot (empty type), 2 on a
// usage error.

#include "controller/fieldmate_version.h"
#include "dsninspect.h"
#include "suite/datasources/datasourcetypes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cstdio>

namespace {

void printUsage(FILE *stream)
{
    std::fputs(
        "usage: fieldmate-inspect FILE...\n"
        "Prints one JSON object per file: path, shortName, type, tables, columns,\n"
        "defaultTable, problem. Exit status 1 when a file cannot be used as a data source.\n"
        "dsn:NAME lists every table of an ODBC data source name, dsn:NAME/TABLE one table.\n",
        stream);
}

bool writeLine(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    return std::fwrite(line.constData(), 1, size_t(line.size()), stdout) == size_t(line.size())
        && std::fflush(stdout) == 0;
}

QJsonValue nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// One file's line: what the create dialog would make of it.
QJsonObject describe(const QString &file)
{
    const DatasourceProbe probe = DatasourceTypes::probeFile(file);
    QJsonObject columns;
    for (auto it = probe.columns.cbegin(); it != probe.columns.cend(); ++it)
        columns.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject object;
    object.insert(QStringLiteral("path"), file);
    object.insert(QStringLiteral("shortName"), QFileInfo(file).fileName());
    object.insert(QStringLiteral("type"), probe.type);
    object.insert(QStringLiteral("tables"), QJsonArray::fromStringList(probe.tables));
    object.insert(QStringLiteral("columns"), columns);
    object.insert(QStringLiteral("defaultTable"),
                  probe.defaultTables.isEmpty()
                      ? QJsonValue(QJsonValue::Null)
                      : QJsonValue(QJsonArray::fromStringList(probe.defaultTables)));
    // Why the file cannot be used, as the create dialog's message says it; null when it can.
    object.insert(QStringLiteral("problem"), nullWhenEmpty(probe.problem));
    return object;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fieldmate-inspect"));

    QCoreApplication::setApplicationVersion(QStringLiteral(FIELDMATE_VERSION_STRING));

    // A file whose name begins with '-' follows "--".
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints one JSON object per file: path, shortName, type, tables, columns, defaultTable\n"
        "(and problem when the file cannot be used). Exit status 1 when a file cannot be used\n"
        "as a data source, 2 on a usage error."));
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("The data files to inspect; dsn:NAME for every "
                                                "table of an ODBC data source name, "
                                                "dsn:NAME/TABLE for one."),
                                 QStringLiteral("FILE..."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "fieldmate-inspect: %s\n", qUtf8Printable(parser.errorText()));
        printUsage(stderr);
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version))
        parser.showVersion();
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty()) {
        printUsage(stderr);
        return 2;
    }

    bool allUsable = true;
    for (const QString &file : arguments) {
        if (DsnInspect::isDsn(file)) {
            if (!DsnInspect::inspect(file, writeLine, &allUsable)) {
                std::perror("fieldmate-inspect: cannot write to standard output");
                return 1;
            }
            continue;
        }
        const QJsonObject object = describe(file);
        if (!writeLine(object)) {
            std::perror("fieldmate-inspect: cannot write to standard output");
            return 1;
        }
        if (object.value(QStringLiteral("type")).toString().isEmpty())
            allUsable = false;
    }
    return allUsable ? 0 : 1;
}
