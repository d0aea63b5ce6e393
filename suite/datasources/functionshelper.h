// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class HxDatasourceManager;

// The function catalogue and evaluator of function data sources. A function text is plain
// text with field references "<<Source name.Field>>" (or "<<Field>>" for a source's only
// field), text functions NAME(...), HTML tags and non-printable characters. The language is
// described in docs/functions.md.
class FunctionsHelper
{
public:
    FunctionsHelper();
    ~FunctionsHelper();

    void setManager(HxDatasourceManager *manager);

    /// Flat pairs: name, description.
    QStringList getFunctions() const;
    /// Flat triples: name, HTML tag, description.
    QStringList getHtmlFunctions() const;
    /// Flat triples: name, inserted text, description.
    QStringList getNonPrintableFunctions() const;
    /// Every field of every source except function sources, as the text inserted between
    /// "<<" and ">>".
    QStringList getFields() const;
    /// Evaluates text against the given record (0-based) of each referenced source; rich
    /// text. A text that cannot be evaluated gives a readable message instead.
    QVariant getProcessedString(QString text, int record);
    /// Data-source id -> names of its fields that text refers to, in order of appearance.
    QMap<int, QStringList> checkFieldNames(QString text);

    /// Marker that may separate evaluated parts; callers remove it before showing a preview.
    static QString marker();

private:
    HxDatasourceManager *m_manager = nullptr;
};
