#!/usr/bin/python3
"""Writes the seed corpora of the picture fuzz targets into OUT/<reader>/.

The pictures are the imaging tests' own fixtures (tests/imaging/make_fixtures.py: every kind and
depth the readers take), sorted by reader. The clipboard reader also gets every DIB of the BMP
fixtures wrapped as a clipboard file, the icon reader every DIB of the BMP fixtures and every PNG
fixture as an icon, the CUT reader a few more pictures of run and copy packets, and the PNG
chunk target (imaging_png_chunks_fuzz.cpp) every PNG with its image data inflated into one IDAT
chunk and its checksums zeroed. To these come the pictures made byte by byte next to this script
(png_variants.py, gif_variants.py, dib_variants.py, jpeg_variants.py): the depths, layouts,
escapes and damaged endings the fixtures do not show.
usage: picture_seeds.py MAKE_FIXTURES_SCRIPT OUT
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dib_variants  # noqa: E402
import gif_variants  # noqa: E402
import jpeg_variants  # noqa: E402
import png_variants  # noqa: E402

SCRIPT, OUT = sys.argv[1], sys.argv[2]
READERS = {".bmp": "bmp", ".clp": "clp", ".ico": "ico", ".cut": "cut", ".gif": "gif",
           ".jpg": "jpeg", ".png": "png"}


def out_dir(reader):
    d = os.path.join(OUT, reader)
    os.makedirs(d, exist_ok=True)
    return d


def clipboard(dib, dib_first):
    text = b"clipboard text\0"
    names = b"\0" * 79
    first_at = 4 + 2 * 89
    formats = [(8, dib), (1, text)] if dib_first else [(1, text), (8, dib)]
    entries, at = b"", first_at
    for fmt, data in formats:
        entries += struct.pack("<HII", fmt, len(data), at) + names
        at += len(data)
    return struct.pack("<HH", 0xC350, 2) + entries + b"".join(d for _, d in formats)


def icon(image, width, height, bits):
    """An icon file of one image: a DIB (its height doubled, the AND mask after it) or a PNG."""
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def dib_icon(bmp):
    """The DIB of a BMP file with an info header as an icon image, or None."""
    dib = bmp[14:]
    size, width, height, planes, bits = struct.unpack("<IiiHH", dib[:16])
    if size != 40 or height <= 0 or struct.unpack("<I", dib[16:20])[0] != 0:
        return None
    mask = b"\0" * (((width + 31) // 32 * 4) * height)
    header = dib[:8] + struct.pack("<i", 2 * height) + dib[12:]
    return icon(header + mask, width, height, bits)


def cut_picture(width, height, seed):
    data = struct.pack("<HHH", width, height, 0)
    for y in range(height):
        line = bytearray()
        x = 0
        while x < width:
            n = min(width - x, 1 + (seed + y + x) % 5)
            if (x + y) % 2:
                line += bytes([0x80 | n, (seed * 31 + y * 7 + x) % 256])
            else:
                line += bytes([n]) + bytes((seed + y * 13 + x + i) % 256 for i in range(n))
            x += n
        line += b"\0"
        data += struct.pack("<H", len(line)) + line
    return data


def png_chunks(png):
    """The chunks with the image data inflated into the first IDAT, checksums zeroed."""
    at, chunks, image = 8, [], b""
    while at + 12 <= len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IDAT":
            image += body
        chunks.append((kind, body))
        at += 12 + length
    out, written = png[:8], False
    for kind, body in chunks:
        if kind == b"IDAT":
            if written:
                continue
            # What a damaged stream still gives; bytes after its end are dropped.
            body, written = zlib.decompressobj().decompress(image), True
        out += struct.pack(">I4s", len(body), kind) + body + b"\0\0\0\0"
    return out


with tempfile.TemporaryDirectory() as fixtures:
    subprocess.run(["/usr/bin/python3", SCRIPT, fixtures], check=True, stdout=subprocess.DEVNULL)
    for name in sorted(os.listdir(fixtures)):
        reader = READERS.get(os.path.splitext(name)[1])
        if not reader:
            continue
        source = os.path.join(fixtures, name)
        shutil.copyfile(source, os.path.join(out_dir(reader), name))
        data = open(source, "rb").read()
        if reader == "bmp" and data[:2] == b"BM":
            for first in (False, True):
                tag = "first" if first else "second"
                open(os.path.join(out_dir("clp"), f"{name}.{tag}.clp"), "wb").write(clipboard(data[14:], first))
            made = dib_icon(data)
            if made:
                open(os.path.join(out_dir("ico"), name + ".ico"), "wb").write(made)
        if reader == "png":
            open(os.path.join(out_dir("png_chunks"), name), "wb").write(png_chunks(data))
            w, h = struct.unpack(">II", data[16:24])
            open(os.path.join(out_dir("ico"), name + ".ico"), "wb").write(icon(data, w, h, 32))
for i, (w, h) in enumerate([(1, 1), (8, 3), (17, 9), (64, 2)]):
    open(os.path.join(out_dir("cut"), f"made{i}.cut"), "wb").write(cut_picture(w, h, i))
# CUT lines the reader has to stop in: empty lines, runs and copies past the width, a run
# without its value, a count longer than the data, fewer lines than the height, a zero width.
for name, data in [
        ("empty_lines", struct.pack("<HHH", 5, 3, 0) + b"\0\0" * 3),
        ("past_width", struct.pack("<HHH", 4, 2, 0) + struct.pack("<H", 4) + bytes([0xFF, 7, 0, 0])
         + struct.pack("<H", 5) + bytes([0x7F, 1, 2, 3, 0])),
        ("run_without_value", struct.pack("<HHH", 4, 1, 0) + struct.pack("<H", 1) + bytes([0x83])),
        ("count_past_data", struct.pack("<HHH", 6, 2, 0) + struct.pack("<H", 900) + bytes([0x86, 9])),
        ("fewer_lines", struct.pack("<HHH", 3, 40, 0) + struct.pack("<H", 3) + bytes([0x83, 5, 0])),
        ("zero_width", struct.pack("<HHH", 0, 4, 0) + struct.pack("<H", 2) + bytes([0x81, 1])),
        ("wide", cut_picture(300, 3, 7))]:
    open(os.path.join(out_dir("cut"), f"made_{name}.cut"), "wb").write(data)


def write(reader, name, data):
    open(os.path.join(out_dir(reader), name), "wb").write(data)


for name, data in png_variants.variants():
    write("png", name, data)
    if data[12:16] == b"IHDR":
        write("png_chunks", name, png_chunks(data))
        w, h = struct.unpack(">II", data[16:24])
        write("ico", name + ".ico", icon(data, w, h, 32))
for name, data in gif_variants.variants():
    write("gif", name, data)
for name, data in jpeg_variants.variants():
    write("jpeg", name, data)
for reader, name, data in dib_variants.variants():
    write(reader, name, data)
