/*
 * Wraps a spin box whose range and starting count come from the zone last set. countChanged
 * reports a change of the count, except one made by setZone.
 */
#include "ui/results/voteCountBox.h"

#include "results/voteChance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

VoteCountBox::VoteCountBox(const QString& name, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("取票数最多的"), this));
    m_box = new QSpinBox(this);
    m_box->setObjectName(name);
    layout->addWidget(m_box);
    layout->addWidget(new QLabel(QStringLiteral("个号"), this));
    connect(m_box, &QSpinBox::valueChanged, this, &VoteCountBox::countChanged);
}

void VoteCountBox::setZone(const NumberRange& zone) {
    if (m_zone == zone) return;
    // Blocked, the new range and count raise no countChanged, so a caller that changes the zone
    // has to read count() itself.
    const QSignalBlocker quiet(m_box);
    m_box->setRange(1, mostVoteCount(zone));
    m_box->setValue(defaultVoteCount(zone));
    m_zone = zone;
}

int VoteCountBox::count() const {
    return m_box->value();
}
