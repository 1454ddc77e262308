#pragma once

#include <windows.h>

#include <string>

namespace orvane {

// The system's own words for an error code, without the line break it ends them with.
std::string SystemMessage(DWORD code);

// A UTF-8 path or name as the wide-character calls take it.
std::wstring Widen(const std::string& text);
// What the wide-character calls return, as UTF-8.
std::string Narrow(const std::wstring& text);

}  // namespace orvane
