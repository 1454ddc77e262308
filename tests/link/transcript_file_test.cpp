// The transcript on real files: how it creates and appends, and how a file it cannot use
// leaves the exchanges alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "link/transcript.h"
#include "tests/link/fake_link.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr char kVvLine[] =
    "2026-12-15T10:31:02.417Z\tclient=operator\tattempt=1\tcommand=vv\tresult=DATA\treceived="
    "23\\r\n";

class FixedWallClock final : public WallClock {
 public:
  system_clock::time_point Now() override {
    return sys_days{2026y / 12 / 15} + 10h + 31min + 2s + 417ms;
  }
};

class TranscriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    ASSERT_TRUE(link_.Connect());
  }

  // The panel's exchange with the transcript observing it.
  void Observe(Transcript& transcript) {
    link_.exchange.SetAttemptObserver(
        [&transcript](const ExchangeAttempt& attempt) { transcript.Record(attempt); });
  }

  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static mode_t Mode(const fs::path& path) {
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  TemporaryFolder dir_{"transcript"};
  FakeLink link_;
  FixedWallClock wall_clock_;
  std::ostringstream warnings_;
};

TEST_F(TranscriptFileTest, NewFileIsForItsOwnerOnly) {
  const fs::path path = dir_.Path() / "line.log";
  // Without a mask, anything but the owner's bits would show.
  const mode_t mask = ::umask(0);
  {
    Transcript transcript(path.string(), wall_clock_, "test", warnings_);
    Observe(transcript);
    link_.exchange.SendCommand("vv");
  }
  ::umask(mask);
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(Contents(path), kVvLine);
  EXPECT_EQ(warnings_.str(), "");
}

TEST_F(TranscriptFileTest, ExistingFileKeepsItsLinesAndMode) {
  const fs::path path = dir_.Path() / "line.log";
  std::ofstream(path) << "earlier line\n";
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  for (int run = 0; run < 2; ++run) {
    Transcript transcript(path.string(), wall_clock_, "test", warnings_);
    Observe(transcript);
    link_.exchange.SendCommand("vv");
  }
  EXPECT_EQ(Contents(path), std::string("earlier line\n") + kVvLine + kVvLine);
  EXPECT_EQ(Mode(path), 0640u);
  EXPECT_EQ(warnings_.str(), "");
}

TEST_F(TranscriptFileTest, UnusableFileIsReportedOnceAndTheExchangesGoOn) {
  struct Case {
    std::string path;
    bool reader_leaves;  // a reader has the named pipe open at start and then closes it
    std::string warning;
  };
  const fs::path fifo = dir_.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Our own notes under a second name, as a hard link planted where protected_hardlinks is off
  // would give them.
  const fs::path notes = dir_.Path() / "notes";
  const fs::path second_name = dir_.Path() / "second-name.tsv";
  std::ofstream(notes) << "our notes\n";
  ASSERT_EQ(::link(notes.c_str(), second_name.c_str()), 0);
  const fs::path loop = dir_.Path() / "loop.tsv";
  fs::create_symlink(loop, loop);
  const Case cases[] = {
      {(dir_.Path() / "missing" / "line.log").string(), false,
       "cannot be opened (No such file or directory)"},
      {dir_.Path().string(), false, "cannot be opened (Is a directory)"},
      // Nobody reads it: opening must not wait for a reader.
      {fifo.string(), false, "cannot be opened (No such device or address)"},
      // Without its signal held back, the broken pipe would end this very test.
      {fifo.string(), true, "cannot be written (Broken pipe)"},
      {"/dev/full", false, "cannot be written (No space left on device)"},
      {second_name.string(), false, "cannot be opened (a file with more than one name)"},
      // A link that leads back to itself ends the walk along the path instead of holding it.
      {loop.string(), false, "cannot be opened (Too many levels of symbolic links)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    UniqueFd reader;
    if (c.reader_leaves) reader.Reset(::open(c.path.c_str(), O_RDONLY | O_NONBLOCK));
    std::ostringstream warnings;
    Transcript transcript(c.path, wall_clock_, "test", warnings);
    reader.Reset();
    Observe(transcript);
    EXPECT_EQ(link_.exchange.SendCommand("vv"), RC_DATA);
    EXPECT_EQ(link_.exchange.SendCommand("bb"), RC_ACK);
    EXPECT_EQ(link_.exchange.SendCommand("xx"), RC_REFUSED);
    EXPECT_EQ(warnings.str(),
              "test: transcript " + c.path + ' ' + c.warning + "; going on without it\n");
  }
  EXPECT_EQ(Contents(notes), "our notes\n");
}

// Runs `script` with /bin/sh as the user nobody, its arguments as $1, $2, ...; false when it
// failed.
bool AsNobody(const std::string& script, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/setpriv",
                                   "--reuid=nobody",
                                   "--regid=nogroup",
                                   "--clear-groups",
                                   "/bin/sh",
                                   "-c",
                                   script,
                                   "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ChildProcess(argv).Finish().exit_code == 0;
}

// What another user put in a folder that all may write (as /tmp) before the program ran:
// whatever the system's protected_symlinks, protected_hardlinks and protected_regular say, none
// of it is followed, created or written, wherever it stands on the path.
TEST_F(TranscriptFileTest, WhatAnotherUserPlantedIsNeitherFollowedNorWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's links and files needs root";
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 01777), 0);
  // Writable by all, so that the other user may give it a second name even where
  // protected_hardlinks is on.
  const fs::path ours = dir_.Path() / "ours";
  std::ofstream(ours) << "our own lines\n";
  ASSERT_EQ(::chmod(ours.c_str(), 0666), 0);
  struct Case {
    std::string path;      // in the folder
    std::string plant;     // run by nobody, with the folder as $1
    std::string our_link;  // when not empty, the path is our own link to this
    std::string reason;
  };
  const std::string another_users_link = "a symbolic link owned by another user";
  const Case cases[] = {
      {"link.tsv", "ln -s \"$1/ours\" \"$1/link.tsv\"", "", another_users_link},
      {"dangling.tsv", "ln -s \"$1/nowhere\" \"$1/dangling.tsv\"", "", another_users_link},
      {"open.tsv", "umask 0 && : > \"$1/open.tsv\"", "", "owned by another user"},
      {"hard.tsv", "ln \"$1/ours\" \"$1/hard.tsv\"", "", "a file with more than one name"},
      // Our own link into the other user's folder, where that user's link leads on to our
      // file.
      {"chain.tsv", "mkdir \"$1/theirs\" && ln -s \"$1/ours\" \"$1/theirs/notes\"", "theirs/notes",
       another_users_link},
      // The other user's link to a folder, on the way to our file.
      {"folder/ours", "ln -s \"$1\" \"$1/folder\"", "", another_users_link},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const fs::path path = dir_.Path() / c.path;
    ASSERT_TRUE(AsNobody(c.plant, {dir_.Path().string()}));
    if (!c.our_link.empty()) fs::create_symlink(c.our_link, path);
    std::ostringstream warnings;
    Transcript transcript(path.string(), wall_clock_, "test", warnings);
    Observe(transcript);
    EXPECT_EQ(link_.exchange.SendCommand("vv"), RC_DATA);
    EXPECT_EQ(warnings.str(), "test: transcript " + path.string() + " cannot be opened (" +
                                  c.reason + "); going on without it\n");
  }
  EXPECT_EQ(Contents(ours), "our own lines\n");
  EXPECT_FALSE(fs::exists(dir_.Path() / "nowhere"));
  EXPECT_EQ(Contents(dir_.Path() / "open.tsv"), "");
}

// Our own links and root's are followed, wherever they stand on the path, their texts
// absolute or relative: the shell's >(...) gives /dev/fd/N, a link of root's to /proc/self/fd,
// whose N is a link of ours to the pipe.
TEST_F(TranscriptFileTest, LinksOfOurOwnAndOfRootAreFollowed) {
  const fs::path file = dir_.Path() / "line.log";
  const fs::path link = dir_.Path() / "link.log";
  std::ofstream(file) << "";
  fs::create_symlink(file, link);
  fs::create_directory(dir_.Path() / "sub");
  fs::create_directory_symlink("..", dir_.Path() / "sub" / "up");
  fs::create_symlink("sub/up/link.log", dir_.Path() / "chain.log");
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const UniqueFd reader(ends[0]);
  const UniqueFd writer(ends[1]);
  for (const std::string& path : {link.string(), (dir_.Path() / "chain.log").string(),
                                  (dir_.Path() / "sub" / "up" / "sub" / "up" / "line.log").string(),
                                  "/dev/fd/" + std::to_string(writer.Get())}) {
    Transcript transcript(path, wall_clock_, "test", warnings_);
    Observe(transcript);
    link_.exchange.SendCommand("vv");
  }
  EXPECT_EQ(Contents(file), std::string(kVvLine) + kVvLine + kVvLine);
  char piped[256] = {};
  EXPECT_EQ(::read(reader.Get(), piped, sizeof piped), static_cast<ssize_t>(sizeof kVvLine - 1));
  EXPECT_EQ(std::string(piped), kVvLine);
  EXPECT_EQ(warnings_.str(), "");
}

// Lines written on into a file that has been removed or renamed would be lost to whoever reads
// the path: the path is opened again, under the same rules as at the start.
TEST_F(TranscriptFileTest, FileRemovedOrRenamedInUseIsReportedAndOpenedAgain) {
  const fs::path path = dir_.Path() / "line.log";
  const fs::path renamed = dir_.Path() / "line.log.1";
  Transcript transcript(path.string(), wall_clock_, "test", warnings_);
  Observe(transcript);
  link_.exchange.SendCommand("vv");
  fs::rename(path, renamed);
  link_.exchange.SendCommand("vv");
  link_.exchange.SendCommand("vv");
  fs::remove(path);
  link_.exchange.SendCommand("vv");
  EXPECT_EQ(Contents(renamed), kVvLine);
  EXPECT_EQ(Contents(path), kVvLine);
  EXPECT_EQ(Mode(path), 0600u);
  const std::string reopened = "test: transcript " + path.string() +
                               " was removed or renamed while in use; going on in the file now "
                               "at that path\n";
  EXPECT_EQ(warnings_.str(), reopened + reopened);
}

// What the path names when the file is opened again is judged as at the start.
TEST_F(TranscriptFileTest, FileOpenedAgainOnlyUnderTheSameRules) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 01777), 0);
  const fs::path path = dir_.Path() / "line.log";
  const fs::path ours = dir_.Path() / "ours";
  std::ofstream(ours) << "our own lines\n";
  Transcript transcript(path.string(), wall_clock_, "test", warnings_);
  Observe(transcript);
  link_.exchange.SendCommand("vv");
  fs::remove(path);
  ASSERT_TRUE(AsNobody("ln -s \"$1\" \"$2\"", {ours.string(), path.string()}));
  EXPECT_EQ(link_.exchange.SendCommand("vv"), RC_DATA);
  EXPECT_EQ(link_.exchange.SendCommand("vv"), RC_DATA);
  EXPECT_EQ(Contents(ours), "our own lines\n");
  EXPECT_EQ(warnings_.str(), "test: transcript " + path.string() +
                                 " cannot be written (removed or renamed, and cannot be opened "
                                 "again at its path: a symbolic link owned by another user); "
                                 "going on without it\n");
}

}  // namespace
}  // namespace orvane::test
