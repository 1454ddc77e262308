#!/bin/sh
# Runs a Windows program under Wine with the address space laid out the same at every start.
# Debian's 64-bit Wine comes without the preloader that holds low addresses free for Wine: its
# loader sits at 0x7d000000, and the kernel starts the loader's heap anywhere in the gigabyte
# above it. About one start in a few thousand finds that heap over 0x7ffe0000, where Wine must
# map the page it shares with every process; the start then ends at once with status 1
# ("failed to map the shared user data", an error that WINEDEBUG=-all silences). Without
# randomisation the heap starts right after the loader, far below that page. Where the
# personality cannot be set (a container's seccomp profile may refuse it), Wine starts as it
# is.
# Usage: wine_fixed_layout.sh PROGRAM [ARG]...
if setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
  exec setarch "$(uname -m)" --addr-no-randomize wine "$@"
fi
exec wine "$@"
