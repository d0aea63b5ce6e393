// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

// The real world the wizard tests run against: a label with one data-aware item and four
// editable sources, data files of every kind the first page accepts, two ODBC DSNs over SQLite
// databases, and a FieldmateController in the embedded setting over that label.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class DatasourceController;
class FieldmateController;
class HxCanvasModel;
class HxDatasourceManager;
class QmlImageProviderCode;

class WizardFixture : public QObject
{
    Q_OBJECT
    /// Folder of the data files.
    Q_PROPERTY(QString folder READ folder CONSTANT)

public:
    explicit WizardFixture(QObject *parent = nullptr);
    ~WizardFixture() override;

    /// Writes the files and points unixODBC at the fixture's ini files. Must run before
    /// anything calls into ODBC. False (with the reason logged) when a file cannot be made.
    bool prepareFiles();
    /// Builds the label and the controller. prepareFiles() must have succeeded.
    FieldmateController *createController();

    FieldmateController *controller() const { return m_controller.get(); }
    QString folder() const { return m_dir.path(); }

    /// Absolute path of a fixture file by its short name ("products.csv", ...).
    Q_INVOKABLE QString path(const QString &fileName) const;
    /// The picture store the controller paints into ("image://canvasImage/...").
    QmlImageProviderCode *pictures() const { return m_images.get(); }
    /// The controller's working copy, one map per source in ascending id order:
    /// id, name, type, properties, fields.
    Q_INVOKABLE QVariantList workingSources() const;
    /// The working-copy record of the first source with that name; an empty map for none.
    Q_INVOKABLE QVariantMap workingSource(const QString &name) const;
    /// Number of sources in the label's data-source model.
    Q_INVOKABLE int labelSourceCount() const;
    /// A property of a source in the label's model, as text (a list joined by "|").
    Q_INVOKABLE QString labelProperty(int id, const QString &key) const;

private:
    bool writeCsv(const QString &fileName, const QByteArray &content);
    bool writeXlsx(const QString &fileName, const QStringList &sheets);
    // Sheets as xlsxsheetwriter takes them: "Name=a,b;c,d" (a header row, then rows).
    bool writeWorkbook(const QString &fileName, const QStringList &definitions);
    // An OpenDocument spreadsheet of such sheets; a cell that reads as a number is a number.
    bool writeOds(const QString &fileName, const QStringList &definitions);
    bool writeSqlite(const QString &fileName, const QStringList &statements);
    bool writeText(const QString &fileName, const QByteArray &content);

    QTemporaryDir m_dir;
    std::unique_ptr<HxCanvasModel> m_canvas;
    std::unique_ptr<HxDatasourceManager> m_manager;
    std::unique_ptr<DatasourceController> m_datasources;
    std::unique_ptr<QmlImageProviderCode> m_images;
    std::unique_ptr<FieldmateController> m_controller;
};
