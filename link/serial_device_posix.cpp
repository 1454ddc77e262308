#include "link/serial_device_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "link/device_key.h"
#include "link/port_holders.h"
#include "link/serial_device.h"

namespace orvane {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// A write of n bytes gives up after 2 * n + 50 ms; bytes go out one at a time.
constexpr int kWriteTimeoutMs = 2 * 1 + 50;

struct ErrnoKind {
  int error;
  OpenError kind;
};

constexpr ErrnoKind kOpenErrnoKinds[] = {
    {ENOENT, OpenError::kNotFound},
    {ENODEV, OpenError::kNotFound},
    {ENXIO, OpenError::kNotFound},
    {ENOTDIR, OpenError::kNotFound},
    {EBUSY, OpenError::kBusy},
    {EWOULDBLOCK, OpenError::kBusy},
    {EACCES, OpenError::kPermissionDenied},
    {EPERM, OpenError::kPermissionDenied},
};

OpenError KindOf(int error) {
  for (const auto& entry : kOpenErrnoKinds) {
    if (entry.error == error) return entry.kind;
  }
  return OpenError::kOther;
}

Deadline DeadlineIn(int ms) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// Rounded up, so a wait never ends just short of its deadline and makes the caller ask again.
int RemainingMs(Deadline deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= Deadline::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Waits for `events` on `fd` until the deadline; returns the events seen, 0 on time-out.
short PollUntil(int fd, short events, Deadline deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, RemainingMs(deadline));
    if (ready > 0) return entry.revents;
    if (ready == 0 || errno != EINTR) return ready == 0 ? 0 : POLLERR;
  }
}

std::string GroupName(gid_t gid) {
  const group* entry = ::getgrgid(gid);
  return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

// Most distributions grant serial ports to a group (dialout, uucp); naming it tells the
// operator the one thing that fixes the problem.
std::string PermissionDetail(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "permission denied: " + path;
  const std::string group = GroupName(info.st_gid);
  constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
  if (info.st_gid != 0 && (info.st_mode & kGroupReadWrite) == kGroupReadWrite) {
    return "permission denied: " + path + " belongs to group " + group +
           "; add yourself to it (sudo usermod -aG " + group + " $USER) and log in again";
  }
  return "permission denied: " + path + " (group " + group +
         ") is not open to its group; ask the administrator for access";
}

// Nobody this user can see holds the port, yet it refuses us: its holder runs as another
// user, or a holder that ended without closing left its exclusive flag on a device that
// stayed open at the far end (a pseudo-terminal's bridge or simulated unit).
std::string BusyDetail(const std::string& path, const std::vector<PortHolder>& holders) {
  if (!holders.empty()) return path + " is held by " + HoldersText(holders);
  return path +
         " is held by another program: it may be held by a program of another user, or left "
         "locked by a program that ended abruptly. It stays held until the device (or its "
         "bridge) is restarted, or until root releases it";
}

// Whoever put it there, it may be the lock of a program we cannot judge, so it is not ours to
// remove; the operator can.
std::string UnreadableLockDetail(const std::string& path, const std::string& lock_path) {
  return path + " is locked by " + lock_path +
         ", which cannot be read as a lock file; if no program uses the port, remove " + lock_path;
}

std::string DetailFor(OpenError kind, const std::string& path, int error) {
  switch (kind) {
    case OpenError::kNotFound:
      return path + ": no such device";
    case OpenError::kBusy:
      return BusyDetail(path, {});
    case OpenError::kPermissionDenied:
      return PermissionDetail(path);
    case OpenError::kNotSerial:
      return path + " is not a serial device";
    case OpenError::kNone:
    case OpenError::kOther:
      break;
  }
  return path + ": " + std::strerror(error);
}

}  // namespace

std::string DeviceGroup(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? GroupName(info.st_gid) : std::string();
}

OpenError TakeUnsharedPort(int fd, int& error) {
  termios probe{};
  if (::tcgetattr(fd, &probe) != 0) {
    error = errno;
    return OpenError::kNotSerial;
  }
  // Root opens past another holder's exclusive flag; the flag still says the port is taken.
  // Our descriptor goes without touching the flag, which is not ours to clear.
  int exclusive = 0;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) return OpenError::kBusy;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno;
    return error == EWOULDBLOCK ? OpenError::kBusy : OpenError::kOther;
  }
  return OpenError::kNone;
}

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
  return std::make_unique<PosixSerialDevice>();
}

OpenError PosixSerialDevice::Open(const std::string& path) {
  Close();
  const auto fail = [&](OpenError kind, int error) {
    last_open_detail_ = DetailFor(kind, path, error);
    return kind;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    return fail(KindOf(error), error);
  }
  // A directory, a regular file or a socket is never a port; only a character device may be.
  if (!S_ISCHR(info.st_mode)) return fail(OpenError::kNotSerial, 0);

  const std::string device = CanonicalDevicePath(path);
  switch (lock_.Acquire(device)) {
    case UucpLock::Result::kHeld:
      last_open_detail_ = BusyDetail(path, {DescribeProcess(lock_.Holder())});
      return OpenError::kBusy;
    case UucpLock::Result::kUnreadable:
      last_open_detail_ = UnreadableLockDetail(path, lock_.LockPath());
      return OpenError::kBusy;
    case UucpLock::Result::kTaken:
    case UucpLock::Result::kNotTaken:
      break;
  }
  int error = 0;
  const OpenError kind = OpenExclusive(path, error);
  if (kind == OpenError::kNone) {
    held_.Publish(fd_.Get(), lock_.Path());
    last_open_detail_.clear();
    return kind;
  }
  lock_.Release();
  // Looked for only now that our own descriptor is closed, so it is not taken for a holder.
  if (kind == OpenError::kBusy) {
    last_open_detail_ = BusyDetail(path, FindPortHolders(device));
    return kind;
  }
  return fail(kind, error);
}

OpenError PosixSerialDevice::OpenExclusive(const std::string& path, int& error) {
  // Non-blocking, so that a port waiting for carrier does not hold the open.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) {
    error = errno;
    return KindOf(error);
  }
  if (const OpenError kind = TakeUnsharedPort(fd.Get(), error); kind != OpenError::kNone) {
    return kind;
  }
  if (::ioctl(fd.Get(), TIOCEXCL) != 0) {
    error = errno;
    return OpenError::kOther;
  }
  fd_ = std::move(fd);
  return OpenError::kNone;
}

PosixSerialDevice::~PosixSerialDevice() { Close(); }

void PosixSerialDevice::Close() {
  if (fd_.Valid()) {
    // Whatever the line has not taken by now would hold the close: a driver waits up to its
    // closing wait (30 s by default for a USB adapter) for it to drain. Every exchange waits
    // for its reply, so what is left is only what a stalled line never sent.
    ::tcflush(fd_.Get(), TCOFLUSH);
    // The exclusive flag outlives our descriptor on a pseudo-terminal whose other side stays
    // open, which would lock out the next open by anyone but root. Only a port we opened gets
    // here, so the flag is ours.
    ::ioctl(fd_.Get(), TIOCNXCL);
  }
  held_.Withdraw();
  fd_.Reset();
  lock_.Release();
}

bool PosixSerialDevice::ReadLineSettings() {
  return fd_.Valid() && ::tcgetattr(fd_.Get(), &settings_) == 0;
}

bool PosixSerialDevice::WriteLineSettings() {
  if (!fd_.Valid()) return false;
  ::cfmakeraw(&settings_);
  settings_.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  settings_.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings_.c_cflag |= CS8 | CLOCAL | CREAD;
  if (::cfsetispeed(&settings_, B9600) != 0 || ::cfsetospeed(&settings_, B9600) != 0) {
    return false;
  }
  if (::tcsetattr(fd_.Get(), TCSANOW, &settings_) != 0) return false;
  // The unit expects both modem lines off. Pseudo-terminals have none and say so.
  int lines = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd_.Get(), TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
    return false;
  }
  return true;
}

bool PosixSerialDevice::ReadTimeouts() {
  return fd_.Valid() && ::tcgetattr(fd_.Get(), &settings_) == 0;
}

bool PosixSerialDevice::WriteTimeouts() {
  if (!fd_.Valid()) return false;
  // With O_NONBLOCK a read returns at once whatever these say; they are set so that the
  // line behaves the same should the flag ever be dropped.
  settings_.c_cc[VMIN] = 0;
  settings_.c_cc[VTIME] = 0;
  return ::tcsetattr(fd_.Get(), TCSANOW, &settings_) == 0;
}

void PosixSerialDevice::Purge() {
  if (fd_.Valid()) ::tcflush(fd_.Get(), TCIOFLUSH);
}

void PosixSerialDevice::DiscardInput() {
  if (fd_.Valid()) ::tcflush(fd_.Get(), TCIFLUSH);
}

bool PosixSerialDevice::WriteByte(std::uint8_t byte) {
  if (!fd_.Valid()) return false;
  const Deadline deadline = DeadlineIn(kWriteTimeoutMs);
  for (;;) {
    const ssize_t written = ::write(fd_.Get(), &byte, 1);
    if (written == 1) return true;
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || errno != EAGAIN) return false;
    const short events = PollUntil(fd_.Get(), POLLOUT, deadline);
    if ((events & POLLOUT) == 0) return false;
  }
}

ReadResult PosixSerialDevice::ReadByte(std::uint8_t& byte) {
  if (!fd_.Valid()) return ReadResult::kFailed;
  for (;;) {
    const ssize_t count = ::read(fd_.Get(), &byte, 1);
    if (count == 1) return ReadResult::kByte;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno == EAGAIN) return ReadResult::kNothing;
    // End of file on a terminal means it hung up; EIO means the device went away.
    return ReadResult::kFailed;
  }
}

void PosixSerialDevice::WaitForInput(int timeout_ms) {
  const Deadline deadline = DeadlineIn(timeout_ms > 0 ? timeout_ms : 0);
  // A hung-up device reports itself readable for ever; the caller has just read nothing
  // from it, so returning would only make it ask again at once.
  constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;
  if (fd_.Valid() && (PollUntil(fd_.Get(), POLLIN, deadline) & kGone) == 0) return;
  std::this_thread::sleep_until(deadline);
}

}  // namespace orvane
