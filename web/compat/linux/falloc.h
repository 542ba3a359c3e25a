#pragma once
// The Emscripten C library keeps the FALLOC_FL_ flags in <fcntl.h>, where
// Linux's own headers have them here, and declares fallocate without having
// it.  The browser's file system sets no room aside: the call says so, and
// the host folder drive then writes through.
#include <errno.h>
#include <fcntl.h>

inline int browser_fallocate(int, int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}
#define fallocate browser_fallocate
