#include "base/append_path_rules.h"

namespace orvane {

namespace {

PathStep AtTheEnd(const PathEntry& entry, const PathRules& rules) {
  const bool kind_taken =
      entry.kind == PathEntryKind::kRegularFile ||
      (rules.pipes_and_devices &&
       (entry.kind == PathEntryKind::kNamedPipe || entry.kind == PathEntryKind::kCharacterDevice));
  if (!kind_taken) return PathStep::kRefuseKind;
  // Another user's file in a shared folder would give that user what the program records.
  const bool owner_taken = entry.owner == PathEntryOwner::kUser ||
                           (rules.system_files && entry.owner == PathEntryOwner::kSystem);
  if (!owner_taken) return PathStep::kRefuseFileOfAnotherUser;
  if (entry.kind == PathEntryKind::kRegularFile && entry.names > 1) {
    return PathStep::kRefuseMoreThanOneName;
  }
  return PathStep::kOpen;
}

}  // namespace

PathStep NextPathStep(const PathEntry& entry, const PathRules& rules) {
  switch (entry.kind) {
    case PathEntryKind::kNothing:
      // Only where nothing is: a new file never replaces what another user put there.
      return entry.last ? PathStep::kCreate : PathStep::kRefuseMissingFolder;
    case PathEntryKind::kFolder:
      return entry.last ? PathStep::kRefuseFolder : PathStep::kEnter;
    case PathEntryKind::kLink:
      // Another user's link leads wherever that user chose, a link of the user's own or of
      // the system's where it was meant to.
      if (entry.owner == PathEntryOwner::kOtherUser) return PathStep::kRefuseLinkOfAnotherUser;
      if (entry.links_followed >= kMostLinksFollowed) return PathStep::kRefuseTooManyLinks;
      return PathStep::kFollow;
    default:
      return entry.last ? AtTheEnd(entry, rules) : PathStep::kRefuseNotAFolder;
  }
}

}  // namespace orvane
