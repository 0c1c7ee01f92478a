// "取票数最多的 [k] 个号": the box beside a vote line that says how many of
// the numbers with the most votes the line takes, from 1 to half the zone's
// numbers and a fifth of them at first. A count chosen stays while the zone
// stays; another zone starts again from its own fifth.
#pragma once

#include "model/gameProfile.h"

#include <QWidget>

class QSpinBox;

class VoteCountBox : public QWidget {
    Q_OBJECT
public:
    // The spin box is named `name` (txtGeshu and a suffix).
    VoteCountBox(const QString& name, QWidget* parent);

    void setZone(const NumberRange& zone);
    int count() const;

signals:
    void countChanged();

private:
    QSpinBox* m_box = nullptr;
    NumberRange m_zone; // the zone the range and count were set for
};
