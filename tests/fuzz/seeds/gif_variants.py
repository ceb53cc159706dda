"""Small GIF files made byte by byte for the GIF seed corpus: LZW data from a real encoder (codes
that grow to twelve bits, a full table, clear codes in the middle, the code that names the string
being defined), every code size, global and local colour tables, interlaced images of heights
that leave passes empty, frames with their control blocks and disposals, every kind of extension
and the damaged endings the reader has to stop at.
"""
import struct


def lzw(pixels, min_size, clear_every=None):
    """The codes of pixels, packed least significant bit first."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    codes = []
    width, table, nxt = min_size + 1, {}, clear + 2

    def reset():
        nonlocal width, table, nxt
        width, table, nxt = min_size + 1, {(i,): i for i in range(clear)}, clear + 2

    out, acc, bits = bytearray(), 0, 0

    def put(code):
        nonlocal acc, bits
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 255)
            acc >>= 8
            bits -= 8

    reset()
    put(clear)
    string = ()
    for n, p in enumerate(pixels):
        if clear_every and n and n % clear_every == 0 and string:
            put(table[string])
            put(clear)
            reset()
            string = ()
        grown = string + (p,)
        if grown in table:
            string = grown
            continue
        put(table[string])
        if nxt < 4096:
            table[grown] = nxt
            nxt += 1
            if nxt > (1 << width) and width < 12:
                width += 1
        string = (p,)
    if string:
        put(table[string])
    put(end)
    if bits:
        out.append(acc & 255)
    codes = bytes(out)
    return b"".join(bytes([len(codes[i:i + 255])]) + codes[i:i + 255] for i in range(0, len(codes), 255)) + b"\0"


def table(bits):
    return bytes((i * 53 + k * 101) % 256 for i in range(1 << bits) for k in range(3))


def screen(width, height, bits=None, version=b"GIF89a", background=0):
    packed = 0x80 | (bits - 1) << 4 | (bits - 1) if bits else 0
    head = version + struct.pack("<HHBBB", width, height, packed, background, 0)
    return head + (table(bits) if bits else b"")


def image(width, height, pixels, min_size, local_bits=None, interlaced=False, left=0, top=0, clear_every=None):
    packed = (0x80 | (local_bits - 1) if local_bits else 0) | (0x40 if interlaced else 0)
    head = b"\x2c" + struct.pack("<HHHHB", left, top, width, height, packed)
    return head + (table(local_bits) if local_bits else b"") + bytes([min_size]) + lzw(pixels, min_size, clear_every)


def control(delay, disposal=0, transparent=None):
    flags = disposal << 2 | (1 if transparent is not None else 0)
    return b"\x21\xf9\x04" + struct.pack("<BHB", flags, delay, transparent or 0) + b"\0"


def pattern(width, height, colours, seed=0):
    return [((x // (1 + seed % 3)) * 7 + y * 3 + seed + (x * y) // 5) % colours for y in range(height) for x in range(width)]


def noise(count, colours):
    state, out = 12345, []
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append((state >> 16) % colours)
    return out


def variants():
    """(name, bytes) pairs."""
    out = []
    for bits in (1, 2, 3, 4, 5, 8):
        w, h = 11, 7
        px = pattern(w, h, 1 << bits, bits)
        out.append((f"made_bits{bits}.gif", screen(w, h, bits) + image(w, h, px, max(2, bits)) + b"\x3b"))
    # A picture whose codes grow to twelve bits and fill the table, with and without clear codes.
    w, h = 96, 64
    out.append(("made_full_table.gif", screen(w, h, 8) + image(w, h, noise(w * h, 256), 8) + b"\x3b"))
    out.append(("made_clears.gif", screen(w, h, 8) + image(w, h, noise(w * h, 256), 8, clear_every=700) + b"\x3b"))
    # Runs of one colour: the code for the string that is being defined.
    out.append(("made_runs.gif", screen(40, 4, 2) + image(40, 4, [1] * 100 + [2] * 60, 2) + b"\x3b"))
    for h in (1, 2, 3, 5, 9, 17):
        px = pattern(6, h, 16, h)
        out.append((f"made_interlaced{h}.gif", screen(6, h, 4) + image(6, h, px, 4, interlaced=True) + b"\x3b"))
    # Local tables, no global one, an 87a file.
    out.append(("made_local.gif", screen(8, 8) + image(8, 8, pattern(8, 8, 8), 3, local_bits=3) + b"\x3b"))
    out.append(("made_local_bigger.gif", screen(8, 8, 1) + image(8, 8, pattern(8, 8, 256), 8, local_bits=8) + b"\x3b"))
    out.append(("made_87a.gif", screen(5, 5, 2, b"GIF87a") + image(5, 5, pattern(5, 5, 4), 2) + b"\x3b"))
    # Frames: control blocks with disposals, delays and transparency, frames placed inside the screen.
    anim = screen(12, 10, 4) + b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for i, disposal in enumerate((0, 1, 2, 3)):
        anim += control(5 + i, disposal, i if i % 2 else None)
        anim += image(6 + i, 5, pattern(6 + i, 5, 16, i), 4, left=i, top=i, local_bits=4 if i == 2 else None)
    out.append(("made_frames.gif", anim + b"\x3b"))
    # Every extension, a long comment in several sub-blocks, an unknown block byte.
    ext = (b"\x21\xfe" + b"\xff" + b"c" * 255 + b"\x10" + b"d" * 16 + b"\0"
           + b"\x21\x01\x0c" + bytes(12) + b"\x04text\0" + b"\x21\x99\0" + b"\x00")
    out.append(("made_extensions.gif", screen(4, 4, 2) + ext + control(0, 0, 3) + image(4, 4, pattern(4, 4, 4), 2) + b"\x3b"))
    # Frames that are interlaced, each with its own local table of another size and a
    # transparent index (one beyond its table), a control block with no image after it, a
    # zero-sized frame, and code sizes the format does not have.
    anim = screen(16, 12) + b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x05\x00\x00"
    for i, bits in enumerate((1, 3, 5, 8)):
        anim += control(2 + i, i % 4, ((1 << bits) + 1) % 256 if i < 3 else 255)
        anim += image(10 + i, 3 + 2 * i, pattern(10 + i, 3 + 2 * i, 1 << bits, i), max(2, bits), local_bits=bits,
                      interlaced=True, left=i, top=i)
    anim += control(9, 2, 0) + b"\x2c" + struct.pack("<HHHHB", 0, 0, 0, 0, 0) + b"\x02\x02\x4c\x01\0"
    out.append(("made_frames_interlaced_local.gif", anim + control(1, 1, 1) + b"\x3b"))
    for size in (0, 1, 9, 12):
        body = screen(4, 4, 2) + b"\x2c" + struct.pack("<HHHHB", 0, 0, 4, 4, 0) + bytes([size]) + b"\x03\x01\x02\x03\0\x3b"
        out.append((f"made_code_size{size}.gif", body))
    # Damaged: data ending inside the image, no trailer, an image larger than the screen.
    whole = screen(20, 20, 4) + image(20, 20, pattern(20, 20, 16), 4)
    out.append(("made_cut_data.gif", whole[:len(whole) - 20]))
    out.append(("made_no_trailer.gif", whole))
    out.append(("made_image_bigger.gif", screen(2, 2, 2) + image(9, 9, pattern(9, 9, 4), 2) + b"\x3b"))
    return out
