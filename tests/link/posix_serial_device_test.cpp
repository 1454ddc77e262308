#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "base/clock.h"
#include "link/command_exchange.h"
#include "link/serial_device_posix.h"
#include "link/serial_port.h"
#include "tests/link/fake_link.h"
#include "tests/link/pseudo_terminal.h"

namespace orvane::test {
namespace {

using namespace std::string_literals;

// The panel's port and exchange on a real pseudo-terminal; the test plays the unit on the
// master end.
struct PtyLink {
  PtyLink() {
    exchange.SetAttemptObserver([this](const ExchangeAttempt& attempt) {
      if (attempt.TimedOut()) ++attempt_timeouts;
    });
  }

  // As Connect opens the port.
  bool Connect() {
    if (!pty.Ready() || !port.OpenPort(pty.SlavePath()) || !port.ApplySettings() ||
        !port.ApplyTimeouts()) {
      return false;
    }
    port.Purge();
    return true;
  }

  // Plays the unit for one exchange: once `command` and its carriage return have come, `reply`
  // goes back.
  std::thread Answer(std::string command, std::string reply) {
    return std::thread([this, command = std::move(command), reply = std::move(reply)] {
      if (pty.Read(command.size() + 1, 2000) == command + '\r') pty.Write(reply);
    });
  }

  PseudoTerminal pty;
  PosixSerialDevice device;
  CSerialPort port{device};
  SteadyClock clock;
  CommandExchange exchange{port, clock};
  int attempt_timeouts = 0;
};

// Opens `path` in a child process and returns what the open gave there.
OpenError OpenInChild(const std::string& path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    PosixSerialDevice device;
    ::_exit(static_cast<int>(device.Open(path)));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return static_cast<OpenError>(WEXITSTATUS(status));
}

struct FlagCheck {
  const char* what;
  tcflag_t termios::*field;
  tcflag_t mask;
  tcflag_t expected;
};

TEST(PosixSerialDeviceTest, LineIsRaw8N1At9600WithoutFlowControl) {
  PtyLink link;
  ASSERT_TRUE(link.Connect());
  // A fresh pseudo-terminal starts cooked (canonical, echo, CR to LF, XON/XOFF), so every
  // check below shows a change. The master reports the slave's settings.
  termios line{};
  ASSERT_EQ(::tcgetattr(link.pty.Master(), &line), 0);

  const FlagCheck checks[] = {
      {"8 data bits", &termios::c_cflag, CSIZE, CS8},
      {"no parity", &termios::c_cflag, PARENB, 0},
      {"one stop bit", &termios::c_cflag, CSTOPB, 0},
      {"no RTS/CTS", &termios::c_cflag, CRTSCTS, 0},
      {"modem control ignored, receiver on", &termios::c_cflag, CLOCAL | CREAD, CLOCAL | CREAD},
      {"no XON/XOFF", &termios::c_iflag, IXON | IXOFF | IXANY, 0},
      {"bytes taken as they come", &termios::c_iflag,
       ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK | IGNBRK | BRKINT, 0},
      {"bytes sent as they are", &termios::c_oflag, OPOST, 0},
      {"no lines, echo or signals", &termios::c_lflag, ICANON | ECHO | ECHONL | ISIG | IEXTEN, 0},
  };
  for (const auto& check : checks) {
    EXPECT_EQ(line.*check.field & check.mask, check.expected) << check.what;
  }
  EXPECT_EQ(::cfgetispeed(&line), B9600);
  EXPECT_EQ(::cfgetospeed(&line), B9600);
  EXPECT_EQ(line.c_cc[VMIN], 0);
  EXPECT_EQ(line.c_cc[VTIME], 0);
  EXPECT_FALSE(link.port.FailedStep());
}

TEST(PosixSerialDeviceTest, RoundTripCarriesEveryByteUnchanged) {
  PtyLink link;
  ASSERT_TRUE(link.Connect());
  // Zero, XON, XOFF and a byte above ASCII would be eaten or changed by a cooked line.
  std::thread unit = link.Answer("uu", "\x00\x11\x13\xff\n7\r"s);

  const ReplyCode code = link.exchange.SendCommand("uu");
  unit.join();

  EXPECT_EQ(code, RC_DATA);
  EXPECT_EQ(std::string(link.exchange.m_szReply, link.exchange.m_nReplyLen - 1u),
            "\x00\x11\x13\xff"
            "7"s);
}

// A reply that came after its exchange had given up waits on the line; the next exchange
// drops it and reads its own.
TEST(PosixSerialDeviceTest, AnExchangeDropsWhatArrivedBeforeItStarted) {
  PtyLink link;
  ASSERT_TRUE(link.Connect());
  ASSERT_TRUE(link.pty.Write("77\r"));
  // Arrived, as far as the line goes, before the command is written.
  link.device.WaitForInput(1000);
  std::thread unit = link.Answer("vv", "23\r");

  const ReplyCode code = link.exchange.SendCommand("vv");
  unit.join();

  EXPECT_EQ(code, RC_DATA);
  EXPECT_STREQ(link.exchange.ReplyText(), "23");
}

TEST(PosixSerialDeviceTest, SecondOpenIsBusyInThisAndAnotherProcess) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ready());
  PosixSerialDevice first;
  ASSERT_EQ(first.Open(pty.SlavePath()), OpenError::kNone);

  PosixSerialDevice second;
  EXPECT_EQ(second.Open(pty.SlavePath()), OpenError::kBusy);
  EXPECT_NE(second.LastOpenDetail().find(" is held by "), std::string::npos);
  EXPECT_EQ(OpenInChild(pty.SlavePath()), OpenError::kBusy);

  first.Close();
  EXPECT_EQ(second.Open(pty.SlavePath()), OpenError::kNone);
}

// Root ignores the exclusive flag, so ask the terminal itself whether the flag is left behind:
// a leftover flag locks every ordinary user out of the next open.
TEST(PosixSerialDeviceTest, ClosingReleasesTheExclusiveFlag) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ready());
  {
    PosixSerialDevice device;
    ASSERT_EQ(device.Open(pty.SlavePath()), OpenError::kNone);
    device.Close();
    ASSERT_EQ(device.Open(pty.SlavePath()), OpenError::kNone);
  }  // the destructor closes too
  UniqueFd probe(::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  ASSERT_TRUE(probe.Valid());
  int exclusive = -1;
  ASSERT_EQ(::ioctl(probe.Get(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
}

TEST(PosixSerialDeviceTest, MissingDeviceIsNotFound) {
  PosixSerialDevice device;
  EXPECT_EQ(device.Open("/dev/ttyORVANE-none"), OpenError::kNotFound);
  EXPECT_EQ(device.LastOpenDetail(), "/dev/ttyORVANE-none: no such device");
}

TEST(PosixSerialDeviceTest, WhatIsNoTerminalIsNotSerial) {
  // A device that is no terminal, a directory, a regular file.
  for (const std::string path : {"/dev/null", "/dev", "/etc/passwd"}) {
    PosixSerialDevice device;
    EXPECT_EQ(device.Open(path), OpenError::kNotSerial) << path;
    EXPECT_EQ(device.LastOpenDetail(), path + " is not a serial device");
  }
}

TEST(PosixSerialDeviceTest, PermissionDeniedNamesTheGroupThatGrantsAccess) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the device to a group and drop rights";
  const group* dialout = ::getgrnam("dialout");
  if (dialout == nullptr) GTEST_SKIP() << "no dialout group";
  PseudoTerminal pty;
  ASSERT_TRUE(pty.Ready());
  ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, dialout->gr_gid), 0);
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0660), 0);

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(100);
    }
    PosixSerialDevice device;
    const OpenError error = device.Open(pty.SlavePath());
    const std::string detail = device.LastOpenDetail();
    (void)!::write(report[1], detail.data(), detail.size());
    ::_exit(static_cast<int>(error));
  }
  ::close(report[1]);
  std::string detail;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) detail.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);

  EXPECT_EQ(static_cast<OpenError>(WEXITSTATUS(status)), OpenError::kPermissionDenied);
  EXPECT_EQ(detail, "permission denied: " + pty.SlavePath() +
                        " belongs to group dialout; add yourself to it (sudo usermod -aG dialout "
                        "$USER) and log in again");
}

TEST(PosixSerialDeviceTest, HangUpDuringTheExchangeEndsWithoutAnswer) {
  PtyLink link;
  ASSERT_TRUE(link.Connect());
  std::thread unit([&link] {
    link.pty.Read(3, 2000);
    link.pty.CloseMaster();
  });

  const ReplyCode code = link.exchange.SendCommand("uu");
  unit.join();

  EXPECT_EQ(code, RC_NO_RESPONSE);
  EXPECT_GE(link.attempt_timeouts, 1);
  EXPECT_LE(link.attempt_timeouts, CommandExchange::kAttempts);
}

TEST(PosixSerialDeviceTest, WriteGivesUpWhenTheLineTakesNoMore) {
  PtyLink link;
  ASSERT_TRUE(link.Connect());
  // Nobody reads the master, so the line fills up; a write must then fail, not block.
  constexpr int kFarMoreThanAnyBuffer = 1 << 20;
  int taken = 0;
  while (taken < kFarMoreThanAnyBuffer && link.port.WriteByte('x')) ++taken;
  EXPECT_LT(taken, kFarMoreThanAnyBuffer);

  EXPECT_EQ(link.exchange.SendCommand("uu"), RC_NO_RESPONSE);
  EXPECT_EQ(link.attempt_timeouts, 0);
}

// A line that takes no more (its far end stalled) must not hold the close: what is still to
// go out is dropped there, so the far end reads no more than had already reached it.
TEST(PosixSerialDeviceTest, ClosingDropsWhatTheLineDidNotTake) {
  PtyLink link;
  ASSERT_TRUE(link.Connect());
  constexpr std::size_t kFarMoreThanAnyBuffer = 1 << 20;
  std::size_t taken = 0;
  while (taken < kFarMoreThanAnyBuffer && link.port.WriteByte('x')) ++taken;
  ASSERT_LT(taken, kFarMoreThanAnyBuffer);

  link.port.ClosePort();

  EXPECT_LT(link.pty.Read(taken, 100).size(), taken);
}

}  // namespace
}  // namespace orvane::test
