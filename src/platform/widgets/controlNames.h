// The windows' controls by name, as the tests, the wheel hook and the
// scripted dialogs find them: a control of its own is "Command3", a member of
// a control array "optXing(2)".
#pragma once

#include <QAbstractButton>
#include <QGridLayout>
#include <QPushButton>
#include <QString>

#include <vector>

// `widget`, named `name`.
template <class T> T* named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A push button of `parent` captioned `caption` and named `name`.
inline QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption) {
    return named(new QPushButton(caption, parent), QString::fromLatin1(name));
}

// A push button of `parent` captioned `caption` and named `name`, placed in
// `grid` at (`row`, `col`).
inline QPushButton* gridButton(QGridLayout* grid, QWidget* parent, const char* name, const QString& caption,
                               int row, int col) {
    auto* b = namedButton(parent, name, caption);
    grid->addWidget(b, row, col);
    return b;
}

// The name of member `index` of the control array `name`: "name(index)".
inline QString arrayName(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}
inline QString arrayName(const char* name, int index) {
    return arrayName(QLatin1String(name), index);
}

// The index of the first checked button of buttons[from..]; `fallback` when
// none is.
template <class Button> int firstChecked(const std::vector<Button*>& buttons, int from, int fallback) {
    for (int k = from; k < int(buttons.size()); ++k)
        if (buttons[size_t(k)] && buttons[size_t(k)]->isChecked()) return k;
    return fallback;
}
