/*
 * Attaches to the parent's console and points only the missing standard streams at it.
 */
#include <windows.h>

#include <cstdio>

#include "app/parent_console.h"

namespace orvane {

void AttachParentConsole() {
  const bool has_output = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
  const bool has_errors = GetStdHandle(STD_ERROR_HANDLE) != nullptr;
  // Leaves early when both streams already go somewhere, or when no parent console can be
  // attached.
  if ((has_output && has_errors) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  FILE* reopened = nullptr;
  if (!has_output) freopen_s(&reopened, "CONOUT$", "w", stdout);
  if (!has_errors) freopen_s(&reopened, "CONOUT$", "w", stderr);
}

}  // namespace orvane
