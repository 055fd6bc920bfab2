#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/FileRead.h"
#include "tests/support/TempDir.h"

namespace engine::test {
namespace {

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct ReadCase {
    const char* name;
    /// Makes the file in the folder; returns its path.
    std::function<std::string(const TempDir&)> make;
    std::size_t cap = 64;
    /// Empty when the read must succeed.
    const char* error = "";
    std::string text = {};

    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class RegularFileRead : public ::testing::TestWithParam<ReadCase> {};

// Whatever stands at the path, the read answers at once: a FIFO with no writer must not wait
// for one, a device or a sparse giant must not be read up to the memory's end.
TEST_P(RegularFileRead, Answers) {
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string path = c.make(dir);
    std::string out = "left over", error;
    auto reading =
        std::async(std::launch::async, [&] { return ReadRegularFile(path, c.cap, out, error); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let a read stuck on the FIFO go, so the test fails instead of hanging.
        int unblock = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (unblock >= 0) ::close(unblock);
        reading.wait();
        FAIL() << "the read did not return";
    }
    const bool ok = reading.get();
    if (*c.error == '\0') {
        EXPECT_TRUE(ok) << error;
        EXPECT_EQ(out, c.text);
        EXPECT_TRUE(error.empty());
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(out.empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileRead, RegularFileRead,
    ::testing::Values(ReadCase{"SmallFile",
                               [](const TempDir& d) {
                                   Write(d.File("a.json"), "{\"a\": 1}");
                                   return d.File("a.json");
                               },
                               64, "", "{\"a\": 1}"},
                      ReadCase{"EmptyFile",
                               [](const TempDir& d) {
                                   Write(d.File("empty"), "");
                                   return d.File("empty");
                               }},
                      ReadCase{"ExactlyTheCap",
                               [](const TempDir& d) {
                                   Write(d.File("full"), std::string(64, 'x'));
                                   return d.File("full");
                               },
                               64, "", std::string(64, 'x')},
                      ReadCase{"OneByteOverTheCap",
                               [](const TempDir& d) {
                                   Write(d.File("over"), std::string(65, 'x'));
                                   return d.File("over");
                               },
                               64, "larger than 64 bytes"},
                      ReadCase{"HugeSparseFile",
                               [](const TempDir& d) {
                                   Write(d.File("sparse"), "");
                                   std::filesystem::resize_file(d.File("sparse"),
                                                                std::uintmax_t{8} << 30);
                                   return d.File("sparse");
                               },
                               1u << 20, "larger than 1 MiB"},
                      ReadCase{"LinkToAFile",
                               [](const TempDir& d) {
                                   Write(d.File("target"), "linked");
                                   std::filesystem::create_symlink(d.File("target"),
                                                                   d.File("link"));
                                   return d.File("link");
                               },
                               64, "", "linked"},
                      ReadCase{"Fifo",
                               [](const TempDir& d) {
                                   EXPECT_EQ(::mkfifo(d.File("fifo").c_str(), 0600), 0);
                                   return d.File("fifo");
                               },
                               64, "not a regular file"},
                      ReadCase{"DevZero", [](const TempDir&) { return std::string("/dev/zero"); },
                               64, "not a regular file"},
                      ReadCase{"Folder", [](const TempDir& d) { return d.path().string(); }, 64,
                               "not a regular file"},
                      ReadCase{"Missing", [](const TempDir& d) { return d.File("missing"); }, 64,
                               "cannot be read"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace engine::test
