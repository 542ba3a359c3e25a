/*
 * Checks that keys leave the queue in the order they were pushed, and that a dump marker at the
 * front holds back the keys behind it until take_dump removes it.
 */
#include "platform/devices/keyboard_queue.hpp"

#include <gtest/gtest.h>

using platform::KeyboardQueue;
using platform::KeyItem;

TEST(KeyboardQueue, KeysComeOutInOrderAndPeekLeavesThem) {
    KeyboardQueue queue;
    EXPECT_EQ(queue.take_key(), std::nullopt);
    for (std::uint16_t key = 1; key <= 1000; ++key) queue.push_key(key);  // no length limit
    EXPECT_EQ(queue.peek_key(), 1);
    EXPECT_EQ(queue.peek_key(), 1);
    for (std::uint16_t key = 1; key <= 1000; ++key) ASSERT_EQ(queue.take_key(), key);
    EXPECT_TRUE(queue.empty());
}

TEST(KeyboardQueue, ADumpMarkerHidesTheKeysBehindItUntilTaken) {
    KeyboardQueue queue;
    const KeyItem items[] = {KeyItem::key(0x1E61), KeyItem::dump(), KeyItem::key(0x3062)};
    queue.push(items);
    // A marker counts only once it is at the front, so the early take_dump fails and removes
    // nothing.
    EXPECT_FALSE(queue.dump_waiting());
    EXPECT_FALSE(queue.take_dump());
    EXPECT_EQ(queue.take_key(), 0x1E61);

    EXPECT_TRUE(queue.dump_waiting());
    EXPECT_EQ(queue.peek_key(), std::nullopt);
    EXPECT_EQ(queue.take_key(), std::nullopt);
    // Having no key to give is not the same as being empty: the marker and a key are still queued.
    EXPECT_FALSE(queue.empty());

    EXPECT_TRUE(queue.take_dump());
    EXPECT_EQ(queue.take_key(), 0x3062);
    EXPECT_TRUE(queue.empty());
}
