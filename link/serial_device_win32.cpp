#include "link/serial_device_win32.h"

#include <algorithm>
#include <chrono>

#include "base/fine_sleeps.h"
#include "base/win32_text.h"
#include "link/port_name.h"
#include "link/serial_device.h"

namespace orvane {

namespace {

constexpr wchar_t kDevicePrefix[] = L"\\\\.\\";
constexpr const char* kSimulatedUnitElsewhere =
    "the simulated unit runs inside the panel (OrvaneGUIV2 --simulate) and is reached only "
    "through it";

struct OpenErrorCause {
  DWORD code;
  OpenError error;
};

constexpr OpenErrorCause kOpenErrorCauses[] = {
    {ERROR_FILE_NOT_FOUND, OpenError::kNotFound},
    {ERROR_PATH_NOT_FOUND, OpenError::kNotFound},
    {ERROR_INVALID_NAME, OpenError::kNotFound},
    // A port that another program holds answers "access denied", not "in use".
    {ERROR_ACCESS_DENIED, OpenError::kBusy},
    {ERROR_SHARING_VIOLATION, OpenError::kBusy},
};

OpenError OpenErrorFor(DWORD code) {
  const auto* cause = std::find_if(std::begin(kOpenErrorCauses), std::end(kOpenErrorCauses),
                                   [code](const OpenErrorCause& c) { return c.code == code; });
  return cause == std::end(kOpenErrorCauses) ? OpenError::kOther : cause->error;
}

}  // namespace

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
  return std::make_unique<Win32SerialDevice>();
}

UniqueHandle OpenComDevice(const std::string& name) {
  const std::wstring path = kDevicePrefix + Widen(name);
  return UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
}

void SetUnitLineFormat(DCB& settings) {
  settings.BaudRate = CBR_9600;
  settings.ByteSize = 8;
  settings.Parity = NOPARITY;
  settings.StopBits = ONESTOPBIT;
  settings.fBinary = 1;
  settings.fParity = 0;
  settings.fOutxCtsFlow = 0;
  settings.fOutxDsrFlow = 0;
  settings.fDtrControl = DTR_CONTROL_DISABLE;
  settings.fDsrSensitivity = 0;
  settings.fOutX = 0;
  settings.fInX = 0;
  settings.fNull = 0;
  settings.fRtsControl = RTS_CONTROL_DISABLE;
  // Nothing in the system clears a line error, so after one every exchange fails until the
  // port is opened again: garbled replies are never taken for answers.
  settings.fAbortOnError = 1;
}

OpenError Win32SerialDevice::Open(const std::string& path) {
  Close();
  // Only a COM port's name becomes a device path: any other text would reach whatever device
  // or file of the system's goes by it.
  const std::optional<std::string> port = CanonicalWindowsPortName(path);
  if (!port || *port == kSimulatedPortName) {
    last_open_detail_ = port ? path + ": " + kSimulatedUnitElsewhere : NotAWindowsPortName(path);
    return OpenError::kNotFound;
  }
  m_hDevice = OpenComDevice(*port);
  if (m_hDevice.Valid()) {
    last_open_detail_.clear();
    return OpenError::kNone;
  }
  const DWORD code = GetLastError();
  last_open_detail_ = path + ": " + SystemMessage(code);
  return OpenErrorFor(code);
}

void Win32SerialDevice::Close() {
  // What the line has not taken would hold the close until the driver gave up on it; every
  // exchange waits for its reply, so it is only what a stalled line never sent.
  if (m_hDevice.Valid()) PurgeComm(m_hDevice.Get(), PURGE_TXABORT | PURGE_TXCLEAR);
  m_hDevice.Reset();
  waiting_byte_.reset();
}

bool Win32SerialDevice::ReadLineSettings() {
  m_lineSettings = DCB{};
  m_lineSettings.DCBlength = sizeof m_lineSettings;
  return GetCommState(m_hDevice.Get(), &m_lineSettings) != 0;
}

bool Win32SerialDevice::WriteLineSettings() {
  SetUnitLineFormat(m_lineSettings);
  return SetCommState(m_hDevice.Get(), &m_lineSettings) != 0;
}

bool Win32SerialDevice::ReadTimeouts() {
  return GetCommTimeouts(m_hDevice.Get(), &m_portTimeouts) != 0;
}

bool Win32SerialDevice::WriteTimeouts() {
  // An interval of MAXDWORD with both read totals 0 makes a read return at once with what
  // has arrived; a write of n bytes gives up after 2 * n + 50 ms.
  m_portTimeouts.ReadIntervalTimeout = MAXDWORD;
  m_portTimeouts.ReadTotalTimeoutMultiplier = 0;
  m_portTimeouts.ReadTotalTimeoutConstant = 0;
  m_portTimeouts.WriteTotalTimeoutMultiplier = 2;
  m_portTimeouts.WriteTotalTimeoutConstant = 50;
  return SetCommTimeouts(m_hDevice.Get(), &m_portTimeouts) != 0;
}

void Win32SerialDevice::Purge() {
  PurgeComm(m_hDevice.Get(), PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
  waiting_byte_.reset();
}

void Win32SerialDevice::DiscardInput() {
  PurgeComm(m_hDevice.Get(), PURGE_RXCLEAR);
  waiting_byte_.reset();
}

bool Win32SerialDevice::WriteByte(std::uint8_t byte) {
  DWORD written = 0;
  return WriteFile(m_hDevice.Get(), &byte, 1, &written, nullptr) != 0;
}

ReadResult Win32SerialDevice::ReadByte(std::uint8_t& byte) {
  if (!waiting_byte_) return ReadFromPort(byte);
  byte = *waiting_byte_;
  waiting_byte_.reset();
  return ReadResult::kByte;
}

ReadResult Win32SerialDevice::ReadFromPort(std::uint8_t& byte) {
  DWORD read = 0;
  if (ReadFile(m_hDevice.Get(), &byte, 1, &read, nullptr) == 0) return ReadResult::kFailed;
  return read == 1 ? ReadResult::kByte : ReadResult::kNothing;
}

void Win32SerialDevice::WaitForInput(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  if (waiting_byte_) return;
  const FineSleeps fine_sleeps;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::uint8_t byte = 0;
    const ReadResult result = ReadFromPort(byte);
    if (result == ReadResult::kByte) {
      waiting_byte_ = byte;
      return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    // A port that fails its reads (a line error, an adapter pulled out) keeps failing; the
    // caller is made to wait out its window rather than ask again at once.
    Sleep(result == ReadResult::kFailed ? static_cast<DWORD>(left) : 1);
  }
}

}  // namespace orvane
