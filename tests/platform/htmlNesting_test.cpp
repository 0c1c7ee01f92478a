// The nesting depth measured before a page is parsed: never deeper than the
// parser's own tree on loosely written pages, where elements are left open
// for the parser to close, and past the limit on every form of deep nesting.
#include "platform/htmlNesting.h"
#include "platform/pageLoader.h"
#include "support/drawPage.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <gumbo.h>

#include <utility>
#include <vector>

namespace {

QByteArray repeated(const QByteArray& unit, int times) {
    QByteArray page;
    for (int i = 0; i < times; ++i)
        page += unit;
    return page;
}

// The deepest element of the parsed page, the children of <body> at 1.
int parsedDepth(const QByteArray& page) {
    // The parser's nodes point into `page` and belong to `output`, so both must stay alive until
    // the walk below is over.
    GumboOutput* output =
        gumbo_parse_with_options(&kGumboDefaultOptions, page.constData(), size_t(page.size()));
    int deepest = 0;
    // The walk keeps its own stack, so a deep tree costs heap and not call stack. The order of the
    // visits does not matter, as just the largest depth is kept. The root <html> starts at -1,
    // which puts <head> and <body> at 0: for <body><div><p> the depths run -1, 0, 1, 2 and the
    // result is 2.
    std::vector<std::pair<const GumboNode*, int>> open{{output->root, -1}};
    while (!open.empty()) {
        // Copied, not bound by reference: the pop on the next line ends the life of the entry.
        const auto [node, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        // `v` is a union, and its `element` member may be read here because the root is an element
        // and the loop below pushes nothing but elements. Text and comments therefore add no
        // depth.
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT) open.push_back({child, depth + 1});
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return deepest;
}

// The comparison is one-sided: a count below the parser's passes, while one above it fails, since
// it could refuse a page that parses shallow. In <h2>a<h3>b each heading closes the one before, so
// 400 repeats still parse at depth 1; a count that missed the implied ends would climb to 800.
TEST(NestingDepth, LooseMarkupCountsNoDeeperThanTheParse) {
    const QByteArray body = "<!DOCTYPE html><html><head><title>t</title></head><body>";
    const struct {
        const char* name;
        QByteArray page;
    } cases[] = {
        {"paragraphs left open", body + repeated("<p><span>a<font color=red>b", 400)},
        {"list items left open", body + "<ul>" + repeated("<li><span>a<b>b", 400) + "</ul>"},
        {"terms left open", body + "<dl>" + repeated("<dt><span>a<dd><i>b", 400) + "</dl>"},
        {"cells and rows left open",
         body + "<table>" + repeated("<tr><td><span>1<td><font>2<th><div><a href=x>3", 400) + "</table>"},
        {"tables closed with their cells open", body + repeated("<table><tr><td><div>x</table>", 400)},
        {"nested tables in cells",
         body + repeated("<table><tr><td><table><tr><td><span>x</table></td></tr></table>", 400)},
        {"links left open", body + "<div>" + repeated("<a href=\"#\">link", 400) + "</div>"},
        {"headings left open", body + repeated("<h2>a<h3>b", 400)},
        {"forms and buttons left open", body + repeated("<form><button>x<input>", 400)},
        {"options holding markup", body + "<select>" + repeated("<option><b>x<optgroup><option>", 400)},
        {"misnested inline elements", body + repeated("<b><i>x</b></i>", 400)},
        {"void elements", body + repeated("<br><img src=x><hr><input><meta charset=x><wbr><col>", 400)},
        {"self-closed elements", body + repeated("<br/><img src=x /><div/></div><span/></span>", 400)},
        {"script and style text",
         body + repeated("<script>var s = '<div><div>';</script><style>/* <div> */</style>", 400)},
        {"raw text elements",
         body + repeated("<textarea><div></textarea><title><div></title><xmp><div></xmp>", 400)},
        {"comments", body + repeated("<!-- <div> --><!--x--!><!--><!---><!-- <span> -->", 400)},
        {"attributes holding markup",
         body + repeated("<span title=\"a>b<div>\" data-x='/>'>x</span><a href=/x/>y</a>", 400)},
        {"svg drawings", body + repeated("<svg><g><path d='M0 0'/><circle/></g><rect/></svg>", 400)},
        {"svg left by html", body + repeated("<svg><g><g><p>x", 400)},
        {"plain text to the end", body + "<plaintext>" + repeated("<div>", 400)},
        {"tbody pages", drawListPage(yearDraws(2016, 1, 150, 8))},
        {"chart pages", drawPage(yearDraws(2016, 1, 150, 7))},
        {"three-digit pages", threeDigitPage(yearDraws(2016, 1, 150, 3))},
        {"red/blue pages", redBluePage(redBlueDraws(2016, 1, 150))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(web::nestingDepth(c.page), parsedDepth(c.page));
    }
    // The directory is listed at run time, so a page added to it is checked without a change here.
    // The names come without their folder, which is put back for fixture().
    for (const QString& name : QDir(QStringLiteral(FIXTURES_DIR "/online")).entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray page = fixture(QStringLiteral("online/") + name);
        EXPECT_LE(web::nestingDepth(page), parsedDepth(page));
    }
}

// The lower bound that goes with the test above, where a count of 0 would pass. Each repeated unit
// leaves at least one more element open: the slash in <div/> does not close an HTML element, and
// the </b> in <b><div></b> ends the <b> but leaves the <div> open.
TEST(NestingDepth, EveryFormOfDeepNestingCounts) {
    // Above the 1000 levels that bodyText() accepts, so each form, counted in full, is past the
    // limit.
    constexpr int kTimes = 1200;
    const struct {
        const char* name;
        QByteArray page;
    } cases[] = {
        {"blocks", repeated("<div>", kTimes)},
        {"self-closed blocks", repeated("<div/>", kTimes)},
        {"inline elements", repeated("<span class=\"x\">", kTimes)},
        {"blocks in a closed formatting element", repeated("<b><div></b>", kTimes)},
        {"lists in list items", repeated("<ul><li>", kTimes)},
        {"sections in list items", repeated("<li><section>", kTimes)},
        {"blocks in options", repeated("<option><div>", kTimes)},
        {"tables in cells", repeated("<table><tr><td>", kTimes)},
        {"svg groups", "<svg>" + repeated("<g>", kTimes)},
        {"blocks in raw text's wake", "<script>x</script><style>y</style>" + repeated("<div>", kTimes)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At least, not exactly: a unit such as <ul><li> opens two levels, so its 1200 repeats
        // nest 2400 deep.
        EXPECT_GE(web::nestingDepth(c.page), kTimes);
    }
    // The count stops reading once past its limit.
    EXPECT_EQ(web::nestingDepth(repeated("<div>", 100000), 1000), 1001);
}

// The parse refuses a page nested past the limit, whatever its encoding.
TEST(NestingDepth, PageTooDeepIsRefusedUnparsed) {
    const QByteArray deep = "<body>" + repeated("<div>", 100000) + "2016001</body>";
    // An ASCII character followed by a zero byte is its UTF-16LE form, so <div> becomes ten bytes
    // and its letters no longer stand side by side. A search of the raw bytes for tag names would
    // miss them, so the refusal has to take the encoding into account.
    QByteArray utf16;
    for (const char c : deep)
        utf16 += QByteArray(1, c) + '\0';
    for (const auto& [bytes, contentType] :
         {std::pair{deep, QStringLiteral("text/html; charset=utf-8")},
          std::pair{utf16, QStringLiteral("text/html; charset=utf-16le")}}) {
        // One clock runs over both calls, so the half second is for their sum, and it starts anew
        // for each encoding.
        QElapsedTimer clock;
        clock.start();
        const Expected<QString> text = web::bodyText(bytes, contentType);
        const Expected<QStringList> tables = web::elementTexts(bytes, contentType, QStringLiteral("tbody"));
        EXPECT_LT(clock.elapsed(), 500);
        // Ends the test if text came back, because the next line reads the error of a failed
        // result.
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error(), QStringLiteral("网页的标签嵌套超过 1000 层"));
        EXPECT_FALSE(tables);
    }
    // The limit itself is still allowed: with <body> at 0, the 1000 <div> elements stand at 1 to
    // 1000, and the digits in the innermost one are read.
    const QByteArray limit = "<body>" + repeated("<div>", 1000) + "2016001</body>";
    EXPECT_EQ(web::bodyText(limit, QString()).value(), QStringLiteral("2016001"));
}

} // namespace
