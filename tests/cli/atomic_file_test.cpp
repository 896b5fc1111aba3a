// SPDX-License-Identifier: GPL-3.0-or-later
//
// The atomic commit under failures the disk reports only at the end: a flush
// or a close that fails must leave the old file as it was and say why, for
// the data may never have reached the disk.

#include "cli/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace karvela::cli {
namespace {

namespace fs = std::filesystem;

int failingFsync(int) {
    errno = EIO;
    return -1;
}

// The descriptor is gone, as after a real close that reports a delayed write
// error (NFS, a full quota).
int failingClose(int fd) {
    ::close(fd);
    errno = EDQUOT;
    return -1;
}

struct Failure {
    const char *name;
    FileCalls calls;
    const char *reason;
};

void PrintTo(const Failure &f, std::ostream *os) {
    *os << f.name;
}

class AtomicCommit : public ::testing::TestWithParam<Failure> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "karvela-atomic-test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_saved = fileCalls();
    }
    void TearDown() override {
        fileCalls() = m_saved;
        fs::remove_all(m_dir);
    }

    fs::path m_dir;
    FileCalls m_saved{};
};

std::string contentOf(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_P(AtomicCommit, FailureKeepsTheOldFileAndSaysWhy) {
    const fs::path file = m_dir / "curve.kvcurve";
    std::ofstream(file) << "old";
    fileCalls() = GetParam().calls;

    AtomicFile atomic;
    ASSERT_FALSE(atomic.open(file.string()));
    EXPECT_TRUE(atomic.write("new"));
    const auto problem = atomic.commit();
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, GetParam().reason);
    EXPECT_EQ(contentOf(file), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);

    // The same calls that work put the file in place.
    fileCalls() = m_saved;
    EXPECT_EQ(writeFileAtomically(file.string(), "new"), std::nullopt);
    EXPECT_EQ(contentOf(file), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Calls, AtomicCommit,
    ::testing::Values(Failure{"fsync", {failingFsync, ::close}, "Input/output error"},
                      Failure{"close", {::fsync, failingClose}, "Disk quota exceeded"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace karvela::cli
