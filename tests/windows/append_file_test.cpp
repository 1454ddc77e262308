// The transcript's file on Windows (under Wine in our runs): what it creates, appends to and
// refuses on the file system itself. What Wine cannot make (reparse points, other users'
// files) is tried in transcript_path_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "base/append_file.h"
#include "base/win32_text.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr char kLine[] = "2026-12-15T10:31:02.417Z\tclient=operator\tattempt=1\tcommand=vv\n";

class AppendFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::error_code error;
    dir_ = fs::temp_directory_path(error) /
           ("orvane-append-" + std::to_string(GetCurrentProcessId()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(fs::create_directories(dir_, error)) << error.message();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Opens `path` and appends one line; the reason when it could not.
  static std::string AppendLine(const std::string& path) {
    std::string error;
    const std::unique_ptr<AppendFile> file = OpenAppendFile(path, error);
    if (!file) return error;
    return file->Append(kLine, error) == Appended::kYes ? "" : error;
  }

  fs::path dir_;
};

// The user's SID, from the process's token.
std::vector<BYTE> TokenUserOfThisProcess() {
  HANDLE token = nullptr;
  std::vector<BYTE> user(256);
  DWORD size = 0;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    if (!GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()),
                             &size)) {
      user.clear();
    }
    CloseHandle(token);
  }
  return user;
}

// A new file lets no one else in: in a shared folder, the folder's permissions would let
// others read the lab's traffic. (Wine keeps no DACL of its own: it gives the file a Unix mode
// and reads one back from it, naming SYSTEM besides the owner.)
TEST_F(AppendFileTest, NewFileIsForTheUserAlone) {
  const fs::path path = dir_ / "line.tsv";
  ASSERT_EQ(AppendLine(path.string()), "");
  EXPECT_EQ(Contents(path), kLine);
  const std::vector<BYTE> user = TokenUserOfThisProcess();
  ASSERT_FALSE(user.empty());
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(path.wstring().c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(dacl, nullptr);
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, &ace));
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    EXPECT_TRUE(EqualSid(sid, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid) ||
                IsWellKnownSid(sid, WinLocalSystemSid))
        << "ACE " << i << " lets another in";
  }
  LocalFree(descriptor);
}

// Earlier lines stay; while the file is open for the transcript it cannot be removed, so the
// path always names the file being written.
TEST_F(AppendFileTest, ExistingFileOfTheUsersOwnKeepsItsLines) {
  const fs::path path = dir_ / "line.tsv";
  std::ofstream(path, std::ios::binary) << "earlier line\n";
  std::string error;
  const std::unique_ptr<AppendFile> file = OpenAppendFile(path.string(), error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->Append(kLine, error), Appended::kYes) << error;
  EXPECT_FALSE(DeleteFileW(path.wstring().c_str()));
  EXPECT_EQ(Contents(path), std::string("earlier line\n") + kLine);
}

TEST_F(AppendFileTest, WhatThePathNamesIsWalkedAsWindowsNamesIt) {
  fs::create_directories(dir_ / "sub");
  // Forward slashes, "." and "..", and a folder named in another case.
  ASSERT_EQ(AppendLine((dir_ / "sub/../SUB/./line.tsv").generic_string()), "");
  EXPECT_EQ(Contents(dir_ / "sub" / "line.tsv"), kLine);
  // The working folder.
  const fs::path start = fs::current_path();
  fs::current_path(dir_);
  const std::string relative = AppendLine("relative.tsv");
  fs::current_path(start);
  EXPECT_EQ(relative, "");
  EXPECT_EQ(Contents(dir_ / "relative.tsv"), kLine);
}

TEST_F(AppendFileTest, NulTakesTheLines) {
  for (const char* path : {"NUL", "nul", "\\\\.\\NUL"}) {
    EXPECT_EQ(AppendLine(path), "") << path;
  }
}

TEST_F(AppendFileTest, WhatCannotTakeTheLinesIsRefused) {
  const fs::path notes = dir_ / "notes.txt";
  std::ofstream(notes, std::ios::binary) << "our notes\n";
  const fs::path second_name = dir_ / "second-name.tsv";
  ASSERT_TRUE(CreateHardLinkW(second_name.wstring().c_str(), notes.wstring().c_str(), nullptr));
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      // A second name makes a file that is not meant for the lines pass for the user's own.
      {second_name.string(), "a file with more than one name"},
      {dir_.string(), "a folder"},
      {(dir_ / "missing" / "line.tsv").string(), SystemMessage(ERROR_PATH_NOT_FOUND)},
      {(notes / "line.tsv").string(), SystemMessage(ERROR_DIRECTORY)},
      // Devices other than NUL and the console, and pipes.
      {"CON", "not a file"},
      {"\\\\.\\COM98", "not a file"},
      {"\\\\.\\pipe\\orvane-none", "not a file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppendLine(c.path), c.reason) << c.path;
  }
  EXPECT_EQ(Contents(notes), "our notes\n");
}

}  // namespace
}  // namespace orvane
