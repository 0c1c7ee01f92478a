/*
 * Makes the red line hidden and later fills it from a ReadableDraws: text, tool tip and visibility
 * are set together in one call, so the line hides again once nothing is left out.
 */
#include "ui/trends/leftOutNote.h"

#include "history/readableDraws.h"
#include "platform/widgets/controlNames.h"

#include <QLabel>

namespace trendwindow {

QLabel* leftOutNote(QWidget* parent) {
    auto* note = named(new QLabel(parent), QStringLiteral("lblWeidu"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: #b71c1c; }"));
    note->hide();
    return note;
}

void showLeftOut(QLabel* note, const ReadableDraws& draws, const QString& caption) {
    note->setText(draws.note(caption));
    note->setToolTip(draws.fullNote(caption));
    note->setVisible(!draws.leftOut().empty());
}

} // namespace trendwindow
