#include "basic/node_pool.hpp"

#include <array>
#include <new>
#include <utility>

namespace basic::node_pool {

namespace {
// Blocks up to 256 bytes, in steps of 16 (the heap's own alignment), are
// kept; larger ones go to the heap and back.
constexpr std::size_t step = 16;
constexpr std::size_t kept_sizes = 16;

constexpr std::size_t size_class(std::size_t bytes) { return (bytes + step - 1) / step - 1; }

struct FreeLists {
    struct Free {
        Free* next;
    };
    std::array<Free*, kept_sizes> first{};

    FreeLists() = default;
    FreeLists(const FreeLists&) = delete;
    FreeLists& operator=(const FreeLists&) = delete;
    ~FreeLists();
};

thread_local FreeLists free_lists;
// Expressions that outlive their thread's lists (a static one, say) go to the heap and back.
thread_local bool lists_gone = false;

FreeLists::~FreeLists() {
    lists_gone = true;
    for (Free* block : first) {
        while (block) ::operator delete(std::exchange(block, block->next));
    }
}
}  // namespace

void* allocate(std::size_t bytes) {
    const std::size_t kind = size_class(bytes);
    if (kind >= kept_sizes || lists_gone) return ::operator new(bytes);
    if (FreeLists::Free* block = free_lists.first[kind]) {
        free_lists.first[kind] = block->next;
        return block;
    }
    return ::operator new((kind + 1) * step);
}

void release(void* block, std::size_t bytes) noexcept {
    const std::size_t kind = size_class(bytes);
    if (kind >= kept_sizes || lists_gone) return ::operator delete(block);
    auto* free = static_cast<FreeLists::Free*>(block);
    free->next = free_lists.first[kind];
    free_lists.first[kind] = free;
}

}  // namespace basic::node_pool
