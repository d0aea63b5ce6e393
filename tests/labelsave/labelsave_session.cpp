// SPDX-License-Identifier: LGPL-2.1-or-later
// One stand-alone session with saving on, as `fieldmate-launcher --save LABEL` runs it: the
// label is loaded, the first free offered item is connected to the first field of the first
// source, and OK is pressed. Run as a child of tst_labelsave so that a file-size limit or
// other user ids apply to it alone.
//
//   labelsave_session LABEL [--file-size-limit BYTES]
//
// Exit status: 0 the label was saved (the controller ended the event loop), 3 the save failed
// (its message on standard output), 2 the session could not be set up.

#include "controller/fieldmate_controller.h"
#include "controller/fieldmate_records.h"
#include "controller/labelsave.h"

#include <QApplication>
#include <QSizeF>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    if (arguments.isEmpty()) {
        out << "usage: labelsave_session LABEL [--file-size-limit BYTES]\n";
        return 2;
    }
    const int limitAt = arguments.indexOf(QStringLiteral("--file-size-limit"));
    if (limitAt > 0) {
        // A write past the limit then fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = rlim_t(arguments.value(limitAt + 1).toULongLong());
        const struct rlimit limit = {bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            out << "setrlimit failed\n";
            return 2;
        }
    }

    FieldmateController controller(arguments.first(), nullptr);
    controller.labelSaving()->setEnabled(true);
    QObject::connect(controller.labelSaving(), &LabelSave::saveFailed,
                     [&out](bool changedOnDisk, const QString &title, const QString &message) {
                         out << (changedOnDisk ? "changed: " : "failed: ") << title << '\n'
                             << message << '\n';
                         out.flush();
                         QCoreApplication::exit(3);
                     });
    controller.getQmlImageSize(QSizeF(400, 200), 800, 400);

    const QMap<int, DataSourceInfoRaw> sources = controller.workingCopy().sources();
    int itemId = -1;
    for (const DataAwareItem &item : controller.workingCopy().items()) {
        if (item.dataSourceId < 0) {
            itemId = item.itemId;
            break;
        }
    }
    if (itemId < 0 || sources.isEmpty() || sources.first().dataSourceFields.isEmpty()) {
        out << "the label has no free item or no field to connect\n";
        return 2;
    }
    const DataSourceInfoRaw source = sources.first();
    controller.newPairCreated(source.dataSourceId, itemId,
                              source.dataSourceFields.first().fieldName);
    QTimer::singleShot(0, &controller, &FieldmateController::updateInfoOnOk);
    return app.exec();
}
