#pragma once

/* The least a client can do for one command/reply exchange on a serial line: the command and
   its carriage return written a byte at a time, then poll() and read() until a carriage
   return arrives. The benches measure the panel's exchange against it on the same device. */

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the device read-write and non-blocking, raw 8N1 at 9600 baud. -1 on failure. */
int floor_open(const char* path);

/* Sends command and waits up to timeout_ms for a line, at most attempts times. 1 when a
   line came, 0 when none did, -1 when the device failed. */
int floor_exchange(int fd, const char* command, int attempts, int timeout_ms);

#ifdef __cplusplus
}
#endif
