// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

class DatasourceController;
class FieldmateController;
class FileController;
class HxCanvasModel;
class HxDatasourceManager;
class QmlImageProviderCode;
class QQmlEngine;

// The label of the window tests, written as real files into a temporary folder: a label file
// with four text items (one connected, one rotated by 90 degrees), a CSV file, a SQLite
// database, a picture folder and a text list. It is loaded through the label-file library into
// a canvas model and a data-source model, on which a controller runs in the embedded setting,
// as a host application would run it.
class LabelSession : public QObject
{
    Q_OBJECT
public:
    LabelSession(const QString &labelPath, QmlImageProviderCode *pictures);
    /// The stand-alone setting, as fieldmate-launcher runs it, with or without --save.
    LabelSession(const QString &labelPath, QmlImageProviderCode *pictures, bool saveOnOk);
    ~LabelSession() override;

    bool isValid() const { return m_controller != nullptr; }
    QString error() const { return m_error; }
    FieldmateController *controller() const { return m_controller.get(); }
    HxCanvasModel *canvas() const;
    DatasourceController *datasources() const;

private:
    QString m_error;
    std::unique_ptr<HxCanvasModel> m_canvas;
    std::unique_ptr<HxDatasourceManager> m_manager;
    std::unique_ptr<DatasourceController> m_datasourceController;
    std::unique_ptr<FileController> m_fileController;
    std::unique_ptr<FieldmateController> m_controller;
};

// Published to the QML tests as "windowFixture": builds the files once, gives every test a
// fresh label and controller (published as "FieldmateController"), and lets the tests look at
// the label itself, which only OK may change.
class WindowFixture : public QObject
{
    Q_OBJECT
public:
    explicit WindowFixture(QObject *parent = nullptr);
    ~WindowFixture() override;

    /// Writes the label's files; false (with error()) when a file could not be written.
    bool writeFiles();
    void attach(QQmlEngine *engine);
    void detach();

    Q_INVOKABLE QString error() const { return m_error; }
    /// Loads a label anew and publishes a new controller on it: the tests' label, with
    /// "frame-only" a label whose one item cannot be connected, with "records" a label with
    /// one connected item per kind of source (the record bar's), with "stacked" a label whose
    /// free items overlap one another, with "huge-items" one with a free text item 1e15 wide
    /// and a free stamp 1e300 in size, with "long-names" one whose source's name has 1,024
    /// characters and whose CSV column, connected to item 3, a million.
    Q_INVOKABLE bool reset(const QString &which = QString());
    /// What the label's item holds: [data-source id, field name]; [] when there is no item.
    Q_INVOKABLE QVariantList itemLink(int itemId) const;
    /// Where the label's item lies on the label, turned as it is drawn: its bounding box as
    /// fractions of the canvas (the picture), a null rectangle when there is no item.
    Q_INVOKABLE QRectF itemShare(int itemId) const;
    /// Names of the label's data sources in ascending id order.
    Q_INVOKABLE QStringList labelSourceNames() const;
    /// The host's "show again": repaints the picture and makes the window visible.
    Q_INVOKABLE void showAgain();
    /// The controller's current horizontal scale (canvas units to picture pixels).
    Q_INVOKABLE double scaleFactorX() const;
    Q_INVOKABLE double baseScaleFactorX() const;
    Q_INVOKABLE QString labelFolder() const { return m_dir.path(); }
    /// "save" and "no-save" run the controller stand-alone on a copy of the tests' label (with
    /// and without --save); these look at that copy's file.
    Q_INVOKABLE QString labelPath() const { return m_sessionPath; }
    /// Another program changes the label file (its first source gets another name).
    Q_INVOKABLE bool changeLabelOnDisk();
    Q_INVOKABLE QString fileText(const QString &path) const;
    /// Writes a file of this text (UTF-8) into the label's folder; its path, empty on failure.
    Q_INVOKABLE QString writeLabelFolderFile(const QString &name, const QString &text);

private:
    bool writeText(const QString &name, const QByteArray &bytes);
    bool writeDatabase();

    QTemporaryDir m_dir;
    QString m_error;
    QString m_labelPath;
    QString m_frameOnlyLabelPath;
    QString m_recordsLabelPath;
    QString m_stackedLabelPath;
    QString m_hugeItemsLabelPath;
    QString m_longNamesLabelPath;
    QString m_sessionPath;
    int m_copies = 0;
    QPointer<QQmlEngine> m_engine;
    std::unique_ptr<QmlImageProviderCode> m_pictures;
    LabelSession *m_session = nullptr;
};
