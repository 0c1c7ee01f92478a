// How deep a page nests its elements, read without parsing it. The HTML
// parser's time grows with the square of the nesting depth, so a page is
// measured before it is handed over.
#pragma once

#include <QByteArrayView>

#include <limits>

namespace web {

// The most elements the parser holds open at once while reading `page`, at
// least: a linear scan of the tags that follows the parser where it closes
// elements without their end tag (<p>, <li>, <td>, <tr>, ...), skips void
// elements, comments, script and style text, and counts no element it may
// leave out (html, head and body are not counted). Stops reading as soon as
// the count passes `stopAbove` and returns that count.
int nestingDepth(QByteArrayView page, int stopAbove = std::numeric_limits<int>::max());

} // namespace web
