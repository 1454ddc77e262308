#!/usr/bin/env python3
"""Prints what a Windows shell link (.lnk) starts: its target path or its arguments.

Usage: shell_link.py target|arguments LINK. The target is the local path the link's LinkInfo
holds; the arguments are its command-line string. Reads the format as Microsoft's Shell Link
Binary File Format describes it, no more of it than these two need.
"""
import struct
import sys

HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
IS_UNICODE = 0x80
# The string data that may come before the arguments, in the order they are stored.
STRINGS_BEFORE_ARGUMENTS = (0x04, 0x08, 0x10)  # name, relative path, working directory
HAS_ARGUMENTS = 0x20
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x01


# A string that ends with a zero character, as LinkInfo keeps its paths.
def c_string(data, offset, wide):
    if not wide:
        return data[offset:data.index(b"\0", offset)].decode("latin-1")
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le")


def read(data):
    (flags,) = struct.unpack_from("<I", data, 20)
    offset = 76
    if flags & HAS_ID_LIST:
        (size,) = struct.unpack_from("<H", data, offset)
        offset += 2 + size
    target = ""
    if flags & HAS_LINK_INFO:
        info = data[offset:]
        size, header_size, info_flags = struct.unpack_from("<III", info, 0)
        (base_offset,) = struct.unpack_from("<I", info, 16)
        (suffix_offset,) = struct.unpack_from("<I", info, 24)
        if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
            if header_size >= 0x24:
                wide_base, wide_suffix = struct.unpack_from("<II", info, 28)
                target = c_string(info, wide_base, True) + c_string(info, wide_suffix, True)
            else:
                target = c_string(info, base_offset, False) + c_string(info, suffix_offset, False)
        offset += size
    unit = 2 if flags & IS_UNICODE else 1
    arguments = ""
    for flag in STRINGS_BEFORE_ARGUMENTS + (HAS_ARGUMENTS,):
        if not flags & flag:
            continue
        (count,) = struct.unpack_from("<H", data, offset)
        text = data[offset + 2:offset + 2 + count * unit]
        offset += 2 + count * unit
        if flag == HAS_ARGUMENTS:
            # Wine's links count the terminating zero in; the format leaves it out.
            arguments = text.decode("utf-16-le" if unit == 2 else "latin-1").rstrip("\0")
    return {"target": target, "arguments": arguments}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("target", "arguments"):
        sys.exit(__doc__.strip().splitlines()[2])
    with open(sys.argv[2], "rb") as link:
        print(read(link.read())[sys.argv[1]])


if __name__ == "__main__":
    main()
