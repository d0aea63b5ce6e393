// SPDX-License-Identifier: LGPL-2.1-or-later
// The cause of a refused data file as the create dialog shows it: in the user's language. The
// validation keeps its causes as fixed English texts (fieldmate-inspect prints them as they are,
// and tests compare them); they are translated only here, on their way to the window, in the
// context "DataFileProblem". The list below names them for the translation tools: a cause
// without an entry is shown in English.

#include "controller/fieldmate_controller.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

const char *const fixedCauses[] = {
    QT_TRANSLATE_NOOP("DataFileProblem", "No file chosen"),
    QT_TRANSLATE_NOOP("DataFileProblem", "No such file"),
    QT_TRANSLATE_NOOP("DataFileProblem", "A folder, not a file"),
    QT_TRANSLATE_NOOP("DataFileProblem", "Not readable"),
    QT_TRANSLATE_NOOP("DataFileProblem", "Empty file"),
    QT_TRANSLATE_NOOP("DataFileProblem", "Not text"),
    QT_TRANSLATE_NOOP("DataFileProblem", "Not a workbook"),
    QT_TRANSLATE_NOOP("DataFileProblem", "No sheet"),
    QT_TRANSLATE_NOOP("DataFileProblem", "Not a database"),
    QT_TRANSLATE_NOOP("DataFileProblem", "No table"),
    QT_TRANSLATE_NOOP("DataFileProblem", "Not well-formed CSV"),
    QT_TRANSLATE_NOOP("DataFileProblem", "No record"),
};

QString translated(const char *text)
{
    return QCoreApplication::translate("DataFileProblem", text);
}

} // namespace

QString FieldmateController::getValidationProblem() const
{
    const QString cause = validationProblem;
    // Causes with a part of their own: the line of a CSV error, the system's reason.
    static const QRegularExpression nearLine(
        QStringLiteral("^Not well-formed CSV near line (\\d+)$"));
    const QRegularExpressionMatch line = nearLine.match(cause);
    if (line.hasMatch())
        return translated(QT_TRANSLATE_NOOP("DataFileProblem", "Not well-formed CSV near line %1"))
            .arg(line.captured(1));
    const QString readable = QStringLiteral("Not readable: ");
    if (cause.startsWith(readable))
        return translated(QT_TRANSLATE_NOOP("DataFileProblem", "Not readable: %1"))
            .arg(cause.mid(readable.size()));
    for (const char *fixed : fixedCauses) {
        if (cause == QLatin1String(fixed))
            return translated(fixed);
    }
    return cause;
}
