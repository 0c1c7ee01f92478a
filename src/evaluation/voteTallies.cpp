/*
 * Splits one pass's vote counts into kill and keep tallies and stores them by position, with every
 * vector held to one common length.
 */
#include "evaluation/voteTallies.h"

#include "model/gameProfile.h"

PositionVotes positionVotesOf(const std::vector<int>& counts, bool kill) {
    const std::vector<int> none(counts.size(), 0);
    return kill ? PositionVotes{counts, counts, none} : PositionVotes{counts, none, counts};
}

VoteTallies::VoteTallies(const GameProfile& profile) : m_slots(profile.tallyRange().high + 1) {
    const std::vector<int> zero(size_t(m_slots), 0);
    m_positions.assign(size_t(profile.kindOptions()) + 1, PositionVotes{zero, zero, zero});
}

void VoteTallies::set(int position, PositionVotes votes) {
    // Shorter vectors gain zeros and longer ones lose their tail, so one number indexes all three.
    for (std::vector<int>* v : {&votes.eTrr, &votes.err, &votes.trr})
        v->resize(size_t(m_slots), 0);
    m_positions.at(size_t(position)) = std::move(votes);
}
