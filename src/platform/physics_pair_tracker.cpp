/*
 * Finds which pairs began or stopped touching by merging this step's sorted pairs with the last
 * step's. The caller fills the list from BeginStep, then calls EndStep; DropEntered marks unwanted
 * new pairs and Compact erases them.
 */
#include "platform/physics_pair_tracker.h"

#include <algorithm>

namespace legion {

std::vector<TouchingPair>& PairTracker::BeginStep() {
    next.clear();
    return next;
}

void PairTracker::EndStep(const std::function<bool(uint32_t)>& isGone) {
    std::sort(next.begin(), next.end(), [](const TouchingPair& a, const TouchingPair& b) { return a.key < b.key; });
    next.erase(std::unique(next.begin(), next.end(), [](const TouchingPair& a, const TouchingPair& b) { return a.key == b.key; }),
               next.end());

    entered.clear();
    exited.clear();
    auto exit = [this, &isGone](const TouchingPair& p) {
        if (isGone(PairFirst(p.key)) || isGone(PairSecond(p.key))) return;
        exited.push_back({p.key, p.kind, 0});
    };
    // The index is a position in next, which the swap below makes a position in current.
    auto enter = [this](size_t i) { entered.push_back({next[i].key, next[i].kind, static_cast<uint32_t>(i)}); };

    size_t i = 0;
    size_t j = 0;
    // With keys 2, 5 in current and 5, 7 in next, 2 exits, 5 stays and 7 enters.
    while (i < current.size() || j < next.size()) {
        if (j == next.size() || (i < current.size() && current[i].key < next[j].key)) {
            exit(current[i++]);
        } else if (i == current.size() || next[j].key < current[i].key) {
            enter(j++);
        } else {
            if (current[i].kind != next[j].kind) {
                exit(current[i]);
                enter(j);
            }
            ++i;
            ++j;
        }
    }
    current.swap(next);
    anyDropped = false;
}

void PairTracker::DropEntered(size_t entryIndex) {
    current[entered[entryIndex].index].dropped = true;
    anyDropped = true;
}

// Erasing shifts positions, so indices in entered go stale. A dropped pair still touching next
// step enters again.
void PairTracker::Compact() {
    if (!anyDropped) return;
    current.erase(std::remove_if(current.begin(), current.end(), [](const TouchingPair& p) { return p.dropped; }),
                  current.end());
    anyDropped = false;
}

}  // namespace legion
