// The draws a count can take as they are stored: the history without the
// draws one of whose numbers, or one of whose values of the columns counted,
// cannot be read (History::unreadable()), and a note that names the draws
// left out, so that no figure quietly takes a damaged value for a real one.
#pragma once

#include "history/history.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ReadableDraws {
public:
    // The draws of `history` whose numbers and values of `columns` read; it
    // copies the history only when it leaves a draw out, and borrows it
    // otherwise, so `history` must outlive it.
    explicit ReadableDraws(const History& history, const QStringList& columns = {});

    const History& history() const { return m_kept ? *m_kept : *m_source; }

    // A draw left out and its values that could not be read.
    struct LeftOut {
        QString issue;
        std::vector<UnreadableValue> values;
        bool numbers = false; // one of them is a drawn number
    };
    const std::vector<LeftOut>& leftOut() const { return m_leftOut; }

    // What the user is told: "第 2004100 期的号码无法读取，未计入", a value of
    // the counted column named with what is stored there (under `caption`);
    // the first few draws by name, the rest counted. Empty when none is left
    // out.
    QString note(const QString& caption = QString()) const;
    // The draws left out, one line each with what is stored in each value
    // that could not be read; the first forty by name, the rest counted.
    QString fullNote(const QString& caption = QString()) const;

private:
    QString line(const LeftOut& draw, const QString& caption, bool detailed) const;
    QStringList lines(const QString& caption, int named, bool detailed) const;

    const History* m_source;
    std::optional<History> m_kept;
    std::vector<LeftOut> m_leftOut;
};
