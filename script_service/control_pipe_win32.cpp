// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on

#include "base/unique_handle.h"
#include "base/win32_text.h"
#include "link/port_name.h"
#include "script_service/control_pipe.h"
#include "script_service/control_socket_path.h"

namespace orvane {

namespace {

constexpr wchar_t kPipePrefix[] = L"\\\\.\\pipe\\orvane-";

// The user of a process's token as GetTokenInformation gives it; empty when it cannot be read.
std::vector<BYTE> TokenUserOf(HANDLE process) {
  HANDLE raw_token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw_token)) return {};
  const UniqueHandle token(raw_token);
  DWORD size = 0;
  // The first call, with no buffer, only learns the size; a size still 0 after it, or a failing
  // second call, gives an empty vector, which Known reads as an unknown user.
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  if (size == 0 || !GetTokenInformation(token.Get(), TokenUser, user.data(), size, &size)) {
    return {};
  }
  return user;
}

// Needs a non-empty buffer from TokenUserOf; the SID it returns points into that buffer and lives
// only as long as it.
PSID SidOf(const std::vector<BYTE>& token_user) {
  return reinterpret_cast<const TOKEN_USER*>(token_user.data())->User.Sid;
}

}  // namespace

std::optional<std::wstring> ControlPipeName(const std::string& device) {
  // COM3, com3 and \\.\COM3 are the same port, and must find the same pipe.
  const std::optional<std::string> port = CanonicalWindowsPortName(device);
  if (!port) return std::nullopt;
  return kPipePrefix + Widen(*port);
}

std::filesystem::path ControlSocketPathOfPort(const std::string& device) {
  return ControlPipeName(device).value_or(std::wstring());
}

OurUser::OurUser() : token_user_(TokenUserOf(GetCurrentProcess())) {}

PSID OurUser::Sid() const { return SidOf(token_user_); }

bool OurUser::Runs(DWORD pid) const {
  if (!Known()) return false;
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  // OpenProcess fails with a null handle, not the invalid one.
  if (process.Get() == nullptr) return false;
  const std::vector<BYTE> theirs = TokenUserOf(process.Get());
  return !theirs.empty() && EqualSid(SidOf(theirs), Sid());
}

bool OurUser::Owns(HANDLE object) const {
  if (!Known()) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                      nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  // The SID is compared before LocalFree, since owner points into the descriptor that call frees.
  const bool ours = owner != nullptr && EqualSid(owner, Sid());
  LocalFree(descriptor);
  return ours;
}

OwnerOnlySecurity::OwnerOnlySecurity(const OurUser& user) {
  if (!user.Known()) return;
  // Room for the ACL header and one access-allowed entry carrying the user's SID.
  const DWORD acl_size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user.Sid());
  acl_.resize(acl_size);
  auto* acl = reinterpret_cast<ACL*>(acl_.data());
  // The chain stops at the first failing call, leaving built_ false and Attributes null; the FALSE
  // arguments mark owner and DACL as set explicitly, not defaulted.
  built_ = InitializeAcl(acl, acl_size, ACL_REVISION) &&
           AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user.Sid()) &&
           InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorOwner(&descriptor_, user.Sid(), FALSE) &&
           SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
  // The attributes point at descriptor_, which keeps pointers into acl_ and into the user's SID,
  // so this object and that OurUser must stay in place while pipes are made with them; handles are
  // not inherited.
  attributes_ = {sizeof(SECURITY_ATTRIBUTES), &descriptor_, FALSE};
}

SECURITY_ATTRIBUTES* OwnerOnlySecurity::Attributes() { return built_ ? &attributes_ : nullptr; }

std::optional<DWORD> PipeClientOf(const OurUser& user, HANDLE pipe) {
  ULONG pid = 0;
  // Runs refuses a pid whose user cannot be read or is another, so such a client gives nothing.
  if (!GetNamedPipeClientProcessId(pipe, &pid) || !user.Runs(pid)) return std::nullopt;
  return pid;
}

}  // namespace orvane
