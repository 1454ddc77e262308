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

#include "link/transcript.h"
#include "link/unique_fd.h"
#include "tests/link/fake_link.h"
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
  const Case cases[] = {
      {(dir_.Path() / "missing" / "line.log").string(), false,
       "cannot be opened (No such file or directory)"},
      {dir_.Path().string(), false, "cannot be opened (Is a directory)"},
      // Nobody reads it: opening must not wait for a reader.
      {fifo.string(), false, "cannot be opened (No such device or address)"},
      // Without its signal held back, the broken pipe would end this very test.
      {fifo.string(), true, "cannot be written (Broken pipe)"},
      {"/dev/full", false, "cannot be written (No space left on device)"},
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
}

}  // namespace
}  // namespace orvane::test
