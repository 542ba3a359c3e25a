#pragma once
// Expression trees are built and dropped for nearly every statement a
// program runs.  Their nodes come from free lists kept per thread, one per
// block size, so that after the first few statements building a tree costs
// no trip to the heap.  Taking a block from its list and giving it back are
// inline; the heap and the end of the thread are in node_pool.cpp.
#include <cstddef>
#include <new>

namespace basic {

namespace node_pool {
namespace lists {
// Blocks up to 256 bytes, in steps of 16 (the heap's own alignment), are
// kept; larger ones go to the heap and back.
constexpr std::size_t step = 16;
constexpr std::size_t kept_sizes = 16;
constexpr std::size_t size_class(std::size_t bytes) { return (bytes + step - 1) / step - 1; }

struct Free {
    Free* next;
};
// Plain data, so that reaching them needs no guard; whatever the lists hold
// when the thread ends goes back to the heap, and blocks given back after
// that (an expression that outlives its thread's lists, a static one, say)
// go straight to the heap.
inline thread_local Free* first[kept_sizes] = {};
inline thread_local bool gone = false;

// A fresh block (for the lists' sizes, the whole step) from the heap.
void* from_heap(std::size_t bytes);
}  // namespace lists

inline void* allocate(std::size_t bytes) {
    const std::size_t kind = lists::size_class(bytes);
    if (kind < lists::kept_sizes) [[likely]] {
        if (lists::Free* block = lists::first[kind]) {
            lists::first[kind] = block->next;
            return block;
        }
    }
    return lists::from_heap(bytes);
}

inline void release(void* block, std::size_t bytes) noexcept {
    const std::size_t kind = lists::size_class(bytes);
    if (kind >= lists::kept_sizes || lists::gone) return ::operator delete(block);
    auto* free = static_cast<lists::Free*>(block);
    free->next = lists::first[kind];
    lists::first[kind] = free;
}
}  // namespace node_pool

// For std::allocate_shared: the node and its count in one pooled block.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(node_pool::allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { node_pool::release(block, count * sizeof(T)); }
    template <typename U>
    friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) {
        return true;
    }
};

}  // namespace basic
