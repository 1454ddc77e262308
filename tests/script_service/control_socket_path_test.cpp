// Where the panel's control socket lives, and the directory it refuses to trust.
#include "script_service/control_socket_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temporary_folder.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

// Each test may set XDG_RUNTIME_DIR, so SetUp saves its value and TearDown puts it back, keeping
// one test's setting from reaching the next; root_ is a fresh folder under /tmp.
class ControlSocketPathTest : public testing::Test {
 protected:
  void SetUp() override {
    // An empty path means the temporary folder was not made, and every test below builds its paths
    // under it.
    ASSERT_FALSE(root_.Path().empty());
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr) saved_runtime_ = runtime;
  }
  void TearDown() override {
    // An empty saved value covers both an unset and an empty variable; either way it is unset
    // again.
    if (saved_runtime_.empty()) {
      ::unsetenv("XDG_RUNTIME_DIR");
    } else {
      ::setenv("XDG_RUNTIME_DIR", saved_runtime_.c_str(), 1);
    }
  }

  TemporaryFolder root_{"socket-path", "/tmp"};
  std::string saved_runtime_;
};

TEST_F(ControlSocketPathTest, NamedByTheDeviceInTheUsersRuntimeDirectory) {
  ::setenv("XDG_RUNTIME_DIR", root_.Path().c_str(), 1);
  // The device's path under /dev names the socket, with a slash inside it turned into an
  // underscore: "/dev/pts/5" gives pts_5.sock in the orvane directory.
  EXPECT_EQ(ControlSocketPath("/dev/ttyUSB0"), root_.Path() / "orvane" / "ttyUSB0.sock");
  EXPECT_EQ(ControlSocketPath("/dev/pts/5"), root_.Path() / "orvane" / "pts_5.sock");
}

// A runtime directory counts only as the user's own: a root panel started with a user's
// XDG_RUNTIME_DIR (sudo -E, su without a login) must leave nothing of root's there, and a
// link may lead anywhere.
TEST_F(ControlSocketPathTest, WithoutARuntimeDirectoryFallsBackToOneOfTheUsersOwn) {
  const fs::path own = root_.Path() / "own";
  ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
  const fs::path link = root_.Path() / "link";
  fs::create_symlink(own, link);
  // A user finds root's /tmp; root, a directory given to nobody.
  fs::path others = "/tmp";
  // Root owns /tmp itself, so for root the test makes a directory of its own and gives it to uid
  // and gid 65534.
  if (::geteuid() == 0) {
    others = root_.Path() / "others";
    ASSERT_EQ(::mkdir(others.c_str(), 0700), 0);
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
  }
  // An empty value, a relative path, a missing directory, a link and another owner's directory are
  // each rejected, leaving only a fallback.
  for (const std::string& runtime :
       {std::string(), std::string("relative/dir"), std::string("/nonexistent/runtime"),
        link.string(), others.string()}) {
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const fs::path dir = ControlSocketDir();
    const std::string uid = std::to_string(::getuid());
    // Either fallback is keyed by the real uid: /run/user/<uid>/orvane or /tmp/orvane-<uid>.
    EXPECT_TRUE(dir == fs::path("/run/user/" + uid) / "orvane" || dir == "/tmp/orvane-" + uid)
        << runtime << " gave " << dir;
  }
}

TEST_F(ControlSocketPathTest, MakesAPrivateDirectoryAndTrustsItAgain) {
  const fs::path dir = root_.Path() / "orvane";
  std::string error;
  ASSERT_TRUE(PrepareControlSocketDir(dir, error)) << error;
  struct stat info {};
  ASSERT_EQ(::stat(dir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A second call on the directory the first one made must succeed.
  EXPECT_TRUE(PrepareControlSocketDir(dir, error)) << error;
}

TEST_F(ControlSocketPathTest, RefusesADirectoryOthersCouldPutASocketIn) {
  const fs::path open_dir = root_.Path() / "open";
  ASSERT_EQ(::mkdir(open_dir.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(open_dir.c_str(), 0777), 0);
  const fs::path target = root_.Path() / "target";
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  const fs::path link = root_.Path() / "link";
  fs::create_symlink(target, link);
  const fs::path file = root_.Path() / "file";
  { std::ofstream(file.string()) << "x"; }
  // The error must name the refused path, for a world-writable directory, a link to a private one
  // and a plain file alike.
  for (const fs::path& dir : {open_dir, link, file}) {
    std::string error;
    EXPECT_FALSE(PrepareControlSocketDir(dir, error)) << dir;
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace orvane::test
