// The rules by which the transcript's path is walked, decided at each component from what was
// found there: here for every platform's rules on every platform, so that the Windows rules
// are tried where Windows itself would be needed to meet the case (another user's junction, an
// elevated administrator's files), and the POSIX rules where the case needs a second user.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "base/append_path_rules.h"

namespace orvane::test {
namespace {

using Kind = PathEntryKind;
using Owner = PathEntryOwner;
using Step = PathStep;

constexpr bool kLast = true;
constexpr bool kOnTheWay = false;

struct PathRulesCase {
  std::string name;
  PathRules rules;
  PathEntry entry;
  Step step;
};

void PrintTo(const PathRulesCase& c, std::ostream* os) { *os << c.name; }

PathEntry Entry(Kind kind, Owner owner, bool last, std::uint64_t names = 1, int links = 0) {
  return {.kind = kind, .owner = owner, .names = names, .last = last, .links_followed = links};
}

// clang-format off
const PathRulesCase kPathRulesCases[] = {
    // Where nothing is.
    {"NothingAtTheEndIsCreated", kPosixPathRules, Entry(Kind::kNothing, Owner::kOtherUser, kLast), Step::kCreate},
    {"NothingOnTheWayIsAMissingFolder", kPosixPathRules, Entry(Kind::kNothing, Owner::kOtherUser, kOnTheWay), Step::kRefuseMissingFolder},
    {"NothingAtTheEndIsCreatedOnWindows", kWindowsPathRules, Entry(Kind::kNothing, Owner::kOtherUser, kLast), Step::kCreate},
    // Folders: anyone's on the way, none at the end.
    {"AnotherUsersFolderOnTheWayIsEntered", kPosixPathRules, Entry(Kind::kFolder, Owner::kOtherUser, kOnTheWay), Step::kEnter},
    {"AFolderAtTheEndIsRefused", kPosixPathRules, Entry(Kind::kFolder, Owner::kUser, kLast), Step::kRefuseFolder},
    {"AFolderAtTheEndIsRefusedOnWindows", kWindowsPathRules, Entry(Kind::kFolder, Owner::kUser, kLast), Step::kRefuseFolder},
    {"AFileOnTheWayIsNoFolder", kPosixPathRules, Entry(Kind::kRegularFile, Owner::kUser, kOnTheWay), Step::kRefuseNotAFolder},
    // Links, wherever they stand: the user's own and the system's only, at most 40 of them.
    {"OwnLinkOnTheWayIsFollowed", kPosixPathRules, Entry(Kind::kLink, Owner::kUser, kOnTheWay), Step::kFollow},
    {"RootsLinkAtTheEndIsFollowed", kPosixPathRules, Entry(Kind::kLink, Owner::kSystem, kLast), Step::kFollow},
    {"AnotherUsersLinkAtTheEndIsRefused", kPosixPathRules, Entry(Kind::kLink, Owner::kOtherUser, kLast), Step::kRefuseLinkOfAnotherUser},
    {"AnotherUsersLinkOnTheWayIsRefused", kPosixPathRules, Entry(Kind::kLink, Owner::kOtherUser, kOnTheWay), Step::kRefuseLinkOfAnotherUser},
    {"AnotherUsersLinkIsRefusedEvenAfterOursAndRoots", kPosixPathRules, Entry(Kind::kLink, Owner::kOtherUser, kLast, 1, 2), Step::kRefuseLinkOfAnotherUser},
    {"TheFortiethLinkIsFollowed", kPosixPathRules, Entry(Kind::kLink, Owner::kUser, kLast, 1, 39), Step::kFollow},
    {"TheFortyFirstLinkIsTooMany", kPosixPathRules, Entry(Kind::kLink, Owner::kUser, kLast, 1, 40), Step::kRefuseTooManyLinks},
    {"AdministratorsJunctionOnTheWayIsFollowed", kWindowsPathRules, Entry(Kind::kLink, Owner::kSystem, kOnTheWay), Step::kFollow},
    {"OwnReparsePointIsFollowed", kWindowsPathRules, Entry(Kind::kLink, Owner::kUser, kLast), Step::kFollow},
    {"AnotherUsersJunctionOnTheWayIsRefused", kWindowsPathRules, Entry(Kind::kLink, Owner::kOtherUser, kOnTheWay), Step::kRefuseLinkOfAnotherUser},
    {"AnotherUsersSymbolicLinkAtTheEndIsRefusedOnWindows", kWindowsPathRules, Entry(Kind::kLink, Owner::kOtherUser, kLast), Step::kRefuseLinkOfAnotherUser},
    {"TheFortyFirstReparsePointIsTooMany", kWindowsPathRules, Entry(Kind::kLink, Owner::kSystem, kOnTheWay, 1, 40), Step::kRefuseTooManyLinks},
    // The file at the end.
    {"OwnFileIsOpened", kPosixPathRules, Entry(Kind::kRegularFile, Owner::kUser, kLast), Step::kOpen},
    {"RootsFileIsOpened", kPosixPathRules, Entry(Kind::kRegularFile, Owner::kSystem, kLast), Step::kOpen},
    {"AnotherUsersFileIsRefused", kPosixPathRules, Entry(Kind::kRegularFile, Owner::kOtherUser, kLast), Step::kRefuseFileOfAnotherUser},
    {"OwnFileWithASecondNameIsRefused", kPosixPathRules, Entry(Kind::kRegularFile, Owner::kUser, kLast, 2), Step::kRefuseMoreThanOneName},
    {"RootsFileWithASecondNameIsRefused", kPosixPathRules, Entry(Kind::kRegularFile, Owner::kSystem, kLast, 3), Step::kRefuseMoreThanOneName},
    // A file removed while open, reached through /proc/PID/fd, has no name left.
    {"OwnFileWithNoNameLeftIsOpened", kPosixPathRules, Entry(Kind::kRegularFile, Owner::kUser, kLast, 0), Step::kOpen},
    {"OwnNamedPipeIsOpened", kPosixPathRules, Entry(Kind::kNamedPipe, Owner::kUser, kLast), Step::kOpen},
    {"RootsCharacterDeviceIsOpened", kPosixPathRules, Entry(Kind::kCharacterDevice, Owner::kSystem, kLast), Step::kOpen},
    {"AnotherUsersNamedPipeIsRefused", kPosixPathRules, Entry(Kind::kNamedPipe, Owner::kOtherUser, kLast), Step::kRefuseFileOfAnotherUser},
    {"ASocketIsRefused", kPosixPathRules, Entry(Kind::kOther, Owner::kUser, kLast), Step::kRefuseKind},
    {"OwnFileIsOpenedOnWindows", kWindowsPathRules, Entry(Kind::kRegularFile, Owner::kUser, kLast), Step::kOpen},
    // An elevated administrator's own files are Administrators': found as the user's.
    {"AdministratorsFileIsRefusedOnWindows", kWindowsPathRules, Entry(Kind::kRegularFile, Owner::kSystem, kLast), Step::kRefuseFileOfAnotherUser},
    {"AnotherUsersFileIsRefusedOnWindows", kWindowsPathRules, Entry(Kind::kRegularFile, Owner::kOtherUser, kLast), Step::kRefuseFileOfAnotherUser},
    {"OwnFileWithASecondNameIsRefusedOnWindows", kWindowsPathRules, Entry(Kind::kRegularFile, Owner::kUser, kLast, 2), Step::kRefuseMoreThanOneName},
    {"NamedPipeIsRefusedOnWindows", kWindowsPathRules, Entry(Kind::kNamedPipe, Owner::kUser, kLast), Step::kRefuseKind},
    {"CharacterDeviceIsRefusedOnWindows", kWindowsPathRules, Entry(Kind::kCharacterDevice, Owner::kSystem, kLast), Step::kRefuseKind},
};
// clang-format on

class TranscriptPathRulesTest : public ::testing::TestWithParam<PathRulesCase> {};

TEST_P(TranscriptPathRulesTest, DecidesFromWhatWasFoundAtTheComponent) {
  const PathRulesCase& c = GetParam();
  EXPECT_EQ(NextPathStep(c.entry, c.rules), c.step);
}

INSTANTIATE_TEST_SUITE_P(Cases, TranscriptPathRulesTest, ::testing::ValuesIn(kPathRulesCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::test
