#pragma once
// Expression trees are built and dropped for nearly every statement a
// program runs.  Their nodes come from free lists kept per thread, one per
// block size, so that after the first few statements building a tree costs
// no trip to the heap.
#include <cstddef>

namespace basic {

namespace node_pool {
void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;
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
