// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class DatasourceController;
class HxCanvasModel;

// Writing the label back from the stand-alone program (`fieldmate-launcher --save`).
//
// The file's bytes are remembered just before the label is loaded; a save first reads the file
// again and refuses to write when it differs (another program changed it since), so its
// changes are never overwritten unseen. The label is written to a temporary file in the same
// folder, flushed to disk and renamed over the label, keeping the file's permissions: a failed
// write (full disk, read-only folder, file-size limit) leaves the old file whole.
//
// Published to QML as the controller's property `labelSave` (stand-alone only; null in a host).
class FIELDMATE_EXPORT LabelSave : public QObject
{
    Q_OBJECT
    /// True when OK writes the label file (the launcher was started with --save).
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    /// What the window says about saving before OK is pressed; empty when OK saves and
    /// nothing is waiting from a save that failed.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    /// True while the label's models hold changes that a failed save could not write.
    Q_PROPERTY(bool unsavedChanges READ hasUnsavedChanges NOTIFY unsavedChangesChanged)
    /// The label file's name without its folder, for the window's title.
    Q_PROPERTY(QString labelFileName READ labelFileName CONSTANT)

public:
    enum Outcome { Saved, ChangedOnDisk, WriteFailed };
    Q_ENUM(Outcome)

    LabelSave(const QString &labelFilePath, HxCanvasModel *canvasModel,
              DatasourceController *datasourceController, QObject *parent = nullptr);
    ~LabelSave() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString notice() const;
    QString labelFilePath() const { return m_path; }
    QString labelFileName() const;

    bool hasUnsavedChanges() const { return m_unsavedChanges; }
    void setUnsavedChanges(bool unsaved);

    /// Reads the file as it lies on disk now; later saves compare the file with it. Called
    /// just before the label is loaded (at start and on Reset).
    void rememberDiskState();
    /// True (with the reason) when the file on disk is no longer the one remembered.
    bool changedOnDisk(QString *why) const;

    /// Writes the models to the label file unless it changed on disk; the problem, for the
    /// user, in problem.
    Outcome save(QString *problem);

    /// The decision after OK in the stand-alone program: true when the program may end (saving
    /// is off, there was nothing to write, or the label was written). Otherwise the label's
    /// models keep the changes, unsavedChanges() becomes true and saveFailed() follows from the
    /// event loop.
    bool closeAfterOk(bool changesApplied);

public slots:
    /// Writes the models to a new file beside the label ("NAME-changes.json", then
    /// "NAME-changes-2.json", ...); emits copySaved() or saveFailed().
    void saveCopy();

signals:
    void enabledChanged();
    void unsavedChangesChanged();
    void noticeChanged();
    /// A save did not happen. changedOnDisk: the file was changed or removed by someone else
    /// (a copy can still be written); otherwise the write failed and the file is unchanged.
    void saveFailed(bool changedOnDisk, const QString &title, const QString &message);
    /// The changes were written to copyPath; the label file itself was left alone.
    void copySaved(const QString &copyPath, const QString &title, const QString &message);

private:
    bool write(const QString &path, QString *problem);
    void reportLater(bool changedOnDisk, const QString &title, const QString &message);

    QString m_path;
    HxCanvasModel *m_canvasModel;
    DatasourceController *m_datasourceController;
    bool m_enabled = false;
    bool m_unsavedChanges = false;
    bool m_existed = false;
    QByteArray m_digest;
    QString m_readProblem;
};
