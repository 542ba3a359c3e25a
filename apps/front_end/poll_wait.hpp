#pragma once
// How long a front end lets a program's empty poll for a key take, so that
// an idle program does not burn a core and the calculator's cursor, which
// counts polls, blinks at its own rate: 120 empty polls make half a second.
namespace apps {
constexpr int poll_wait_ms = 4;
}  // namespace apps
