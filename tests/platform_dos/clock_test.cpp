/*
 * Checks the DOS date and time calls against the host's clock and against a pinned one. With a
 * running clock the comparisons allow two seconds of slack, since time passes between the two
 * readings. With a pinned clock the results are exact, down to the hundredths, and a refused
 * setting can be shown to have changed nothing.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/devices/clock.hpp"
#include "platform_dos/dos_client.hpp"

using namespace platform;
using dos_test::DosClient;

namespace {
long seconds_of_day(int hour, int minute, int second) { return (hour * 60L + minute) * 60 + second; }

long host_seconds_of_day() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return seconds_of_day(local.tm_hour, local.tm_min, local.tm_sec);
}

// Function 2Ch returns the hour in CH, the minute in CL and the second in DH; the hundredths in DL
// are dropped.
long dos_seconds_of_day(DosClient& dos) {
    const auto time = dos.call(0x2C00);
    return seconds_of_day(time.cx >> 8, time.cx & 0xFF, time.dx >> 8);
}

// Near each other on the 24-hour circle.
bool close_in_day(long a, long b, long slack) {
    // The shorter way round the circle counts: 86399 and 1 are 86398 apart directly but only 2
    // across midnight.
    const long d = std::labs(a - b);
    return std::min(d, 86400 - d) <= slack;
}
}  // namespace

TEST(Clock, StartsAtTheHostsLocalTimeAndSettingItMovesOnlyThisMachine) {
    Machine first, second;
    DosClient dos(first), other(second);
    EXPECT_TRUE(close_in_day(dos_seconds_of_day(dos), host_seconds_of_day(), 2));
    const auto date = dos.call(0x2A00);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(date.cx, local.tm_year + 1900);
    EXPECT_EQ(date.dx >> 8, local.tm_mon + 1);

    // The remainder keeps the time inside one day: 22:00 is 79200, plus 18000 gives 97200, which
    // wraps to 10800 or 03:00. Five hours are far more than the slack, so a setting that did
    // nothing would be noticed.
    const long shifted = (host_seconds_of_day() + 5 * 3600) % 86400;
    const auto set = dos.call(0x2D00, 0, std::uint16_t(((shifted / 3600) << 8) | (shifted / 60 % 60)),
                              std::uint16_t((shifted % 60) << 8));
    EXPECT_EQ(set.ax & 0xFF, 0);
    EXPECT_TRUE(close_in_day(dos_seconds_of_day(dos), shifted, 2)) << "the clock runs on from the time set";
    EXPECT_TRUE(close_in_day(dos_seconds_of_day(other), host_seconds_of_day(), 2)) << "another machine is untouched";
    EXPECT_FALSE(first.clock().pinned());
}

TEST(Clock, APinnedClockStandsStillAndRefusesWhatDosRefuses) {
    Machine machine;
    // The fields run from year down to hundredths. The time is one hundredth-count short of
    // nothing special but close to midnight, so a clock that kept running would soon change the
    // date as well.
    machine.clock().pin({1995, 3, 7, 23, 59, 59, 50});
    DosClient dos(machine);
    const auto date = dos.call(0x2A00);
    EXPECT_EQ(date.cx, 1995);
    EXPECT_EQ(date.dx, (3 << 8) | 7);
    EXPECT_EQ(date.ax & 0xFF, 2) << "a Tuesday";
    const auto time = dos.call(0x2C00);
    EXPECT_EQ(time.cx, (23 << 8) | 59);
    EXPECT_EQ(time.dx, (59 << 8) | 50);

    struct Row {
        std::uint16_t year;
        std::uint8_t month, day;
        bool accepted;
    };
    // The rows take both ends of the accepted range, 1980 and 2099, with the day outside each,
    // then leap days, a month too short for day 31, and zero or too large fields. 2000 is a leap
    // year because it divides by 400.
    const Row dates[] = {{1980, 1, 1, true},    {2099, 12, 31, true}, {1979, 12, 31, false}, {2100, 1, 1, false},
                         {1996, 2, 29, true},   {1995, 2, 29, false}, {2000, 2, 29, true},   {1995, 4, 31, false},
                         {1995, 13, 1, false},  {1995, 0, 1, false},  {1995, 1, 0, false}};
    for (const Row& row : dates) {
        // Pinned anew for each row, because an accepted date stays set and would hide whether the
        // next one was refused.
        machine.clock().pin({1995, 3, 7, 12, 0, 0, 0});
        const auto set = dos.call(0x2B00, 0, row.year, std::uint16_t((row.month << 8) | row.day));
        EXPECT_EQ((set.ax & 0xFF) == 0, row.accepted) << row.year << "-" << int(row.month) << "-" << int(row.day);
        const DateTime now = machine.clock().now();
        const DateTime expected = row.accepted ? DateTime{row.year, row.month, row.day, 12, 0, 0, 0}
                                               : DateTime{1995, 3, 7, 12, 0, 0, 0};
        EXPECT_EQ(now, expected) << row.year << (row.accepted ? " set" : " left unchanged");
    }
    EXPECT_EQ(dos.call(0x2D00, 0, (24 << 8) | 0, 0).ax & 0xFF, 0xFF);
    EXPECT_EQ(dos.call(0x2D00, 0, (23 << 8) | 60, 0).ax & 0xFF, 0xFF);
    EXPECT_EQ(dos.call(0x2D00, 0, (9 << 8) | 30, (15 << 8) | 99).ax & 0xFF, 0);
    // The last date row was refused, so the date is still the pinned 7 March 1995, and the two
    // refused times before this one left no trace either.
    EXPECT_EQ(machine.clock().now(), (DateTime{1995, 3, 7, 9, 30, 15, 99})) << "the time set keeps the date";
}
