#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "link/serial_device_win32.h"

namespace orvane {
namespace {

// The flag bits of a DCB are bit fields, which have no address; the word that holds them
// follows DCBlength and BaudRate.
constexpr std::size_t kFlagsOffset = 2 * sizeof(DWORD);
static_assert(offsetof(DCB, wReserved) == kFlagsOffset + sizeof(DWORD));

DWORD FlagsWord(const DCB& settings) {
  DWORD word = 0;
  std::memcpy(&word, reinterpret_cast<const char*>(&settings) + kFlagsOffset, sizeof word);
  return word;
}

void SetFlagsWord(DCB& settings, DWORD word) {
  std::memcpy(reinterpret_cast<char*>(&settings) + kFlagsOffset, &word, sizeof word);
}

// Bits of the flags word that the unit's line format clears and sets; fTXContinueOnXoff,
// fErrorChar and the reserved bits are left as the driver reported them.
constexpr DWORD kClearedFlags = 0x3B7E;
constexpr DWORD kSetFlags = 0x4001;

class LineFormatTest : public testing::TestWithParam<DWORD> {};

TEST_P(LineFormatTest, ChangesOnlyTheLineFormat) {
  DCB reported;
  std::memset(&reported, 0xA5, sizeof reported);
  SetFlagsWord(reported, GetParam());

  DCB settings = reported;
  SetUnitLineFormat(settings);

  EXPECT_EQ(FlagsWord(settings), (GetParam() & ~kClearedFlags) | kSetFlags);
  EXPECT_EQ(settings.BaudRate, 9600u);
  EXPECT_EQ(settings.ByteSize, 8);
  EXPECT_EQ(settings.Parity, NOPARITY);
  EXPECT_EQ(settings.StopBits, ONESTOPBIT);
  EXPECT_EQ(settings.DCBlength, reported.DCBlength);
  EXPECT_EQ(settings.XonLim, reported.XonLim);
  EXPECT_EQ(settings.XoffLim, reported.XoffLim);
  EXPECT_EQ(settings.XonChar, reported.XonChar);
  EXPECT_EQ(settings.XoffChar, reported.XoffChar);
  EXPECT_EQ(settings.ErrorChar, reported.ErrorChar);
  EXPECT_EQ(settings.EofChar, reported.EofChar);
  EXPECT_EQ(settings.EvtChar, reported.EvtChar);
  EXPECT_EQ(settings.wReserved, reported.wReserved);
  EXPECT_EQ(settings.wReserved1, reported.wReserved1);
}

// Nothing set; everything set; what a USB adapter's driver typically reports (binary, DTR
// and RTS on, continue on XOFF).
INSTANTIATE_TEST_SUITE_P(ReportedFlags, LineFormatTest,
                         testing::Values(DWORD{0}, ~DWORD{0}, DWORD{0x1091}));

}  // namespace
}  // namespace orvane
