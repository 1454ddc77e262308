#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Where the panel serves a port to the user's own scripts on Windows: a named pipe named by
// the port's canonical name, \\.\pipe\orvane-COM3 or \\.\pipe\orvane-SIM, whichever of its
// names (com3, \\.\COM3, sim) the panel or orvane-ctl was given. Nothing for a name that is no
// port (link/port_name.h): no other text becomes a pipe's name. Pipe names are machine-wide; a
// COM port has one holder on the whole machine, and the pipe's security keeps every other user
// out.
std::optional<std::wstring> ControlPipeName(const std::string& device);

// The running user's SID, from the process token.
class OurUser {
 public:
  OurUser();
  bool Known() const { return !token_user_.empty(); }
  PSID Sid() const;
  // Whether the process `pid` runs as this user.
  bool Runs(DWORD pid) const;
  // Whether the object's owner is this user's SID (GetSecurityInfo on a handle opened with
  // READ_CONTROL, which GENERIC_READ gives). Only a process of the user, or one with the
  // privilege to restore files, can make an object of the user's.
  bool Owns(HANDLE object) const;

 private:
  std::vector<BYTE> token_user_;
};

// A security descriptor that makes the user the pipe's owner, whatever the token's default
// owner (Administrators for an elevated administrator), and whose DACL grants the pipe to the
// user only: no one else, not even Everyone read.
class OwnerOnlySecurity {
 public:
  explicit OwnerOnlySecurity(const OurUser& user);
  // Nothing when the descriptor could not be built.
  SECURITY_ATTRIBUTES* Attributes();

 private:
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool built_ = false;
};

// The process at the other end of a connected pipe instance, when it runs as `user`.
std::optional<DWORD> PipeClientOf(const OurUser& user, HANDLE pipe);

}  // namespace orvane
