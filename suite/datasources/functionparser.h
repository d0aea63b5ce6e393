// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include "suite/datasources/functionunits.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class HxDatasource;
class HxDatasourceManager;

// The parser of the function language: a function text becomes a small tree of literal text
// (with its tags), field references resolved against the label's sources, and calls.
namespace functions {

struct Node
{
    enum Kind { Text, Field, Call };
    Kind kind = Text;
    int position = 0; // 1-based position in the function text
    Units units; // Text
    HxDatasource *source = nullptr; // Field
    QString field; // Field
    int function = -1; // Call: index into kFunctions
    std::vector<std::vector<Node>> args; // Call
    std::vector<int> argPositions; // Call
};
using Nodes = std::vector<Node>;

// The label's sources in ascending id order, so that the first of two equal names wins.
// Names and fields are looked up in hashes, so that a text of many references (or a reference
// of many dots) costs time linear in its length, not in its length times the sources' fields.
struct SourceList
{
    QList<int> ids;
    QList<HxDatasource *> sources;

    explicit SourceList(const HxDatasourceManager *manager);
    int indexOfName(const QString &name) const;
    /// Whether some source's name has this many characters.
    bool isNameLength(int length) const { return m_nameLengths.contains(length); }
    bool hasField(int index, const QString &field) const;

private:
    QHash<QString, int> m_firstByName;
    QSet<int> m_nameLengths;
    mutable QHash<int, QSet<QString>> m_fieldSets; // by index, filled when first asked
};

class Parser
{
    // Its messages are shown in the function page, translated with the catalogue's texts.
    Q_DECLARE_TR_FUNCTIONS(FunctionsHelper)

public:
    Parser(const QString &text, const SourceList &sources);

    bool parse(Nodes &out);

    QString error() const { return m_error; }
    // Data-source id -> names of its fields referred to, in order of appearance.
    QMap<int, QStringList> references() const { return m_references; }

private:
    enum class Stop { End, Comma, Close, Error };

    Stop fail(const QString &message);
    static QString at(int index) { return QString::number(index + 1); }

    // Parses literal text, tags, field references and calls up to the end of the text, or,
    // inside a call, up to the comma or closing parenthesis that ends the argument.
    Stop parseSequence(Nodes &out, int depth, bool inCall, bool commaSeparates);
    bool parseCall(Nodes &out, int depth, int function, int namePos);
    bool parseField(Nodes &out);
    bool resolveBareName(const QString &name, int start, int *sourceIndex, QString *field);

    const QString &m_text;
    const SourceList &m_sources;
    int m_pos = 0;
    QString m_error;
    QMap<int, QStringList> m_references;
    QSet<QPair<int, QString>> m_referenced; // (source id, field) pairs in m_references
};

} // namespace functions
