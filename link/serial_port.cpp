#include "link/serial_port.h"

namespace orvane {

std::uint8_t CSerialPort::OpenPort(const std::string& name) {
  if (m_bPortOpen) ClosePort();
  if (name.empty()) {
    last_open_error_ = OpenError::kNotFound;
    return 0;
  }
  last_open_error_ = device_.Open(name);
  m_bPortOpen = last_open_error_ == OpenError::kNone ? 1 : 0;
  return m_bPortOpen;
}

std::uint8_t CSerialPort::ApplySettings() {
  if (!m_bPortOpen || !device_.ReadLineSettings()) {
    boxes_.ShowMessage("GetCommState Error", "Error", MsgButtons::kOk, MsgIcon::kError);
    ClosePort();
    return 0;
  }
  if (!device_.WriteLineSettings()) {
    boxes_.ShowMessage("SetCommState Error", "Error", MsgButtons::kOk, MsgIcon::kError);
    ClosePort();
    return 0;
  }
  return 1;
}

std::uint8_t CSerialPort::ApplyTimeouts() {
  if (!m_bPortOpen || !device_.ReadTimeouts()) {
    ClosePort();
    return 0;
  }
  if (!device_.WriteTimeouts()) {
    boxes_.ShowMessage("StCommTimeouts function failed", "Com Port Error", MsgButtons::kOk,
                       MsgIcon::kError);
    ClosePort();
    return 0;
  }
  return 1;
}

void CSerialPort::ClosePort() {
  if (m_bPortOpen) device_.Close();
  m_bPortOpen = 0;
}

void CSerialPort::Purge() {
  if (m_bPortOpen) device_.Purge();
}

void CSerialPort::DiscardInput() {
  if (m_bPortOpen) device_.DiscardInput();
}

bool CSerialPort::WriteByte(std::uint8_t byte) { return m_bPortOpen && device_.WriteByte(byte); }

ReadResult CSerialPort::ReadByte(std::uint8_t& byte) {
  return m_bPortOpen ? device_.ReadByte(byte) : ReadResult::kFailed;
}

void CSerialPort::WaitForInput(int timeout_ms) {
  if (m_bPortOpen) device_.WaitForInput(timeout_ms);
}

}  // namespace orvane
