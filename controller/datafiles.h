// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "controller/fieldmate_export.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

struct DatasourceProbe;

// The data file chosen last, as the create dialog's pages need it beside the design's
// validation (FieldmateController::dataSourceFileSelected): the registry's answer for it
// (DatasourceTypes::probeFile) and the first rows of a CSV file with the header page's
// choices. Reached from QML as FieldmateController.dataFiles.
class FIELDMATE_EXPORT DataFiles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap format READ format NOTIFY probed)
    Q_PROPERTY(QString problem READ problem NOTIFY probed)
    Q_PROPERTY(QString problemText READ problemText NOTIFY probed)
public:
    explicit DataFiles(QObject *parent = nullptr);

    /// Keeps the probe of the file chosen last.
    void setProbe(const DatasourceProbe &probe);

    /// What was found of the file's format: for a CSV file { delimiter, encoding,
    /// withHeaders, delimiters, encodings } (the property words of csvformat.h), for a
    /// workbook or an OpenDocument spreadsheet { withHeaders } (of its first sheet); empty
    /// for other files.
    QVariantMap format() const { return m_format; }
    /// Why the file cannot be used, the short fixed cause ("Empty file", "Not text", "Not
    /// well-formed CSV near line 3", "No sheet", ...); empty when it can.
    QString problem() const { return m_problem; }
    /// The same in the user's language for the dialog's message (context "DataFileProblem";
    /// a cause without a translation is shown as it is).
    QString problemText() const;
    /// The default table or sheets the probe recorded; empty when none.
    QStringList defaultTables() const { return m_defaultTables; }
    /// Columns per table, where the probe read them.
    QMap<QString, QStringList> columns() const { return m_columns; }

    /// The first rows (at most `rows`, each a list of texts: at most 50 columns, a text cut
    /// at 200 characters) of a CSV file read with a delimiter and an encoding word, for the
    /// header page's preview.
    Q_INVOKABLE QVariantList csvPreview(const QString &fileName, const QString &delimiter,
                                        const QString &encoding, int rows) const;

    /// The first rows of a sheet (the first one when empty) of the spreadsheet file chosen
    /// last (a workbook or an OpenDocument spreadsheet), for the header page's preview:
    /// { rows: the rows as a source without headers reads them (at most `rows`, cut as
    /// csvPreview() cuts them), withHeaders: whether the sheet's first row looks like names
    /// (SpreadsheetDatasource::rowLooksLikeNames) }. No rows and withHeaders false for an
    /// empty sheet, another file or a file that cannot be read.
    Q_INVOKABLE QVariantMap sheetPreview(const QString &fileName, const QString &sheet,
                                         int rows) const;

signals:
    void probed();

private:
    QString m_type; // the type of the file chosen last; empty when it was refused
    QVariantMap m_format;
    QString m_problem;
    QStringList m_defaultTables;
    QMap<QString, QStringList> m_columns;
};
