// Replaces every occurrence of one text in another, searching the whole text
// again after each replacement: a replacement may join its neighbours into a
// new occurrence, which is replaced in turn, so the result holds none at all
// ("aab", "ab" -> "b" gives "b"). The formula translations apply their word
// tables through it.
#pragma once

#include <QString>

// `text` with every occurrence of `sought` replaced by `replacement`, compared
// character by character (case and width matter). A search that could never
// end returns `text` unchanged: an empty `sought`, a `replacement` holding
// `sought`, or a text growing beyond 32,767 characters.
QString AsReplace(const QString& text, const QString& sought, const QString& replacement);
