// SPDX-License-Identifier: LGPL-2.1-or-later
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QIODevice;
class QTextDecoder;

// A pull scanner over one XML part of a workbook, for the large parts (worksheets, shared
// strings): several times faster than QXmlStreamReader on cell markup because it decodes
// nothing it is not asked for. It reads the device in 64 KiB chunks and holds no more than
// the token being read. It checks what the reading depends on: tags nest and match, attribute
// syntax, entity and character references, one root element, text only inside it. It refuses a
// document type declaration (no entity expansion), a tag or run of text longer than
// maxRunBytes and nesting deeper than maxDepth. Parts in UTF-8 (with or without a byte-order
// mark) are scanned as they are; UTF-16 and other declared encodings are converted first.
// Element and attribute names are compared by their local part; attributes with a prefix are
// not looked up.
class XlsxXmlScanner
{
public:
    static constexpr qint64 maxRunBytes = 4 * 1024 * 1024;
    static constexpr int maxDepth = 256;

    enum Token { NoToken, StartElement, EndElement, Characters };

    /// The bytes of an attribute value, decoded; valid until the next readNext().
    struct Span
    {
        const char *data = ""; // never null, so that it can go to memchr and the like
        int size = 0;
        bool isEmpty() const { return size == 0; }
        bool operator==(const char *text) const;
        QString toString() const { return QString::fromUtf8(data, size); }
    };

    /// `partName` names the part in messages. `readError`, when given, is asked at the end of
    /// the device whether reading failed (an empty text when it did not).
    XlsxXmlScanner(QIODevice *device, const QString &partName,
                   const std::function<QString()> &readError = {});
    ~XlsxXmlScanner();

    /// Next element start, element end or text; false at the end of the document or on an
    /// error (errorString() not empty). A self-closed element gives a start and an end.
    bool readNext();
    Token token() const { return m_token; }
    bool isStartElement() const { return m_token == StartElement; }
    bool isEndElement() const { return m_token == EndElement; }
    bool isCharacters() const { return m_token == Characters; }
    /// Whether the current element's local name is `localName`.
    bool nameIs(const char *localName) const;
    QByteArray name() const;
    /// Value of the current start element's unprefixed attribute `name` (empty when absent).
    Span attribute(const char *name);
    /// Appends the current text token to text, decoded; false (with an error) when it holds
    /// a bad reference.
    bool appendText(QString *text);
    int depth() const { return m_open.size(); }

    /// Advances to the next start element named localName; false when there is none.
    bool readToStart(const char *localName);
    /// Reads past the end of the current element.
    bool skipElement();
    /// Appends the text up to the end of the current element; false when it would pass
    /// `limit` characters (no error is set) or on an error.
    bool readText(QString *text, int limit);
    /// The text of a rich-text container (<is>, <si>): its <t> runs without phonetic runs
    /// (<rPh>); false past `limit` characters or on an error.
    bool readRichText(QString *text, int limit);

    QString errorString() const { return m_error; }
    void setError(const QString &error);
    qint64 bytesRead() const { return m_bytes; }

    /// Past the deadline the next refill stops with `whenPassed` as the error.
    void setDeadline(const QDeadlineTimer &deadline, const QString &whenPassed);
    /// Called before each refill with the bytes read and `total`; false stops the read.
    void setProgress(const std::function<bool(qint64, qint64)> &progress, qint64 total);

private:
    struct Attribute
    {
        int nameBegin, nameEnd, valueBegin, valueEnd;
    };

    bool fill();
    bool startTag(qint64 end);
    bool parseAttributes();
    void popName();
    void fail(const QString &what);
    qint64 find(const char *needle, int needleSize, qint64 from) const;

    QIODevice *m_device;
    QString m_part;
    std::function<QString()> m_readError;
    QString m_error;
    QByteArray m_buffer;
    qint64 m_pos = 0;
    qint64 m_consumed = 0; // bytes dropped from the front of the buffer
    qint64 m_bytes = 0;
    bool m_eof = false;
    bool m_first = true;
    bool m_done = false;
    bool m_sawRoot = false;
    bool m_pendingEnd = false;
    std::unique_ptr<QTextDecoder> m_decoder;

    Token m_token = NoToken;
    // Qualified names of the open elements, one after the other, and where each begins.
    QByteArray m_names;
    QVector<int> m_open;
    int m_truncateNames = -1; // the last end element's name stays readable until the next token
    int m_endBegin = 0;
    qint64 m_nameBegin = 0;
    qint64 m_nameEnd = 0;
    qint64 m_tagEnd = 0;
    bool m_attributesParsed = false;
    qint64 m_textBegin = 0;
    qint64 m_textEnd = 0;
    bool m_cdata = false;
    QVector<Attribute> m_attributes;
    QByteArray m_scratch[2];
    int m_nextScratch = 0;

    QDeadlineTimer m_deadline {QDeadlineTimer::Forever};
    QString m_deadlineMessage;
    std::function<bool(qint64, qint64)> m_progress;
    qint64 m_total = 0;
};
