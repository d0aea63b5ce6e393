// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/datasourcetypes.h"
#include "suite/datasources/hxdatasource.h"

#include <QStringList>

// A source that offers exactly one field, named like the source itself; renaming the source
// renames the field.
class SingleFieldDatasource : public HxDatasource, public HxDatasourceNotifier
{
public:
    void setName(QString name) override;

protected:
    SingleFieldDatasource();
    /// True when field names this source's one field.
    bool isOwnField(const QString &field) const;
};

// SystemDatasource: the current date and time, formatted with "DateFormat" and
// "TimeFormat" (Qt format strings; an empty one leaves that part out), date first, one blank
// between. One record.
class SystemDatasource : public SingleFieldDatasource
{
public:
    /// Formats longer than this are refused (lastError() says so): formatting takes time
    /// that grows faster than the format's length.
    static constexpr int maxFormatLength = 256;

    QString datasourceType() const override { return DatasourceTypeName::System; }
    int recordCount() const override { return 1; }
    QString value(const QString &field, int record) const override;

protected:
    void checkProperties() override;
};

// TextListDatasource: a fixed list of texts ("TextList", a string list), one record each.
class TextListDatasource : public SingleFieldDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::TextList; }
    QVariant datasourceProperty(const QString &key) const override;
    int recordCount() const override;
    QString value(const QString &field, int record) const override;
};

// FunctionDatasource: a function text ("Function", a string list of one). Its value is the
// text itself; the function evaluator turns it into the result. One record.
class FunctionDatasource : public SingleFieldDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Function; }
    QVariant datasourceProperty(const QString &key) const override;
    int recordCount() const override { return 1; }
    QString value(const QString &field, int record) const override;
};

// SequenceDatasource: numbers from "Start" to "End" (inclusive) by "Step", at least
// "ZeroPad" digits, between "Prefix" and "Suffix". Unset numbers take 1, 999, 1 and 0. A step
// of 0 gives the start value once; a step leading away from the end gives no record.
class SequenceDatasource : public SingleFieldDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::Sequence; }
    int recordCount() const override;
    QString value(const QString &field, int record) const override;

private:
    qint64 number(const char *key, qint64 fallback) const;
};

// ImageFolderDatasource: the image files of a folder ("Folder"), one record per file name
// in name order.
class ImageFolderDatasource : public SingleFieldDatasource
{
public:
    QString datasourceType() const override { return DatasourceTypeName::ImageFolder; }
    int recordCount() const override { return m_images.size(); }
    QString value(const QString &field, int record) const override;

protected:
    void reloadFields() override;

private:
    QStringList m_images;
};
