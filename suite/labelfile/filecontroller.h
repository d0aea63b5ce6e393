// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DatasourceController;
class HxCanvasModel;

// Loads and saves label files (JSON, see docs/label-format.md) into a canvas model and a
// data-source model.
class FileController : public QObject
{
    Q_OBJECT
public:
    /// Label files larger than this are refused before they are read (a label of 65,536
    /// items is about 10 MB).
    static constexpr qint64 maxLabelBytes = 64 * 1024 * 1024;

    FileController(HxCanvasModel *canvasModel, DatasourceController *datasourceController,
                   QObject *parent = nullptr);
    ~FileController() override;

    /// From now on, load and save problems are also shown in message boxes.
    void allowMessageBoxes();
    bool messageBoxesAllowed() const { return m_messageBoxes; }

    /// Replaces what the canvas model and the data-source model hold with the label in path.
    /// clearFirst: empty both models first (false merges into them). loadDatasources: read
    /// the file's data sources too. Returns false when the file could not be used; the
    /// problems are in lastErrors(), logged, and shown when message boxes are allowed.
    bool loadLabel(const QString &path, bool clearFirst, bool loadDatasources);
    /// Writes the label held by the models to path, in the same format, atomically: a failed
    /// save leaves an existing file as it was. Paths in or below the file's folder are stored
    /// relative to it.
    bool saveLabel(const QString &path);

    /// The problems of the last load or save, each naming the file.
    QStringList lastErrors() const { return m_errors; }

signals:
    void labelLoaded(const QString &path);

private:
    void report(const QString &message);
    /// One message box with the problems of the last load or save, when allowed and shown.
    void showProblems(const QString &title);

    HxCanvasModel *m_canvasModel;
    DatasourceController *m_datasourceController;
    bool m_messageBoxes = false;
    QStringList m_errors;
};
