#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace legion {

// Two collider slots as one number, the lower slot first, so that a pair has one key.
inline uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a; }
inline uint32_t PairFirst(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
inline uint32_t PairSecond(uint64_t key) { return static_cast<uint32_t>(key); }

enum class PairKind : uint8_t { Trigger, Contact };

// Two colliders with a contact point at zero distance or closer after a step.
struct TouchingPair {
    uint64_t key = 0;
    uint32_t manifold = 0;  // where the simulation keeps the points, until its next step
    PairKind kind = PairKind::Trigger;
    bool dropped = false;  // its entry was never reported, so it does not count as touching
};

struct PairChange {
    uint64_t key = 0;
    PairKind kind = PairKind::Trigger;
    uint32_t index = 0;  // entries: where the pair is in Current()
};

// Which pairs of colliders touch, step after step. Each step's touching pairs are compared with
// the last step's to find those that began and those that stopped touching; a pair whose kind
// changed (a collider turned trigger) stops as one kind and begins as the other. Flat sorted
// vectors, so a steady step allocates nothing.
class PairTracker {
public:
    // The buffer for this step's pairs, emptied: fill it in any order, repeats allowed.
    std::vector<TouchingPair>& BeginStep();
    // Compares this step's pairs with the last step's and makes them current. Pairs that
    // stopped touching because one of their colliders is gone are forgotten without an exit.
    void EndStep(const std::function<bool(uint32_t)>& isGone);

    const std::vector<PairChange>& Entered() const { return entered; }
    const std::vector<PairChange>& Exited() const { return exited; }
    const std::vector<TouchingPair>& Current() const { return current; }

    // Takes back an entry not delivered: the pair must begin again to be reported.
    void DropEntered(size_t entryIndex);
    // Removes the dropped pairs from Current().
    void Compact();

    // Called as a proxy is made, a moment that may allocate: every buffer gets room for twice
    // the pairs touching now, so that a steady step meeting a few more than ever allocates nothing.
    void KeepRoom();
    size_t Room() const { return next.capacity(); }

private:
    void SortNext();

    std::vector<TouchingPair> current;
    std::vector<TouchingPair> next;
    std::vector<TouchingPair> sortScratch;
    std::vector<PairChange> entered;
    std::vector<PairChange> exited;
    bool anyDropped = false;
};

}  // namespace legion
