#include "model/drawDerivation.h"

#include <QHash>

DrawDerivation::DrawDerivation(DeriveValues derive, const QStringList& slotNames, const QStringList& columns)
    : m_derive(derive), m_columns(columns) {
    QHash<QString, int> columnOf;
    for (qsizetype c = 0; c < columns.size(); ++c)
        columnOf.insert(columns[c].toUpper(), int(c));
    m_columnOf.reserve(size_t(slotNames.size()));
    for (const QString& name : slotNames)
        m_columnOf.push_back(columnOf.value(name.toUpper(), -1));
}

QStringList PositionSlots::names(QStringView letters, std::span<const char* const> whole) const {
    QStringList names;
    names.reserve(qsizetype(positions) * letters.size() + qsizetype(whole.size()));
    for (int i = 1; i <= positions; ++i)
        for (const QChar letter : letters)
            names << QStringLiteral("L%1%2").arg(i).arg(letter);
    for (const char* name : whole)
        names << QLatin1String(name);
    return names;
}

void setBallClasses(DrawRow& row, const PositionSlots& layout, int i, int n, int bigAbove) {
    enum { A, B, C, D, E, F, G, H, I, J };
    row.set(layout.position(i, A), n);
    row.set(layout.position(i, B), n > bigAbove ? 1 : 0);
    row.set(layout.position(i, C), n % 2);
    row.set(layout.position(i, D), n % 5);
    row.set(layout.position(i, E), n % 3);
    row.set(layout.position(i, G), n * n);
    row.set(layout.position(i, J), n * n * n);
}

std::vector<int> DrawDerivation::operator()(const GameProfile& p, const std::vector<int>& numbers,
                                            std::vector<int>& prevDraw, const QString& issue,
                                            const DrawDate& date,
                                            std::optional<std::pair<int, int>> qhSqh) const {
    DrawRow row(m_columnOf, int(m_columns.size()));
    if (m_derive) m_derive(p, numbers, prevDraw, issue, date, qhSqh, row);
    return row.take();
}
