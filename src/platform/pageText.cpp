// gumbo parses the page as a browser would, so that entities, unclosed tags
// and stray markup give the text a reader sees. The charset is found before
// parsing (the header's, else the prescan's), the page decoded and parsed
// once, in a child process (platform/workApart.h): the parser's cost on a
// hostile page cannot be told from its text, so it is bounded where it runs.
// The child records no parse errors (nothing reads them, and each one copies
// the parser's stack of open elements), frees nothing (the process's end
// does, and gumbo frees its tree recursively) and hands the texts back as
// UTF-8, each after its length.
#include "platform/pageText.h"

#include <QStringDecoder>

#include <gumbo.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace web {

namespace {

// ---------------------------------------------------------------- charset

// The value of the charset parameter of a Content-Type value.
QString charsetParameter(const QString& contentType) {
    const QStringList parts = contentType.split(QLatin1Char(';'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            QString value = part.mid(8).trimmed();
            if (value.size() >= 2 &&
                (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
                value = value.mid(1, value.size() - 2);
            return value.trimmed();
        }
    }
    return {};
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether `page` holds `word` at `at`, ASCII letters in any case.
bool startsAt(QByteArrayView page, qsizetype at, QByteArrayView word) {
    if (at + word.size() > page.size()) return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (lower(page[at + i]) != word[i]) return false;
    return true;
}

// A tag's attributes as the prescan reads them, from `at` to the tag's end.
class AttributeReader {
public:
    AttributeReader(QByteArrayView page, qsizetype at) : m_page(page), m_at(at) {}
    qsizetype at() const { return m_at; }

    // The next attribute, its name in lower case; false at the tag's end.
    bool next(QByteArray& name, QByteArray& value) {
        name.clear();
        value.clear();
        while (m_at < m_page.size() && (isSpace(m_page[m_at]) || m_page[m_at] == '/'))
            ++m_at;
        if (m_at >= m_page.size() || m_page[m_at] == '>') return false;
        for (; m_at < m_page.size(); ++m_at) {
            const char c = m_page[m_at];
            if ((c == '=' && !name.isEmpty()) || isSpace(c) || c == '/' || c == '>') break;
            name += lower(c);
        }
        skipSpace();
        if (m_at >= m_page.size() || m_page[m_at] != '=') return true;
        ++m_at;
        skipSpace();
        if (m_at >= m_page.size()) return true;
        if (const char quote = m_page[m_at]; quote == '"' || quote == '\'') {
            for (++m_at; m_at < m_page.size() && m_page[m_at] != quote; ++m_at)
                value += lower(m_page[m_at]);
            ++m_at;
            return true;
        }
        for (; m_at < m_page.size() && !isSpace(m_page[m_at]) && m_page[m_at] != '>'; ++m_at)
            value += lower(m_page[m_at]);
        return true;
    }

private:
    void skipSpace() {
        while (m_at < m_page.size() && isSpace(m_page[m_at]))
            ++m_at;
    }
    QByteArrayView m_page;
    qsizetype m_at;
};

// The charset named in a <meta>'s content ("text/html; charset=gbk").
QByteArray contentCharset(const QByteArray& content) {
    for (qsizetype at = content.indexOf("charset"); at >= 0; at = content.indexOf("charset", at + 1)) {
        qsizetype i = at + 7;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i >= content.size() || content[i] != '=') continue;
        ++i;
        while (i < content.size() && isSpace(content[i]))
            ++i;
        if (i < content.size() && (content[i] == '"' || content[i] == '\'')) {
            const qsizetype end = content.indexOf(content[i], i + 1);
            return end < 0 ? QByteArray() : content.mid(i + 1, end - i - 1);
        }
        qsizetype end = i;
        while (end < content.size() && !isSpace(content[end]) && content[end] != ';')
            ++end;
        return content.mid(i, end - i);
    }
    return {};
}

// The end of the raw text element (script, style) whose start tag ends
// before `at`.
qsizetype rawTextEnd(QByteArrayView page, qsizetype at, QByteArrayView endTag) {
    for (; at < page.size(); ++at)
        if (page[at] == '<' && startsAt(page, at, endTag)) return at;
    return page.size();
}

// ---------------------------------------------------------------- decoding

QString decode(const QByteArray& bytes, const QString& charset) {
    const QString name = charset.toLower();
    if (name == QLatin1String("gbk") || name == QLatin1String("gb2312") || name == QLatin1String("x-gbk") ||
        name == QLatin1String("cp936") || name == QLatin1String("windows-936")) {
        QStringDecoder gbk("GBK");
        if (gbk.isValid()) return gbk.decode(bytes);
    } else if (!name.isEmpty() && name != QLatin1String("utf-8") && name != QLatin1String("utf8")) {
        QStringDecoder other(name.toLatin1().constData());
        if (other.isValid()) return other.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    return utf8.decode(bytes);
}

// The page as UTF-8, decoded by the header's charset, else the <meta>'s.
QByteArray pageUtf8(const QByteArray& bytes, const QString& contentType) {
    QString charset = charsetParameter(contentType);
    if (charset.isEmpty()) charset = metaCharset(bytes);
    return decode(bytes, charset).toUtf8();
}

// ---------------------------------------------------------------- the tree
// What follows runs in the reading process only.

// Every allocation of the parser; the address space's cap makes malloc fail.
void* allocate(void*, size_t size) {
    void* block = std::malloc(size);
    if (!block && size > 0) apart::outOfMemory();
    return block;
}

void release(void*, void* block) {
    std::free(block);
}

GumboOutput* parse(const QByteArray& utf8) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = release;
    options.max_errors = 0;
    return gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
}

// Every node in document order, depth first, without recursion: pages can
// nest deeper than a stack should.
template <class Visit> void walk(GumboNode* root, Visit visit) {
    std::vector<GumboNode*> stack{root};
    while (!stack.empty()) {
        GumboNode* node = stack.back();
        stack.pop_back();
        if (!visit(node)) continue;
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) continue;
        const GumboVector& children =
            node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            stack.push_back(static_cast<GumboNode*>(children.data[i - 1]));
    }
}

bool isElement(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

GumboNode* bodyOf(GumboOutput* output) {
    GumboNode* body = nullptr;
    walk(output->root, [&](GumboNode* node) {
        if (body || node->type != GUMBO_NODE_ELEMENT) return false;
        if (node->v.element.tag == GUMBO_TAG_BODY) {
            body = node;
            return false;
        }
        return node->v.element.tag == GUMBO_TAG_HTML;
    });
    return body;
}

// Every text node under `root` in document order, script and style left
// out, as UTF-8.
QByteArray textUnder(GumboNode* root) {
    QByteArray text;
    walk(root, [&](GumboNode* node) {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            text += node->v.text.text;
            return false;
        case GUMBO_NODE_ELEMENT:
            return node->v.element.tag != GUMBO_TAG_SCRIPT && node->v.element.tag != GUMBO_TAG_STYLE;
        default:
            return false;
        }
    });
    return text;
}

QByteArray tableText(GumboNode* element) {
    QString text;
    walk(element, [&](GumboNode* node) {
        if (!isElement(node, GUMBO_TAG_TR)) return node->type == GUMBO_NODE_ELEMENT;
        QStringList cells;
        walk(node, [&](GumboNode* cell) {
            if (cell == node) return true;
            if (isElement(cell, GUMBO_TAG_TD) || isElement(cell, GUMBO_TAG_TH)) {
                cells << QString::fromUtf8(textUnder(cell)).simplified();
                return false;
            }
            return cell->type == GUMBO_NODE_ELEMENT && !isElement(cell, GUMBO_TAG_TR);
        });
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        return false;
    });
    return text.toUtf8();
}

// One text to the caller: its length in four bytes, then its bytes.
void hand(apart::Output& out, const QByteArray& text) {
    const auto n = std::uint32_t(text.size());
    const char length[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    out.write({length, 4});
    out.write({text.constData(), size_t(text.size())});
}

// ---------------------------------------------------------------- the caller

QString refusal(const apart::Outcome& outcome, const apart::Bounds& bounds) {
    switch (outcome.end) {
    case apart::End::Done:
        return QStringLiteral("读取结果不完整");
    case apart::End::TimedOut:
        return QStringLiteral("在 %1 秒内没有读完")
            .arg(QString::number(double(bounds.timeLimit.count()) / 1000.0, 'g', 4));
    case apart::End::Stopped:
        return QStringLiteral("读取已停止");
    case apart::End::OutOfMemory:
        return QStringLiteral("读取时用尽了内存（上限 %1 MB）").arg(bounds.memoryLimit / (1024 * 1024));
    case apart::End::Crashed:
        return QStringLiteral("读取时出错中断（%1）").arg(outcome.detail);
    case apart::End::NotStarted:
        break;
    }
    return QStringLiteral("无法开始读取（%1）").arg(outcome.detail);
}

// The texts hand() wrote into `bytes`; nullopt when they are cut short.
std::optional<QStringList> handedTexts(const QByteArray& bytes) {
    QStringList texts;
    for (qsizetype at = 0; at < bytes.size();) {
        if (bytes.size() - at < 4) return std::nullopt;
        const auto* n = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
        const qsizetype length = qsizetype(n[0] | (n[1] << 8) | (n[2] << 16) | (std::uint32_t(n[3]) << 24));
        at += 4;
        if (bytes.size() - at < length) return std::nullopt;
        texts << QString::fromUtf8(bytes.constData() + at, length);
        at += length;
    }
    return texts;
}

using Pick = std::function<void(GumboOutput*, apart::Output&)>;

// Parses `utf8` apart and returns the texts `pick` hands over.
Expected<QStringList> readApart(const QByteArray& utf8, const apart::Bounds& bounds, const Pick& pick) {
    const apart::Outcome outcome = apart::run([&](apart::Output& out) { pick(parse(utf8), out); }, bounds);
    if (outcome.end != apart::End::Done) return failure(refusal(outcome, bounds));
    std::optional<QStringList> texts = handedTexts(outcome.bytes);
    if (!texts) return failure(refusal(outcome, bounds));
    return std::move(*texts);
}

void pickBody(GumboOutput* output, apart::Output& out) {
    GumboNode* body = bodyOf(output);
    hand(out, body ? textUnder(body) : QByteArray());
}

} // namespace

apart::Bounds readBounds(std::chrono::milliseconds timeLimit, const std::atomic<bool>* stop) {
    return apart::Bounds{timeLimit, kReadMemory, stop};
}

QString metaCharset(QByteArrayView page) {
    qsizetype at = 0;
    while (at < page.size()) {
        if (page[at] != '<') {
            ++at;
            continue;
        }
        if (startsAt(page, at, "<!--")) {
            const qsizetype end = QByteArrayView(page).indexOf("-->", at + 2);
            at = end < 0 ? page.size() : end + 3;
            continue;
        }
        if (startsAt(page, at, "<meta") && at + 5 < page.size() &&
            (isSpace(page[at + 5]) || page[at + 5] == '/')) {
            AttributeReader reader(page, at + 5);
            QByteArray name, value, charset;
            bool pragma = false, seenCharset = false, seenContent = false, needPragma = false;
            while (reader.next(name, value)) {
                if (name == "http-equiv") {
                    pragma = pragma || value.trimmed() == "content-type";
                } else if (name == "charset" && !seenCharset) {
                    seenCharset = true;
                    charset = value.trimmed();
                    needPragma = false;
                } else if (name == "content" && !seenContent) {
                    seenContent = true;
                    if (charset.isEmpty()) {
                        charset = contentCharset(value).trimmed();
                        needPragma = !charset.isEmpty();
                    }
                }
            }
            at = reader.at();
            if (!charset.isEmpty() && (!needPragma || pragma)) return QString::fromLatin1(charset);
            continue;
        }
        const bool endTag = at + 1 < page.size() && page[at + 1] == '/';
        if (const qsizetype nameAt = at + (endTag ? 2 : 1); nameAt < page.size() && isLetter(page[nameAt])) {
            qsizetype i = nameAt;
            while (i < page.size() && !isSpace(page[i]) && page[i] != '>')
                ++i;
            const QByteArrayView tag = page.sliced(nameAt, i - nameAt);
            AttributeReader reader(page, i);
            QByteArray name, value;
            while (reader.next(name, value)) {
            }
            at = reader.at() + 1;
            // A script's or a style's text names no charset of the page.
            for (const QByteArrayView raw : {QByteArrayView("script"), QByteArrayView("style")})
                if (!endTag && tag.size() == raw.size() && startsAt(tag, 0, raw))
                    at = rawTextEnd(page, at, raw == "script" ? "</script" : "</style");
            continue;
        }
        if (startsAt(page, at, "<!") || startsAt(page, at, "</") || startsAt(page, at, "<?")) {
            const qsizetype end = QByteArrayView(page).indexOf('>', at);
            at = end < 0 ? page.size() : end + 1;
            continue;
        }
        ++at;
    }
    return {};
}

Expected<QString> bodyText(const QByteArray& bytes, const QString& contentType, const apart::Bounds& bounds) {
    const Expected<QStringList> texts = readApart(pageUtf8(bytes, contentType), bounds, pickBody);
    if (!texts) return failure(texts.error());
    return texts->value(0);
}

Expected<QString> bodyTextUnbounded(const QByteArray& bytes, const QString& contentType) {
    const QByteArray utf8 = pageUtf8(bytes, contentType);
    GumboOutput* const output = parse(utf8);
    QByteArray handed;
    apart::Output out(handed);
    pickBody(output, out);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    const std::optional<QStringList> texts = handedTexts(handed);
    if (!texts) return failure(QStringLiteral("读取结果不完整"));
    return texts->value(0);
}

Expected<QStringList> elementTexts(const QByteArray& bytes, const QString& contentType, const QString& tag,
                                   const apart::Bounds& bounds) {
    const GumboTag wanted = gumbo_tag_enum(tag.toLower().toUtf8().constData());
    if (wanted == GUMBO_TAG_UNKNOWN) return QStringList();
    return readApart(pageUtf8(bytes, contentType), bounds, [wanted](GumboOutput* output, apart::Output& out) {
        walk(output->document, [&](GumboNode* node) {
            if (node->type == GUMBO_NODE_DOCUMENT) return true;
            if (node->type != GUMBO_NODE_ELEMENT) return false;
            if (node->v.element.tag != wanted) return true;
            hand(out, tableText(node));
            return false;
        });
    });
}

} // namespace web
