// SPDX-License-Identifier: LGPL-2.1-or-later
// fieldmate-inspect FILE...
//
// Prints, for each file, one compact JSON object per line describing what the connector's
// create dialog would make of it: its data-source type, the tables or sheets offered, the
// columns read per table, and the default table or sheets. The answer comes from an embedded
// FieldmateController on an empty in-memory label, through the same dataSourceFileSelected()
// the window calls, so the tool and the window cannot disagree. An argument "dsn:NAME" or
// "dsn:NAME/TABLE" names an ODBC data source instead (dsninspect.h).
//
// Exit status: 0 when every file can be used, 1 when at least one cannot (empty type), 2 on a
// usage error.

#include "controller/fieldmate_controller.h"
#include "controller/fieldmate_version.h"
#include "dsninspect.h"
#include "suite/canvas/hxcanvasmodel.h"
#include "suite/datasources/datasourcecontroller.h"
#include "suite/datasources/hxdatasourcemanager.h"

#include <QApplication>
#include <QCommandLineParser>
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

struct Validation
{
    QString path;
    QString shortName;
    QString type;
    QStringList tables;
};

} // namespace

int main(int argc, char **argv)
{
    // The label's canvas is a graphics scene, which needs a GUI application; no display is
    // needed to inspect files.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fieldmate-inspect"));

    QApplication::setApplicationVersion(QStringLiteral(FIELDMATE_VERSION_STRING));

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
    if (!parser.parse(QApplication::arguments())) {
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

    HxCanvasModel canvas({Qt::black, Qt::white}, 100.0, 100.0, 13824.0, 13824.0);
    HxDatasourceManager manager;
    DatasourceController datasourceController(&canvas, &manager);
    FieldmateController controller(&canvas, &datasourceController, nullptr);

    Validation last;
    int answers = 0;
    QObject::connect(&controller, &FieldmateController::fileSourceValidated,
                     [&last, &answers](const QString &path, const QString &shortName,
                                       const QString &type, const QStringList &tables) {
                         last = {path, shortName, type, tables};
                         ++answers;
                     });

    bool allUsable = true;
    for (const QString &file : arguments) {
        if (DsnInspect::isDsn(file)) {
            if (!DsnInspect::inspect(file, writeLine, &allUsable)) {
                std::perror("fieldmate-inspect: cannot write to standard output");
                return 1;
            }
            continue;
        }
        const int before = answers;
        controller.dataSourceFileSelected(file);
        if (answers != before + 1) {
            std::fprintf(stderr, "fieldmate-inspect: no answer for %s\n", qPrintable(file));
            return 1;
        }

        QJsonObject columns;
        const QMap<QString, QStringList> tableFields = controller.lastValidatedColumns();
        for (auto it = tableFields.cbegin(); it != tableFields.cend(); ++it)
            columns.insert(it.key(), QJsonArray::fromStringList(it.value()));
        const QStringList defaults = controller.lastDefaultTables();
        const QJsonValue defaultTable = defaults.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                           : QJsonArray::fromStringList(defaults);

        QJsonObject object;
        object.insert(QStringLiteral("path"), last.path);
        object.insert(QStringLiteral("shortName"), last.shortName);
        object.insert(QStringLiteral("type"), last.type);
        object.insert(QStringLiteral("tables"), QJsonArray::fromStringList(last.tables));
        object.insert(QStringLiteral("columns"), columns);
        object.insert(QStringLiteral("defaultTable"), defaultTable);
        // Why the file cannot be used, as the create dialog's message says it; null when it can.
        const QString problem = controller.lastValidationProblem();
        object.insert(QStringLiteral("problem"),
                      problem.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(problem));
        if (!writeLine(object)) {
            std::perror("fieldmate-inspect: cannot write to standard output");
            return 1;
        }
        if (last.type.isEmpty())
            allUsable = false;
    }
    return allUsable ? 0 : 1;
}
