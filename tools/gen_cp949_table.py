#!/usr/bin/env python3
"""Generates listfile/cp949_table.inc, which code page 949 pairs exist and which are Hangul.

Code page 949 (Windows' Korean "ANSI", EUC-KR with the extra Hangul of the Unified Hangul
Code) writes ASCII as one byte and everything else as a lead byte 0x81-0xFE and a trail byte
0x41-0xFE. Each such pair is decoded with glibc's own converter, iconv(3) from "CP949", the
one the tests compare the table with; Windows has no such converter to compare with.

Usage (from the repository root, on Linux with glibc):
  python3 tools/gen_cp949_table.py [--output listfile/cp949_table.inc]
"""

import argparse
import ctypes
import ctypes.util

LEADS = range(0x81, 0xFF)
TRAILS = range(0x41, 0xFF)


def converter():
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    libc.iconv_open.restype = ctypes.c_void_p
    libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    libc.iconv.restype = ctypes.c_size_t
    libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
    handle = libc.iconv_open(b"UTF-32LE", b"CP949")
    if handle in (None, ctypes.c_void_p(-1).value):
        raise SystemExit("glibc's iconv has no CP949")

    def decode(data):
        """The code points of `data`, or None when it is not wholly CP949."""
        libc.iconv(handle, None, None, None, None)  # back to the initial state
        source = ctypes.create_string_buffer(data, len(data))
        out = ctypes.create_string_buffer(4 * len(data) + 16)
        in_ptr = ctypes.c_char_p(ctypes.addressof(source))
        out_ptr = ctypes.c_char_p(ctypes.addressof(out))
        in_left, out_left = ctypes.c_size_t(len(data)), ctypes.c_size_t(len(out))
        done = libc.iconv(handle, ctypes.byref(in_ptr), ctypes.byref(in_left),
                          ctypes.byref(out_ptr), ctypes.byref(out_left))
        if done == ctypes.c_size_t(-1).value or in_left.value != 0:
            return None
        length = len(out) - out_left.value
        return [int.from_bytes(out.raw[i:i + 4], "little") for i in range(0, length, 4)]

    return decode


def is_hangul(cp):
    """Syllables and the compatibility letters that a Korean keyboard types alone."""
    return 0xAC00 <= cp <= 0xD7A3 or 0x3131 <= cp <= 0x318E


def bits(flags):
    out = bytearray((len(flags) + 7) // 8)
    for i, flag in enumerate(flags):
        if flag:
            out[i // 8] |= 1 << (i % 8)
    return out


def table(name, data):
    rows = [", ".join(f"0x{b:02x}" for b in data[i:i + 12]) for i in range(0, len(data), 12)]
    return f"constexpr unsigned char {name}[{len(data)}] = {{\n    " + ",\n    ".join(rows) + "};\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", default="listfile/cp949_table.inc")
    args = parser.parse_args()
    decode = converter()
    for byte in range(0x80):
        assert decode(bytes([byte])) == [byte], "ASCII is ASCII"
    single = [b for b in range(0x80, 0x100) if decode(bytes([b])) is not None]
    assert not single, f"single bytes above ASCII: {single}"
    valid, hangul = [], []
    for lead in LEADS:
        for trail in TRAILS:
            decoded = decode(bytes([lead, trail]))
            valid.append(decoded is not None and len(decoded) == 1)
            hangul.append(valid[-1] and is_hangul(decoded[0]))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("// Made by tools/gen_cp949_table.py from glibc's iconv(3), \"CP949\"; do not edit.\n")
        f.write("// One bit for each pair of a lead byte 0x81-0xFE and a trail byte 0x41-0xFE, the\n")
        f.write("// pair (lead, trail) at bit (lead - 0x81) * 190 + (trail - 0x41), the lowest bit of a\n")
        f.write("// byte first: kCp949Pairs, those that are a character, and kCp949Hangul, those that\n")
        f.write("// are a Hangul syllable or letter (U+AC00-U+D7A3, U+3131-U+318E).\n")
        f.write(f"// {sum(valid)} characters, {sum(hangul)} of them Hangul.\n")
        f.write("// clang-format off\n")
        f.write(table("kCp949Pairs", bits(valid)))
        f.write(table("kCp949Hangul", bits(hangul)))
        f.write("// clang-format on\n")


if __name__ == "__main__":
    main()
