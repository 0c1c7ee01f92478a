// The vote tallies of the calculate command (ETrrTally, ErrTally, TrrTally):
// per tally position (0 for the single-position runs, 1..the kind options for
// the runs by position) and per number, how many formulas voted for it. Every pass of a
// vote procedure replaces the three tallies of its own position; the other
// positions keep what earlier runs left there.
#pragma once

#include <cstddef>
#include <vector>

struct GameProfile;

// The three tallies of one position, indexed by number (0..top).
struct PositionVotes {
    std::vector<int> eTrr; // every vote of the pass
    std::vector<int> err;  // the votes in kill mode, else 0
    std::vector<int> trr;  // the votes in keep mode, else 0

    bool operator==(const PositionVotes&) const = default;
};

// The tallies of a pass from its vote counts (indexed by number) in one mode.
PositionVotes positionVotesOf(const std::vector<int>& counts, bool kill);

class VoteTallies {
public:
    // Positions 0..profile.kindOptions(), numbers 0..the highest any kind
    // votes for, all 0.
    explicit VoteTallies(const GameProfile& profile);

    int positions() const { return int(m_positions.size()) - 1; }
    // Size of every tally vector (the highest number + 1).
    int numberSlots() const { return m_slots; }
    const PositionVotes& at(int position) const { return m_positions.at(std::size_t(position)); }
    // Replaces the tallies of `position`; vectors of another size are resized.
    void set(int position, PositionVotes votes);

    int eTrr(int position, int number) const { return at(position).eTrr.at(std::size_t(number)); }
    int err(int position, int number) const { return at(position).err.at(std::size_t(number)); }
    int trr(int position, int number) const { return at(position).trr.at(std::size_t(number)); }

private:
    int m_slots = 0;
    std::vector<PositionVotes> m_positions;
};
