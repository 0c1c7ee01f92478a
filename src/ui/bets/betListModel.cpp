/*
 * Feeds a table view from one held BetList, making a cell's text only when it is asked for.
 * setList swaps the list inside a model reset, so that a view drops its old row count and cells
 * together.
 */
#include "ui/bets/betListModel.h"

#include <algorithm>
#include <climits>

void BetListModel::setList(BetList list) {
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
}

int BetListModel::rowCount(const QModelIndex& parent) const {
    // A view counts its rows in int; no game's bets come near the bound.
    return parent.isValid() ? 0 : int(std::min<std::uint64_t>(m_list.count(), INT_MAX));
}

QVariant BetListModel::data(const QModelIndex& index, int role) const {
    // The bound is rowCount(), so a row past INT_MAX is never asked of the list.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == 0 ? Qt::AlignRight | Qt::AlignVCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // Column 0 is made from the row alone: row 0 shows 1.
    if (index.column() == 0) return QString::number(index.row() + 1);
    return m_list.line(std::uint64_t(index.row()));
}

QVariant BetListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("序号") : QStringLiteral("投注号码");
}
