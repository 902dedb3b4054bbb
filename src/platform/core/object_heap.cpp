#include "platform/core/object_heap.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define LEGION_HEAP_FROM_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEGION_HEAP_FROM_MALLOC 1
#endif
#endif

namespace legion {

namespace {

std::atomic<uint64_t> handedOut{0};

#if !defined(LEGION_HEAP_FROM_MALLOC)

constexpr size_t kGrain = 16;                   // block sizes step by this, and blocks align to it
constexpr size_t kLargest = 4096;               // header included; bigger blocks come from malloc
constexpr size_t kClasses = kLargest / kGrain;  // class c holds blocks of c * kGrain bytes
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kRegion = size_t{32} << 20;  // reserved at once; backed only where touched
constexpr uint32_t kLive = 0x4c48454cu;
constexpr uint32_t kFree = 0x46524545u;

// In front of every block, so that a release knows where the block came from.
struct alignas(kGrain) Header {
    uint32_t mark = kLive;
    uint32_t sizeClass = 0;  // 0: from malloc, offset bytes into what malloc gave
    uint64_t offset = 0;
};
static_assert(sizeof(Header) == kGrain);

struct FreeBlock {
    FreeBlock* next;
};

[[noreturn]] void Corrupted(const void* block) {
    std::fprintf(stderr, "object heap: %p was not handed out here, or was released twice\n", block);
    std::abort();
}

class Heap {
public:
    void* Allocate(size_t bytes, size_t alignment) {
        if (bytes == 0) bytes = 1;  // every block its own address
        if (alignment <= kGrain && bytes <= kLargest - sizeof(Header))
            return Small((bytes + sizeof(Header) + kGrain - 1) / kGrain);
        return Large(bytes, alignment);
    }

    void Release(void* block) {
        Header* h = static_cast<Header*>(block) - 1;
        if (h->mark != kLive) Corrupted(block);
        h->mark = kFree;
        if (h->sizeClass == 0) {
            std::free(static_cast<char*>(block) - h->offset);
            return;
        }
        std::lock_guard<std::mutex> hold(lock);
        auto* f = static_cast<FreeBlock*>(block);
        f->next = freeLists[h->sizeClass];
        freeLists[h->sizeClass] = f;
    }

    size_t RegionBytes() {
        std::lock_guard<std::mutex> hold(lock);
        return regionBytes;
    }

private:
    void* Small(size_t sizeClass) {
        const size_t size = sizeClass * kGrain;
        std::lock_guard<std::mutex> hold(lock);
        if (FreeBlock* f = freeLists[sizeClass]) {
            freeLists[sizeClass] = f->next;
            (reinterpret_cast<Header*>(f) - 1)->mark = kLive;
            return f;
        }
        // Blocks are carved in the order asked for, whatever their size: what is made together
        // (a soldier's objects and components) lies together.
        if (static_cast<size_t>(regionEnd - regionNext) < size) NewRegion();
        auto* h = new (regionNext) Header{};
        h->sizeClass = static_cast<uint32_t>(sizeClass);
        regionNext += size;
        return h + 1;
    }

    // The tail of a region used up stays unused.
    void NewRegion() {
        // A huge page more than the region, to start it on a huge page's edge.
        const size_t reserved = kRegion + kHugePage;
        void* p = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        char* mapped = static_cast<char*>(p);
        const auto address = reinterpret_cast<uintptr_t>(mapped);
        char* start = mapped + ((kHugePage - address % kHugePage) % kHugePage);
        char* end = start + kRegion;
        if (start > mapped) munmap(mapped, static_cast<size_t>(start - mapped));
        munmap(end, static_cast<size_t>(mapped + reserved - end));
        madvise(start, kRegion, MADV_HUGEPAGE);  // only advice: without huge pages all works alike
        regionNext = start;
        regionEnd = end;
        regionBytes += kRegion;
    }

    static void* Large(size_t bytes, size_t alignment) {
        if ((alignment & (alignment - 1)) != 0) throw std::bad_alloc();
        const size_t offset = alignment > kGrain ? alignment : kGrain;
        if (bytes > SIZE_MAX - 2 * offset) throw std::bad_alloc();
        const size_t total = (offset + bytes + offset - 1) / offset * offset;
        void* p = offset > kGrain ? std::aligned_alloc(offset, total) : std::malloc(total);
        if (!p) throw std::bad_alloc();
        char* block = static_cast<char*>(p) + offset;
        auto* h = new (block - sizeof(Header)) Header{};
        h->offset = offset;
        return block;
    }

    std::mutex lock;
    FreeBlock* freeLists[kClasses + 1] = {};
    char* regionNext = nullptr;
    char* regionEnd = nullptr;
    size_t regionBytes = 0;
};

// Never destroyed: objects may still be released while the process exits.
Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

#endif

}  // namespace

#if defined(LEGION_HEAP_FROM_MALLOC)

void* ObjectHeap::Allocate(size_t bytes, size_t alignment) {
    handedOut.fetch_add(1, std::memory_order_relaxed);
    if (alignment <= 16) {
        if (void* p = std::malloc(bytes ? bytes : 1)) return p;
        throw std::bad_alloc();
    }
    if (void* p = std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment)) return p;
    throw std::bad_alloc();
}

void ObjectHeap::Release(void* block) noexcept { std::free(block); }
size_t ObjectHeap::RegionBytes() { return 0; }

#else

void* ObjectHeap::Allocate(size_t bytes, size_t alignment) {
    handedOut.fetch_add(1, std::memory_order_relaxed);
    return TheHeap().Allocate(bytes, alignment);
}

void ObjectHeap::Release(void* block) noexcept {
    if (block) TheHeap().Release(block);
}

size_t ObjectHeap::RegionBytes() { return TheHeap().RegionBytes(); }

#endif

uint64_t ObjectHeap::BlocksHandedOut() { return handedOut.load(std::memory_order_relaxed); }

}  // namespace legion
