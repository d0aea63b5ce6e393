// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/functionshelper.h"
#include "suite/datasources/hxdatasource.h"
#include "suite/datasources/hxdatasourcemanager.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <memory>

// Expected texts write the field marker as "§" so that the tables stay readable.
static QString withMarkers(QString text)
{
    // Every § in an expected text becomes the full marker, so a table row cannot use § as an
    // ordinary character.
    return text.replace(QChar(0x00A7), FunctionsHelper::marker());
}

// Evaluates a text and insists on a QString variant. QVariant::toString() would turn an integer 10
// into "10" and hide a wrong type, so anything else comes back as a placeholder naming the type,
// which then shows up in the failed comparison.
static QString evaluated(FunctionsHelper &helper, const QString &text, int record = 0)
{
    const QVariant result = helper.getProcessedString(text, record);
    if (result.userType() != QMetaType::QString)
        return QStringLiteral("<not a string: %1>").arg(QString::fromLatin1(result.typeName()));
    return result.toString();
}

// "0:Name,City;3:Qty"
static QString describe(const QMap<int, QStringList> &references)
{
    // QMap iterates by ascending key, so the sources come out in id order whatever their order in
    // the text. Within a source the list order is kept, which lets tests check it. An empty map
    // gives an empty string.
    QStringList parts;
    for (auto it = references.constBegin(); it != references.constEnd(); ++it)
        parts << QString::number(it.key()) + QLatin1Char(':') + it.value().join(QLatin1Char(','));
    return parts.join(QLatin1Char(';'));
}

// Tests FunctionsHelper against one set of data sources. Qt Test runs initTestCase() first to
// build the CSV file, the manager and its sources; the later slots read them through m_helper and
// do not change them, so they do not depend on each other's order. Where a slot has a partner
// ending in _data, it runs once per row, and the row supplies the input and the expected text.
class TestFunctionsHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void catalogueLayouts();
    void catalogueFunctionsAreKnown();
    void htmlCatalogue_data();
    void htmlCatalogue();
    void nonPrintableCatalogue_data();
    void nonPrintableCatalogue();

    void fields();
    void fieldsRoundTrip();

    void evaluation_data();
    void evaluation();
    void htmlTags_data();
    void htmlTags();
    void nonPrintables_data();
    void nonPrintables();
    void previewShowsTextAsTyped();

    void checkFieldNames_data();
    void checkFieldNames();

    void errors_data();
    void errors();
    void hostileInput();
    void hostileTextsAreBounded_data();
    void hostileTextsAreBounded();
    void withoutManager();

private:
    // Kept outside the private slots section, because Qt Test would otherwise treat a slot as a
    // test function.
    HxDatasource *addSource(int id, const QString &type, const QString &name,
                            const QList<QPair<QString, QVariant>> &properties);

    // The member order matters on destruction, which runs from the last member to the first: the
    // helper goes before the manager it points to, and the manager and its sources go before the
    // directory holding their CSV file.
    QTemporaryDir m_dir;
    std::unique_ptr<HxDatasourceManager> m_manager;
    FunctionsHelper m_helper;
};

// Creates a source, names and configures it, then registers it under the given id. Properties are
// applied in list order and before insertion, so the manager receives a configured source. An
// unknown type gives nullptr and registers nothing; callers check this with QVERIFY, which ends
// the set-up there.
HxDatasource *TestFunctionsHelper::addSource(int id, const QString &type, const QString &name,
                                             const QList<QPair<QString, QVariant>> &properties)
{
    HxDatasource *source = createDatasourceOfType(type);
    if (!source)
        return nullptr;
    source->setName(name);
    for (const auto &property : properties)
        source->setDatasourceProperty(property.first, property.second);
    m_manager->insertDatasource(id, source);
    return source;
}

void TestFunctionsHelper::initTestCase()
{
    // Redirects QStandardPaths to test locations, so a run does not touch the user's own settings
    // or data. It has to come before anything that may look up such a path.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    const QString csvPath = m_dir.filePath(QStringLiteral("orders.csv"));
    QFile csv(csvPath);
    QVERIFY2(csv.open(QIODevice::WriteOnly), qPrintable(csv.errorString()));
    // The header gives three field names and the rows give records 0 to 2. Record 1 has a quoted
    // value with a comma inside, to test CSV parsing; record 2 has non-ASCII letters and the
    // characters <, > and &, to test decoding and HTML escaping. Many expected texts below depend
    // on these values.
    const QByteArray content = QStringLiteral("Name,Qty,City\r\n"
                                              "anna smith,42,paris\r\n"
                                              "\"bob, o'neil\",7,new york\r\n"
                                              "Zo\u00eb <Ltd> & Co,3,k\u00f6ln\r\n")
                                   .toUtf8();
    // The size is compared in bytes after the UTF-8 conversion, so a short write fails here and
    // not as a puzzling mismatch later. Closing the file flushes it before the sources read it.
    QCOMPARE(csv.write(content), qint64(content.size()));
    csv.close();

    m_manager = std::make_unique<HxDatasourceManager>();
    const QList<QPair<QString, QVariant>> csvProperties = {
        {QStringLiteral("Path"), csvPath}, {QStringLiteral("WithHeaders"), QStringLiteral("true")}};
    // Ids leave gaps on purpose: lookups go by id order, not by position.
    HxDatasource *orders =
        addSource(0, QStringLiteral("CsvDatasource"), QStringLiteral("Orders"), csvProperties);
    // Checks the fixture before other tests build on it: with headers on, the four lines give
    // three field names and three records.
    QVERIFY(orders);
    QCOMPARE(orders->fields(),
             QStringList({QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("City")}));
    QCOMPARE(orders->recordCount(), 3);
    QVERIFY(addSource(
        1, QStringLiteral("TextListDatasource"), QStringLiteral("Colours"),
        {{QStringLiteral("TextList"),
          QStringList({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")})}}));
    // Gives five values, S-001 to S-005. The prefix also makes them unusable as numbers, which the
    // error tests need.
    QVERIFY(addSource(2, QStringLiteral("SequenceDatasource"), QStringLiteral("Serial"),
                      {{QStringLiteral("Start"), QStringLiteral("1")},
                       {QStringLiteral("End"), QStringLiteral("5")},
                       {QStringLiteral("Step"), QStringLiteral("1")},
                       {QStringLiteral("ZeroPad"), QStringLiteral("3")},
                       {QStringLiteral("Prefix"), QStringLiteral("S-")}}));
    // Reads the same file as Orders under a name containing a dot. That gives two things to test:
    // a source name whose dot must be told from the separator, and field names such as Qty that
    // are ambiguous without a source.
    QVERIFY(
        addSource(3, QStringLiteral("CsvDatasource"), QStringLiteral("stock.csv"), csvProperties));
    // Here to show that a function source is left out of the offered fields and refused when
    // referenced.
    QVERIFY(addSource(5, QStringLiteral("FunctionDatasource"), QStringLiteral("Fn"),
                      {{QStringLiteral("Function"), QStringList({QStringLiteral("UPPER(x)")})}}));
    // The ">" in the name would collide with the closing ">>" of a reference, so it has to be
    // escaped.
    QVERIFY(addSource(7, QStringLiteral("TextListDatasource"), QStringLiteral("a>b"),
                      {{QStringLiteral("TextList"), QStringList({QStringLiteral("x")})}}));
    // Without a TextList it has a field but no value to deliver, which covers evaluation of an
    // empty source.
    QVERIFY(addSource(8, QStringLiteral("TextListDatasource"), QStringLiteral("Empty"), {}));
    m_helper.setManager(m_manager.get());
}

void TestFunctionsHelper::catalogueLayouts()
{
    // The catalogues are flat string lists. Functions come in pairs, with the name at an even
    // index and a text after it; the HTML and non-printable lists come in groups of three. A
    // missing element would shift all later entries, hence the checks on size and remainder.
    const QStringList functions = m_helper.getFunctions();
    const QStringList html = m_helper.getHtmlFunctions();
    const QStringList nonPrintable = m_helper.getNonPrintableFunctions();
    QVERIFY(!functions.isEmpty());
    QCOMPARE(functions.size() % 2, 0);
    QCOMPARE(html.size() % 3, 0);
    QCOMPARE(html.size(), 3 * 6);
    QCOMPARE(nonPrintable.size(), 3 * 3);
    for (int i = 0; i < functions.size(); i += 2) {
        // The evaluator takes a lower-case word before a parenthesis as plain text, so a catalogue
        // name with other characters could be inserted but might not be called.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]+$")).match(functions.at(i)).hasMatch(),
                 qPrintable(functions.at(i)));
        QVERIFY2(!functions.at(i + 1).isEmpty(), qPrintable(functions.at(i)));
    }
    for (const char *name : {"UPPER", "LOWER", "TITLE", "TRIM", "LEFT", "RIGHT"}) {
        // An even index proves that the match is a name and not a description that happens to read
        // the same.
        const int index = functions.indexOf(QLatin1String(name));
        QVERIFY2(index >= 0 && index % 2 == 0, name);
    }
    for (int i = 0; i < html.size(); i += 3)
        QVERIFY(!html.at(i + 2).isEmpty());
}

// Every catalogue entry, inserted as the page does it (name followed by "()"), is a call
// the evaluator knows; calls with the right arguments give a result, not a message.
void TestFunctionsHelper::catalogueFunctionsAreKnown()
{
    const QStringList functions = m_helper.getFunctions();
    for (int i = 0; i < functions.size(); i += 2) {
        const QString name = functions.at(i);
        // A call with empty parentheses may well be refused for its arguments; this step rejects
        // only the message for an unknown name.
        const QString inserted = evaluated(m_helper, name + QStringLiteral("()"));
        QVERIFY2(!inserted.startsWith(QStringLiteral("Unknown function")), qPrintable(inserted));
        bool callable = false;
        // Tries one, two and three arguments, and one success is enough. The error messages for a
        // call contain the word "position", so a result without it counts as success. LEFT, for
        // example, refuses "(abc)" but accepts "(abc, 1)".
        for (const char *arguments : {"(abc)", "(abc, 1)", "(abc, 1, 1)"}) {
            if (!evaluated(m_helper, name + QLatin1String(arguments))
                     .contains(QStringLiteral("position")))
                callable = true;
        }
        QVERIFY2(callable, qPrintable(name));
    }
}

void TestFunctionsHelper::htmlCatalogue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    QTest::newRow("bold") << "Bold"
                          << "b";
    QTest::newRow("italic") << "Italic"
                            << "i";
    QTest::newRow("underline") << "Underline"
                               << "u";
    QTest::newRow("superscript") << "Superscript"
                                 << "sup";
    QTest::newRow("subscript") << "Subscript"
                               << "sub";
}

void TestFunctionsHelper::htmlCatalogue()
{
    QFETCH(QString, name);
    QFETCH(QString, tag);
    const QStringList html = m_helper.getHtmlFunctions();
    // indexOf() searches names, tags and descriptions alike; the remainder check confirms that the
    // hit is the first element of a group, so that index + 1 is the tag.
    const int index = html.indexOf(name);
    QVERIFY(index >= 0);
    QCOMPARE(index % 3, 0);
    QCOMPARE(html.at(index + 1), tag);
    // The page inserts the opening and closing tag; the pair passes through evaluation.
    const QString inserted = QStringLiteral("<%1>x</%1>").arg(tag);
    QCOMPARE(evaluated(m_helper, inserted), inserted);
}

void TestFunctionsHelper::nonPrintableCatalogue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line feed") << "Line feed"
                               << "a<br>b";
    QTest::newRow("carriage return") << "Carriage return"
                                     << "a<br>b";
    // HTML collapses a bare tab into a blank, so the tab is expected inside a span that preserves
    // white space.
    QTest::newRow("tab") << "Tab"
                         << "a<span style=\"white-space:pre\">\t</span>b";
}

void TestFunctionsHelper::nonPrintableCatalogue()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QStringList list = m_helper.getNonPrintableFunctions();
    const int index = list.indexOf(name);
    QVERIFY(index >= 0);
    QCOMPARE(index % 3, 0);
    // The second element of a group is the character inserted into the text. Evaluating it between
    // two letters ties the catalogue to what the evaluator understands.
    const QString inserted = list.at(index + 1);
    // The page moves the cursor one character past the insertion.
    QCOMPARE(inserted.size(), 1);
    QVERIFY(!list.at(index + 2).isEmpty());
    QCOMPARE(evaluated(m_helper, QStringLiteral("a") + inserted + QStringLiteral("b")), expected);
}

// Fields are listed by source id, then in the source's own order. The function source with id 5 is
// absent. Dots and ">" inside a name carry a backslash, while the dot between source and field
// does not.
void TestFunctionsHelper::fields()
{
    const QStringList expected = {"Orders.Name",     "Orders.Qty",       "Orders.City",
                                  "Colours.Colours", "Serial.Serial",    "stock\\.csv.Name",
                                  "stock\\.csv.Qty", "stock\\.csv.City", "a\\>b.a\\>b",
                                  "Empty.Empty"};
    QCOMPARE(m_helper.getFields(), expected);
}

// Whatever getFields() offers, inserted between "<<" and ">>", names exactly that field.
void TestFunctionsHelper::fieldsRoundTrip()
{
    const QHash<int, HxDatasource *> sources = m_manager->getDatasources();
    // QHash has no defined order, so the ids are sorted to match the order of getFields(); the two
    // lists are then compared position by position.
    QList<int> ids = sources.keys();
    std::sort(ids.begin(), ids.end());
    QStringList expected;
    for (int id : ids) {
        if (sources.value(id)->datasourceType() == QLatin1String("FunctionDatasource"))
            continue;
        for (const QString &field : sources.value(id)->fields())
            expected << QString::number(id) + QLatin1Char(':') + field;
    }
    const QStringList offered = m_helper.getFields();
    QCOMPARE(offered.size(), expected.size());
    for (int i = 0; i < offered.size(); ++i) {
        const QString text = QStringLiteral("<<") + offered.at(i) + QStringLiteral(">>");
        // For example, "<<stock\.csv.Qty>>" must give "3:Qty", which shows that the escaped name
        // leads back to source 3 and not to Orders, which has a field of the same name.
        QCOMPARE(describe(m_helper.checkFieldNames(text)), expected.at(i));
        QVERIFY2(!evaluated(m_helper, text).contains(QStringLiteral("position")), qPrintable(text));
    }
}

void TestFunctionsHelper::evaluation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain text") << "Hello" << 0 << "Hello";
    QTest::newRow("empty text") << "" << 0 << "";
    // The second blank of a run becomes &nbsp;, because HTML would otherwise show the run as a
    // single blank.
    QTest::newRow("blank runs kept") << "a  b" << 0 << "a &nbsp;b";
    QTest::newRow("csv field") << "Dear <<Orders.Name>>," << 0 << "Dear §anna smith§,";
    QTest::newRow("csv other record") << "<<Orders.City>>" << 1 << "§new york§";
    QTest::newRow("csv quoted value") << "<<Orders.Name>>" << 1 << "§bob, o'neil§";
    QTest::newRow("value escaped") << "<<Orders.Name>>" << 2 << "§Zo\u00eb &lt;Ltd&gt; &amp; Co§";
    QTest::newRow("text list") << "<<Colours.Colours>>" << 2 << "§blue§";
    QTest::newRow("sequence") << "<<Serial.Serial>>" << 2 << "§S-003§";
    // Record numbers beyond the end wrap around per source: 4 modulo 3 records is 1, whose Qty is
    // 7. In the sequence row below, 6 modulo 5 values is 1, giving S-002.
    QTest::newRow("csv wraps") << "<<Orders.Qty>>" << 4 << "§7§";
    QTest::newRow("text list wraps") << "<<Colours.Colours>>" << 4 << "§green§";
    QTest::newRow("sequence wraps") << "<<Serial.Serial>>" << 6 << "§S-002§";
    QTest::newRow("negative record is the first") << "<<Orders.Qty>>" << -3 << "§42§";
    // With no value there is nothing to mark, so not even an empty pair of markers appears.
    QTest::newRow("empty source") << "[<<Empty.Empty>>]" << 0 << "[]";
    QTest::newRow("adjacent references") << "<<Orders.Qty>><<Colours.Colours>>" << 0 << "§42§§red§";
    QTest::newRow("only field of a source") << "<<Colours>>" << 1 << "§green§";
    QTest::newRow("dotted source escaped") << "<<stock\\.csv.Qty>>" << 0 << "§42§";
    // The unescaped form has two dots, yet it resolves because the name up to the second dot is a
    // known source.
    QTest::newRow("dotted source unescaped") << "<<stock.csv.Qty>>" << 0 << "§42§";
    QTest::newRow("name with >") << "<<a\\>b.a\\>b>>" << 0 << "§x§";

    QTest::newRow("upper") << "UPPER(<<Orders.Name>>)" << 0 << "§ANNA SMITH§";
    QTest::newRow("lower") << "LOWER(ABC Def)" << 0 << "abc def";
    // The apostrophe does not start a new word: o'neil becomes O'neil, not O'Neil.
    QTest::newRow("title") << "TITLE(<<Orders.Name>>)" << 1 << "§Bob, O'neil§";
    QTest::newRow("title of capitals") << "TITLE(NEW YORK)" << 0 << "New York";
    QTest::newRow("sentence") << "SENTENCE(hello WORLD. this is it)" << 0
                              << "Hello world. This is it";
    // The escaped blanks survive the trimming that arguments get anyway, so it is TRIM itself that
    // removes them and reduces the inner run to one blank.
    QTest::newRow("trim") << "[TRIM(\\  a   b \\ )]" << 0 << "[a b]";
    QTest::newRow("left") << "LEFT(<<Orders.Name>>, 4)" << 0 << "§anna§";
    QTest::newRow("left beyond length") << "LEFT(ab, 5)" << 0 << "ab";
    QTest::newRow("right") << "RIGHT(<<Orders.Name>>, 5)" << 0 << "§smith§";
    QTest::newRow("mid") << "MID(abcdef, 2, 3)" << 0 << "bcd";
    QTest::newRow("mid beyond end") << "MID(abc, 3, 10)" << 0 << "c";
    // Field origin is tracked within the value, not for the call as a whole. The two "4"
    // characters come from typed text and stay outside the markers, while the remaining pieces
    // "nn" and " smith" are marked separately.
    QTest::newRow("replace in field") << "REPLACE(<<Orders.Name>>, a, 4)" << 0 << "4§nn§4§ smith§";
    QTest::newRow("replace by field") << "REPLACE(x-y, -, <<Orders.Qty>>)" << 0 << "x§42§y";
    // The count covers the ten characters of "anna smith" without markers, and the number itself
    // is not marked as field text.
    QTest::newRow("length") << "LENGTH(<<Orders.Name>>)" << 0 << "10";
    QTest::newRow("padleft") << "PADLEFT(<<Orders.Qty>>, 3, 0)" << 1 << "00§7§";
    // Without a third argument the padding is blanks. The closing bracket makes the trailing
    // blanks visible in the comparison.
    QTest::newRow("padright with blanks") << "[PADRIGHT(ab, 4)]" << 0 << "[ab &nbsp;]";
    // Record 1 has Qty 7, so a field value serves as the count and the first seven letters remain.
    QTest::newRow("number from a field") << "LEFT(abcdefgh, <<Orders.Qty>>)" << 1 << "abcdefg";

    QTest::newRow("nested") << "LEFT(UPPER(TRIM(<<Orders.City>>)), 3)" << 0 << "§PAR§";
    QTest::newRow("nested four deep") << "UPPER(LOWER(UPPER(LOWER(x))))" << 0 << "X";
    // A function with one argument does not split at commas, so ordinary prose can be passed
    // without escaping.
    QTest::newRow("single argument keeps commas")
        << "UPPER(<<Orders.Name>>, <<Orders.City>>)" << 0 << "§ANNA SMITH§, §PARIS§";
    // The backslash keeps the first comma in the text, so the argument is "a, b" and its first
    // three characters end in a blank.
    QTest::newRow("escaped comma") << "LEFT(a\\, b, 3)" << 0 << "a, ";
    QTest::newRow("argument blanks trimmed") << "[UPPER(  a b  )]" << 0 << "[A B]";
    // A balanced pair of parentheses inside an argument is text; the call ends at the parenthesis
    // that matches its own.
    QTest::newRow("parentheses inside an argument") << "UPPER(size (mm))" << 0 << "SIZE (MM)";
    QTest::newRow("escaped parenthesis") << "UPPER(a \\) b)" << 0 << "A ) B";
    QTest::newRow("stray parenthesis is text") << "Smile :)" << 0 << "Smile :)";
    // A call needs a name made of capital letters. "Size" and "A4" do not qualify, so they pass as
    // text without an unknown-function message.
    QTest::newRow("short words before ( are text") << "Size(mm) A4(x)" << 0 << "Size(mm) A4(x)";
    QTest::newRow("lower-case name is text") << "upper(x)" << 0 << "upper(x)";
    QTest::newRow("escaped reference") << "\\<<no field>>" << 0 << "&lt;&lt;no field&gt;&gt;";
    QTest::newRow("trailing backslash") << "abc\\" << 0 << "abc\\";
}

void TestFunctionsHelper::evaluation()
{
    QFETCH(QString, text);
    QFETCH(int, record);
    QFETCH(QString, expected);
    QCOMPARE(evaluated(m_helper, text, record), withMarkers(expected));
}

void TestFunctionsHelper::htmlTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pair") << "<b>x</b>"
                          << "<b>x</b>";
    QTest::newRow("any capitals") << "<I>x</I>"
                                  << "<i>x</i>";
    QTest::newRow("unclosed is closed") << "<u>x"
                                        << "<u>x</u>";
    QTest::newRow("stray closing dropped") << "x</b>"
                                           << "x";
    // Closing b while i is open would give badly nested HTML. The inner i is therefore closed
    // first and reopened after </b>, so "c" stays italic.
    QTest::newRow("overlap repaired") << "<b>a<i>b</b>c</i>"
                                      << "<b>a<i>b</i></b><i>c</i>";
    QTest::newRow("all kinds") << "<sup>2</sup><sub>3</sub><s>4</s>"
                               << "<sup>2</sup><sub>3</sub><s>4</s>";
    QTest::newRow("other tags are text") << "<p>x</p>"
                                         << "&lt;p&gt;x&lt;/p&gt;";
    // The blanks keep "< b >" from being read as a tag, so the signs are escaped as text.
    QTest::newRow("comparison signs") << "a < b > c"
                                      << "a &lt; b &gt; c";
    QTest::newRow("line break tag") << "a<br>b<BR/>c"
                                    << "a<br>b<br>c";
    QTest::newRow("function keeps tags") << "UPPER(<b>ab</b>c)"
                                         << "<b>AB</b>C";
    QTest::newRow("left keeps tags") << "LEFT(<b>abc</b>, 1)"
                                     << "<b>a</b>";
    // The typed replacement is not field text, so the marker pair closes before the u tag opens,
    // and markers and tags do not overlap.
    QTest::newRow("markers nest inside tags") << "REPLACE(<<Orders.Name>>, smith, <u>SMITH</u>)"
                                              << "§anna §<u>SMITH</u>";
    QTest::newRow("tag around field") << "<b><<Orders.Qty>></b>"
                                      << "<b>§42§</b>";
    QTest::newRow("tags in a field value are text") << "<<Orders.Name>>"
                                                    << "§anna smith§";
}

void TestFunctionsHelper::htmlTags()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(evaluated(m_helper, text), withMarkers(expected));
}

void TestFunctionsHelper::nonPrintables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString tab = QStringLiteral("<span style=\"white-space:pre\">\t</span>");
    QTest::newRow("line feed symbol") << "a\u240Ab"
                                      << "a<br>b";
    QTest::newRow("carriage return symbol") << "a\u240Db"
                                            << "a<br>b";
    // The pair counts as one line break; handling the two symbols separately would give two.
    QTest::newRow("CR LF is one break") << "a\u240D\u240Ab"
                                        << "a<br>b";
    QTest::newRow("tab symbol") << "a\u2409b" << QStringLiteral("a%1b").arg(tab);
    QTest::newRow("typed new line") << "a\nb"
                                    << "a<br>b";
    QTest::newRow("typed CR LF") << "a\r\nb"
                                 << "a<br>b";
    QTest::newRow("escaped symbol is the symbol") << "a\\\u240Ab"
                                                  << "a\u240Ab";
    // The literal is split because a hexadecimal escape takes as many hex digits as follow, and
    // "b" is one: "\x01b" would be a single character.
    QTest::newRow("other control character shown") << "a\x01"
                                                      "b"
                                                   << "a\u2401b";
    QTest::newRow("inside a function") << "UPPER(a\u2409b)" << QStringLiteral("A%1B").arg(tab);
    // A blank at the start of a line would be dropped by HTML, so it becomes &nbsp; even though it
    // stands alone.
    QTest::newRow("blank after a break") << "a\u240A b"
                                         << "a<br>&nbsp;b";
}

void TestFunctionsHelper::nonPrintables()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(evaluated(m_helper, text), expected);
}

// What the preview's rich text view makes of a result: blanks, tabs and breaks as typed,
// tags as formats, escaped characters as themselves.
void TestFunctionsHelper::previewShowsTextAsTyped()
{
    const QString result = evaluated(
        m_helper, QStringLiteral("  a  b\u2409c\u240Ad <b>UPPER(e)</b> & <<Orders.Name>>"));
    QTextDocument document;
    // The marker is plain text to QTextDocument and would appear in the output, so it is removed
    // before the layout. toPlainText() turns non-breaking spaces back into blanks, which makes the
    // comparison with the typed text possible.
    document.setHtml(QString(result).remove(FunctionsHelper::marker()));
    QCOMPARE(document.toPlainText(), QStringLiteral("  a  b\tc\nd E & anna smith"));
    // After a match the cursor stands behind the found character, and charFormat() describes the
    // character before the cursor. "E" must be bold and the "d" before the tag must not, so the
    // format neither gets lost nor spreads.
    QTextCursor cursor = document.find(QStringLiteral("E"), 0, QTextDocument::FindCaseSensitively);
    QVERIFY(!cursor.isNull());
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor = document.find(QStringLiteral("d"), 0, QTextDocument::FindCaseSensitively);
    QVERIFY(!cursor.isNull());
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
}

void TestFunctionsHelper::checkFieldNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "plain UPPER(text)"
                          << "";
    QTest::newRow("one") << "<<Orders.Name>>"
                         << "0:Name";
    // Colours comes first in the text but second in the result, because sources are keyed by id.
    // Within Orders, City precedes Name as in the text, and its second use adds nothing.
    QTest::newRow("order of appearance, once each")
        << "UPPER(<<Colours.Colours>>) <<Orders.City>> <<Orders.Name>> <<Orders.City>>"
        << "0:City,Name;1:Colours";
    QTest::newRow("nested and in number arguments")
        << "LEFT(TRIM(<<stock.csv.Qty>>), <<Orders.Qty>>)"
        << "0:Qty;3:Qty";
    QTest::newRow("only field of a source") << "<<Serial>>"
                                            << "2:Serial";
    // Collection stops at the unknown function, so the City inside its parentheses is missing
    // while the Name before it is kept.
    QTest::newRow("up to the first error") << "<<Orders.Name>> FOO(<<Orders.City>>)"
                                           << "0:Name";
    QTest::newRow("function source not referenced") << "<<Fn.Fn>>"
                                                    << "";
    QTest::newRow("escaped is text") << "\\<<Orders.Name>>"
                                     << "";
}

void TestFunctionsHelper::checkFieldNames()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(describe(m_helper.checkFieldNames(text)), expected);
}

// Positions count from 1 in the typed text. In "UPPER(LOWR(x))", six characters precede LOWR, so
// it is reported at 7.
void TestFunctionsHelper::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown function") << "FOO(x)"
                                      << "Unknown function FOO at position 1";
    QTest::newRow("unknown function later") << "ab FOO(x)"
                                            << "Unknown function FOO at position 4";
    QTest::newRow("unknown nested function") << "UPPER(LOWR(x))"
                                             << "Unknown function LOWR at position 7";
    QTest::newRow("missing parenthesis") << "UPPER(abc"
                                         << "Missing closing parenthesis for UPPER at position 1";
    // The ")" closes the inner "(b", which leaves the parenthesis of UPPER open; the message
    // points to the start of that call.
    QTest::newRow("literal parenthesis left open")
        << "x UPPER(a (b)"
        << "Missing closing parenthesis for UPPER at position 3";
    QTest::newRow("missing >>") << "a <<Orders.Name"
                                << "Missing >> for the field reference at position 3";
    QTest::newRow("unknown source") << "<<Nope.Name>>"
                                    << "Unknown data source \"Nope\" at position 1";
    QTest::newRow("source names are exact") << "<<orders.Name>>"
                                            << "Unknown data source \"orders\" at position 1";
    QTest::newRow("unknown field")
        << "<<Orders.Nope>>"
        << "Unknown field \"Nope\" in data source \"Orders\" at position 1";
    QTest::newRow("unknown bare field") << "<<Nope>>"
                                        << "Unknown field \"Nope\" at position 1";
    QTest::newRow("empty reference") << "<<>>"
                                     << "Unknown field \"\" at position 1";
    // Both Orders and stock.csv have a Qty field, so the bare name cannot be resolved, and the
    // message shows the qualified form.
    QTest::newRow("ambiguous bare field")
        << "<<Qty>>"
        << "The field \"Qty\" at position 1 is in more than one data source; write it as "
           "<<Data source.Qty>>";
    QTest::newRow("function source")
        << "<<Fn.Fn>>"
        << "The function data source \"Fn\" cannot be referenced at position 1";
    QTest::newRow("function source bare")
        << "<<Fn>>"
        << "The function data source \"Fn\" cannot be referenced at position 1";
    QTest::newRow("too few arguments") << "LEFT(abc)"
                                       << "LEFT expects 2 arguments, not 1, at position 1";
    QTest::newRow("too many arguments") << "PADLEFT(a, 1, 2, 3)"
                                        << "PADLEFT expects 2 or 3 arguments, not 4, at position 1";
    // An argument's position is the character after the separating comma, before leading blanks
    // are trimmed: in "LEFT(abc, x)" the comma is character 9, so 10 is reported although x is
    // character 11.
    QTest::newRow("not a number")
        << "LEFT(abc, x)"
        << "Argument 2 of LEFT must be a whole number (0 or more), not \"x\", at position 10";
    QTest::newRow("negative count")
        << "RIGHT(abc, -1)"
        << "Argument 2 of RIGHT must be a whole number (0 or more), not \"-1\", at position 11";
    QTest::newRow("start below one")
        << "MID(abc, 0, 1)"
        << "Argument 2 of MID must be a whole number (1 or more), not \"0\", at position 9";
    QTest::newRow("field that is no number")
        << "LEFT(abcdefgh, <<Serial.Serial>>)"
        << "Argument 2 of LEFT must be a whole number (0 or more), not \"S-001\", at "
           "position 15";
    QTest::newRow("width out of range")
        << "PADLEFT(a, 5000)"
        << "Argument 2 of PADLEFT must be a whole number (0 to 1000), not \"5000\", at "
           "position 11";
    // Thirty-two openings of six characters take up 192 characters, so the 33rd call starts at
    // 193.
    QTest::newRow("too deep") << QStringLiteral("UPPER(").repeated(33) + QStringLiteral("x")
            + QStringLiteral(")").repeated(33)
                              << "Functions are nested more than 32 deep at position 193";
}

void TestFunctionsHelper::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Messages are returned as rich text too, so quotes and angle brackets in the expected message
    // have to be escaped before comparing.
    QCOMPARE(evaluated(m_helper, text), message.toHtmlEscaped());
}

void TestFunctionsHelper::hostileInput()
{
    // The deepest allowed nesting still evaluates.
    const QString deepest = QStringLiteral("UPPER(").repeated(32) + QStringLiteral("x")
        + QStringLiteral(")").repeated(32);
    QCOMPARE(evaluated(m_helper, deepest), QStringLiteral("X"));

    // Far deeper than any stack would allow if the evaluator recursed without bound.
    const QString tooDeep = QStringLiteral("UPPER(").repeated(200000);
    QCOMPARE(evaluated(m_helper, tooDeep),
             QStringLiteral("Functions are nested more than 32 deep at position 193"));
    QCOMPARE(describe(m_helper.checkFieldNames(tooDeep)), QString());

    // Literal parentheses must not count as function nesting: the expected message is the missing
    // parenthesis, not the depth limit. The number of them also rules out one stack frame per
    // parenthesis.
    const QString manyParentheses = QStringLiteral("UPPER(") + QStringLiteral("(").repeated(500000);
    QCOMPARE(evaluated(m_helper, manyParentheses),
             QStringLiteral("Missing closing parenthesis for UPPER at position 1"));

    QCOMPARE(evaluated(m_helper, QStringLiteral("<<").repeated(100000)),
             QStringLiteral("Missing &gt;&gt; for the field reference at position 1"));

    const QString manyReferences = QStringLiteral("<<Orders.Qty>>,").repeated(20000);
    const QString result = evaluated(m_helper, manyReferences);
    QCOMPARE(result.count(FunctionsHelper::marker()), 40000);
    // A reference gives "42" plus the typed comma, three characters, and two markers. The exact
    // length shows that nothing was lost or added over 20,000 references.
    QCOMPARE(result.size(), 20000 * (3 + 2 * FunctionsHelper::marker().size()));
    QCOMPARE(describe(m_helper.checkFieldNames(manyReferences)), QStringLiteral("0:Qty"));

    // Each REPLACE multiplies the length by ten: refused long before memory runs out.
    QString growing = QStringLiteral("a");
    // The sixth result has exactly 1,000,000 characters and is still allowed; the seventh would
    // have ten million. Five outer calls of eight characters, "REPLACE(", precede the seventh, so
    // it is reported at position 41.
    for (int i = 0; i < 12; ++i)
        growing = QStringLiteral("REPLACE(%1, a, aaaaaaaaaa)").arg(growing);
    // The seventh REPLACE from inside (five calls deep) is the first above the limit.
    QCOMPARE(evaluated(m_helper, growing),
             QStringLiteral("The result would be longer than 1000000 characters at position 41"));
    growing = QStringLiteral("a");
    for (int i = 0; i < 5; ++i)
        growing = QStringLiteral("REPLACE(%1, a, aaaaaaaaaa)").arg(growing);
    QCOMPARE(evaluated(m_helper, growing), QStringLiteral("a").repeated(100000));

    // A text that looks like the marker is passed on like any other text.
    QCOMPARE(evaluated(m_helper, FunctionsHelper::marker()), FunctionsHelper::marker());
}

// REPLACE doubling "q" times times, then each q replaced: 2^times copies of replacement from
// a text of a few hundred characters.
static QString doubled(int times, const QString &replacement)
{
    // Builds the text from the inside out. Ten rounds turn one q into 1,024, and the last REPLACE
    // swaps each for the replacement. This uses times + 1 nested calls, which must stay within the
    // limit of 32 together with any calls wrapped around it.
    QString text = QStringLiteral("q");
    for (int i = 0; i < times; ++i)
        text = QStringLiteral("REPLACE(%1, q, qq)").arg(text);
    return QStringLiteral("REPLACE(%1, q, %2)").arg(text, replacement);
}

// Texts built to exhaust time or memory. Each evaluates, or is refused with a readable message,
// without an exception. expected is the rich text, or the message (escaped when compared);
// a message ending in "..." is compared by its start.
void TestFunctionsHelper::hostileTextsAreBounded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("expected");
    const QString a = QStringLiteral("a");

    // 2^10 bold tags closing over 2^18 italic ones: every close used to close and reopen
    // every italic tag above it (gigabytes of output).
    QTest::newRow("tags multiplied by REPLACE") << doubled(10, "<b>") + doubled(18, "<i>") + "x "
            + doubled(10, "</b>") << false << "<b><i>x </i></b><i></i>";
    // The 300,000 nested i tags have the same effect as one, so a single i is written. It is still
    // open when b closes, hence the empty pair reopened afterwards.
    QTest::newRow("one closing tag over 300,000 open ones")
        << "<b>" + QStringLiteral("<i>").repeated(300000) + "x</b>" << false
        << "<b><i>x</i></b><i></i>";
    QTest::newRow("a reference of a million dots") << "<<" + QStringLiteral(".").repeated(1000000)
            + ">>" << true << "Unknown data source \"\" at position 1";
    // The message quotes the first 60 characters of the name and an ellipsis, so an error does not
    // echo a million characters.
    QTest::newRow("a reference a million characters long")
        << "<<" + QStringLiteral("n").repeated(1000000) + ">>" << true
        << "Unknown field \"" + QStringLiteral("n").repeated(60) + QChar(0x2026)
            + "\" at position 1";
    // Blanks separated only by tags count as one run: a single blank stays before the bold text.
    QTest::newRow("TRIM over 250,000 tags")
        << "TRIM(x" + QStringLiteral(" <b>").repeated(250000) + "y)" << false << "x <b>y</b>";
    // The pattern differs from the text only in its last character. Comparing it afresh at some
    // 250,000 starting points would take about 62 billion steps, so a naive search would not
    // finish in reasonable time.
    QTest::newRow("REPLACE of a 250,000-character pattern") << "REPLACE(" + a.repeated(500000)
            + ", " + a.repeated(249999) + "b, c)" << false << a.repeated(500000);
    // The pattern is half the text and matches twice without overlap, hence two x.
    QTest::newRow("REPLACE of a long pattern that matches") << "REPLACE("
            + QStringLiteral("ab").repeated(200000) + ", " + QStringLiteral("ab").repeated(100000)
            + ", x)" << false << "xx";
    // 524,288 tabs stay below the limit of 1,000,000 plain characters, but at 38 characters for
    // one tab in its span they come to almost 20 million as rich text. The output therefore has a
    // limit of its own.
    QTest::newRow("rich text beyond its limit (524,288 tabs)")
        << doubled(19, QStringLiteral("\u2409")) << true
        << "The result would be longer than 8000000 characters as rich text";
    // No single result is too long here. Eight passes over 524,288 characters already make
    // 4,194,304, so it is the total work that exceeds its limit.
    QTest::newRow("large arguments through many levels")
        << QStringLiteral("UPPER(").repeated(8) + doubled(19, "a") + QStringLiteral(")").repeated(8)
        << true << "The functions would work through more than 4000000 characters at position ...";
    QTest::newRow("a text beyond 2 MiB characters")
        << a.repeated((2 << 20) + 1) << true
        << "The function text has 2097153 characters; at most 2097152 are evaluated";
}

void TestFunctionsHelper::hostileTextsAreBounded()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(QString, expected);
    QString result;
    try {
        result = evaluated(m_helper, text);
        // The result is not compared; the call must merely return without throwing on the same
        // text.
        m_helper.checkFieldNames(text);
    } catch (...) {
        QFAIL("an exception left the function helper");
    }
    if (!refused) {
        QCOMPARE(result, expected);
    } else if (expected.endsWith(QLatin1String("..."))) {
        // The three dots are a sign to this test and not part of the message, so they are removed
        // before the start is compared. On failure, 200 characters of the result are printed to
        // keep the log readable.
        expected.chop(3);
        QVERIFY2(result.startsWith(expected.toHtmlEscaped()), qPrintable(result.left(200)));
    } else {
        QCOMPARE(result, expected.toHtmlEscaped());
    }
}

// A helper without a manager still evaluates functions and lists its catalogue. It offers no
// fields, and a reference gives the ordinary unknown-source message instead of failing on the
// absent manager.
void TestFunctionsHelper::withoutManager()
{
    FunctionsHelper helper;
    QVERIFY(helper.getFields().isEmpty());
    QCOMPARE(evaluated(helper, QStringLiteral("UPPER(x)")), QStringLiteral("X"));
    QCOMPARE(evaluated(helper, QStringLiteral("<<A.B>>")),
             QStringLiteral("Unknown data source &quot;A&quot; at position 1"));
    QVERIFY(helper.checkFieldNames(QStringLiteral("<<A.B>>")).isEmpty());
    // Pins the literal marker. The other tests obtain it from marker() and would not notice a
    // change of its text.
    QCOMPARE(FunctionsHelper::marker(), QStringLiteral("!!!###HXFUNCTIONDATASOURCE###!!!"));
    // The catalogue does not depend on the sources.
    QCOMPARE(helper.getFunctions(), m_helper.getFunctions());
}

// A GUI application: the preview test lays out rich text (offscreen in the test run).
QTEST_MAIN(TestFunctionsHelper)
#include "tst_functionshelper.moc"
