// What the Windows walk of a transcript's path makes of what the system reports, where Wine
// cannot report it for real: owners other than the user, an elevated administrator's token,
// reparse points (Wine makes none, and shows Unix links as what they lead to).
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/append_path_win32.h"

namespace orvane {

// Google Test finds PrintTo by argument-dependent lookup. This overload in the path's own
// namespace makes a failed EXPECT_EQ print the root and the list of names instead of raw bytes.
void PrintTo(const WindowsPath& path, std::ostream* os) {
  *os << testing::PrintToString(path.root) << ' ' << testing::PrintToString(path.names);
}

namespace {

// A SID from its text, freed with the object.
class Sid {
 public:
  // The destructor frees the converted SID with LocalFree, and copying is deleted so that each SID
  // is freed once.
  explicit Sid(const wchar_t* text) { ConvertStringSidToSidW(text, &sid_); }
  ~Sid() { LocalFree(sid_); }
  Sid(const Sid&) = delete;
  Sid& operator=(const Sid&) = delete;
  PSID Get() const { return sid_; }

 private:
  PSID sid_ = nullptr;
};

// kUser and kAnotherUser differ only in their last part, so these cases show that an owner counts
// as the user's only when its whole SID matches.
constexpr wchar_t kUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr wchar_t kAnotherUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1002";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kUsers[] = L"S-1-5-32-545";
constexpr wchar_t kTrustedInstaller[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

struct OwnerCase {
  const char* name;
  const wchar_t* owner;  // null: the owner could not be read
  const wchar_t* default_owner;
  PathEntryOwner whose;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const OwnerCase kOwnerCases[] = {
    {"TheUsersOwn", kUser, kUser, PathEntryOwner::kUser},
    // An elevated administrator's new files are Administrators'.
    {"AdministratorsToAnElevatedAdministrator", kAdministrators, kAdministrators, PathEntryOwner::kUser},
    {"TheUsersOwnToAnElevatedAdministrator", kUser, kAdministrators, PathEntryOwner::kUser},
    {"AdministratorsToAnUnelevatedUser", kAdministrators, kUser, PathEntryOwner::kSystem},
    {"System", kSystem, kUser, PathEntryOwner::kSystem},
    {"AnotherUsers", kAnotherUser, kUser, PathEntryOwner::kOtherUser},
    {"AnotherUsersToAnElevatedAdministrator", kAnotherUser, kAdministrators, PathEntryOwner::kOtherUser},
    {"TheUsersGroup", kUsers, kUser, PathEntryOwner::kOtherUser},
    {"TrustedInstaller", kTrustedInstaller, kUser, PathEntryOwner::kOtherUser},
    {"Unknown", nullptr, kUser, PathEntryOwner::kOtherUser},
};
// clang-format on

class TranscriptOwnerTest : public testing::TestWithParam<OwnerCase> {};

// Read across the table: an owner equal to the user is the user's. Administrators count as the
// user's only when they are also the default owner, and as the system's otherwise. The System
// owner is the system's. Any other owner, the Users group included, is another user's, and so is
// an owner that could not be read.
TEST_P(TranscriptOwnerTest, SaysWhoseTheEntryIs) {
  const OwnerCase& c = GetParam();
  const Sid user(kUser);
  const Sid default_owner(c.default_owner);
  // Sid can be neither copied nor moved, so make_optional builds it in place inside the optional;
  // a row without an owner passes nullptr to OwnerOf.
  const std::optional<Sid> owner =
      c.owner == nullptr ? std::nullopt : std::make_optional<Sid>(c.owner);
  EXPECT_EQ(OwnerOf(owner ? owner->Get() : nullptr, user.Get(), default_owner.Get()), c.whose);
}

// The fourth argument names each instance after the row's name field, so a failure reads as, for
// one, Cases/TranscriptOwnerTest.SaysWhoseTheEntryIs/System.
INSTANTIATE_TEST_SUITE_P(Cases, TranscriptOwnerTest, testing::ValuesIn(kOwnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// split is nullopt for a path the walk refuses: a device, a pipe, an object-manager path, a share
// with no share name, or a relative path.
struct SplitCase {
  const char* name;
  std::wstring path;
  std::optional<WindowsPath> split;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const SplitCase kSplitCases[] = {
    {"Drive", L"C:\\Lab\\line.tsv", WindowsPath{L"C:\\", {L"Lab", L"line.tsv"}}},
    {"DriveRoot", L"C:\\", WindowsPath{L"C:\\", {}}},
    {"Share", L"\\\\lab-pc\\logs\\line.tsv", WindowsPath{L"\\\\lab-pc\\logs\\", {L"line.tsv"}}},
    {"LiteralDrive", L"\\\\?\\C:\\Lab\\line.tsv", WindowsPath{L"\\\\?\\C:\\", {L"Lab", L"line.tsv"}}},
    {"LiteralShare", L"\\\\?\\UNC\\lab-pc\\logs\\line.tsv", WindowsPath{L"\\\\?\\UNC\\lab-pc\\logs\\", {L"line.tsv"}}},
    {"Volume", L"\\\\?\\Volume{3f1c2b4e-0000-0000-0000-100000000000}\\line.tsv",
     WindowsPath{L"\\\\?\\Volume{3f1c2b4e-0000-0000-0000-100000000000}\\", {L"line.tsv"}}},
    // A relative link's target, put in its place: Windows takes ".." by the text.
    {"DotsByTheText", L"C:\\Users\\Public\\..\\.\\lab\\\\notes\\..\\line.tsv", WindowsPath{L"C:\\", {L"Users", L"lab", L"line.tsv"}}},
    {"DotsStopAtTheRoot", L"C:\\..\\..\\line.tsv", WindowsPath{L"C:\\", {L"line.tsv"}}},
    {"ForwardSlashes", L"C:/Lab/line.tsv", WindowsPath{L"C:/", {L"Lab", L"line.tsv"}}},
    {"EndsInAFolder", L"C:\\Lab\\", WindowsPath{L"C:\\", {L"Lab", L"."}}},
    {"Device", L"\\\\.\\COM3", std::nullopt},
    {"Pipe", L"\\\\.\\pipe\\orvane-COM3", std::nullopt},
    {"ObjectManager", L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume2\\line.tsv", std::nullopt},
    {"ShareWithoutItsRoot", L"\\\\lab-pc", std::nullopt},
    {"Relative", L"line.tsv", std::nullopt},
};
// clang-format on

class TranscriptSplitPathTest : public testing::TestWithParam<SplitCase> {};

// The root is kept as written, slashes included, and a share's root holds both server and share.
// "." and empty names vanish, and ".." drops the name before it but never the root. For
// DotsByTheText, Users Public .. . lab (empty) notes .. line.tsv becomes Users lab line.tsv. A
// trailing separator ends the names with ".".
TEST_P(TranscriptSplitPathTest, CutsARootFromTheNames) {
  EXPECT_EQ(SplitWindowsPath(GetParam().path), GetParam().split);
}

INSTANTIATE_TEST_SUITE_P(Cases, TranscriptSplitPathTest, testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reparse data as FSCTL_GET_REPARSE_POINT gives it: the tag, the data's length, a reserved
// word, the substitute name's offset and length, the printed name's, for a symbolic link its
// flags, then the names.
std::vector<BYTE> ReparseData(DWORD tag, const std::wstring& substitute, ULONG flags = 0) {
  // Any tag but IO_REPARSE_TAG_MOUNT_POINT gets the symbolic link layout, with its four-byte
  // flags; so kWslLink data is well formed, and LinkTarget has to refuse it by its tag.
  const bool symbolic_link = tag != IO_REPARSE_TAG_MOUNT_POINT;
  const std::wstring printed = L"shown";
  // Name lengths are in bytes, as the layout counts them. printed is a fixed text, and no row's
  // expected target is made from it.
  const WORD substitute_bytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  const WORD printed_bytes = static_cast<WORD>(printed.size() * sizeof(wchar_t));
  std::vector<BYTE> data;
  auto put = [&data](const void* bytes, std::size_t size) {
    const auto* begin = static_cast<const BYTE*>(bytes);
    data.insert(data.end(), begin, begin + size);
  };
  const WORD zero = 0;
  put(&tag, sizeof tag);
  const WORD length =
      static_cast<WORD>(8 + (symbolic_link ? 4 : 0) + substitute_bytes + printed_bytes);
  put(&length, sizeof length);
  put(&zero, sizeof zero);
  // The substitute name starts at offset 0 of the name buffer and the printed name follows it, so
  // the printed name's offset equals substitute_bytes.
  put(&zero, sizeof zero);
  put(&substitute_bytes, sizeof substitute_bytes);
  put(&substitute_bytes, sizeof substitute_bytes);
  put(&printed_bytes, sizeof printed_bytes);
  if (symbolic_link) put(&flags, sizeof flags);
  put(substitute.data(), substitute_bytes);
  put(printed.data(), printed_bytes);
  return data;
}

constexpr DWORD kWslLink = 0xA000001D;  // IO_REPARSE_TAG_LX_SYMLINK
constexpr ULONG kRelative = 1;          // SYMLINK_FLAG_RELATIVE

struct LinkCase {
  const char* name;
  std::vector<BYTE> data;
  std::optional<std::wstring> target;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

std::vector<BYTE> Cut(std::vector<BYTE> data, std::size_t size) {
  data.resize(size);
  return data;
}

// The folder that holds each link.
constexpr wchar_t kLinkFolder[] = L"C:\\Users\\Public\\";

// clang-format off
const LinkCase kLinkCases[] = {
    {"SymbolicLinkToADrive", ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\C:\\Lab\\notes.txt"), L"\\\\?\\C:\\Lab\\notes.txt"},
    {"SymbolicLinkToAShare", ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\UNC\\lab-pc\\logs\\x"), L"\\\\?\\UNC\\lab-pc\\logs\\x"},
    {"RelativeSymbolicLink", ReparseData(IO_REPARSE_TAG_SYMLINK, L"..\\theirs\\notes", kRelative), L"C:\\Users\\Public\\..\\theirs\\notes"},
    {"Junction", ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\D:\\Shared\\"), L"\\\\?\\D:\\Shared\\"},
    {"VolumeMountPoint", ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\Volume{3f1c2b4e-0000-0000-0000-100000000000}\\"),
     L"\\\\?\\Volume{3f1c2b4e-0000-0000-0000-100000000000}\\"},
    {"TargetThatIsADevice", ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\Device\\HarddiskVolume2\\notes.txt"), std::nullopt},
    {"TargetThatIsAPipe", ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\pipe\\orvane-COM3"), std::nullopt},
    {"LinkOfAnotherKind", ReparseData(kWslLink, L"/home/lab/notes"), std::nullopt},
    {"NameCutShort", Cut(ReparseData(IO_REPARSE_TAG_SYMLINK, L"\\??\\C:\\Lab\\notes.txt"), 30), std::nullopt},
    {"HeaderCutShort", Cut(ReparseData(IO_REPARSE_TAG_MOUNT_POINT, L"\\??\\D:\\"), 9), std::nullopt},
};
// clang-format on

class TranscriptLinkTargetTest : public testing::TestWithParam<LinkCase> {};

TEST_P(TranscriptLinkTargetTest, ReadsWhereTheLinkLeads) {
  EXPECT_EQ(LinkTarget(GetParam().data, kLinkFolder), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Cases, TranscriptLinkTargetTest, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only \\.\NUL and \\.\CONOUT$ are taken, in any letter case, and they come back upper-case. CON,
// NULL, a NUL under a pipe, a file named NUL.tsv and \\?\C:\NUL all give nullopt.
TEST(TranscriptDeviceTest, TakesNulAndTheConsoleAlone) {
  EXPECT_EQ(TranscriptDevice(L"\\\\.\\nul"), L"NUL");
  EXPECT_EQ(TranscriptDevice(L"\\\\.\\NUL"), L"NUL");
  EXPECT_EQ(TranscriptDevice(L"\\\\.\\CONOUT$"), L"CONOUT$");
  EXPECT_EQ(TranscriptDevice(L"\\\\.\\conout$"), L"CONOUT$");
  for (const wchar_t* other : {L"\\\\.\\CON", L"\\\\.\\COM3", L"\\\\.\\NULL", L"\\\\.\\pipe\\NUL",
                               L"C:\\Lab\\NUL.tsv", L"\\\\?\\C:\\NUL"}) {
    EXPECT_EQ(TranscriptDevice(other), std::nullopt) << testing::PrintToString(other);
  }
}

}  // namespace
}  // namespace orvane
