// gumbo parses the page as a browser would, so that entities, unclosed tags
// and stray markup give the text a reader sees. The page's bytes go to the
// reader program (platform/readerProgram.h), which finds the charset (the
// header's, else the prescan's), decodes the page and parses it: the
// parser's cost on a hostile page cannot be told from its text, so it is
// bounded where it runs. The reading records no parse errors (nothing reads
// them, and each one copies the parser's stack of open elements), frees
// nothing of a page (the program's end does, and gumbo frees its tree
// recursively) and hands the texts back as UTF-8, each after its length.
#include "platform/pageText.h"

#include "platform/readerProgram.h"

#include <QHash>
#include <QStringDecoder>

#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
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

// The labels a browser knows, each encoding's after its name: a page's label
// outside them names no encoding at all.
constexpr std::pair<const char*, const char*> kEncodingLabels[] = {
    {"UTF-8", "unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8"},
    {"IBM866", "866 cp866 csibm866 ibm866"},
    {"ISO-8859-2",
     "csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2"},
    {"ISO-8859-3",
     "csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3"},
    {"ISO-8859-4",
     "csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4"},
    {"ISO-8859-5",
     "csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988"},
    {"ISO-8859-6",
     "arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e "
     "iso-8859-6-i iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987"},
    {"ISO-8859-7", "csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 "
                   "iso_8859-7 iso_8859-7:1987 sun_eu_greek"},
    {"ISO-8859-8",
     "csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 "
     "iso_8859-8 iso_8859-8:1988 visual"},
    {"ISO-8859-8-I", "csiso88598i iso-8859-8-i logical"},
    {"ISO-8859-10", "csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6"},
    {"ISO-8859-13", "iso-8859-13 iso8859-13 iso885913"},
    {"ISO-8859-14", "iso-8859-14 iso8859-14 iso885914"},
    {"ISO-8859-15", "csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9"},
    {"ISO-8859-16", "iso-8859-16"},
    {"KOI8-R", "cskoi8r koi koi8 koi8-r koi8_r"},
    {"KOI8-U", "koi8-ru koi8-u"},
    {"macintosh", "csmacintosh mac macintosh x-mac-roman"},
    {"windows-874", "dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874"},
    {"windows-1250", "cp1250 windows-1250 x-cp1250"},
    {"windows-1251", "cp1251 windows-1251 x-cp1251"},
    {"windows-1252", "ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 "
                     "iso88591 iso_8859-1 iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252"},
    {"windows-1253", "cp1253 windows-1253 x-cp1253"},
    {"windows-1254",
     "cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 "
     "latin5 windows-1254 x-cp1254"},
    {"windows-1255", "cp1255 windows-1255 x-cp1255"},
    {"windows-1256", "cp1256 windows-1256 x-cp1256"},
    {"windows-1257", "cp1257 windows-1257 x-cp1257"},
    {"windows-1258", "cp1258 windows-1258 x-cp1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic x-mac-ukrainian"},
    {"GBK", "chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk"},
    {"gb18030", "gb18030"},
    {"Big5", "big5 big5-hkscs cn-big5 csbig5 x-x-big5"},
    {"EUC-JP", "cseucpkdfmtjapanese euc-jp x-euc-jp"},
    {"ISO-2022-JP", "csiso2022jp iso-2022-jp"},
    {"Shift_JIS", "csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis"},
    {"EUC-KR",
     "cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 "
     "windows-949"},
    {"replacement", "csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr"},
    {"UTF-16BE", "unicodefffe utf-16be"},
    {"UTF-16LE", "csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le"},
    {"x-user-defined", "x-user-defined"},
};

// The encoding a browser reads a page in when it is named by `label` (blanks
// around it and the letters' case do not count); empty when none is.
QByteArray encodingOf(QByteArrayView label) {
    static const QHash<QByteArray, QByteArray> encodings = [] {
        QHash<QByteArray, QByteArray> byLabel;
        for (const auto& [encoding, labels] : kEncodingLabels)
            for (const QByteArray& one : QByteArray(labels).split(' '))
                byLabel.insert(one, encoding);
        return byLabel;
    }();
    qsizetype from = 0, to = label.size();
    while (from < to && isSpace(label[from]))
        ++from;
    while (to > from && isSpace(label[to - 1]))
        --to;
    return encodings.value(label.sliced(from, to - from).toByteArray().toLower());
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

// The text `bytes` hold in `encoding` (a name encodingOf() gives), decoded as
// a browser decodes it; UTF-8 where this system has no decoder for it.
QString decode(const QByteArray& bytes, const QByteArray& encoding) {
    if (encoding == "replacement") return bytes.isEmpty() ? QString() : QString(QChar::ReplacementCharacter);
    if (encoding == "x-user-defined") {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto byte = char16_t(static_cast<unsigned char>(bytes[i]));
            text[i] = QChar(byte < 0x80 ? byte : char16_t(0xF780 + byte - 0x80));
        }
        return text;
    }
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE") {
        // A byte order mark says the order, as it does to a browser.
        const bool big =
            bytes.startsWith("\xFE\xFF") || (encoding == "UTF-16BE" && !bytes.startsWith("\xFF\xFE"));
        QStringDecoder utf16(big ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        return utf16.decode(bytes);
    }
    if (!encoding.isEmpty() && encoding != "UTF-8") {
        QStringDecoder other(encoding.constData());
        if (other.isValid()) return other.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    return utf8.decode(bytes);
}

// The page as UTF-8, decoded by the header's charset, else the <meta>'s,
// each only when a browser knows it.
QByteArray pageUtf8(const QByteArray& bytes, const QString& contentType) {
    QByteArray encoding = encodingOf(charsetParameter(contentType).toLatin1());
    if (encoding.isEmpty()) encoding = encodingOf(metaCharset(bytes).toLatin1());
    return decode(bytes, encoding).toUtf8();
}

// ---------------------------------------------------------------- the tree
// What follows runs in the reader program only.

// Every allocation of the parser; the address space's cap makes malloc fail.
void* allocate(void*, size_t size) {
    void* block = std::malloc(size);
    if (!block && size > 0) apart::outOfMemory();
    return block;
}

void release(void*, void* block) {
    std::free(block);
}

GumboOutput* parse(QByteArrayView utf8) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = allocate;
    options.deallocator = release;
    options.max_errors = 0;
    return gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
}

// The blocks of a parse that is freed once read, each kept in a list, so
// that what the parse still holds at its end is freed in one sweep: gumbo
// frees its tree recursively, past the stack on some pages.
class TreeMemory {
public:
    TreeMemory() = default;
    TreeMemory(const TreeMemory&) = delete;
    TreeMemory& operator=(const TreeMemory&) = delete;
    ~TreeMemory() {
        while (m_live.next != &m_live)
            unlinkAndFree(m_live.next);
    }

    GumboOutput* parse(QByteArrayView utf8) {
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = [](void* memory, size_t size) {
            return static_cast<TreeMemory*>(memory)->take(size);
        };
        options.deallocator = [](void* memory, void* block) {
            if (block) static_cast<TreeMemory*>(memory)->unlinkAndFree(static_cast<Block*>(block) - 1);
        };
        options.userdata = this;
        options.max_errors = 0;
        return gumbo_parse_with_options(&options, utf8.data(), size_t(utf8.size()));
    }

private:
    // Sixteen bytes, so that what follows keeps malloc's alignment.
    struct Block {
        Block* prev;
        Block* next;
    };

    void* take(size_t size) {
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (!block) apart::outOfMemory();
        block->prev = &m_live;
        block->next = m_live.next;
        m_live.next->prev = block;
        m_live.next = block;
        return block + 1;
    }
    void unlinkAndFree(Block* block) {
        block->prev->next = block->next;
        block->next->prev = block->prev;
        std::free(block);
    }

    Block m_live{&m_live, &m_live};
};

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

// The text a reader sees in a table's cell: a <br>, or the end of a block
// inside the cell, between texts; nested tables and scripts left out.
QString cellText(GumboNode* cell) {
    QByteArray text;
    std::vector<std::pair<GumboNode*, bool>> stack{{cell, false}};
    while (!stack.empty()) {
        auto [node, closing] = stack.back();
        stack.pop_back();
        if (closing) {
            text += ' ';
            continue;
        }
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            text += node->v.text.text;
            continue;
        case GUMBO_NODE_ELEMENT:
            break;
        default:
            continue;
        }
        const GumboTag tag = node->v.element.tag;
        if (node != cell && (tag == GUMBO_TAG_TABLE || tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE))
            continue;
        if (tag == GUMBO_TAG_BR) text += ' ';
        if (tag == GUMBO_TAG_P || tag == GUMBO_TAG_DIV) stack.push_back({node, true});
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            stack.push_back({static_cast<GumboNode*>(children.data[i - 1]), false});
    }
    return QString::fromUtf8(text).simplified();
}

// The columns a cell spans (its colspan, within what browsers allow).
int columnSpan(GumboNode* cell) {
    const GumboAttribute* span = gumbo_get_attribute(&cell->v.element.attributes, "colspan");
    if (!span) return 1;
    bool ok = false;
    const int columns = QByteArray(span->value).trimmed().toInt(&ok);
    return ok ? std::clamp(columns, 1, 1000) : 1;
}

// The rows under `element`, each as its cells, the white space inside a cell
// one blank. With `ownRows`, `element` is a table whose nested tables keep
// their rows, a cell reads as cellText() and takes the columns it spans; else
// every row counts and a cell is all the text under it.
template <class Visit> void forEachRow(GumboNode* element, bool ownRows, Visit visit) {
    walk(element, [&](GumboNode* node) {
        if (node->type != GUMBO_NODE_ELEMENT) return false;
        if (ownRows && node != element && isElement(node, GUMBO_TAG_TABLE)) return false;
        if (!isElement(node, GUMBO_TAG_TR)) return true;
        QStringList cells;
        walk(node, [&](GumboNode* cell) {
            if (cell == node) return true;
            if (isElement(cell, GUMBO_TAG_TD) || isElement(cell, GUMBO_TAG_TH)) {
                cells << (ownRows ? cellText(cell) : QString::fromUtf8(textUnder(cell)).simplified());
                // A cell spanning columns takes them all, as a spreadsheet
                // lays it out, so the cells after it keep their columns.
                for (int more = ownRows ? columnSpan(cell) - 1 : 0; more > 0; --more)
                    cells << QString();
                return false;
            }
            return cell->type == GUMBO_NODE_ELEMENT && !isElement(cell, GUMBO_TAG_TR) &&
                   !(ownRows && isElement(cell, GUMBO_TAG_TABLE));
        });
        visit(cells);
        return false;
    });
}

// The rows under `element` as a table reads: every row ends in CR LF, its
// cells joined by a TAB.
QByteArray tableText(GumboNode* element) {
    QString text;
    forEachRow(element, false, [&text](const QStringList& cells) {
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    });
    return text.toUtf8();
}

bool insideTable(const GumboNode* node) {
    for (const GumboNode* up = node->parent; up; up = up->parent)
        if (isElement(up, GUMBO_TAG_TABLE)) return true;
    return false;
}

// ---------------------------------------------------------------- tables in pieces
// The parser's tree takes some thirty times the bytes of a table's markup,
// so the tables of a file or of the clipboard, which may be four times as
// large as a fetched page, are parsed a piece at a time: the page is cut
// before a row of a table that no other table holds, and each piece after
// the first is parsed as the rows of a table. A row is closed before the
// next one opens, so a piece reads as the whole page reads there.

// Elements whose text is raw: no tag inside counts until their end tag.
bool isRawText(QByteArrayView name) {
    for (const char* raw : {"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"})
        if (name == raw) return true;
    return false;
}

// Where a page may be cut: before a <tr>, <tbody>, <thead> or <tfoot> of a
// table that no other table holds, outside comments and raw text. The page
// is scanned once, as the cuts are asked for.
class RowCuts {
public:
    explicit RowCuts(QByteArrayView page) : m_page(page) {}

    // The first cut at or after `atLeast`; the page's end when there is none.
    qsizetype next(qsizetype atLeast) {
        const qsizetype n = m_page.size();
        while (m_at < n) {
            const char* found =
                static_cast<const char*>(std::memchr(m_page.data() + m_at, '<', size_t(n - m_at)));
            if (!found) break;
            const qsizetype at = found - m_page.data();
            m_at = at + 1;
            if (startsAt(m_page, at, "<!--")) {
                const qsizetype end = m_page.indexOf("-->", at + 4);
                m_at = end < 0 ? n : end + 3;
                continue;
            }
            const bool endTag = at + 1 < n && m_page[at + 1] == '/';
            const qsizetype nameAt = at + (endTag ? 2 : 1);
            if (nameAt >= n || !isLetter(m_page[nameAt])) {
                if (!endTag && at + 1 < n && (m_page[at + 1] == '!' || m_page[at + 1] == '?')) {
                    const qsizetype end = m_page.indexOf('>', at);
                    m_at = end < 0 ? n : end + 1;
                }
                continue;
            }
            // Only names of a few letters matter; a longer one is kept cut.
            char letters[12];
            qsizetype length = 0, i = nameAt;
            for (; i < n && !isSpace(m_page[i]) && m_page[i] != '/' && m_page[i] != '>'; ++i)
                if (length < qsizetype(sizeof letters)) letters[length++] = lower(m_page[i]);
            const QByteArrayView name(letters, length);
            AttributeReader attributes(m_page, i);
            QByteArray attribute, value;
            while (attributes.next(attribute, value)) {
            }
            m_at = attributes.at() + 1;
            if (endTag) {
                if (name == "table" && m_depth > 0) --m_depth;
                continue;
            }
            if (name == "table") {
                ++m_depth;
            } else if (name == "plaintext") {
                m_at = n;
            } else if (isRawText(name)) {
                m_at = rawTextEnd(m_page, m_at, "</" + name.toByteArray());
            } else if (m_depth == 1 && at >= atLeast &&
                       (name == "tr" || name == "tbody" || name == "thead" || name == "tfoot")) {
                return at;
            }
        }
        m_at = n;
        return n;
    }

private:
    QByteArrayView m_page;
    qsizetype m_at = 0;
    int m_depth = 0; // tables open
};

// The piece a page is parsed in, at the least.
constexpr qsizetype kPieceBytes = 1024 * 1024;

// ---------------------------------------------------------------- the caller

// The texts the reader program hands for `request` over the page's bytes.
Expected<QStringList> readApart(const QStringList& request, const QByteArray& bytes,
                                const apart::Bounds& bounds) {
    const Expected<apart::FileHandle> input = apart::memoryFile(bytes);
    if (!input) return failure(apart::failureText(apart::End::NotStarted, input.error(), bounds));
    reader::Reading reading(request, input->get(), bounds);
    const Expected<reader::Kind> kind = reading.kind();
    if (!kind) return failure(kind.error());
    if (*kind != reader::Kind::Texts) return failure(errorOf(reading.ended(false)));
    return reading.texts();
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
            // A charset attribute's label counts even when no browser knows
            // it, and then the meta names none; a content's only when one does.
            bool pragma = false, seenCharset = false, seenContent = false, named = false, needPragma = false;
            while (reader.next(name, value)) {
                if (name == "http-equiv") {
                    pragma = pragma || value.trimmed() == "content-type";
                } else if (name == "charset" && !seenCharset) {
                    seenCharset = named = true;
                    charset = value.trimmed();
                    needPragma = false;
                } else if (name == "content" && !seenContent) {
                    seenContent = true;
                    if (const QByteArray label = contentCharset(value).trimmed();
                        !named && !encodingOf(label).isEmpty()) {
                        charset = label;
                        named = needPragma = true;
                    }
                }
            }
            at = reader.at();
            const QByteArray encoding = named && (!needPragma || pragma) ? encodingOf(charset) : QByteArray();
            // A page that reads its own meta is no UTF-16 page.
            if (encoding == "UTF-16LE" || encoding == "UTF-16BE") return QStringLiteral("utf-8");
            if (encoding == "x-user-defined") return QStringLiteral("windows-1252");
            if (!encoding.isEmpty()) return QString::fromLatin1(charset);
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
    const Expected<QStringList> texts =
        readApart({QString::fromLatin1(reader::kPageBody), contentType}, bytes, bounds);
    if (!texts) return failure(texts.error());
    return texts->value(0);
}

Expected<QString> bodyTextUnbounded(const QByteArray& bytes, const QString& contentType) {
    GumboOutput* const output = parse(pageUtf8(bytes, contentType));
    GumboNode* const body = bodyOf(output);
    QString text = QString::fromUtf8(body ? textUnder(body) : QByteArray());
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return text;
}

Expected<QStringList> elementTexts(const QByteArray& bytes, const QString& contentType, const QString& tag,
                                   const apart::Bounds& bounds) {
    return readApart({QString::fromLatin1(reader::kPageElements), contentType, tag}, bytes, bounds);
}

Expected<QStringList> tableTexts(const QByteArray& bytes, const QString& contentType,
                                 const apart::Bounds& bounds) {
    return readApart({QString::fromLatin1(reader::kPageTables), contentType}, bytes, bounds);
}

void readTables(const QByteArray& utf8, const std::function<void(int)>& table,
                const std::function<void(int, const QStringList&)>& row) {
    RowCuts cuts(utf8);
    int tables = 0;
    int continuing = -1; // the table the piece goes on with
    for (qsizetype from = 0; from < utf8.size();) {
        const qsizetype to = cuts.next(from + kPieceBytes);
        const QByteArray piece =
            from == 0 ? utf8.first(to) : QByteArrayLiteral("<table>") + utf8.sliced(from, to - from);
        TreeMemory memory;
        GumboOutput* const output = memory.parse(piece);
        int open = continuing;
        walk(output->document, [&](GumboNode* node) {
            if (node->type == GUMBO_NODE_DOCUMENT) return true;
            if (node->type != GUMBO_NODE_ELEMENT) return false;
            if (node->v.element.tag != GUMBO_TAG_TABLE) return true;
            // The table this piece was begun with is the one the last piece
            // was cut in.
            const bool goesOn = from > 0 && node->v.element.start_pos.offset == 0 && continuing >= 0;
            const int id = goesOn ? continuing : tables++;
            if (!goesOn) table(id);
            if (!insideTable(node)) open = id;
            forEachRow(node, true, [&](const QStringList& cells) { row(id, cells); });
            return true;
        });
        continuing = open;
        from = to;
    }
}

void answerPage(const QStringList& request, apart::Answer& answer) {
    const std::optional<QByteArray> bytes = reader::input(std::numeric_limits<qint32>::max());
    if (!bytes) return reader::refuse(answer, QStringLiteral("网页太大"));
    const QByteArray utf8 = pageUtf8(*bytes, request.value(1));
    const QString what = request.value(0);
    std::vector<QByteArray> texts;
    if (what == QLatin1String(reader::kPageBody)) {
        // Nothing is freed: the program's end frees it at once, where gumbo
        // would free its tree node by node.
        GumboNode* const body = bodyOf(parse(utf8));
        texts.push_back(body ? textUnder(body) : QByteArray());
    } else if (what == QLatin1String(reader::kPageElements)) {
        const GumboTag wanted = gumbo_tag_enum(request.value(2).toLower().toUtf8().constData());
        if (wanted != GUMBO_TAG_UNKNOWN)
            walk(parse(utf8)->document, [&](GumboNode* node) {
                if (node->type == GUMBO_NODE_DOCUMENT) return true;
                if (node->type != GUMBO_NODE_ELEMENT) return false;
                if (node->v.element.tag != wanted) return true;
                texts.push_back(tableText(node));
                return false;
            });
    } else if (what == QLatin1String(reader::kPageTables)) {
        std::vector<QString> tables;
        readTables(
            utf8, [&tables](int) { tables.emplace_back(); },
            [&tables](int table, const QStringList& cells) {
                tables[size_t(table)] += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
            });
        for (const QString& text : tables)
            texts.push_back(text.toUtf8());
    }
    reader::handTexts(answer, texts);
}

} // namespace web
