// The bets list as a table: 序号 and the bet's numbers, each row asked of
// the list when the view paints it, so that a list of millions scrolls as
// lightly as one of ten and nothing but the list's combinations is held.
#pragma once

#include "bets/betList.h"

#include <QAbstractTableModel>

class BetListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BetListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Shows `list` in place of the one shown.
    void setList(BetList list);
    const BetList& list() const { return m_list; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    BetList m_list;
};
