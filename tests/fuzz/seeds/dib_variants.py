"""Small device-independent bitmaps made byte by byte for the BMP, clipboard and icon seed
corpora: every header length the reader knows (core, the short and long information headers,
masks behind a 40-byte header or inside a longer one, a header longer than any known), bit-field
masks of odd widths, colour tables shorter than the depth allows or cut off by the end of the
data, one-bit tables with white first, top-down and run-length pixels with every escape, rows
stored as records, pictures larger than one read and pixels that end early. Icons with several
images (a DIB or a PNG first), AND masks that are not blank and every depth; clipboard files
whose DIB is a core header, run-length pixels, bit fields or a short table, behind several other
formats or pointing past the end.
"""
import struct

BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS, BI_ALPHABITFIELDS, ROW_RECORDS = 0, 1, 2, 3, 6, 99


def info(width, height, bits, compression=BI_RGB, size=40, used=0, ppm=2835):
    """An information header of size bytes (the fields that fit, zeros after them)."""
    full = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, 0, ppm, ppm, used, 0)
    return (full + bytes(max(0, size - 40)))[:size] if size >= 16 else full[:size]


def core(width, height, bits):
    return struct.pack("<IHHHH", 12, width, height, 1, bits)


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def rows(width, height, bits, seed=0):
    out = bytearray()
    for y in range(height):
        out += bytes((x * 11 + y * 29 + seed + x * y) % 256 for x in range(stride(width, bits)))
    return bytes(out)


def table(entries, size=4):
    return b"".join(bytes(((i * 41) % 256, (i * 83) % 256, (i * 7 + 30) % 256, 0)[:size]) for i in range(entries))


def bmp(dib, pixels_at):
    return b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, 14 + pixels_at) + dib


def masks(*values):
    return b"".join(struct.pack("<I", v) for v in values)


def rle8():
    data = bytearray()
    data += bytes([3, 7, 0, 5, 1, 2, 3, 4, 5, 0])          # run, absolute run of five padded
    data += bytes([0, 0])
    data += bytes([0, 2, 2, 1, 4, 9, 0, 0])                # delta, run
    data += bytes([0, 4, 9, 8, 7, 6, 30, 1, 0, 0])         # absolute four, a run past the width
    data += bytes([2, 5, 0, 1])                            # run, end of bitmap
    return bytes(data)


def dibs():
    """(name, DIB, offset of the pixels in the DIB) triples: what a BMP, CLP and ICO can carry."""
    out = []
    w, h = 7, 5
    for bits in (1, 4, 8, 24):
        entries = (1 << bits) if bits <= 8 else 0
        head = core(w, h, bits) + table(entries, 3)
        out.append((f"core{bits}", head + rows(w, h, bits, bits), len(head)))
    for size in (16, 52, 56, 64, 108, 124, 140):
        head = info(w, h, 8, size=size, used=256) + table(256)
        out.append((f"header{size}", head + rows(w, h, 8), len(head)))
    for name, bits, comp, size, m in [
            ("bf16_after", 16, BI_BITFIELDS, 40, (0xF800, 0x07E0, 0x001F)),
            ("bf16_444", 16, BI_BITFIELDS, 40, (0x0F00, 0x00F0, 0x000F)),
            ("bf16_inside", 16, BI_BITFIELDS, 52, (0x7C00, 0x03E0, 0x001F)),
            ("bf32_1010", 32, BI_BITFIELDS, 40, (0x3FF00000, 0x000FFC00, 0x000003FF)),
            ("bf32_zero_red", 32, BI_BITFIELDS, 56, (0, 0xFF00, 0xFF)),
            ("abf32", 32, BI_ALPHABITFIELDS, 40, (0xFF0000, 0xFF00, 0xFF)),
            ("abf16_inside", 16, BI_ALPHABITFIELDS, 56, (0x7C00, 0x03E0, 0x001F))]:
        head = info(w, h, bits, comp, size)
        if size >= 52:
            head = head[:40] + masks(*m) + head[52:]
            extra = b""
        else:
            extra = masks(*m) + (masks(0xFF000000) if comp == BI_ALPHABITFIELDS else b"")
        out.append((name, head + extra + rows(w, h, bits), len(head + extra)))
    for name, bits in [("plain16", 16), ("plain32", 32)]:
        head = info(w, h, bits)
        out.append((name, head + rows(w, h, bits), len(head)))
    # A one-bit table with white first, short tables, a picture stored top down.
    white_first = bytes((255, 255, 255, 0, 0, 0, 0, 0))
    head = info(17, 4, 1) + white_first
    out.append(("white_first1", head + rows(17, 4, 1), len(head)))
    head = info(17, 4, 1, used=1) + bytes(4)
    out.append(("used1", head + rows(17, 4, 1), len(head)))
    head = info(w, h, 4, used=5) + table(5)
    out.append(("used5", head + rows(w, h, 4), len(head)))
    head = info(w, -h, 8, used=12) + table(12)
    out.append(("topdown_used", head + rows(w, h, 8), len(head)))
    # A one-bit table with white first and grey second (not turned round), and a colour table
    # the data ends in.
    head = info(17, 4, 1) + bytes((255, 255, 255, 0, 128, 128, 128, 0))
    out.append(("white_grey1", head + rows(17, 4, 1), len(head)))
    head = info(w, h, 8, used=256) + table(256)[:150]
    out.append(("table_cut_short", head, len(head)))
    # Run-length pixels with every escape, one top down.
    data = rle8()
    head = info(6, 4, 8, BI_RLE8, used=16) + table(16)
    out.append(("rle8_escapes", head + data, len(head)))
    head = info(6, -4, 8, BI_RLE8, used=16) + table(16)
    out.append(("rle8_topdown", head + data, len(head)))
    data4 = bytes([5, 0x12, 0, 3, 0x45, 0x60, 0, 0, 0, 2, 1, 1, 4, 0x77, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1])
    head = info(9, 3, 4, BI_RLE4) + table(16)
    out.append(("rle4_escapes", head + data4, len(head)))
    # Rows as records: each row begins with its own length.
    rw, rh = 12, 3
    records = b"".join(struct.pack("<H", stride(rw, 8)) + rows(rw, 1, 8, y)[2:] for y in range(rh))
    head = info(rw, rh, 8, ROW_RECORDS, used=256) + table(256)
    out.append(("row_records", head + records, len(head)))
    # More rows than one read takes, pixels that end inside a row, a huge resolution.
    head = info(200, 60, 24)
    out.append(("two_reads24", head + rows(200, 60, 24), len(head)))
    head = info(w, h, 24)
    out.append(("short_pixels", head + rows(w, h, 24)[:50], len(head)))
    head = info(w, h, 8, used=256, ppm=10 ** 9) + table(256)
    out.append(("huge_ppm", head + rows(w, h, 8), len(head)))
    return out


def icon(image, width, height, bits):
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def ico_dib(dib, width, height):
    """The DIB as an icon image: its height doubled, the AND mask after it."""
    size = struct.unpack("<I", dib[:4])[0]
    if size == 12:
        doubled = dib[:6] + struct.pack("<H", 2 * height) + dib[8:]
    else:
        doubled = dib[:8] + struct.pack("<i", 2 * height) + dib[12:]
    return doubled + bytes(stride(width, 1) * height)


def icon_entries(images):
    """An icon file of several images: the directory, then each image in turn."""
    at = 6 + 16 * len(images)
    entries, body = b"", b""
    for width, height, bits, data in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(data), at)
        at += len(data)
        body += data
    return struct.pack("<HHH", 0, 1, len(images)) + entries + body


def icon_dib(width, height, bits, mask_byte=0, compression=BI_RGB, size=40, white_first=False, seed=0):
    entries = (1 << bits) if bits <= 8 else 0
    head = info(width, 2 * height, bits, compression, size)
    extra = masks(0xF800, 0x07E0, 0x001F) if compression == BI_BITFIELDS and size == 40 else b""
    colours = (bytes((255, 255, 255, 0, 0, 0, 0, 0)) if white_first else table(entries))
    return head + extra + colours + rows(width, height, bits, seed) + bytes([mask_byte]) * (stride(width, 1) * height)


def clipboard(formats):
    """A clipboard file of (format, data) entries; an entry may point past the end (data None)."""
    names = b"\0" * 79
    at = 4 + 89 * len(formats)
    entries, body = b"", b""
    for fmt, data in formats:
        if data is None:
            entries += struct.pack("<HII", fmt, 100, 1 << 20) + names
            continue
        entries += struct.pack("<HII", fmt, len(data), at) + names
        at += len(data)
        body += data
    return struct.pack("<HH", 0xC350, len(formats)) + entries + body


def extra():
    """The icon and clipboard files of several parts, and BMPs of the remaining combinations."""
    out = []
    w, h = 9, 6
    for bits in (1, 4, 8, 16, 24, 32):
        out.append(("ico", f"made_depth{bits}_masked.ico", icon_entries([(w, h, bits, icon_dib(w, h, bits, 0xA5, seed=bits))])))
    out.append(("ico", "made_white_first.ico", icon_entries([(w, h, 1, icon_dib(w, h, 1, 0xFF, white_first=True))])))
    out.append(("ico", "made_bitfields16.ico", icon_entries([(w, h, 16, icon_dib(w, h, 16, 0, BI_BITFIELDS))])))
    out.append(("ico", "made_header108.ico", icon_entries([(w, h, 8, icon_dib(w, h, 8, 0x0F, size=108))])))
    png = (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 2, 2, 8, 0, 0, 0, 0) + bytes(4)
           + struct.pack(">I", 0) + b"IEND" + bytes(4))
    out.append(("ico", "made_three_images.ico",
                icon_entries([(w, h, 8, icon_dib(w, h, 8, 0x3C)), (2, 2, 32, png), (w, h, 1, icon_dib(w, h, 1, 0x81))])))
    out.append(("ico", "made_png_then_dib.ico", icon_entries([(2, 2, 32, png), (w, h, 4, icon_dib(w, h, 4, 0x11))])))
    out.append(("ico", "made_odd_height.ico", icon_entries([(w, h, 8, icon_dib(w, h, 8)[:8] + struct.pack("<i", 2 * h + 1) + icon_dib(w, h, 8)[12:])])))
    out.append(("ico", "made_past_end.ico", struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 4, 4, 0, 0, 1, 8, 40, 1 << 20)))
    # Clipboard files: the DIB behind other formats, as a core header, run-length, bit fields,
    # a short one-bit table that is not black first, and entries that point nowhere.
    text = b"text\0"
    core_dib = core(w, h, 8) + table(256, 3) + rows(w, h, 8)
    rle = info(6, 4, 8, BI_RLE8, used=16) + table(16) + rle8()
    rle4 = info(9, 3, 4, BI_RLE4) + table(16) + bytes([5, 0x12, 0, 3, 0x45, 0x60, 0, 0, 0, 2, 1, 1, 4, 0x77, 0, 0, 0, 1])
    bf = info(w, h, 32, BI_BITFIELDS) + masks(0xFF0000, 0xFF00, 0xFF) + rows(w, h, 32)
    grey1 = info(17, 4, 1, used=2) + bytes((200, 200, 200, 0, 10, 10, 10, 0)) + rows(17, 4, 1)
    short = info(w, h, 8, used=7) + table(7) + rows(w, h, 8)
    for name, dib in [("core", core_dib), ("rle8", rle), ("rle4", rle4), ("bitfields32", bf), ("grey1", grey1), ("used7", short)]:
        out.append(("clp", f"made_behind_{name}.clp", clipboard([(1, text), (2, b"\0" * 8), (3, b"meta"), (8, dib)])))
    out.append(("clp", "made_dib_past_end.clp", clipboard([(1, text), (8, None)])))
    out.append(("clp", "made_no_entries.clp", struct.pack("<HH", 0xC350, 0)))
    out.append(("clp", "made_two_dibs.clp", clipboard([(8, short), (8, core_dib)])))
    # Bitmaps: run-length pixels top down, a delta past the last row, plain 16 and 32 bits top
    # down, headers longer than any known (read past) and longer than the file.
    data4 = bytes([5, 0x12, 0, 3, 0x45, 0x60, 0, 0, 0, 2, 1, 1, 4, 0x77, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1])
    for name, dib, at in [
            ("rle4_topdown", info(9, -3, 4, BI_RLE4) + table(16) + data4, 40 + 64),
            ("rle8_delta_out", info(6, 4, 8, BI_RLE8, used=16) + table(16) + bytes([2, 1, 0, 2, 3, 9, 4, 5, 0, 1]), 40 + 64),
            ("plain16_topdown", info(w, -h, 16) + rows(w, h, 16), 40),
            ("plain32_topdown", info(w, -h, 32) + rows(w, h, 32), 40),
            ("header200", info(w, h, 24, size=40)[:0] + struct.pack("<IiiHH", 200, w, h, 1, 24) + bytes(184) + rows(w, h, 24), 200),
            ("header_past_end", struct.pack("<IiiHH", 5000, w, h, 1, 8) + bytes(28), 40)]:
        out.append(("bmp", f"made_{name}.bmp", bmp(dib, at)))
    return out


def variants():
    """(name, bytes) pairs, by the reader they are for: ("bmp"|"clp"|"ico", name, bytes)."""
    out = []
    for name, dib, pixels_at in dibs():
        out.append(("bmp", f"made_{name}.bmp", bmp(dib, pixels_at)))
        out.append(("bmp", f"made_{name}_bare.dib", dib))
        width, height = struct.unpack("<ii", dib[4:12]) if dib[:4] != b"\x0c\0\0\0" else struct.unpack("<HH", dib[4:8])
        out.append(("ico", f"made_{name}.ico", icon(ico_dib(dib, width, abs(height)), width, abs(height), 8)))
        names = b"\0" * 79
        text = b"text\0"
        head = struct.pack("<HH", 0xC350, 3)
        at = 4 + 3 * 89
        entries = (struct.pack("<HII", 1, len(text), at) + names + struct.pack("<HII", 2, 0, at) + names
                   + struct.pack("<HII", 8, len(dib), at + len(text)) + names)
        out.append(("clp", f"made_{name}.clp", head + entries + text + dib))
    # Icons the reader refuses or stops at: one row (no colour rows), compressed pixels.
    one = info(4, 1, 8) + table(256) + rows(4, 1, 8)
    out.append(("ico", "made_one_row.ico", icon(one, 4, 1, 8)))
    rle = info(6, 8, 8, BI_RLE8) + table(256) + rle8()
    out.append(("ico", "made_rle.ico", icon(rle, 6, 4, 8)))
    out.extend(extra())
    out.append(("clp", "made_no_dib.clp", struct.pack("<HH", 0xC350, 1) + struct.pack("<HII", 1, 5, 93) + b"\0" * 79 + b"text\0"))
    return out
