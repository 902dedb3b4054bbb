/*
 * Finds which pairs began and stopped touching by merging two sorted lists, last step's and this
 * step's. BeginStep hands out the buffer to fill, and EndStep sorts it, removes repeats, merges
 * and swaps it in as the current list. Entries can then be dropped by index, and Compact removes
 * them once the caller is done with those indexes.
 */
#include "platform/physics/physics_pair_tracker.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/core/reserve_at_least.h"

namespace legion {

namespace {

constexpr int kDigitBits = 11;
constexpr size_t kSortedByComparison = 256;  // below this many pairs a plain sort is quicker
constexpr size_t kRoomFloor = 64;

}  // namespace

// Pair keys hold two slot numbers far smaller than 32 bits; packed tight they sort in two or
// three passes of a radix sort, several times quicker than comparisons at battle sizes.
void PairTracker::SortNext() {
    if (next.size() < kSortedByComparison) {
        std::sort(next.begin(), next.end(), [](const TouchingPair& a, const TouchingPair& b) { return a.key < b.key; });
        return;
    }
    uint32_t highest = 0;
    for (const TouchingPair& p : next) highest = std::max(highest, PairSecond(p.key));
    // The second slot of a key is the higher one, so its maximum bounds both. With a highest slot
    // of 3000, 12 bits hold a slot, a packed key has 24 bits, and digits of 11 bits take three
    // passes; up to 2047 two passes do.
    const int slotBits = std::bit_width(highest);
    const int keyBits = slotBits * 2;
    auto packed = [slotBits](uint64_t key) { return (uint64_t{PairFirst(key)} << slotBits) | PairSecond(key); };
    sortScratch.resize(next.size());
    std::array<uint32_t, size_t{1} << kDigitBits> counts;
    for (int shift = 0; shift < keyBits; shift += kDigitBits) {
        counts.fill(0);
        const uint64_t digitMask = (uint64_t{1} << kDigitBits) - 1;
        for (const TouchingPair& p : next) ++counts[(packed(p.key) >> shift) & digitMask];
        // Turns the counts into the first position of each digit. Pairs are then placed in the
        // order they stand in, so a pass keeps the order that the lower digits gave.
        uint32_t offset = 0;
        for (uint32_t& c : counts) {
            const uint32_t n = c;
            c = offset;
            offset += n;
        }
        for (const TouchingPair& p : next) sortScratch[counts[(packed(p.key) >> shift) & digitMask]++] = p;
        next.swap(sortScratch);
    }
}

std::vector<TouchingPair>& PairTracker::BeginStep() {
    next.clear();
    return next;
}

void PairTracker::EndStep(const std::function<bool(uint32_t)>& isGone) {
    SortNext();
    // Removing neighbours with equal keys works only on the sorted list.
    next.erase(std::unique(next.begin(), next.end(),
                           [](const TouchingPair& a, const TouchingPair& b) { return a.key == b.key; }),
               next.end());

    entered.clear();
    exited.clear();
    auto exit = [this, &isGone](const TouchingPair& p) {
        if (isGone(PairFirst(p.key)) || isGone(PairSecond(p.key))) return;
        exited.push_back({p.key, p.kind, 0});
    };
    auto enter = [this](size_t i) { entered.push_back({next[i].key, next[i].kind, static_cast<uint32_t>(i)}); };

    size_t i = 0;
    size_t j = 0;
    // Walks both lists by key. With 1 and 3 current and 3 and 4 next, pair 1 exits, 3 stays and 4
    // enters.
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
    // The old list becomes the next step's buffer and keeps its memory. The indexes in the
    // entries, taken from next, now point into current.
    current.swap(next);
    anyDropped = false;
}

void PairTracker::KeepRoom() {
    const size_t wanted = std::max(kRoomFloor, 2 * current.size());
    ReserveAtLeast(current, wanted);
    ReserveAtLeast(next, wanted);
    ReserveAtLeast(entered, wanted);
    ReserveAtLeast(exited, wanted);
    // The sort swaps next with this buffer after each pass, so it needs the same room; below the
    // limit the plain sort leaves it untouched.
    if (wanted >= kSortedByComparison) ReserveAtLeast(sortScratch, wanted);
}

void PairTracker::DropEntered(size_t entryIndex) {
    // The pair is only marked, because erasing it here would shift the indexes of the entries
    // after it.
    current[entered[entryIndex].index].dropped = true;
    anyDropped = true;
}

void PairTracker::Compact() {
    if (!anyDropped) return;
    // The remaining pairs keep their order, which the next merge and binary searches by key rely
    // on.
    current.erase(std::remove_if(current.begin(), current.end(), [](const TouchingPair& p) { return p.dropped; }),
                  current.end());
    anyDropped = false;
}

}  // namespace legion
