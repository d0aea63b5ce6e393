// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/functionshelper.h"

#include "suite/datasources/functioncatalogue.h"
#include "suite/datasources/functionevaluator.h"
#include "suite/datasources/functionlexer.h"
#include "suite/datasources/functionlimits.h"
#include "suite/datasources/functionparser.h"
#include "suite/datasources/functionrichtext.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"

#include <QCoreApplication>

#include <new>

// The function language (docs/functions.md) is parsed into a small tree (functionparser, on
// the tokens of functionlexer) and then evaluated (functionevaluator) into a sequence of
// units (functionunits): characters that remember which field reference produced them, and
// zero-width formatting tags. Text functions work on the characters only, so tags and the
// field origin of every character survive UPPER, LEFT, REPLACE and the rest; the rich text
// is written from the units at the very end (functionrichtext). The functions, tags and
// non-printable characters offered are in functioncatalogue.

using namespace functions;

namespace {

QString escapedMessage(const QString &message)
{
    return message.toHtmlEscaped();
}

QString textTooLong(int length)
{
    // Spelled out with its context, which the translation tools cannot see through tr() here.
    return QCoreApplication::translate(
               "FunctionsHelper", "The function text has %1 characters; at most %2 are evaluated")
        .arg(length)
        .arg(kMaxTextLength);
}

} // namespace

FunctionsHelper::FunctionsHelper() = default;

FunctionsHelper::~FunctionsHelper() = default;

void FunctionsHelper::setManager(HxDatasourceManager *manager)
{
    m_manager = manager;
}

QStringList FunctionsHelper::getFunctions() const
{
    QStringList list;
    for (int i = 0; i < kFunctionCount; ++i)
        list << QLatin1String(kFunctions[i].name) << tr(kFunctions[i].description);
    return list;
}

QStringList FunctionsHelper::getHtmlFunctions() const
{
    QStringList list;
    for (int i = 0; i < kTagCount; ++i) {
        const TagSpec &definition = kTags[i];
        list << tr(definition.name) << QLatin1String(definition.tag) << tr(definition.description);
    }
    return list;
}

QStringList FunctionsHelper::getNonPrintableFunctions() const
{
    QStringList list;
    for (int i = 0; i < kNonPrintableCount; ++i) {
        const NonPrintableSpec &definition = kNonPrintables[i];
        list << tr(definition.name) << QString(QChar(definition.symbol))
             << tr(definition.description);
    }
    return list;
}

QStringList FunctionsHelper::getFields() const
{
    QStringList list;
    const SourceList sources(m_manager);
    for (HxDatasource *source : sources.sources) {
        if (!source || isFunctionSource(source))
            continue;
        const QString sourceName = escapeName(source->name(), QStringLiteral("\\.>"));
        for (const QString &field : source->fields())
            list << sourceName + QLatin1Char('.') + escapeName(field, QStringLiteral("\\>"));
    }
    return list;
}

QVariant FunctionsHelper::getProcessedString(QString text, int record)
{
    // The limits keep every evaluation small; should memory still run out, the caller gets a
    // message, never an exception.
    try {
        if (text.size() > kMaxTextLength)
            return escapedMessage(textTooLong(text.size()));
        const SourceList sources(m_manager);
        Parser parser(text, sources);
        Nodes nodes;
        if (!parser.parse(nodes))
            return escapedMessage(parser.error());
        Evaluator evaluator(qMax(0, record));
        Units units;
        if (!evaluator.evaluate(nodes, units))
            return escapedMessage(evaluator.error());
        QString result;
        if (!richText(units, marker(), &result)) {
            return escapedMessage(tr("The result would be longer than %1 characters as rich text")
                                      .arg(kMaxRichTextLength));
        }
        return result;
    } catch (const std::bad_alloc &) {
        return escapedMessage(tr("There is not enough memory to evaluate the text"));
    } catch (...) {
        return escapedMessage(tr("The text could not be evaluated"));
    }
}

QMap<int, QStringList> FunctionsHelper::checkFieldNames(QString text)
{
    try {
        if (text.size() > kMaxTextLength)
            return {}; // refused unread, as by getProcessedString
        const SourceList sources(m_manager);
        Parser parser(text, sources);
        Nodes nodes;
        parser.parse(nodes); // a text with an error refers to the fields found before it
        return parser.references();
    } catch (...) {
        return {};
    }
}

QString FunctionsHelper::marker()
{
    return QStringLiteral("!!!###HXFUNCTIONDATASOURCE###!!!");
}
