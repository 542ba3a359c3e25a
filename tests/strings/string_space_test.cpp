// The allocator on a string space in emulated memory, against the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "allocator_model.hpp"
#include "platform/memory.hpp"
#include "runtime/strings/string_space.hpp"

using runtime::StringSpace;
using strings_test::AllocatorModel;

namespace {
// Drives the string allocator in emulated memory and checks it step by step. Space pairs a
// StringSpace with an AllocatorModel: its allocate and release do the same step in both and then
// compare them, so even the plain tests check the bookkeeping after each such call. Calls made
// directly on the inner space skip the model and serve for refused requests and damaged memory.
// The random tests use fixed seeds, and the last one compares two spaces at different segments
// with each other instead of with the model.
constexpr std::uint16_t segment = 0x3000;

struct Space {
    // A fresh space; the random tests hand one memory from sequence to sequence.
    explicit Space(std::uint32_t size = 0x10000,
                   std::shared_ptr<platform::Memory> in = std::make_shared<platform::Memory>())
        : memory(std::move(in)), space(*memory, segment, size), model(size) {
        // Makes a memory handed on from an earlier sequence an empty space again before the first
        // call.
        strings_test::write_empty_header(*memory, segment, size);
    }
    // The model decides whether error 14 is due, and the offset must then be 0. Callers that keep
    // the result must check for 0, which is no body.
    std::uint16_t allocate(std::uint16_t n) {
        const runtime::Allocation got = space.allocate(n);
        const auto expected = model.allocate(n);
        EXPECT_EQ(got.error, expected ? 0 : 14) << "allocate " << n;
        EXPECT_EQ(got.offset, expected.value_or(0)) << "allocate " << n;
        EXPECT_EQ(strings_test::mismatch(space, model), "") << "after allocate " << n;
        return got.offset;
    }
    // Only for bodies that are still allocated, or 0, since it expects success; refused releases
    // are tested on the inner space.
    void release(std::uint16_t body) {
        EXPECT_EQ(space.release(body), 0) << "release " << body;
        model.release(body);
        EXPECT_EQ(strings_test::mismatch(space, model), "") << "after release " << body;
    }
    // The tag word starts 6 bytes below the body. Bit 8000h marks a block in use and the other 15
    // bits hold its data length, so 8014h is a used block of 20 bytes and 2 a free one of two.
    std::uint16_t tag(std::uint16_t body) const { return space.word(body - 6u); }
    // Takes the whole 64K segment even when the space is smaller, so a stray write behind it shows
    // up too.
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> all(0x10000);
        memory->read_block(segment, 0, all);
        return all;
    }

    // Must stay declared before space: members are initialised in declaration order, and space is
    // built on *memory.
    std::shared_ptr<platform::Memory> memory;
    StringSpace space;
    AllocatorModel model;
};
}  // namespace

TEST(StringSpace, AllocatingFromAnEmptyFullSegmentCarvesAtTheTop) {
    struct Row {
        std::uint16_t requested, length;
    };
    // Each block costs 8 bytes beyond its data, and the first starts at 10h, so its body is at
    // 16h. Lengths are not rounded but taken modulo 8000h: a request for 8005h stores 5 bytes,
    // moves the top to 1Dh and leaves 65520 - 13 = 65507 free.
    for (const Row row : {Row{1, 1}, Row{10, 10}, Row{0x7FFF, 0x7FFF}, Row{0x8005, 5}}) {
        Space s;
        EXPECT_EQ(s.allocate(row.requested), 0x16) << row.requested;
        EXPECT_EQ(s.space.free_count(), 65520 - (row.length + 8)) << row.requested;
        EXPECT_EQ(s.space.top(), 0x10u + row.length + 8) << row.requested;
        EXPECT_EQ(s.tag(0x16), 0x8000 | row.length);
    }
    Space s;
    EXPECT_EQ(s.allocate(0), 0) << "an empty string has no body";
    EXPECT_EQ(s.space.top(), 0x10u);
    EXPECT_EQ(s.space.release(0), 0) << "releasing no body does nothing";
}

TEST(StringSpace, TwentyByteBlockServesElevenWholeAndTenBySplitting) {
    // Splitting off a free block needs 8 bytes of overhead and here leaves 2 of data. A request
    // for 10 leaves exactly those 10 bytes over; one for 11 leaves 9, too few, so the block goes
    // out whole.
    for (const std::uint16_t request : {11, 10}) {
        Space s;
        const std::uint16_t a = s.allocate(20);
        s.allocate(1);  // keeps a away from the top
        s.release(a);
        const std::uint16_t got = s.allocate(request);
        if (request == 11) {
            EXPECT_EQ(got, a) << "remainder 9 is handed out with the block";
            EXPECT_EQ(s.tag(got), 0x8000 | 20) << "the block keeps its size";
            EXPECT_TRUE(s.model.free_list().empty());
        } else {
            // The remaining free block has 2 data bytes and 2 closing bytes from a on, then come
            // the 6 bytes before the new body: a + 2 + 2 + 6.
            EXPECT_EQ(got, a + 10) << "carved from the upper end";
            EXPECT_EQ(s.tag(a), 2) << "two free data bytes remain below";
            EXPECT_EQ(s.tag(got), 0x8000 | 10);
        }
    }
}

TEST(StringSpace, ReleasingACBMergesAllThree) {
    Space s;
    const std::uint16_t a = s.allocate(5), b = s.allocate(7), c = s.allocate(9);
    // Keeps c away from the top; otherwise releasing c would lower the top instead of making a
    // free block.
    s.allocate(3);
    s.release(a);
    s.release(c);
    ASSERT_EQ(s.model.free_list().size(), 2u);
    s.release(b);
    ASSERT_EQ(s.model.free_list().size(), 1u);
    // The 8 overhead bytes of two of the blocks become data, so the tag is 21 + 16 = 37, without
    // the in-use bit.
    EXPECT_EQ(s.tag(a), 5 + 7 + 9 + 16) << "one free block over all three";
}

TEST(StringSpace, ReleasingTheTopmostBlockLowersTheTop) {
    Space s;
    const std::uint16_t a = s.allocate(5), b = s.allocate(7), c = s.allocate(9);
    s.release(a);
    s.release(c);
    EXPECT_EQ(s.space.top(), c - 6u) << "c was at the top";
    s.release(b);
    EXPECT_EQ(s.space.top(), 0x10u) << "b at the top takes the free a below it along";
    EXPECT_EQ(s.space.free_count(), 65520);
    EXPECT_TRUE(s.model.free_list().empty());
}

TEST(StringSpace, FreeBlocksAreReusedInReleaseOrder) {
    Space s;
    std::uint16_t body[6];
    for (auto& b : body) b = s.allocate(12);
    // Blocks 3 and 1 have used neighbours on both sides, so they stay separate and equal in size.
    // The order of release then decides, not the address: block 3 comes back first although it
    // lies higher.
    s.release(body[3]);
    s.release(body[1]);
    EXPECT_EQ(s.allocate(12), body[3]);
    EXPECT_EQ(s.allocate(12), body[1]);
}

TEST(StringSpace, MergesThatWouldReach8000hAreNotMade) {
    Space s;
    const std::uint16_t a = s.allocate(0x4000), b = s.allocate(0x4000);
    s.allocate(1);
    s.release(a);
    s.release(b);
    // The merged length would be 8008h, which does not fit in the tag's 15 bits and would set the
    // in-use bit.
    EXPECT_EQ(s.model.free_list().size(), 2u) << "4000h + 8 + 4000h is not below 8000h";
}

TEST(StringSpace, AFullSegmentIsUsedToItsLastByte) {
    Space s;
    s.allocate(0x7FFF);
    // One block holds at most 7FFFh bytes, so filling the segment takes two. The second gets 65520
    // - 32775 - 8 = 32737 bytes, which brings the top to 10000h.
    const std::uint16_t last = s.allocate(std::uint16_t(65520 - (0x7FFF + 8) - 8));
    EXPECT_EQ(s.space.free_count(), 0);
    EXPECT_EQ(s.space.top(), 0x10000u);
    EXPECT_EQ(s.space.allocate(1).error, 14);
    s.release(last);
    EXPECT_EQ(s.space.top(), 0x10u + 0x7FFF + 8);
}

TEST(StringSpace, NoRoomIsError14AndChangesNothing) {
    Space s(0x200);
    s.allocate(0x100);
    const auto before = s.bytes();
    // Of the 1F0h usable bytes the first block took 108h, leaving E8h; another 100h would need
    // 108h. The later request for E0h plus its 8 bytes fits exactly.
    EXPECT_EQ(s.space.allocate(0x100).error, 14);
    EXPECT_EQ(s.bytes(), before);
    s.allocate(0x200 - 0x10 - 0x108 - 8);
    EXPECT_EQ(s.space.free_count(), 0) << "an exact fit takes the last bytes";
}

TEST(StringSpace, ReleasingTwiceOrAnythingButABodyIsError242AndChangesNothing) {
    Space s;
    const std::uint16_t a = s.allocate(8), b = s.allocate(8);
    s.allocate(8);
    s.release(a);
    const auto before = s.bytes();
    // A body already released, the neighbours of a live body, the start of the first block and two
    // offsets above the top, which is at 40h here.
    for (const std::uint16_t bad : {a, std::uint16_t(b + 1), std::uint16_t(b - 1), std::uint16_t(0x10),
                                    std::uint16_t(0x8000), std::uint16_t(0xFFFF)}) {
        EXPECT_EQ(s.space.release(bad), 242) << std::hex << bad;
        EXPECT_EQ(s.bytes(), before) << std::hex << bad;
    }
}

namespace {
// Mostly short strings, now and then long ones, rarely lengths of 8000h and above (taken modulo 32768).
std::uint16_t random_length(std::mt19937& rng) {
    // Three in four lengths are below 40, one in five is below 700, and one in twenty is any
    // 16-bit value. Zero can come up, so callers must expect offset 0.
    const unsigned kind = rng() % 20;
    if (kind < 15) return std::uint16_t(rng() % 40);
    if (kind < 19) return std::uint16_t(rng() % 700);
    return std::uint16_t(rng());
}
}  // namespace

TEST(StringSpace, RandomSequencesAgreeWithTheModel) {
    std::mt19937 rng(0x5EED);
    const auto memory = std::make_shared<platform::Memory>();
    for (int sequence = 0; sequence < 3000 && !HasFailure(); ++sequence) {
        const std::uint32_t sizes[] = {0x400, 0x1000, 0x10000};
        // The small sizes run out of room within a sequence, so error 14 and reuse of free blocks
        // are met as well.
        Space s(sizes[rng() % 3], memory);
        std::vector<std::uint16_t> live;
        for (int step = 0; step < 80 && !HasFailure(); ++step) {
            SCOPED_TRACE("sequence " + std::to_string(sequence) + " step " + std::to_string(step));
            if (live.empty() || rng() % 100 < 55) {
                // Offset 0, from an empty string or a refused request, is not kept. Together with
                // the erase below this means each release gets a live body.
                if (const std::uint16_t body = s.allocate(random_length(rng)); body != 0) live.push_back(body);
            } else {
                const std::size_t k = rng() % live.size();
                s.release(live[k]);
                live.erase(live.begin() + std::ptrdiff_t(k));
            }
        }
    }
}

// Damaged bookkeeping (any word of the space overwritten) gives 242 or a
// result inside the space: nothing is written beyond it and every call ends.
TEST(StringSpace, DamagedBookkeepingNeverWritesOutsideTheSpace) {
    std::mt19937 rng(0xBAD);
    constexpr std::uint32_t size = 0x800;
    const auto memory = std::make_shared<platform::Memory>();
    for (int sequence = 0; sequence < 1500 && !HasFailure(); ++sequence) {
        Space s(size, memory);
        // Fills everything behind the 800h byte space with a known byte, which is counted again at
        // the end of the sequence.
        s.memory->fill(segment, size, 0x10000 - size, 0xA5);
        std::vector<std::uint16_t> bodies;
        // Goes past the model, which cannot follow damage. Twelve blocks of at most 99 + 8 bytes
        // need 1284 of the 2032 available, so all of them fit.
        for (int k = 0; k < 12; ++k) bodies.push_back(s.space.allocate(random_length(rng) % 100).offset);
        // The same body may be drawn twice; the second release is refused and its answer is
        // ignored here.
        for (int k = 0; k < 4; ++k) s.space.release(bodies[rng() % bodies.size()]);
        // The limit is drawn anew on each pass, which gives one to three damaged words.
        for (int k = 0; k < 1 + int(rng() % 3); ++k) {
            const std::uint16_t at = std::uint16_t(rng() % size & ~1u);
            // The second choice flips bit 8000h, which in a tag turns used into free or back; the
            // third gives offsets inside the space or shortly past its end at 800h.
            const std::uint16_t values[] = {std::uint16_t(rng()), std::uint16_t(s.memory->read16(segment, at) ^ 0x8000),
                                            std::uint16_t(rng() % 0x900), 8};
            s.memory->write16(segment, at, values[rng() % 4]);
        }
        for (int step = 0; step < 30; ++step) {
            if (rng() % 2 == 0) {
                const std::uint16_t error = s.space.allocate(random_length(rng)).error;
                EXPECT_TRUE(error == 0 || error == 14 || error == 242) << error;
            } else {
                // One release in three gets an arbitrary offset; the others get known bodies,
                // which may be free already or have damaged tags.
                const std::uint16_t body = rng() % 3 == 0 ? std::uint16_t(rng()) : bodies[rng() % bodies.size()];
                const std::uint16_t error = s.space.release(body);
                EXPECT_TRUE(error == 0 || error == 242) << error;
            }
        }
        std::vector<std::uint8_t> behind(0x10000 - size);
        s.memory->read_block(segment, size, behind);
        EXPECT_EQ(std::count(behind.begin(), behind.end(), 0xA5), std::ptrdiff_t(behind.size()))
            << "sequence " << sequence;
    }
}

// Where the segment starts less than 18008h bytes below the end of memory the
// space reads and writes its words through the wrapping accesses; elsewhere
// straight in the host's bytes.  Both see the same space alike, damaged or not.
TEST(StringSpace, ASpaceAtTheEndOfMemoryBehavesAsOneLowerDown) {
    constexpr std::uint16_t high_segment = 0xF000;
    // Makes sure the high space really takes the wrapping path; otherwise the test would compare
    // the direct path with itself.
    static_assert(platform::linear(high_segment, 0) + StringSpace::reach > platform::memory_size);
    std::mt19937 rng(0xE2D);
    for (int sequence = 0; sequence < 300 && !HasFailure(); ++sequence) {
        platform::Memory low_memory, high_memory;
        const std::uint32_t size = rng() % 2 ? 0x10000 : 0x800;
        strings_test::write_empty_header(low_memory, segment, size);
        strings_test::write_empty_header(high_memory, high_segment, size);
        StringSpace low(low_memory, segment, size), high(high_memory, high_segment, size);
        // Compares all 64K of both segments, also for the 800h byte size, so a write outside the
        // space counts as a difference.
        const auto same_bytes = [&] {
            std::vector<std::uint8_t> a(0x10000), b(0x10000);
            low_memory.read_block(segment, 0, a);
            high_memory.read_block(high_segment, 0, b);
            return a == b;
        };
        std::vector<std::uint16_t> bodies;
        for (int step = 0; step < 60 && !HasFailure(); ++step) {
            SCOPED_TRACE("sequence " + std::to_string(sequence) + " step " + std::to_string(step));
            // Half of the steps allocate, four in ten release and one in ten does damage. While
            // there are no bodies yet, a damage step becomes a release.
            const unsigned what = rng() % 10;
            if (what < 5) {
                const std::uint16_t n = random_length(rng);
                const runtime::Allocation a = low.allocate(n), b = high.allocate(n);
                EXPECT_EQ(a.offset, b.offset);
                EXPECT_EQ(a.error, b.error);
                if (a.offset != 0) bodies.push_back(a.offset);
            } else if (what < 9 || bodies.empty()) {
                // Bodies are never taken off the list, so repeated releases occur on purpose: only
                // the agreement of both answers matters, not success. The empty check comes first
                // to avoid a modulo by zero.
                const std::uint16_t body = bodies.empty() || rng() % 4 == 0 ? std::uint16_t(rng()) : bodies[rng() % bodies.size()];
                EXPECT_EQ(low.release(body), high.release(body)) << body;
            } else {
                // damage: any word of the header or the blocks
                const std::uint16_t at = std::uint16_t(rng() % std::min<std::uint32_t>(size, 0x900) & ~1u);
                const std::uint16_t value = rng() % 2 ? std::uint16_t(rng()) : std::uint16_t(rng() % 0x900);
                // The same word goes to the same offset in both memories, so the two spaces stay
                // comparable after damage.
                low_memory.write16(segment, at, value);
                high_memory.write16(high_segment, at, value);
            }
            EXPECT_TRUE(same_bytes());
        }
    }
}
