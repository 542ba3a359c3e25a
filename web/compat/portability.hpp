#pragma once
// What the Emscripten build's C++ library lacks of C++20, supplied here and
// nowhere else: every translation unit of that build includes this file
// first (../build-settings.cmake), so the project's code stays as it is.
#include <cstring>
#include <type_traits>
#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
#include <compare>
namespace std {
template <class Left, class Right>
constexpr auto lexicographical_compare_three_way(Left left, Left left_end, Right right, Right right_end)
    -> decltype(*left <=> *right) {
    for (; left != left_end && right != right_end; ++left, ++right)
        if (const auto order = *left <=> *right; order != 0) return order;
    if (left != left_end) return strong_ordering::greater;
    return right != right_end ? strong_ordering::less : strong_ordering::equal;
}
}  // namespace std
#endif

// Renaming without replacing a file of the new name.  The page runs one
// thread and nothing else touches its files, so looking for the new name
// first cannot be raced.
#ifndef RENAME_NOREPLACE
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#define RENAME_NOREPLACE 1
inline int renameat2(int from_directory, const char* from, int to_directory, const char* to, unsigned flags) {
    struct stat existing {};
    if ((flags & RENAME_NOREPLACE) != 0 && fstatat(to_directory, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(from_directory, from, to_directory, to);
}
#endif
