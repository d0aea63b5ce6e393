// SPDX-License-Identifier: LGPL-2.1-or-later
// The cause of a refused data file as the create dialog shows it: in the user's language. The
// validation keeps its causes as fixed English texts (fieldmate-inspect prints them as they are,
// and tests compare them); they are translated only here, on their way to the window, in the
// context "DataFileProblem". The registry lists every type's causes (DatasourceTypes::
// refusalCauses(), marked for the translation tools where they are spelt): a cause it does not
// list is shown in English.

#include "controller/datafiles.h"

#include "suite/datasources/datasourcetypes.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("DataFileProblem", text);
}

} // namespace

QString DataFiles::problemText() const
{
    const QString cause = m_problem;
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
    const QString notWorkbook = QStringLiteral("Not a workbook: ");
    if (cause.startsWith(notWorkbook))
        return translated(QT_TRANSLATE_NOOP("DataFileProblem", "Not a workbook: %1"))
            .arg(cause.mid(notWorkbook.size()));
    if (DatasourceTypes::refusalCauses().contains(cause))
        return translated(cause.toUtf8().constData());
    return cause;
}
