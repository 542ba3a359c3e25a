#include "basic/node_pool.hpp"

#include <utility>

namespace basic::node_pool::lists {

namespace {
// Made with the thread's first block from the heap: gives the lists back when the thread ends.
struct Reclaim {
    bool armed = false;
    Reclaim() = default;
    Reclaim(const Reclaim&) = delete;
    Reclaim& operator=(const Reclaim&) = delete;
    ~Reclaim() {
        gone = true;
        for (Free*& list : first) {
            while (list) ::operator delete(std::exchange(list, list->next));
        }
    }
};
thread_local Reclaim reclaim;
}  // namespace

void* from_heap(std::size_t bytes) {
    const std::size_t kind = size_class(bytes);
    if (kind >= kept_sizes || gone) return ::operator new(bytes);
    reclaim.armed = true;
    return ::operator new((kind + 1) * step);
}

}  // namespace basic::node_pool::lists
