#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#include <winioctl.h>
#include <winternl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/append_file.h"
#include "base/append_path_rules.h"
#include "base/append_path_win32.h"
#include "base/unique_handle.h"
#include "base/win32_text.h"

namespace orvane {

namespace {

class Win32AppendFile final : public AppendFile {
 public:
  explicit Win32AppendFile(UniqueHandle handle) : handle_(std::move(handle)) {}

  Appended Append(std::string_view bytes, std::string& error) override {
    DWORD written = 0;
    if (!WriteFile(handle_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr)) {
      error = SystemMessage(GetLastError());
      return Appended::kNo;
    }
    if (written != bytes.size()) {
      error = "only part of a line could be written";
      return Appended::kNo;
    }
    return Appended::kYes;
  }

 private:
  UniqueHandle handle_;
};

// Without FILE_SHARE_DELETE the file cannot be removed or renamed while it is open, so the
// path always names the file being written and it never needs opening again.
constexpr DWORD kShareWhileWriting = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// NtCreateFile's words (ntstatus.h's STATUS_OBJECT_NAME_NOT_FOUND, STATUS_ACCESS_DENIED).
constexpr NTSTATUS kNothingThere = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kAccessDenied = static_cast<NTSTATUS>(0xC0000022);

std::string RefusalText(PathStep step) {
  switch (step) {
    case PathStep::kRefuseMissingFolder:
      return SystemMessage(ERROR_PATH_NOT_FOUND);
    case PathStep::kRefuseNotAFolder:
      return SystemMessage(ERROR_DIRECTORY);
    case PathStep::kRefuseTooManyLinks:
      return SystemMessage(ERROR_CANT_RESOLVE_FILENAME);
    case PathStep::kRefuseLinkOfAnotherUser:
      return "a symbolic link or junction owned by another user";
    case PathStep::kRefuseFolder:
      return "a folder";
    case PathStep::kRefuseKind:
      return "not a file";
    case PathStep::kRefuseFileOfAnotherUser:
      return "owned by another user";
    case PathStep::kRefuseMoreThanOneName:
      return "a file with more than one name";
    default:  // the steps that refuse nothing
      return {};
  }
}

std::vector<BYTE> TokenInformation(TOKEN_INFORMATION_CLASS which) {
  HANDLE raw_token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw_token)) return {};
  const UniqueHandle token(raw_token);
  DWORD size = 0;
  GetTokenInformation(token.Get(), which, nullptr, 0, &size);
  std::vector<BYTE> information(size);
  if (size == 0 || !GetTokenInformation(token.Get(), which, information.data(), size, &size)) {
    return {};
  }
  return information;
}

// Who the program runs as, and the security a new file gets: a DACL that lets the user
// alone in, inheriting nothing from the folder, which in a shared folder lets others read.
class Account {
 public:
  Account() : user_(TokenInformation(TokenUser)), default_owner_(TokenInformation(TokenOwner)) {
    if (!Known()) return;
    const DWORD acl_size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(User());
    acl_.resize(acl_size);
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    private_ = InitializeAcl(acl, acl_size, ACL_REVISION) &&
               AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, User()) &&
               InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
               SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
               SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  }
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;

  bool Known() const { return !user_.empty() && !default_owner_.empty(); }

  PathEntryOwner Whose(HANDLE object) const {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
      return PathEntryOwner::kOtherUser;
    }
    const PathEntryOwner whose = OwnerOf(owner, User(), DefaultOwner());
    LocalFree(descriptor);
    return whose;
  }

  // Nothing when it could not be built: no file is created without it.
  PSECURITY_DESCRIPTOR Private() { return private_ ? &descriptor_ : nullptr; }

 private:
  PSID User() const { return reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid; }
  PSID DefaultOwner() const {
    return reinterpret_cast<const TOKEN_OWNER*>(default_owner_.data())->Owner;
  }

  std::vector<BYTE> user_;
  std::vector<BYTE> default_owner_;
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  bool private_ = false;
};

// Opens `name` in the folder `folder` as openat(2) would: found there, not through a path
// that could lead elsewhere meanwhile; a reparse point is opened itself, not followed.
NTSTATUS OpenIn(HANDLE folder, const std::wstring& name, ACCESS_MASK access, DWORD share,
                ULONG disposition, ULONG options, PSECURITY_DESCRIPTOR security,
                UniqueHandle& opened) {
  UNICODE_STRING unicode_name;
  unicode_name.Buffer = const_cast<PWSTR>(name.c_str());
  unicode_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  unicode_name.MaximumLength = unicode_name.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &unicode_name, OBJ_CASE_INSENSITIVE, folder, security);
  IO_STATUS_BLOCK status_block;
  HANDLE handle = nullptr;
  const NTSTATUS status =
      NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &status_block, nullptr,
                   FILE_ATTRIBUTE_NORMAL, share, disposition,
                   options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (NT_SUCCESS(status)) opened.Reset(handle);
  return status;
}

std::string StatusText(NTSTATUS status) { return SystemMessage(RtlNtStatusToDosError(status)); }

// What the walk found at one name of the path.
struct Found {
  UniqueHandle handle;  // opened to be judged, not written; nothing when nothing is there
  PathEntry entry;
};

// The walk along a path, begun again from its root at each link, with the link's target in
// its place.
class PathWalk {
 public:
  UniqueHandle Open(const std::wstring& path, std::string& error) {
    if (!account_.Known()) {
      error = "the user's account cannot be read";
      return {};
    }
    std::optional<std::wstring> next = path;
    UniqueHandle file;
    while (next) next = WalkFromTheRoot(*next, file, error);
    return file;
  }

 private:
  // The path to walk next when a link was met, or nothing when the walk has ended: with the
  // file in `file`, or with the reason it ended in `error`.
  std::optional<std::wstring> WalkFromTheRoot(const std::wstring& path, UniqueHandle& file,
                                              std::string& error) {
    const std::optional<WindowsPath> split = SplitWindowsPath(path);
    if (!split) {
      error = RefusalText(PathStep::kRefuseKind);
      return std::nullopt;
    }
    folder_.Reset(CreateFileW(split->root.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder_.Valid()) {
      error = SystemMessage(GetLastError());
      return std::nullopt;
    }
    std::wstring folder_path = split->root;
    for (std::size_t i = 0; i < split->names.size(); ++i) {
      const std::wstring& name = split->names[i];
      if (name == L".") continue;
      Found found;
      if (!LookUp(name, i + 1 == split->names.size(), found, error)) return std::nullopt;
      const PathStep step = NextPathStep(found.entry, kWindowsPathRules);
      switch (step) {
        case PathStep::kEnter:
          folder_ = std::move(found.handle);
          folder_path += name + L"\\";
          break;
        case PathStep::kFollow:
          ++links_followed_;
          return PathPastLink(found.handle.Get(), folder_path, split->names, i + 1, error);
        case PathStep::kOpen:
          file = Reopen(found.handle.Get(), error);
          return std::nullopt;
        case PathStep::kCreate:
          file = Create(name, error);
          return std::nullopt;
        default:
          error = RefusalText(step);
          return std::nullopt;
      }
    }
    error = RefusalText(PathStep::kRefuseFolder);
    return std::nullopt;
  }

  bool LookUp(const std::wstring& name, bool last, Found& found, std::string& error) {
    found.entry.last = last;
    found.entry.links_followed = links_followed_;
    NTSTATUS status = OpenIn(folder_.Get(), name, READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll,
                             FILE_OPEN, 0, nullptr, found.handle);
    if (status == kAccessDenied) {
      // A folder on the way may let the user through without showing its permissions; what
      // must be judged by its owner is refused when the owner cannot be read.
      status = OpenIn(folder_.Get(), name, FILE_READ_ATTRIBUTES, kShareAll, FILE_OPEN, 0, nullptr,
                      found.handle);
    }
    if (status == kNothingThere) {
      found.entry.kind = PathEntryKind::kNothing;
      return true;
    }
    if (!NT_SUCCESS(status)) {
      error = StatusText(status);
      return false;
    }
    BY_HANDLE_FILE_INFORMATION information;
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    if (!GetFileInformationByHandle(found.handle.Get(), &information) ||
        !GetFileInformationByHandleEx(found.handle.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
      error = SystemMessage(GetLastError());
      return false;
    }
    // Only the reparse points that name another place lead elsewhere; the others (a
    // compressed system file, a file kept in the cloud) are what they are stored as.
    const bool link = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                      IsReparseTagNameSurrogate(tag.ReparseTag);
    if (link) {
      found.entry.kind = PathEntryKind::kLink;
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      found.entry.kind = PathEntryKind::kFolder;
    } else {
      found.entry.kind = PathEntryKind::kRegularFile;
    }
    found.entry.owner = account_.Whose(found.handle.Get());
    found.entry.names = information.nNumberOfLinks;
    return true;
  }

  // The link's target, then the names that followed the link on the path.
  static std::optional<std::wstring> PathPastLink(HANDLE link, const std::wstring& folder_path,
                                                  const std::vector<std::wstring>& names,
                                                  std::size_t rest, std::string& error) {
    std::vector<BYTE> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    std::optional<std::wstring> target;
    if (DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                        static_cast<DWORD>(data.size()), &size, nullptr)) {
      data.resize(size);
      target = LinkTarget(data, folder_path);
    }
    if (!target) {
      error = "a link that cannot be followed";
      return std::nullopt;
    }
    for (std::size_t i = rest; i < names.size(); ++i) *target += L"\\" + names[i];
    return target;
  }

  // The file judged, opened again for writing: the same file, whatever its name leads to now.
  static UniqueHandle Reopen(HANDLE judged, std::string& error) {
    UniqueHandle file(ReOpenFile(judged, FILE_APPEND_DATA, kShareWhileWriting, 0));
    if (!file.Valid()) error = SystemMessage(GetLastError());
    return file;
  }

  // Only where nothing is: anything that appears at the name meanwhile, a link included,
  // makes this fail rather than be used.
  UniqueHandle Create(const std::wstring& name, std::string& error) {
    if (account_.Private() == nullptr) {
      error = "the permissions of a new file cannot be made";
      return {};
    }
    UniqueHandle file;
    const NTSTATUS status = OpenIn(folder_.Get(), name, FILE_APPEND_DATA, kShareWhileWriting,
                                   FILE_CREATE, FILE_NON_DIRECTORY_FILE, account_.Private(), file);
    if (!NT_SUCCESS(status)) error = StatusText(status);
    return file;
  }

  Account account_;
  UniqueHandle folder_;
  int links_followed_ = 0;
};

std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  return full;
}

UniqueHandle OpenDevice(const std::wstring& device, std::string& error) {
  UniqueHandle handle(CreateFileW(device.c_str(), GENERIC_WRITE, kShareWhileWriting, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.Valid()) error = SystemMessage(GetLastError());
  return handle;
}

}  // namespace

// Append-only access writes every line at the end, also when several programs share the file.
// The handle is not inherited by programs this one starts.
std::unique_ptr<AppendFile> OpenAppendFile(const std::string& path, std::string& error) {
  const std::wstring full = FullPath(Widen(path));
  if (full.empty()) {
    error = SystemMessage(GetLastError());
    return nullptr;
  }
  const std::optional<std::wstring> device = TranscriptDevice(full);
  UniqueHandle handle = device ? OpenDevice(*device, error) : PathWalk().Open(full, error);
  if (!handle.Valid()) return nullptr;
  return std::make_unique<Win32AppendFile>(std::move(handle));
}

}  // namespace orvane
