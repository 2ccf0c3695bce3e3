#!/usr/bin/env python3
"""Generates the five stand-in firmware images and the digests the updater compiles in.

The images look like real flash images: a vector table or bitstream preamble, code-like
bytes, a few strings, 0xFF padding where flash stays erased, and the four-character version
tag 32 bytes before the end. Each file is exactly the size of its flash region, so that the
tag lands on the region's tag address.

Everything comes from SHA-256 in counter mode over a fixed seed, so the output is the same
byte for byte on every machine and every Python version.

Usage:
    resources/generate-images.py            write resources/*.BIN and firmware/ImageDigests.h
    resources/generate-images.py --check    exit 1 when the files on disk differ from the output
"""

import argparse
import hashlib
import pathlib
import struct
import sys

SEED = b"QTR-4 stand-in firmware, generator 1"
TAG_DISTANCE_FROM_END = 32
FLASH_ADDRESS_SPACE = 0x400000


class ByteSource:
    """A reproducible stream of pseudo-random bytes."""

    def __init__(self, label):
        self._key = SEED + b"/" + label.encode("ascii")
        self._counter = 0
        self._pool = b""

    def take(self, count):
        while len(self._pool) < count:
            block = hashlib.sha256(self._key + self._counter.to_bytes(8, "little")).digest()
            self._pool += block
            self._counter += 1
        taken, self._pool = self._pool[:count], self._pool[count:]
        return taken

    def below(self, limit):
        return int.from_bytes(self.take(4), "little") % limit


class Image:
    def __init__(self, name, constant, region_address, region_size, tag, used_bytes):
        self.name = name
        self.constant = constant
        self.region_address = region_address
        self.region_size = region_size
        self.tag = tag
        self.used_bytes = used_bytes


IMAGES = [
    Image("K905BOOT", "boot", 0x000000, 0x020000, b"1.10", 0x0D400),
    Image("K905MAIN", "system", 0x140000, 0x100000, b"2.04", 0xC6A00),
    Image("K905UPDATER", "subSystem", 0x040000, 0x100000, b"1.32", 0x61C00),
    Image("K905DSP", "dsp", 0x240000, 0x09B000, b"1.07", 0x71E00),
    Image("K902CPLD", "cpld", 0x3DB000, 0x025000, b"1.01", 0x1F3A0),
]

STRINGS = [
    b"TESKA QTR-4\0",
    b"Version-up mode\0",
    b"USB Audio Class 2.0\0",
    b"MIDI SysEx handler\0",
    b"flash: erase error\0",
    b"flash: program error\0",
    b"crc mismatch\0",
    b"sample rate changed\0",
]


def instruction_like_code(source, length, base_address):
    """Halfwords in the shape of a 16-bit instruction set: pushes, pops, loads, moves, branches, calls."""
    code = bytearray()
    while len(code) < length:
        kind = source.below(10)
        field = source.below(0x10000)
        if kind == 0:
            words = [0xB500 | (field & 0xFF)]  # push {..., lr}
        elif kind == 1:
            words = [0xBD00 | (field & 0xFF)]  # pop {..., pc}
        elif kind in (2, 3):
            words = [0x6800 | (field & 0x07FF)]  # ldr rt, [rn, #imm]
        elif kind == 4:
            words = [0x6000 | (field & 0x07FF)]  # str rt, [rn, #imm]
        elif kind == 5:
            words = [0x2000 | (field & 0x07FF)]  # movs rd, #imm8
        elif kind == 6:
            words = [0xD000 | (field & 0x0EFF)]  # conditional branch
        elif kind == 7:
            words = [0xF000 | (field & 0x07FF), 0xF800 | source.below(0x800)]  # bl
        elif kind == 8:
            words = [0x4770]  # bx lr
        else:
            words = [0x4600 | (field & 0xFF)]  # mov rd, rm
        for word in words:
            code += struct.pack("<H", word)
        if kind == 8 and source.below(8) == 0:
            # A literal pool after a return: addresses inside the image.
            for _ in range(1 + source.below(4)):
                code += struct.pack("<I", base_address + (source.below(length) & ~3))
    return bytes(code[:length])


def dsp_like_code(source, length):
    """32-bit instruction words with a small set of opcodes in the top byte."""
    opcodes = [0x0A, 0x0B, 0x20, 0x21, 0x44, 0x45, 0x60, 0x61, 0x8C, 0x9F, 0xC0, 0xE7]
    code = bytearray()
    while len(code) < length:
        opcode = opcodes[source.below(len(opcodes))]
        code += struct.pack(">I", (opcode << 24) | source.below(0x1000000))
    return bytes(code[:length])


def bitstream_like_data(source, length):
    """Configuration frames: mostly clear bits, with runs of set bits where logic is used."""
    data = bytearray()
    while len(data) < length:
        if source.below(5) < 3:
            data += bytes(1 + source.below(24))
        else:
            data += source.take(1 + source.below(12))
    return bytes(data[:length])


def vector_table(source, image):
    stack_top = 0x20040000
    entries = [stack_top]
    for _ in range(63):
        entries.append((image.region_address + 0x400 + (source.below(image.used_bytes) & ~1)) | 1)
    return b"".join(struct.pack("<I", entry) for entry in entries)


def image_header(image):
    header = b"QTR4" + struct.pack("<III", image.region_address, image.region_size, image.used_bytes)
    header += image.name.encode("ascii").ljust(16, b"\0") + image.tag + bytes(12)
    return header


def string_table(source):
    table = bytearray()
    for _ in range(24):
        table += STRINGS[source.below(len(STRINGS))]
    while len(table) % 4:
        table += b"\0"
    return bytes(table)


def image_body(image, source):
    if image.constant == "cpld":
        preamble = b"\xff" * 16 + b"\x5a\xa5\x3c\xc3" + image_header(image)
        return preamble + bitstream_like_data(source, image.used_bytes - len(preamble))
    if image.constant == "dsp":
        head = image_header(image) + dsp_like_code(source, 0x200)
    else:
        head = vector_table(source, image) + image_header(image)
    strings = string_table(source)
    code_length = image.used_bytes - len(head) - len(strings)
    if image.constant == "dsp":
        code = dsp_like_code(source, code_length)
    else:
        code = instruction_like_code(source, code_length, image.region_address + len(head))
    return head + code + strings


def build_image(image):
    source = ByteSource(image.name)
    body = image_body(image, source)
    tag_offset = image.region_size - TAG_DISTANCE_FROM_END
    assert len(body) <= tag_offset, image.name
    padding = b"\xff" * (tag_offset - len(body))
    trailer = image.tag + b"\xff" * (TAG_DISTANCE_FROM_END - len(image.tag))
    data = body + padding + trailer
    assert len(data) == image.region_size, image.name
    assert image.region_address + image.region_size <= FLASH_ADDRESS_SPACE, image.name
    return data


def digests_header(digests):
    lines = [
        "#pragma once",
        "",
        "// MD5 digests of the shipped firmware images, written by resources/generate-images.py.",
        "// Regenerate the images and this file together; never edit one without the other.",
        "namespace ImageDigests",
        "{",
    ]
    for image in IMAGES:
        lines.append(f'inline constexpr const char* {image.constant} = "{digests[image.name]}";')
    lines += ["} // namespace ImageDigests", ""]
    return "\n".join(lines)


def outputs(root):
    files = {}
    digests = {}
    for image in IMAGES:
        data = build_image(image)
        files[root / "resources" / f"{image.name}.BIN"] = data
        digests[image.name] = hashlib.md5(data).hexdigest()
    files[root / "firmware" / "ImageDigests.h"] = digests_header(digests).encode("ascii")
    return files, digests


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent,
                        help="source tree to write into (default: this repository)")
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    arguments = parser.parse_args()

    files, digests = outputs(arguments.root)
    if arguments.check:
        stale = [path for path, data in files.items()
                 if not path.is_file() or path.read_bytes() != data]
        for path in stale:
            print(f"out of date: {path}", file=sys.stderr)
        return 1 if stale else 0

    for path, data in files.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    for image in IMAGES:
        print(f"{image.name}.BIN  {image.region_size:#08x} bytes  tag {image.tag.decode()}  "
              f"md5 {digests[image.name]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
