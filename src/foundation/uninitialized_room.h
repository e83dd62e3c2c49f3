// A vector whose resize leaves new elements uninitialized, for indexes that are written by
// position into room made ahead: the room is then never cleared, and the pages of room that is
// never used are never touched (a plain vector would zero all of it, making the system hand out
// and clear memory the index does not need).
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zendrik {

template <class T>
class DefaultInitAllocator : public std::allocator<T> {
  public:
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    // An element made without a value is default-initialized: for numbers and bytes, left as
    // the memory holds it.
    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Arguments>
    void construct(U* place, Arguments&&... arguments) {
        std::allocator_traits<std::allocator<T>>::construct(
            static_cast<std::allocator<T>&>(*this), place, std::forward<Arguments>(arguments)...);
    }
};

// Only for element types whose every value is valid whatever bytes they hold.
template <class T>
requires std::is_trivially_copyable_v<T>
using UninitializedRoom = std::vector<T, DefaultInitAllocator<T>>;

}  // namespace zendrik
