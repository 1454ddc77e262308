#include <windows.h>

#include "base/append_file.h"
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

}  // namespace

// Append-only access writes every line at the end, also when several programs share the file.
// The new file takes the permissions its folder gives (a user's own folders are closed to
// others); the handle is not inherited by programs this one starts. Without FILE_SHARE_DELETE
// the file cannot be removed or renamed while it is open, so the path always names the file
// being written and it never needs opening again.
std::unique_ptr<AppendFile> OpenAppendFile(const std::string& path, std::string& error) {
  UniqueHandle handle(CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.Valid()) {
    error = SystemMessage(GetLastError());
    return nullptr;
  }
  return std::make_unique<Win32AppendFile>(std::move(handle));
}

}  // namespace orvane
