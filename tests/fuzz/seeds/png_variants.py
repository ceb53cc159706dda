"""Small PNG files made byte by byte for the PNG seed corpus: every colour type and depth, plain
and interlaced, rows in every filter type, transparency of each kind, several IDAT layouts and
the damaged endings the reader has to stop at. The fixtures an image tool writes choose one
filter and one layout; these reach the rest of the scanline code, which mutants of the
compressed data cannot.
"""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def header(width, height, depth, colour, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def sample(x, y, c, depth):
    return (x * 7 + y * 3 + c * 5 + x * y) % (1 << depth)


def pack_row(values, depth):
    if depth >= 8:
        width = depth // 8
        return b"".join(v.to_bytes(width, "big") for v in values)
    out, acc, bits = bytearray(), 0, 0
    for v in values:
        acc, bits = acc << depth | v, bits + depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def filtered(row, previous, kind, bpp):
    """The row coded with filter kind (5 and above are stored as they are)."""
    out = bytearray()
    for i, v in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = previous[i] if previous else 0
        c = previous[i - bpp] if previous and i >= bpp else 0
        if kind == 1:
            pred = a
        elif kind == 2:
            pred = b
        elif kind == 3:
            pred = (a + b) >> 1
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        else:
            pred = 0
        out.append((v - pred) & 255)
    return bytes([kind]) + bytes(out)


ADAM7 = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]


def image_data(width, height, depth, colour, interlace, filters):
    """The raw scanlines, each pass of an interlaced picture with its own rows."""
    channels = CHANNELS[colour]
    bpp = max(1, channels * depth // 8)
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    data, n = bytearray(), 0
    for row0, col0, rstep, cstep in passes:
        xs = range(col0, width, cstep)
        previous = None
        for y in range(row0, height, rstep):
            if not xs:
                break
            values = [sample(x, y, c, depth) for x in xs for c in range(channels)]
            row = pack_row(values, depth)
            data += filtered(row, previous, filters[n % len(filters)], bpp)
            previous, n = row, n + 1
    return bytes(data)


def png(width, height, depth, colour, interlace=0, filters=(0, 1, 2, 3, 4), extra=(), idat_size=None,
        level=6, tail=b"", end=True):
    body = image_data(width, height, depth, colour, interlace, filters)
    packed = zlib.compress(body, level) + tail
    out = SIGNATURE + header(width, height, depth, colour, interlace)
    for kind, data in extra:
        out += chunk(kind, data)
    step = idat_size or len(packed)
    for at in range(0, len(packed), step):
        out += chunk(b"IDAT", packed[at:at + step])
    return out + (chunk(b"IEND", b"") if end else b"")


def palette(n):
    return bytes((i * 37 + k * 91) % 256 for i in range(n) for k in range(3))


def variants():
    """(name, bytes) pairs."""
    out = []
    for colour, depths in DEPTHS.items():
        for depth in depths:
            extra = [(b"PLTE", palette(1 << depth))] if colour == 3 else []
            for interlace in (0, 1):
                name = f"made_c{colour}_d{depth}_i{interlace}.png"
                out.append((name, png(9, 7, depth, colour, interlace, extra=extra)))
    pal = [(b"PLTE", palette(4))]
    out += [
        # Transparency of every kind, one value each that the pixels really have.
        ("made_trns_pal.png", png(6, 4, 2, 3, extra=pal + [(b"tRNS", bytes([0, 128, 255]))])),
        ("made_trns_grey8.png", png(6, 4, 8, 0, extra=[(b"tRNS", struct.pack(">H", 0))])),
        ("made_trns_grey16.png", png(6, 4, 16, 0, extra=[(b"tRNS", struct.pack(">H", 0))])),
        ("made_trns_rgb8.png", png(6, 4, 8, 2, extra=[(b"tRNS", struct.pack(">HHH", 0, 0, 0))])),
        ("made_trns_rgb16.png", png(6, 4, 16, 2, extra=[(b"tRNS", struct.pack(">HHH", 0, 0, 0))])),
        ("made_trns_greyalpha.png", png(6, 4, 8, 4, extra=[(b"tRNS", b"\0\0")])),
        ("made_trns_short.png", png(6, 4, 8, 2, extra=[(b"tRNS", b"\0\1")])),
        # Palettes shorter than the indexes and of a length that is no multiple of three.
        ("made_plte_short.png", png(8, 4, 4, 3, extra=[(b"PLTE", palette(3))])),
        ("made_plte_odd.png", png(8, 4, 8, 3, extra=[(b"PLTE", palette(5) + b"\1")])),
        ("made_no_plte.png", png(8, 4, 8, 3)),
        # Chunk layouts: ancillary chunks, one-byte IDATs, an empty IDAT, data after the image.
        ("made_ancillary.png", png(5, 5, 8, 2, extra=[(b"gAMA", struct.pack(">I", 45455)),
                                                      (b"tEXt", b"Comment\0seed"), (b"pHYs", bytes(9))])),
        ("made_idat_bytes.png", png(5, 3, 8, 0, idat_size=1)),
        ("made_stored.png", png(12, 6, 8, 6, level=0)),
        ("made_filter5.png", png(5, 3, 8, 0, filters=(5, 0))),
        ("made_wide.png", png(120, 40, 8, 6, filters=(4, 1))),
        ("made_one_pixel.png", png(1, 1, 1, 0, 1)),
        ("made_thin_interlaced.png", png(1, 9, 8, 2, 1)),
        ("made_flat_interlaced.png", png(9, 1, 4, 0, 1)),
        ("made_trailing_data.png", png(4, 4, 8, 0, tail=b"\0\0\0\0")),
        ("made_no_iend.png", png(4, 4, 8, 0, end=False)),
    ]
    cut = png(16, 16, 8, 2)
    out.append(("made_truncated.png", cut[:len(cut) - 30]))
    empty_idat = png(4, 4, 8, 0)
    at = empty_idat.index(b"IDAT") - 4
    out.append(("made_empty_idat.png", empty_idat[:at] + chunk(b"IDAT", b"") + empty_idat[at:]))
    return out
