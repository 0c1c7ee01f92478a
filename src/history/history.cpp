#include "history/history.h"

#include "platform/database.h"

History::History(const GameProfile& profile)
    : m_positions(profile.positions), m_columnNames(profile.historyColumns()),
      m_values(size_t(m_columnNames.size())) {
    for (qsizetype i = 0; i < m_columnNames.size(); ++i)
        m_columnByName.insert(m_columnNames[i].toLower(), int(i));
}

// Column names come from the profile only; a NULL value reads as 0.
Expected<History> History::load(db::Database& database, const GameProfile& profile) {
    History h(profile);
    const QString sql = QStringLiteral("SELECT strQQH, %1 FROM Lishi ORDER BY strQQH")
                            .arg(h.m_columnNames.join(QStringLiteral(", ")));
    const int columns = int(h.m_columnNames.size());
    db::Statement count = database.prepare(QStringLiteral("SELECT count(*) FROM Lishi"));
    if (count.step()) {
        h.m_issues.reserve(count.int32(0));
        for (std::vector<int>& column : h.m_values)
            column.reserve(size_t(count.int32(0)));
    }
    db::Statement q = database.prepare(sql);
    while (q.step()) {
        h.m_issues << q.text(0);
        for (int c = 0; c < columns; ++c)
            h.m_values[size_t(c)].push_back(int(q.int64(c + 1)));
    }
    if (!q.ok()) return failure(q.error());
    return h;
}

void History::append(const QString& issue, const std::vector<int>& values) {
    m_issues << issue;
    for (size_t c = 0; c < m_values.size(); ++c)
        m_values[c].push_back(c < values.size() ? values[c] : 0);
}

int History::column(const QString& name) const {
    return m_columnByName.value(name.toLower(), -1);
}

int History::value(int row, const QString& name) const {
    const int c = column(name);
    if (c < 0 || row < 0 || row >= count()) return 0;
    return m_values[size_t(c)][size_t(row)];
}

std::vector<int> History::lastDraw() const {
    std::vector<int> draw(size_t(m_positions), 0);
    if (isEmpty()) return draw;
    for (int i = 0; i < m_positions; ++i)
        draw[size_t(i)] = value(count() - 1, QStringLiteral("L%1A").arg(i + 1));
    return draw;
}
