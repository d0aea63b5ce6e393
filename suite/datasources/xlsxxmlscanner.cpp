// SPDX-License-Identifier: LGPL-2.1-or-later
#include "suite/datasources/xlsxxmlscanner.h"

#include <QIODevice>
#include <QTextCodec>

#include <cstring>

namespace {

// The deadline and the progress function are consulted once per refill, so this size also sets how
// often a long read can be stopped.
constexpr qint64 chunkSize = 64 * 1024;

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters that end a name, or can never be part of one.
inline bool endsName(char c)
{
    // Quotes, '&' and '<' stop a name as well, so a tag such as <a"b"> yields the name a, and the
    // caller then sees a character that is no space and refuses the tag.
    return isSpace(c) || c == '/' || c == '>' || c == '<' || c == '=' || c == '"' || c == '\''
        || c == '&';
}

// Accepts a qualified name, colon included. Bytes from 0x80 up pass unchecked as parts of UTF-8
// characters; the cast to uchar matters because a signed char would make them negative and so less
// than 0x20.
bool validName(const char *begin, const char *end)
{
    if (begin == end)
        return false;
    const char c = *begin;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.')
        return false;
    for (const char *p = begin; p != end; ++p) {
        if (endsName(*p) || *p == ';' || uchar(*p) < 0x20)
            return false;
    }
    return true;
}

// Local part of a qualified name.
inline const char *localPart(const char *begin, const char *end)
{
    // Prefixes are cut off, not resolved to namespaces: x:row and row both have the local part
    // row.
    const void *colon = std::memchr(begin, ':', size_t(end - begin));
    return colon ? static_cast<const char *>(colon) + 1 : begin;
}

bool localNameIs(const char *begin, const char *end, const char *name)
{
    const char *local = localPart(begin, end);
    const size_t size = std::strlen(name);
    return size_t(end - local) == size && std::memcmp(local, name, size) == 0;
}

// Writes one code point as one to four UTF-8 bytes. For example 0x20AC takes the three-byte
// branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC. The caller has already ruled out
// surrogates and values above 0x10FFFF.
void appendUtf8(QByteArray *out, uint code)
{
    if (code < 0x80) {
        out->append(char(code));
    } else if (code < 0x800) {
        out->append(char(0xC0 | (code >> 6)));
        out->append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->append(char(0xE0 | (code >> 12)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    } else {
        out->append(char(0xF0 | (code >> 18)));
        out->append(char(0x80 | ((code >> 12) & 0x3F)));
        out->append(char(0x80 | ((code >> 6) & 0x3F)));
        out->append(char(0x80 | (code & 0x3F)));
    }
}

// Replaces the five predefined entities and character references; false on any other
// reference, an unterminated one or a character XML does not allow.
bool decodeReferences(const char *begin, const char *end, QByteArray *out)
{
    out->clear();
    const char *p = begin;
    while (p < end) {
        const char *amp = static_cast<const char *>(std::memchr(p, '&', size_t(end - p)));
        if (!amp) {
            out->append(p, int(end - p));
            break;
        }
        out->append(p, int(amp - p));
        const char *semicolon = amp + 1;
        // The search for the semicolon gives up a few bytes behind the ampersand, so a stray '&'
        // in a long text costs no scan to its end. The longest form needed without leading zeros,
        // &#x10FFFF;, has its semicolon at offset 9.
        while (semicolon < end && semicolon - amp <= 12 && *semicolon != ';')
            ++semicolon;
        if (semicolon >= end || *semicolon != ';')
            return false;
        const char *name = amp + 1;
        const int size = int(semicolon - name);
        if (size == 2 && name[0] == 'l' && name[1] == 't') {
            out->append('<');
        } else if (size == 2 && name[0] == 'g' && name[1] == 't') {
            out->append('>');
        } else if (size == 3 && std::memcmp(name, "amp", 3) == 0) {
            out->append('&');
        } else if (size == 4 && std::memcmp(name, "quot", 4) == 0) {
            out->append('"');
        } else if (size == 4 && std::memcmp(name, "apos", 4) == 0) {
            out->append('\'');
        } else if (size >= 2 && name[0] == '#') {
            uint code = 0;
            const bool hex = name[1] == 'x';
            const char *digit = name + (hex ? 2 : 1);
            // "&#;" and "&#x;" have no digits and would otherwise be taken as code 0.
            if (digit == semicolon)
                return false;
            for (; digit < semicolon; ++digit) {
                const char c = *digit;
                uint value;
                if (c >= '0' && c <= '9')
                    value = uint(c - '0');
                else if (hex && c >= 'a' && c <= 'f')
                    value = uint(c - 'a' + 10);
                else if (hex && c >= 'A' && c <= 'F')
                    value = uint(c - 'A' + 10);
                else
                    return false;
                code = code * (hex ? 16 : 10) + value;
                // Testing after each digit keeps the sum from overflowing: code is at most
                // 0x10FFFF before the next multiplication, and sixteen times that still fits in 32
                // bits. Example: &#x41; gives 4, then 4 * 16 + 1 = 65, the letter A.
                if (code > 0x10FFFF)
                    return false;
            }
            const bool allowed = code == 0x9 || code == 0xA || code == 0xD
                || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD)
                || code >= 0x10000;
            if (!allowed)
                return false;
            appendUtf8(out, code);
        } else {
            return false; // no document type, so no other entity exists
        }
        p = semicolon + 1;
    }
    return true;
}

} // namespace

// Compares the whole value, lengths first, because the span's bytes have no terminating zero to
// stop at; `text` must have one.
bool XlsxXmlScanner::Span::operator==(const char *text) const
{
    const size_t length = std::strlen(text);
    return size_t(size) == length && std::memcmp(data, text, length) == 0;
}

XlsxXmlScanner::XlsxXmlScanner(QIODevice *device, const QString &partName,
                               const std::function<QString()> &readError)
    : m_device(device)
    , m_part(partName)
    , m_readError(readError)
{ }

// Defined here, where QTextCodec's header is included, because the class header only
// forward-declares QTextDecoder and the unique_ptr needs the complete type to delete it.
XlsxXmlScanner::~XlsxXmlScanner() = default;

// The first error is kept, so a later, secondary failure cannot hide the cause. Clearing the token
// makes nameIs(), name() and attribute() answer as if there were no element, and a non-empty error
// makes each further readNext() return false, which also lets a caller stop the scan from outside.
void XlsxXmlScanner::setError(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
    m_token = NoToken;
}

void XlsxXmlScanner::fail(const QString &what)
{
    // The position is that of m_pos in the whole scanned text: m_consumed counts what fill() has
    // already dropped from the buffer. Code that wants to point at a certain byte therefore moves
    // m_pos there before failing.
    setError(QStringLiteral("part %1 is not well-formed XML: %2 (at byte %3)")
                 .arg(m_part, what)
                 .arg(m_consumed + m_pos));
}

void XlsxXmlScanner::setDeadline(const QDeadlineTimer &deadline, const QString &whenPassed)
{
    m_deadline = deadline;
    m_deadlineMessage = whenPassed;
}

void XlsxXmlScanner::setProgress(const std::function<bool(qint64, qint64)> &progress, qint64 total)
{
    m_progress = progress;
    m_total = total;
}

qint64 XlsxXmlScanner::find(const char *needle, int needleSize, qint64 from) const
{
    const char *data = m_buffer.constData();
    const qint64 size = m_buffer.size();
    // Also keeps size - from from going negative, which would turn into a huge length once cast to
    // size_t.
    if (from + needleSize > size)
        return -1;
    const void *hit = memmem(data + from, size_t(size - from), needle, size_t(needleSize));
    return hit ? static_cast<const char *>(hit) - data : -1;
}

// Drops the bytes before m_pos and appends one more chunk, converted to UTF-8 if need be. The
// buffer may move and its offsets shift, so pointers and token offsets taken earlier are void
// afterwards; readNext() starts its loop over after each call for that reason. At the end of the
// device it returns true without adding markup, so callers test m_eof first or they would loop
// forever.
bool XlsxXmlScanner::fill()
{
    if (m_eof)
        return true;
    // What lies behind m_pos is a single unfinished tag, text, comment or the like, since refills
    // are asked for only when the current token is incomplete. This check is what bounds the
    // buffer, and with it the int offsets kept for attributes and names.
    if (m_buffer.size() - m_pos > maxRunBytes) {
        setError(QStringLiteral("part %1 holds a tag or text of more than %2 bytes, refused")
                     .arg(m_part)
                     .arg(maxRunBytes));
        return false;
    }
    if (m_deadline.hasExpired()) {
        setError(m_deadlineMessage);
        return false;
    }
    if (m_progress && !m_progress(m_bytes, m_total)) {
        setError(QStringLiteral("reading part %1 was cancelled").arg(m_part));
        return false;
    }
    if (m_pos > 0) {
        m_buffer.remove(0, int(m_pos));
        m_consumed += m_pos;
        m_pos = 0;
    }
    QByteArray chunk = m_device->read(chunkSize);
    if (chunk.isEmpty()) {
        // An empty read may mean the end or a failure. The part ends normally only if the callback
        // reports nothing and the device says it is at its end; otherwise a part cut short by a
        // read error could pass for a complete one.
        const QString readError = m_readError ? m_readError() : QString();
        if (!readError.isEmpty() || !m_device->atEnd()) {
            setError(
                readError.isEmpty()
                    ? QStringLiteral("cannot read part %1: %2").arg(m_part, m_device->errorString())
                    : readError);
            return false;
        }
        m_eof = true;
        if (m_decoder)
            m_buffer.append(m_decoder->toUnicode(nullptr, 0).toUtf8());
        return true;
    }
    // Counted before any conversion, so that the progress function compares like with like: bytes
    // from the device against the total in the same unit.
    m_bytes += chunk.size();
    // The encoding is settled once, from the first chunk: a UTF-8 mark is removed, a UTF-16 mark
    // in either byte order selects the codec, and failing both the XML declaration is searched.
    // With none of these the bytes are taken as UTF-8.
    if (m_first) {
        m_first = false;
        QTextCodec *codec = nullptr;
        const uchar *u = reinterpret_cast<const uchar *>(chunk.constData());
        if (chunk.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
            chunk.remove(0, 3);
        } else if (chunk.size() >= 2
                   && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
            codec = QTextCodec::codecForName("UTF-16");
        } else if (chunk.startsWith("<?xml")) {
            const int close = chunk.indexOf("?>");
            const QByteArray declaration = chunk.left(close < 0 ? 200 : close);
            const int at = declaration.indexOf("encoding");
            if (at >= 0) {
                // Skips the eight letters of "encoding" and goes on to the opening quote. In <?xml
                // version="1.0" encoding="UTF-8"?> the word is at 20, the quotes are at 29 and 35,
                // and mid(30, 5) gives the name, lowercased for the comparison.
                int quote = at + 8;
                while (quote < declaration.size() && declaration.at(quote) != '"'
                       && declaration.at(quote) != '\'')
                    ++quote;
                const int end = quote < declaration.size()
                    ? declaration.indexOf(declaration.at(quote), quote + 1)
                    : -1;
                const QByteArray name = end > quote
                    ? declaration.mid(quote + 1, end - quote - 1).toLower()
                    : QByteArray();
                if (name != "utf-8" && name != "utf8") {
                    codec = QTextCodec::codecForName(name);
                    if (!codec) {
                        setError(QStringLiteral("part %1 declares the unknown encoding \"%2\"")
                                     .arg(m_part, QString::fromLatin1(name.left(40))));
                        return false;
                    }
                }
            }
        }
        if (codec && codec->mibEnum() != 106) // 106: UTF-8
            m_decoder.reset(codec->makeDecoder());
    }
    // The decoder is kept across chunks because a character may be split between two of them; it
    // holds the first part until the rest arrives.
    if (m_decoder)
        m_buffer.append(m_decoder->toUnicode(chunk).toUtf8());
    else
        m_buffer.append(chunk);
    return true;
}

// Each pass of the loop looks at what starts at m_pos and either returns a token, skips something
// that gives none, or refills and tries the same position again. m_pos moves only once a construct
// is complete in the buffer, so nothing half read has to be remembered between refills.
bool XlsxXmlScanner::readNext()
{
    if (!m_error.isEmpty() || m_done)
        return false;
    m_token = NoToken;
    // The name of the last end element was left in m_names for nameIs() and name(). It has to go
    // before anything else happens, because end tags are matched against the tail of m_names and
    // start tags append to it. Zero is a real length here (the root's name), hence -1 for none.
    if (m_truncateNames >= 0) {
        m_names.resize(m_truncateNames);
        m_truncateNames = -1;
    }
    // The second half of a self-closed element: <c/> gave its start in the previous call and gives
    // its end now, without touching the buffer, so callers can count depth the same way for both
    // forms.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        popName();
        m_token = EndElement;
        return true;
    }
    for (;;) {
        if (m_pos >= m_buffer.size()) {
            if (!m_eof) {
                if (!fill())
                    return false;
                continue;
            }
            if (!m_sawRoot)
                fail(QStringLiteral("no root element"));
            else if (!m_open.isEmpty())
                fail(QStringLiteral("the part ends inside element %1")
                         .arg(QString::fromUtf8(m_names.mid(m_open.last(), 40))));
            m_done = true;
            return false;
        }
        const char *data = m_buffer.constData();
        const qint64 size = m_buffer.size();
        if (data[m_pos] != '<') {
            const char *lt =
                static_cast<const char *>(std::memchr(data + m_pos, '<', size_t(size - m_pos)));
            // A text token is returned whole, up to the next '<' or the end of the part, so
            // callers never see a reference such as &amp; split between two tokens.
            if (!lt && !m_eof) {
                if (!fill())
                    return false;
                continue;
            }
            const qint64 end = lt ? lt - data : size;
            m_textBegin = m_pos;
            m_textEnd = end;
            m_pos = end;
            if (m_open.isEmpty()) {
                for (qint64 i = m_textBegin; i < m_textEnd; ++i) {
                    if (!isSpace(data[i])) {
                        // Points the error message at the offending character rather than at the
                        // next '<'.
                        m_pos = i;
                        fail(QStringLiteral("text outside the root element"));
                        return false;
                    }
                }
                continue;
            }
            m_cdata = false;
            m_token = Characters;
            return true;
        }
        // Markup: make sure its opening is in the buffer to tell which kind it is.
        if (size - m_pos < 9 && !m_eof) {
            if (!fill())
                return false;
            continue;
        }
        const char *at = data + m_pos;
        const qint64 rest = size - m_pos;
        auto startsWith = [at, rest](const char *text, int length) {
            return rest >= length && std::memcmp(at, text, size_t(length)) == 0;
        };
        const char kind = rest > 1 ? at[1] : 0;
        if (kind != '?' && kind != '!') {
            // The common case first: an element's start or end tag.
        } else if (startsWith("<?", 2) || startsWith("<!--", 4)) {
            const bool comment = at[1] == '!';
            // The search begins behind the opening, so that the dashes of <!--> are not taken for
            // the closing ones as well.
            const qint64 close = comment ? find("-->", 3, m_pos + 4) : find("?>", 2, m_pos + 2);
            if (close < 0) {
                if (m_eof) {
                    fail(comment ? QStringLiteral("an unterminated comment")
                                 : QStringLiteral("an unterminated processing instruction"));
                    return false;
                }
                if (!fill())
                    return false;
                continue;
            }
            m_pos = close + (comment ? 3 : 2);
            continue;
        } else if (startsWith("<![CDATA[", 9)) {
            const qint64 close = find("]]>", 3, m_pos + 9);
            if (close < 0) {
                if (m_eof) {
                    fail(QStringLiteral("an unterminated CDATA section"));
                    return false;
                }
                if (!fill())
                    return false;
                continue;
            }
            // Even an empty or blank CDATA section is refused here, unlike plain white space
            // between the markup outside the root.
            if (m_open.isEmpty()) {
                fail(QStringLiteral("text outside the root element"));
                return false;
            }
            m_textBegin = m_pos + 9;
            m_textEnd = close;
            m_pos = close + 3;
            m_cdata = true;
            m_token = Characters;
            return true;
        } else if (startsWith("<!DOCTYPE", 9)) {
            // Uses setError() and not fail(), since such a part may well be well-formed; it is
            // refused by choice.
            setError(QStringLiteral("part %1 declares a document type, refused").arg(m_part));
            return false;
        } else {
            fail(QStringLiteral("unknown markup"));
            return false;
        }
        // An element tag: its end is the first '>' outside quotes.
        qint64 end = -1;
        // A '>' inside quotes belongs to the value: in <a b="x>y"> the tag ends at the last
        // character. A '<' ends the search in either state, as XML allows it neither in a tag nor
        // in a quoted value.
        char quote = 0;
        for (qint64 i = m_pos + 1; i < size; ++i) {
            const char c = data[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
                else if (c == '<')
                    break;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                end = i;
                break;
            } else if (c == '<') {
                break;
            }
        }
        if (end < 0) {
            // A '<' in the rest means the tag can never be completed, so the scan fails at once
            // and does not read on in search of a '>'. Without one, the tag may simply continue in
            // the next chunk.
            if (m_eof || (size - m_pos > 1 && std::memchr(at + 1, '<', size_t(rest - 1)))) {
                fail(QStringLiteral("an unterminated tag"));
                return false;
            }
            if (!fill())
                return false;
            continue;
        }
        if (at[1] == '/') {
            qint64 nameEnd = end;
            // White space is allowed before the closing '>', as in </row >, but not after the
            // slash, where it would become part of the name.
            while (nameEnd > m_pos + 2 && isSpace(data[nameEnd - 1]))
                --nameEnd;
            const int nameSize = int(nameEnd - m_pos - 2);
            // The innermost open name is the tail of m_names from m_open.last() on. After <row><c>
            // m_names is "rowc" and m_open is 0, 3, so </c> is compared with the one byte at 3.
            // Qualified names are compared, so the prefix has to match too.
            if (m_open.isEmpty() || m_names.size() - m_open.last() != nameSize
                || std::memcmp(m_names.constData() + m_open.last(), data + m_pos + 2,
                               size_t(nameSize))
                    != 0) {
                fail(QStringLiteral("an end tag that matches no open element"));
                return false;
            }
            popName();
            m_pos = end + 1;
            m_token = EndElement;
            return true;
        }
        if (!startTag(end))
            return false;
        // Moved only after startTag(), which reads the tag's beginning from m_pos, as do its error
        // messages.
        m_pos = end + 1;
        return true;
    }
}

// Closes the innermost element but only notes where its name begins; the next readNext() cuts it
// off. Must not be called with no element open.
void XlsxXmlScanner::popName()
{
    m_endBegin = m_open.takeLast();
    m_truncateNames = m_endBegin;
}

// Records the name's offsets and pushes the name for the later end tag; `end` is the offset of the
// tag's '>'. On success the caller has to step m_pos past it.
bool XlsxXmlScanner::startTag(qint64 end)
{
    const char *data = m_buffer.constData();
    const bool selfClosed = data[end - 1] == '/';
    // For a self-closed tag the slash is left out, so that parseAttributes() does not meet it as
    // the start of a name.
    m_tagEnd = selfClosed ? end - 1 : end;
    qint64 i = m_pos + 1;
    m_nameBegin = i;
    while (i < m_tagEnd && !endsName(data[i]))
        ++i;
    m_nameEnd = i;
    if (!validName(data + m_nameBegin, data + m_nameEnd)) {
        fail(QStringLiteral("a tag without a valid name"));
        return false;
    }
    if (i < m_tagEnd && !isSpace(data[i])) {
        fail(QStringLiteral("no space before an attribute"));
        return false;
    }
    // Attributes are parsed when one is asked for: most tags are only passed over.
    m_attributesParsed = false;
    if (m_open.isEmpty() && m_sawRoot) {
        fail(QStringLiteral("a second root element"));
        return false;
    }
    // Checked before the push: with maxDepth elements open, one more is refused.
    if (m_open.size() >= maxDepth) {
        setError(QStringLiteral("part %1 nests elements deeper than %2, refused")
                     .arg(m_part)
                     .arg(maxDepth));
        return false;
    }
    m_open.append(m_names.size());
    m_names.append(data + m_nameBegin, int(m_nameEnd - m_nameBegin));
    m_sawRoot = true;
    m_pendingEnd = selfClosed;
    m_token = StartElement;
    return true;
}

// Walks from the end of the element's name to m_tagEnd and stores offsets, not copies, which hold
// until the next refill. Syntax errors in attributes come to light only here, so a tag whose
// attributes nobody asks for passes without this check.
bool XlsxXmlScanner::parseAttributes()
{
    m_attributesParsed = true;
    m_attributes.clear();
    const char *data = m_buffer.constData();
    const qint64 tagEnd = m_tagEnd;
    qint64 i = m_nameEnd;
    while (i < tagEnd) {
        // Each round has to start at white space, so a="1"b="2" fails at the b.
        if (!isSpace(data[i])) {
            fail(QStringLiteral("no space before an attribute"));
            return false;
        }
        while (i < tagEnd && isSpace(data[i]))
            ++i;
        // Only trailing white space was left, as in <c r="A1" />.
        if (i == tagEnd)
            break;
        Attribute attribute;
        attribute.nameBegin = int(i);
        while (i < tagEnd && !endsName(data[i]))
            ++i;
        attribute.nameEnd = int(i);
        while (i < tagEnd && isSpace(data[i]))
            ++i;
        if (!validName(data + attribute.nameBegin, data + attribute.nameEnd) || i == tagEnd
            || data[i] != '=') {
            fail(QStringLiteral("an attribute without a name or value"));
            return false;
        }
        ++i;
        while (i < tagEnd && isSpace(data[i]))
            ++i;
        if (i == tagEnd || (data[i] != '"' && data[i] != '\'')) {
            fail(QStringLiteral("an attribute value without quotes"));
            return false;
        }
        const char quote = data[i];
        attribute.valueBegin = int(++i);
        while (i < tagEnd && data[i] != quote)
            ++i;
        if (i == tagEnd) {
            fail(QStringLiteral("an attribute value without its closing quote"));
            return false;
        }
        attribute.valueEnd = int(i);
        ++i;
        m_attributes.append(attribute);
    }
    return true;
}

bool XlsxXmlScanner::nameIs(const char *localName) const
{
    if (m_token == StartElement) {
        const char *data = m_buffer.constData();
        return localNameIs(data + m_nameBegin, data + m_nameEnd, localName);
    }
    // The ended element's name is still the tail of m_names at this point, which is why the end of
    // the array serves as the end of the name.
    if (m_token == EndElement)
        return localNameIs(m_names.constData() + m_endBegin, m_names.constData() + m_names.size(),
                           localName);
    return false;
}

QByteArray XlsxXmlScanner::name() const
{
    if (m_token == StartElement)
        return QByteArray(m_buffer.constData() + m_nameBegin, int(m_nameEnd - m_nameBegin));
    if (m_token == EndElement)
        return m_names.mid(m_endBegin);
    return QByteArray();
}

// The first call on a tag parses its attributes and later ones reuse the list. A value without '&'
// is returned as a view into the buffer, without a copy. An absent attribute, a wrong token and an
// error all give the empty span; only errorString() tells the error apart.
XlsxXmlScanner::Span XlsxXmlScanner::attribute(const char *name)
{
    Span span;
    if (m_token != StartElement || (!m_attributesParsed && !parseAttributes()))
        return span;
    const char *data = m_buffer.constData();
    const size_t length = std::strlen(name);
    for (const Attribute &attribute : qAsConst(m_attributes)) {
        // The whole name is compared, prefix included, so asking for id passes over r:id.
        if (size_t(attribute.nameEnd - attribute.nameBegin) != length
            || std::memcmp(data + attribute.nameBegin, name, length) != 0)
            continue;
        const char *begin = data + attribute.valueBegin;
        const char *end = data + attribute.valueEnd;
        if (!std::memchr(begin, '&', size_t(end - begin))) {
            span.data = begin;
            span.size = int(end - begin);
            return span;
        }
        // Two scratch buffers used in turn let a caller hold two decoded values at the same time.
        QByteArray &scratch = m_scratch[m_nextScratch];
        m_nextScratch = 1 - m_nextScratch;
        if (!decodeReferences(begin, end, &scratch)) {
            fail(QStringLiteral("a bad reference in an attribute value"));
            return span;
        }
        span.data = scratch.constData();
        span.size = scratch.size();
        return span;
    }
    return span;
}

// Adds to what `text` already holds, so that an element's text can be gathered from several
// tokens, for example around a comment or a CDATA section. With another kind of token it does
// nothing and succeeds.
bool XlsxXmlScanner::appendText(QString *text)
{
    if (m_token != Characters)
        return true;
    const char *begin = m_buffer.constData() + m_textBegin;
    const char *end = m_buffer.constData() + m_textEnd;
    QByteArray decoded;
    // In a CDATA section '&' is an ordinary character, so nothing is decoded there.
    if (!m_cdata && std::memchr(begin, '&', size_t(end - begin))) {
        if (!decodeReferences(begin, end, &decoded)) {
            fail(QStringLiteral("a bad entity or character reference"));
            return false;
        }
        begin = decoded.constData();
        end = begin + decoded.size();
    }
    if (std::memchr(begin, '\r', size_t(end - begin))) {
        // Line ends read as one line feed, as XML has them.
        QString piece = QString::fromUtf8(begin, int(end - begin));
        piece.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        piece.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text->append(piece);
    } else {
        text->append(QString::fromUtf8(begin, int(end - begin)));
    }
    return true;
}

// The search is not confined to the current element: it goes down into children and on past the
// ends of its parents, to the end of the part if need be.
bool XlsxXmlScanner::readToStart(const char *localName)
{
    while (readNext()) {
        if (m_token == StartElement && nameIs(localName))
            return true;
    }
    return false;
}

// Expects the current token to be the element's start, which the initial depth of 1 stands for,
// and stops on its matching end. A self-closed element works too, since its end comes as a token
// of its own.
bool XlsxXmlScanner::skipElement()
{
    int depth = 1;
    while (depth > 0 && readNext()) {
        if (m_token == StartElement)
            ++depth;
        else if (m_token == EndElement)
            --depth;
    }
    return depth == 0;
}

// Called on the element's start. Text of nested elements is included, as only the depth is
// tracked. On success the current token is the element's end.
bool XlsxXmlScanner::readText(QString *text, int limit)
{
    int depth = 1;
    while (depth > 0 && readNext()) {
        if (m_token == StartElement) {
            ++depth;
        } else if (m_token == EndElement) {
            --depth;
        } else if (m_token == Characters) {
            if (!appendText(text))
                return false;
            // The size includes whatever `text` held before the call, and the scanner is left in
            // the middle of the element, so a caller that wants to go on must allow for that.
            if (text->size() > limit)
                return false;
        }
    }
    // Without an error the loop can only have ended at depth 0, because a part that ends inside an
    // element is itself an error.
    return m_error.isEmpty();
}

// Called on the container's start. Runs are appended to the same string, so `limit` applies to all
// of them together. Elements other than those named below, such as the one around a formatted run,
// are entered by counting depth, which is how their text is reached.
bool XlsxXmlScanner::readRichText(QString *text, int limit)
{
    int depth = 1;
    while (depth > 0 && readNext()) {
        if (m_token == StartElement) {
            if (nameIs("t")) {
                // readText() consumes the end of the element too, so depth stays as it is.
                if (!readText(text, limit))
                    return false;
            } else if (nameIs("rPh") || nameIs("rPr")) {
                // The result can be ignored: a failure leaves the error set, the next readNext()
                // returns false and the last line reports it.
                skipElement();
            } else {
                ++depth;
            }
        } else if (m_token == EndElement) {
            --depth;
        }
    }
    return m_error.isEmpty();
}
