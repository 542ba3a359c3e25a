// A channel list that a program wrote over ends in error 242, never in a walk without end.
#include <gtest/gtest.h>

#include "files/file_program.hpp"
#include "runtime/files/channel.hpp"

using files_test::FileProgram;
namespace field = runtime::files::channel_field;

TEST(DamagedChannelList, ClosingEveryChannelOfABrokenListIsError242) {
    struct Row {
        const char* what;
        std::uint16_t field;
        bool to_itself;  // the field is made to point at its own block, else at a word outside the list
    };
    const Row rows[] = {
        {"a block that links to itself", field::next, true},
        {"a back link that points elsewhere", field::back_link, false},
    };
    for (const Row& row : rows) {
        FileProgram p;
        const auto output = p.text("O"), first = p.text("A.TXT"), second = p.text("B.TXT");
        const int error = p.run([&](basic::Basic& b) {
            basic::open(b, 1, output, first);
            basic::open(b, 2, output, second);
            auto& memory = b.memory();
            const std::uint16_t segment = b.word(runtime::work_area::string_seg);
            const std::uint16_t head = memory.read16(segment, runtime::string_space_header::channel_list);
            memory.write16(segment, std::uint16_t(head + row.field), row.to_itself ? head : std::uint16_t(0xFFF0));
            basic::close_all(b);
        });
        EXPECT_EQ(error, 242) << row.what;
    }
}
