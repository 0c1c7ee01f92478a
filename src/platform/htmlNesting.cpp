// A model of the parser's stack of open elements, kept to what the tags
// alone decide. Where it cannot follow the parser exactly it pops more or
// pushes less, so that its count does not pass the parser's: a real page,
// however loosely written, is never taken for deeper than it is. A deep page
// is caught all the same, since every element the parser keeps open without
// doubt (a <div> or <span> left open, a <div/>, a block in a misnested
// <b>...</b>) counts. Formatting elements the parser opens again by itself
// after closing them (<p><i>x</p> reopens the <i>) are not counted.
//
// Every step takes constant time but the pops, each of which its push paid
// for, so a page of 16 MiB is read in a few tens of milliseconds. The tag
// names are the parser's own (gumbo_tagn_enum), so an element it does not
// know is treated as it treats one.
#include "platform/htmlNesting.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace web {

namespace {

using TagSet = std::bitset<GUMBO_TAG_LAST + 1>;

TagSet tagSet(std::initializer_list<GumboTag> list) {
    TagSet set;
    for (const GumboTag tag : list)
        set.set(tag);
    return set;
}

TagSet operator-(TagSet set, std::initializer_list<GumboTag> list) {
    for (const GumboTag tag : list)
        set.reset(tag);
    return set;
}

const TagSet kHeadings =
    tagSet({GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6});

// Never pushed, or pushed once for the whole page: not counted.
const TagSet kNotCounted = tagSet({GUMBO_TAG_HTML, GUMBO_TAG_HEAD, GUMBO_TAG_BODY, GUMBO_TAG_FRAMESET});

// Closed as soon as opened. The doubtful ones (menuitem, spacer, ...) are
// here too: taking an open element for a void one only counts less.
const TagSet kVoid =
    tagSet({GUMBO_TAG_AREA,    GUMBO_TAG_BASE,   GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
            GUMBO_TAG_COL,     GUMBO_TAG_EMBED,  GUMBO_TAG_FRAME,    GUMBO_TAG_HR,      GUMBO_TAG_IMG,
            GUMBO_TAG_IMAGE,   GUMBO_TAG_INPUT,  GUMBO_TAG_KEYGEN,   GUMBO_TAG_LINK,    GUMBO_TAG_META,
            GUMBO_TAG_PARAM,   GUMBO_TAG_SOURCE, GUMBO_TAG_TRACK,    GUMBO_TAG_WBR,     GUMBO_TAG_MENUITEM,
            GUMBO_TAG_ISINDEX, GUMBO_TAG_NEXTID, GUMBO_TAG_SPACER});

// Their content is text up to their own end tag.
const TagSet kRawText =
    tagSet({GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE, GUMBO_TAG_XMP,
            GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES, GUMBO_TAG_PLAINTEXT});

// The elements that bound a scope: an end tag reaches no element below one.
const TagSet kScope =
    tagSet({GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TD, GUMBO_TAG_TH,
            GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});

const TagSet kSpecial =
    kScope | kHeadings |
    tagSet(
        {GUMBO_TAG_ADDRESS,  GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE, GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BUTTON,
         GUMBO_TAG_CENTER,   GUMBO_TAG_COLGROUP, GUMBO_TAG_DD,    GUMBO_TAG_DETAILS,    GUMBO_TAG_DIR,
         GUMBO_TAG_DIV,      GUMBO_TAG_DL,       GUMBO_TAG_DT,    GUMBO_TAG_FIELDSET,   GUMBO_TAG_FIGCAPTION,
         GUMBO_TAG_FIGURE,   GUMBO_TAG_FOOTER,   GUMBO_TAG_FORM,  GUMBO_TAG_HEADER,     GUMBO_TAG_HGROUP,
         GUMBO_TAG_LI,       GUMBO_TAG_LISTING,  GUMBO_TAG_MAIN,  GUMBO_TAG_MENU,       GUMBO_TAG_NAV,
         GUMBO_TAG_NOSCRIPT, GUMBO_TAG_OL,       GUMBO_TAG_P,     GUMBO_TAG_PRE,        GUMBO_TAG_SECTION,
         GUMBO_TAG_SELECT,   GUMBO_TAG_SUMMARY,  GUMBO_TAG_TBODY, GUMBO_TAG_TFOOT,      GUMBO_TAG_THEAD,
         GUMBO_TAG_TR,       GUMBO_TAG_UL});

// Where a new <li>, <dd> or <dt> stops looking for the one it closes.
const TagSet kListStop =
    kSpecial - std::initializer_list<GumboTag>{GUMBO_TAG_ADDRESS, GUMBO_TAG_DIV, GUMBO_TAG_P};

const TagSet kFormatting = tagSet({GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM,
                                   GUMBO_TAG_FONT, GUMBO_TAG_I, GUMBO_TAG_NOBR, GUMBO_TAG_S, GUMBO_TAG_SMALL,
                                   GUMBO_TAG_STRIKE, GUMBO_TAG_STRONG, GUMBO_TAG_TT, GUMBO_TAG_U});

// Start tags that close an open <p>.
const TagSet kClosesP =
    kHeadings |
    tagSet(
        {GUMBO_TAG_ADDRESS,    GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,  GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_CENTER,
         GUMBO_TAG_DETAILS,    GUMBO_TAG_DIR,     GUMBO_TAG_DIV,    GUMBO_TAG_DL,         GUMBO_TAG_FIELDSET,
         GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,  GUMBO_TAG_FOOTER, GUMBO_TAG_HEADER,     GUMBO_TAG_HGROUP,
         GUMBO_TAG_MAIN,       GUMBO_TAG_MENU,    GUMBO_TAG_NAV,    GUMBO_TAG_OL,         GUMBO_TAG_P,
         GUMBO_TAG_SECTION,    GUMBO_TAG_SUMMARY, GUMBO_TAG_UL,     GUMBO_TAG_PRE,        GUMBO_TAG_LISTING,
         GUMBO_TAG_FORM,       GUMBO_TAG_LI,      GUMBO_TAG_DD,     GUMBO_TAG_DT,         GUMBO_TAG_PLAINTEXT,
         GUMBO_TAG_XMP,        GUMBO_TAG_HR,      GUMBO_TAG_TABLE});

// End tags that close their element and all above it, within its scope.
const TagSet kBlockEnd = tagSet(
    {GUMBO_TAG_ADDRESS,  GUMBO_TAG_ARTICLE,    GUMBO_TAG_ASIDE,   GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BUTTON,
     GUMBO_TAG_CENTER,   GUMBO_TAG_DETAILS,    GUMBO_TAG_DIR,     GUMBO_TAG_DIV,        GUMBO_TAG_DL,
     GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,  GUMBO_TAG_FOOTER,     GUMBO_TAG_HEADER,
     GUMBO_TAG_HGROUP,   GUMBO_TAG_LISTING,    GUMBO_TAG_MAIN,    GUMBO_TAG_MENU,       GUMBO_TAG_NAV,
     GUMBO_TAG_OL,       GUMBO_TAG_PRE,        GUMBO_TAG_SECTION, GUMBO_TAG_SUMMARY,    GUMBO_TAG_UL,
     GUMBO_TAG_APPLET,   GUMBO_TAG_MARQUEE,    GUMBO_TAG_OBJECT,  GUMBO_TAG_P,          GUMBO_TAG_LI,
     GUMBO_TAG_DD,       GUMBO_TAG_DT,         GUMBO_TAG_FORM});

const TagSet kTableParts =
    tagSet({GUMBO_TAG_TABLE, GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT, GUMBO_TAG_TR, GUMBO_TAG_TD,
            GUMBO_TAG_TH, GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP});
const TagSet kCells = tagSet({GUMBO_TAG_TD, GUMBO_TAG_TH, GUMBO_TAG_CAPTION});
// What a new cell, row or section keeps open of its table.
const TagSet kRowContext = tagSet(
    {GUMBO_TAG_TR, GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
const TagSet kBodyContext =
    tagSet({GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT, GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});
const TagSet kTableContext = tagSet({GUMBO_TAG_TABLE, GUMBO_TAG_TEMPLATE});

// Start tags that leave svg or math for HTML. A <font> leaves them only with
// some attributes: taken to stay, it counts less.
const TagSet kBreakout =
    kHeadings |
    tagSet({GUMBO_TAG_B,      GUMBO_TAG_BIG,  GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,    GUMBO_TAG_BR,
            GUMBO_TAG_CENTER, GUMBO_TAG_CODE, GUMBO_TAG_DD,         GUMBO_TAG_DIV,     GUMBO_TAG_DL,
            GUMBO_TAG_DT,     GUMBO_TAG_EM,   GUMBO_TAG_EMBED,      GUMBO_TAG_HEAD,    GUMBO_TAG_HR,
            GUMBO_TAG_I,      GUMBO_TAG_IMG,  GUMBO_TAG_LI,         GUMBO_TAG_LISTING, GUMBO_TAG_MENU,
            GUMBO_TAG_META,   GUMBO_TAG_NOBR, GUMBO_TAG_OL,         GUMBO_TAG_P,       GUMBO_TAG_PRE,
            GUMBO_TAG_RUBY,   GUMBO_TAG_S,    GUMBO_TAG_SMALL,      GUMBO_TAG_SPAN,    GUMBO_TAG_STRONG,
            GUMBO_TAG_STRIKE, GUMBO_TAG_SUB,  GUMBO_TAG_SUP,        GUMBO_TAG_TABLE,   GUMBO_TAG_TT,
            GUMBO_TAG_U,      GUMBO_TAG_UL,   GUMBO_TAG_VAR});

enum class Ns : unsigned char { Html, Svg, Math };

// One open element, with the nearest element at or below it of each kind
// the rules ask for (-1: none), so that no rule walks the stack.
struct Entry {
    GumboTag tag;
    Ns ns;
    int scope = -1;
    int buttonScope = -1;
    int listScope = -1;
    int tableScope = -1;
    int special = -1;
    int listStop = -1;
    int tablePart = -1; // table, its sections, rows and cells, or a template
    int html = -1;      // an HTML element
};

// Where svg and math hold HTML again.
bool integrationPoint(GumboTag tag, Ns ns) {
    if (ns == Ns::Svg)
        return tag == GUMBO_TAG_FOREIGNOBJECT || tag == GUMBO_TAG_DESC || tag == GUMBO_TAG_TITLE;
    if (ns == Ns::Math)
        return tag == GUMBO_TAG_MI || tag == GUMBO_TAG_MO || tag == GUMBO_TAG_MN || tag == GUMBO_TAG_MS ||
               tag == GUMBO_TAG_MTEXT || tag == GUMBO_TAG_ANNOTATION_XML;
    return false;
}

class OpenElements {
public:
    int deepest() const { return m_deepest; }

    // Whether the current element is an svg or math one (CDATA sections
    // are read there).
    bool inForeignElement() const { return !m_stack.empty() && m_stack.back().ns != Ns::Html; }

    // Whether the next tag is read as svg or math rather than HTML.
    bool foreign() const {
        return !m_stack.empty() && m_stack.back().ns != Ns::Html &&
               !integrationPoint(m_stack.back().tag, m_stack.back().ns);
    }

    // A start tag; true when its content is raw text.
    bool start(GumboTag tag, bool selfClosing) {
        if (foreign()) {
            if (!kBreakout.test(tag)) {
                if (!selfClosing) push(tag, m_stack.back().ns);
                return false;
            }
            while (foreign())
                popTop();
        }
        return htmlStart(tag, selfClosing);
    }

    void end(GumboTag tag) {
        if (m_stack.empty()) return;
        if (m_stack.back().ns != Ns::Html) {
            // Matched among the foreign elements or by the nearest HTML one.
            const int m = nearest(tag);
            if (m >= 0 && m >= top(&Entry::html)) {
                popThrough(m);
                return;
            }
        }
        if (tag == GUMBO_TAG_FORM) m_formOpen = false;
        if (tag == GUMBO_TAG_TEMPLATE) {
            if (const int m = nearest(tag); m >= 0) popThrough(m);
            return;
        }
        if (const int select = openSelect(); select >= 0) {
            // A select takes the end tags of its options and its own alone.
            if (tag == GUMBO_TAG_OPTION || tag == GUMBO_TAG_OPTGROUP) {
                if (topIs(GUMBO_TAG_OPTION) && (tag == GUMBO_TAG_OPTION || belowTopIs(GUMBO_TAG_OPTGROUP)))
                    popTop();
                if (tag == GUMBO_TAG_OPTGROUP && topIs(GUMBO_TAG_OPTGROUP)) popTop();
                return;
            }
            if (tag == GUMBO_TAG_SELECT) {
                popThrough(select);
                return;
            }
            const int m = nearest(tag);
            if (!kTableParts.test(tag) || !selectInTable(select) || m < 0 || m < top(&Entry::tableScope))
                return;
            popThrough(select);
        }
        if (kNotCounted.test(tag) || tag == GUMBO_TAG_BR) return;
        if (kHeadings.test(tag)) {
            int m = -1;
            for (const GumboTag h :
                 {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6})
                m = std::max(m, nearest(h));
            if (m >= 0 && m > top(&Entry::scope)) popThrough(m);
            return;
        }
        const int m = nearest(tag);
        if (m < 0) return;
        if (kTableParts.test(tag)) {
            if (m >= top(&Entry::tableScope)) popThrough(m);
        } else if (tag == GUMBO_TAG_LI) {
            if (m >= top(&Entry::listScope)) popThrough(m);
        } else if (tag == GUMBO_TAG_P) {
            if (m > top(&Entry::buttonScope)) popThrough(m);
        } else if (kBlockEnd.test(tag)) {
            if (m >= top(&Entry::scope)) popThrough(m);
        } else if (kFormatting.test(tag)) {
            if (m > top(&Entry::scope)) endFormatting(m);
        } else if (m >= top(&Entry::special)) {
            popThrough(m);
        }
    }

private:
    bool htmlStart(GumboTag tag, bool selfClosing) {
        if (kNotCounted.test(tag)) return false;
        if (const int select = openSelect(); select >= 0) {
            // A select takes its options and little else.
            if (tag == GUMBO_TAG_SELECT) {
                popThrough(select);
                return false;
            }
            if (kTableParts.test(tag)) {
                if (!selectInTable(select)) return false;
                popThrough(select);
            } else if (tag == GUMBO_TAG_INPUT || tag == GUMBO_TAG_KEYGEN || tag == GUMBO_TAG_TEXTAREA) {
                popThrough(select);
            } else if (tag != GUMBO_TAG_OPTION && tag != GUMBO_TAG_OPTGROUP && tag != GUMBO_TAG_HR &&
                       tag != GUMBO_TAG_SCRIPT && tag != GUMBO_TAG_TEMPLATE)
                return false;
        }
        if (tag == GUMBO_TAG_SVG || tag == GUMBO_TAG_MATH) {
            if (!selfClosing) push(tag, tag == GUMBO_TAG_SVG ? Ns::Svg : Ns::Math);
            return false;
        }
        if (kVoid.test(tag)) {
            if (tag == GUMBO_TAG_HR) closeP();
            return false;
        }
        if (kRawText.test(tag)) {
            if (tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_PLAINTEXT) closeP();
            return true;
        }
        if (kTableParts.test(tag)) {
            tableStart(tag);
            return false;
        }
        if (kHeadings.test(tag)) {
            closeP();
            if (topIs(kHeadings)) popTop();
        } else if (tag == GUMBO_TAG_LI || tag == GUMBO_TAG_DD || tag == GUMBO_TAG_DT) {
            const int s = top(&Entry::listStop);
            if (s >= 0 && m_stack[size_t(s)].ns == Ns::Html) {
                const GumboTag open = m_stack[size_t(s)].tag;
                if (tag == GUMBO_TAG_LI ? open == GUMBO_TAG_LI : open == GUMBO_TAG_DD || open == GUMBO_TAG_DT)
                    popThrough(s);
            }
            closeP();
        } else if (tag == GUMBO_TAG_A || tag == GUMBO_TAG_NOBR) {
            const int open = nearest(tag);
            if (open >= 0 && open > top(&Entry::scope)) endFormatting(open);
        } else if (tag == GUMBO_TAG_BUTTON) {
            const int open = nearest(tag);
            if (open >= 0 && open > top(&Entry::scope)) popThrough(open);
        } else if (tag == GUMBO_TAG_FORM) {
            // A form before the last one's end tag is left out, even when
            // the last one was closed without it.
            if (m_formOpen) return false;
            m_formOpen = true;
            closeP();
        } else if (tag == GUMBO_TAG_OPTION || tag == GUMBO_TAG_OPTGROUP) {
            if (topIs(GUMBO_TAG_OPTION)) popTop();
            if (tag == GUMBO_TAG_OPTGROUP && topIs(GUMBO_TAG_OPTGROUP)) popTop();
        } else if (kClosesP.test(tag)) {
            closeP();
        }
        push(tag, Ns::Html);
        return false;
    }

    // The table's own start tags: outside a table they are left out; in it
    // they close what their place excludes, a cell left open included. A
    // table directly in a table closes it, in a cell it nests.
    void tableStart(GumboTag tag) {
        const int part = top(&Entry::tablePart);
        const bool inTable = part >= 0 && m_stack[size_t(part)].tag != GUMBO_TAG_TEMPLATE;
        if (tag == GUMBO_TAG_TABLE) {
            if (inTable && !kCells.test(m_stack[size_t(part)].tag))
                popThrough(nearest(GUMBO_TAG_TABLE));
            else
                closeP();
        } else if (inTable) {
            popAbove(tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH ? kRowContext
                     : tag == GUMBO_TAG_TR                      ? kBodyContext
                                                                : kTableContext);
        } else {
            return;
        }
        push(tag, Ns::Html);
    }

    // The select the next tag goes into, -1 when none: only its options
    // stand above it.
    int openSelect() const {
        int s = int(m_stack.size()) - 1;
        while (s >= 0 && m_stack[size_t(s)].ns == Ns::Html &&
               (m_stack[size_t(s)].tag == GUMBO_TAG_OPTION || m_stack[size_t(s)].tag == GUMBO_TAG_OPTGROUP))
            --s;
        return s >= 0 && m_stack[size_t(s)].ns == Ns::Html && m_stack[size_t(s)].tag == GUMBO_TAG_SELECT ? s
                                                                                                         : -1;
    }

    // Whether the select at `select` stands in a table, whose own tags close it.
    bool selectInTable(int select) const {
        const int part = select > 0 ? m_stack[size_t(select - 1)].tablePart : -1;
        return part >= 0 && m_stack[size_t(part)].tag != GUMBO_TAG_TEMPLATE;
    }

    void closeP() {
        const int p = nearest(GUMBO_TAG_P);
        if (p >= 0 && p > top(&Entry::buttonScope)) popThrough(p);
    }

    // An end tag of a formatting element closes it and all above it, but for
    // the blocks opened inside it: the parser takes the element out and
    // keeps them open (and a few formatting elements between them, which
    // are not counted). Under more than a few dozen elements it is left open
    // with them all, so that no long stack is copied again and again: only
    // a page already nested deep counts more than it should.
    void endFormatting(int at) {
        constexpr int kCopiedAtMost = 64;
        if (top(&Entry::special) < at) {
            popThrough(at);
            return;
        }
        if (int(m_stack.size()) - at > kCopiedAtMost) return;
        std::vector<std::pair<GumboTag, Ns>> blocks;
        for (size_t i = size_t(at) + 1; i < m_stack.size(); ++i)
            if (m_stack[i].special == int(i)) blocks.emplace_back(m_stack[i].tag, m_stack[i].ns);
        popThrough(at);
        for (const auto& [tag, ns] : blocks)
            push(tag, ns);
    }

    void push(GumboTag tag, Ns ns) {
        const int i = int(m_stack.size());
        const Entry* below = m_stack.empty() ? nullptr : &m_stack.back();
        const auto nearestAt = [&](bool self, int Entry::*field) {
            return self ? i : below ? below->*field : -1;
        };
        const bool html = ns == Ns::Html;
        const bool point = integrationPoint(tag, ns);
        Entry e{tag, ns};
        e.scope = nearestAt(html ? kScope.test(tag) : point, &Entry::scope);
        e.buttonScope =
            nearestAt(html ? kScope.test(tag) || tag == GUMBO_TAG_BUTTON : point, &Entry::buttonScope);
        e.listScope = nearestAt(html ? kScope.test(tag) || tag == GUMBO_TAG_OL || tag == GUMBO_TAG_UL : point,
                                &Entry::listScope);
        e.tableScope =
            nearestAt(html && (tag == GUMBO_TAG_TABLE || tag == GUMBO_TAG_TEMPLATE), &Entry::tableScope);
        e.special = nearestAt(html ? kSpecial.test(tag) : point, &Entry::special);
        e.listStop = nearestAt(html ? kListStop.test(tag) : point, &Entry::listStop);
        e.tablePart =
            nearestAt(html && (kTableParts.test(tag) || tag == GUMBO_TAG_TEMPLATE), &Entry::tablePart);
        e.html = nearestAt(html, &Entry::html);
        m_stack.push_back(e);
        m_at[tag].push_back(i);
        m_deepest = std::max(m_deepest, int(m_stack.size()));
    }

    void popTop() {
        m_at[m_stack.back().tag].pop_back();
        m_stack.pop_back();
    }

    void popThrough(int at) {
        while (int(m_stack.size()) > at)
            popTop();
    }

    void popAbove(const TagSet& keep) {
        while (!m_stack.empty() && !(m_stack.back().ns == Ns::Html && keep.test(m_stack.back().tag)))
            popTop();
    }

    bool topIs(const TagSet& set) const {
        return !m_stack.empty() && m_stack.back().ns == Ns::Html && set.test(m_stack.back().tag);
    }
    bool topIs(GumboTag tag) const {
        return !m_stack.empty() && m_stack.back().ns == Ns::Html && m_stack.back().tag == tag;
    }
    bool belowTopIs(GumboTag tag) const {
        return m_stack.size() > 1 && m_stack[m_stack.size() - 2].ns == Ns::Html &&
               m_stack[m_stack.size() - 2].tag == tag;
    }

    int top(int Entry::*field) const { return m_stack.empty() ? -1 : m_stack.back().*field; }

    int nearest(GumboTag tag) const { return m_at[tag].empty() ? -1 : m_at[tag].back(); }

    std::vector<Entry> m_stack;
    std::array<std::vector<int>, GUMBO_TAG_LAST + 1> m_at; // where each tag stands
    int m_deepest = 0;
    bool m_formOpen = false; // a form's start tag came, its end tag not yet
};

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Reads the tags of a page as the parser's tokenizer splits them.
class TagReader {
public:
    explicit TagReader(QByteArrayView page) : m_d(page.data()), m_n(page.size()) {}

    int run(int stopAbove) {
        while (m_i < m_n && m_elements.deepest() <= stopAbove) {
            const void* lt = std::memchr(m_d + m_i, '<', size_t(m_n - m_i));
            if (!lt) break;
            m_i = static_cast<const char*>(lt) - m_d;
            if (!step()) break;
        }
        return m_elements.deepest();
    }

private:
    // Reads what starts at the '<' at m_i; false at the end of the page.
    bool step() {
        const char next = at(m_i + 1);
        if (isAsciiAlpha(next)) return tag(m_i + 1, false);
        if (next == '/') {
            if (isAsciiAlpha(at(m_i + 2))) return tag(m_i + 2, true);
            if (at(m_i + 2) == '>') {
                m_i += 3;
                return true;
            }
            return skipPast(m_i + 2, ">");
        }
        if (next == '!') {
            if (startsWith(m_i + 2, "--")) return comment(m_i + 4);
            if (startsWith(m_i + 2, "[CDATA[") && m_elements.inForeignElement())
                return skipPast(m_i + 9, "]]>");
            return skipPast(m_i + 2, ">");
        }
        if (next == '?') return skipPast(m_i + 2, ">");
        ++m_i;
        return true;
    }

    // A start or end tag whose name begins at `from`.
    bool tag(qsizetype from, bool isEnd) {
        qsizetype j = from;
        while (j < m_n && !isSpace(m_d[j]) && m_d[j] != '/' && m_d[j] != '>')
            ++j;
        const qsizetype nameLength = j - from;
        bool selfClosing = false;
        const qsizetype close = tagEnd(j, selfClosing);
        if (close < 0) return false; // a tag cut off by the end of the page is dropped
        const GumboTag t = gumbo_tagn_enum(m_d + from, unsigned(nameLength));
        m_i = close + 1;
        if (isEnd) {
            m_elements.end(t);
            return true;
        }
        if (!m_elements.start(t, selfClosing)) return true;
        if (t == GUMBO_TAG_PLAINTEXT) return false; // the rest of the page is text
        return skipRawText(from, nameLength);
    }

    // The '>' that ends a tag from `j` on, past its attributes; -1 when the
    // page ends first. `selfClosing` tells whether "/>" ended it.
    qsizetype tagEnd(qsizetype j, bool& selfClosing) {
        enum {
            Before,
            Name,
            After,
            BeforeValue,
            Double,
            Single,
            Unquoted,
            AfterQuoted,
            Slash
        } state = Before;
        for (; j < m_n; ++j) {
            const char c = m_d[j];
            switch (state) {
            case Before:
            case After:
                if (c == '>') return j;
                if (c == '/')
                    state = Slash;
                else if (c == '=' && state == After)
                    state = BeforeValue;
                else if (!isSpace(c))
                    state = Name;
                break;
            case Name:
                if (c == '>') return j;
                if (c == '/')
                    state = Slash;
                else if (c == '=')
                    state = BeforeValue;
                else if (isSpace(c))
                    state = After;
                break;
            case BeforeValue:
                if (c == '>') return j;
                if (c == '"')
                    state = Double;
                else if (c == '\'')
                    state = Single;
                else if (!isSpace(c))
                    state = Unquoted;
                break;
            case Double:
            case Single:
                if (c == (state == Double ? '"' : '\'')) state = AfterQuoted;
                break;
            case Unquoted:
                if (c == '>') return j;
                if (isSpace(c)) state = Before;
                break;
            case AfterQuoted:
                if (c == '>') return j;
                state = c == '/' ? Slash : Before;
                if (state == Before && !isSpace(c)) state = Name;
                break;
            case Slash:
                if (c == '>') {
                    selfClosing = true;
                    return j;
                }
                state = Before;
                --j; // read again as the start of an attribute
                break;
            }
        }
        return -1;
    }

    // Past the end tag of the raw text element named at `name`.
    bool skipRawText(qsizetype name, qsizetype length) {
        for (qsizetype k = m_i; k < m_n;) {
            const void* lt = std::memchr(m_d + k, '<', size_t(m_n - k));
            if (!lt) return false;
            k = static_cast<const char*>(lt) - m_d;
            if (at(k + 1) == '/' && k + 2 + length <= m_n) {
                bool same = true;
                for (qsizetype c = 0; c < length && same; ++c)
                    same = lower(m_d[k + 2 + c]) == lower(m_d[name + c]);
                const char after = at(k + 2 + length);
                if (same && (isSpace(after) || after == '/' || after == '>')) {
                    m_i = k; // the end tag is read as one
                    return true;
                }
            }
            ++k;
        }
        return false;
    }

    // A comment whose text starts at `from`: it ends at "-->" or "--!>",
    // or at once with "<!-->" and "<!--->".
    bool comment(qsizetype from) {
        if (at(from) == '>') {
            m_i = from + 1;
            return true;
        }
        if (at(from) == '-' && at(from + 1) == '>') {
            m_i = from + 2;
            return true;
        }
        for (qsizetype k = from; k + 2 < m_n; ++k) {
            if (m_d[k] != '-' || m_d[k + 1] != '-') continue;
            if (m_d[k + 2] == '>') {
                m_i = k + 3;
                return true;
            }
            if (m_d[k + 2] == '!' && at(k + 3) == '>') {
                m_i = k + 4;
                return true;
            }
        }
        return false;
    }

    bool skipPast(qsizetype from, const char* end) {
        const QByteArrayView rest(m_d + std::min(from, m_n), m_n - std::min(from, m_n));
        const qsizetype k = rest.indexOf(QByteArrayView(end));
        if (k < 0) return false;
        m_i = std::min(from, m_n) + k + qsizetype(std::strlen(end));
        return true;
    }

    bool startsWith(qsizetype from, const char* text) const {
        const qsizetype length = qsizetype(std::strlen(text));
        return from + length <= m_n && std::memcmp(m_d + from, text, size_t(length)) == 0;
    }

    char at(qsizetype k) const { return k < m_n ? m_d[k] : '\0'; }

    const char* m_d;
    qsizetype m_n;
    qsizetype m_i = 0;
    OpenElements m_elements;
};

} // namespace

int nestingDepth(QByteArrayView page, int stopAbove) {
    return TagReader(page).run(stopAbove);
}

} // namespace web
