// The line over a trend window's chart or table that names the draws the
// window could not read and left out of every figure; hidden while there
// are none. Its tool tip lists them all, with what each holds.
#pragma once

#include <QString>

class QLabel;
class QWidget;
class ReadableDraws;

namespace trendwindow {

// The line, hidden; named lblWeidu.
QLabel* leftOutNote(QWidget* parent);
// Shows what `draws` left out, a counted column's values named by `caption`.
void showLeftOut(QLabel* note, const ReadableDraws& draws, const QString& caption = QString());

} // namespace trendwindow
