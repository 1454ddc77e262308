/*
 * Opens a serial device raw at 9600 baud and runs command/reply exchanges on it with plain system
 * calls. Call floor_open first: its descriptor is non-blocking, so floor_exchange waits only
 * through poll(). Each attempt writes the command, then waits for any carriage return.
 */
#include "bench/floor_client.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static long long now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  /* A monotonic clock, so a change of the wall clock cannot move a deadline. */
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int floor_open(const char* path) {
  const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct termios settings;
  if (tcgetattr(fd, &settings) != 0) {
    close(fd);
    return -1;
  }
  cfmakeraw(&settings);
  if (cfsetispeed(&settings, B9600) != 0 || cfsetospeed(&settings, B9600) != 0 ||
      tcsetattr(fd, TCSANOW, &settings) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

static int send_line(int fd, const char* command) {
  const size_t length = strlen(command);
  /* The extra pass at i == length writes the carriage return, so "uu" takes three one-byte writes. */
  for (size_t i = 0; i <= length; ++i) {
    const char byte = i < length ? command[i] : '\r';
    ssize_t written;
    do {
      written = write(fd, &byte, 1);
    } while (written < 0 && errno == EINTR);
    if (written != 1) return 0;
  }
  return 1;
}

/* 1 when a carriage return came before the deadline, 0 when none did, -1 on a failure. */
static int receive_line(int fd, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    const long long left = deadline - now_ms();
    /* The deadline is fixed, so reads that bring no carriage return do not lengthen the wait. */
    if (left < 0) return 0;
    struct pollfd entry = {fd, POLLIN, 0};
    const int ready = poll(&entry, 1, (int)left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return -1;
    if (ready == 0) return 0;
    char bytes[64];
    const ssize_t count = read(fd, bytes, sizeof bytes);
    /* Bytes after the carriage return in the same read are dropped, not kept for the next
       exchange. */
    if (count > 0 && memchr(bytes, '\r', (size_t)count) != NULL) return 1;
    if (count < 0 && errno != EINTR && errno != EAGAIN) return -1;
  }
}

int floor_exchange(int fd, const char* command, int attempts, int timeout_ms) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (!send_line(fd, command)) return -1;
    const int received = receive_line(fd, timeout_ms);
    /* A line or a failure ends it at once. Only silence retries, so a silent device costs attempts
       × timeout_ms, for example 5 × 501 ms. */
    if (received != 0) return received;
  }
  return 0;
}
