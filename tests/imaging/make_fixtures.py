#!/usr/bin/python3
"""Writes the picture fixtures of the imaging tests into a folder, each with the pixels an
independent decoder reads from it.

For every fixture NAME it writes the picture file and NAME.ref: u32 width, u32 height (little
endian), then the pixels as red, green, blue bytes, top row first. The pictures are made with
ImageMagick, Pillow, cjpeg and icotool; the references come from ImageMagick, Pillow or djpeg.
manifest.txt lists "NAME FILE" per line; gif_frames.txt lists the frames of the animation.
"""
import io
import os
import struct
import subprocess
import sys
import zlib

from PIL import Image

OUT = sys.argv[1]
CONVERT = "/usr/bin/convert"
manifest = []


def path(name):
    return os.path.join(OUT, name)


def run(*args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, **kw).stdout


def write_ref(name, width, height, rgb):
    assert len(rgb) == width * height * 3, name
    with open(path(name + ".ref"), "wb") as f:
        f.write(struct.pack("<II", width, height) + rgb)


def ref_magick(name, file):
    size = run(CONVERT, path(file), "-format", "%w %h", "info:").split()
    w, h = int(size[0]), int(size[1])
    rgb = run(CONVERT, path(file), "-depth", "8", "rgb:-")
    write_ref(name, w, h, rgb)
    manifest.append((name, file))


def on_white(c, a):
    return (c * a + 255 * (255 - a) + 127) // 255


def ref_pillow(name, file):
    im = Image.open(path(file))
    im.load()
    if im.mode in ("I", "I;16", "I;16B"):
        rgb = bytes(v >> 8 for v in im.getdata() for _ in range(3))
    else:
        im = im.convert("RGBA")
        rgb = bytearray()
        for r, g, b, a in im.getdata():
            rgb += bytes((on_white(r, a), on_white(g, a), on_white(b, a)))
    write_ref(name, im.size[0], im.size[1], bytes(rgb))
    manifest.append((name, file))


def ref_djpeg(name, file, *args):
    data = run("djpeg", *args, "-pnm", path(file))
    magic, rest = data[:2], data[2:]
    fields = rest.split(maxsplit=3)
    w, h, pixels = int(fields[0]), int(fields[1]), fields[3]
    if magic == b"P5":
        pixels = bytes(v for v in pixels for _ in range(3))
    write_ref(name, w, h, pixels)
    manifest.append((name, file))


# A source picture with smooth and sharp detail; odd sizes catch row padding.
W, H = 37, 29
src = Image.new("RGB", (W, H))
src.putdata([((x * 7) & 255, (y * 9) & 255, ((x * y) * 3 + (x ^ y) * 11) & 255) for y in range(H) for x in range(W)])
src.save(path("src.png"))
alpha = src.copy().convert("RGBA")
alpha.putalpha(Image.frombytes("L", (W, H), bytes(((x * 255) // (W - 1)) if y % 5 else 255 for y in range(H) for x in range(W))))
alpha.save(path("src_alpha.png"))


# ---- BMP -------------------------------------------------------------------------------------
for name, ops in [
    ("bmp1", ["-monochrome", "-type", "bilevel", "-compress", "None"]),
    ("bmp4", ["-colors", "16", "-type", "palette", "-compress", "None"]),
    ("bmp8", ["-colors", "200", "-type", "palette", "-compress", "None"]),
    ("bmp24", ["-type", "truecolor", "-compress", "None"]),
    ("rle8", ["-colors", "200", "-type", "palette", "-compress", "RLE"]),
]:
    run(CONVERT, path("src.png"), *ops, "BMP3:" + path(name + ".bmp"))
    ref_magick(name, name + ".bmp")
run(CONVERT, path("src.png"), "-colors", "16", "BMP2:" + path("os2.bmp"))
ref_magick("os2", "os2.bmp")
for sub in ("RGB555", "RGB565"):
    run(CONVERT, path("src.png"), "-define", "bmp:subtype=" + sub, "BMP:" + path(sub.lower() + ".bmp"))
    ref_magick(sub.lower(), sub.lower() + ".bmp")
# 32 bits: Pillow writes BGRA rows without bit fields.
src.convert("RGBA").save(path("bmp32.bmp"))
ref_magick("bmp32", "bmp32.bmp")
# 32 bits with alpha: a V5 header with bit-field masks; the colour channels are compared.
run(CONVERT, path("src_alpha.png"), "BMP:" + path("argb.bmp"))
ref_magick("argb", "argb.bmp")
# V5 header (124 bytes) with a palette right behind it, as ImageMagick writes by default.
run(CONVERT, path("src.png"), "-colors", "200", "-type", "palette", "-compress", "None", "BMP:" + path("v5.bmp"))
ref_magick("v5", "v5.bmp")
# V4 header (108 bytes): the V5 file with its last 16 header bytes cut out.
v5 = open(path("v5.bmp"), "rb").read()
assert struct.unpack_from("<I", v5, 14)[0] == 124
body = v5[14:14 + 108] + v5[14 + 124:]
body = struct.pack("<I", 108) + body[4:]
off = struct.unpack_from("<I", v5, 10)[0] - 16
v4 = b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, off) + body
open(path("v4.bmp"), "wb").write(v4)
ref_magick("v4", "v4.bmp")


def flip_top_down(src_name, out_name):
    data = bytearray(open(path(src_name), "rb").read())
    off = struct.unpack_from("<I", data, 10)[0]
    w, h = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    stride = ((w * bits + 31) // 32) * 4
    rows = [data[off + i * stride: off + (i + 1) * stride] for i in range(h)]
    data[off:off + h * stride] = b"".join(reversed(rows))
    struct.pack_into("<i", data, 22, -h)
    open(path(out_name), "wb").write(bytes(data))


flip_top_down("bmp24.bmp", "topdown24.bmp")
ref_magick("topdown24", "topdown24.bmp")
flip_top_down("bmp8.bmp", "topdown8.bmp")
ref_magick("topdown8", "topdown8.bmp")
src.convert("RGBA").save(path("bmp32b.bmp"))
flip_top_down("bmp32b.bmp", "topdown32.bmp")
ref_magick("topdown32", "topdown32.bmp")

# RLE4, written by hand: encoded runs, absolute runs (odd and even), a delta, end of line and
# end of bitmap; pixels the data does not reach stay at index 0.
rw, rh = 13, 6
pal = b"".join(bytes((b, g, r, 0)) for r, g, b in [(i * 16, 255 - i * 16, (i * 37) & 255) for i in range(16)])
rle = bytearray()
rle += bytes([5, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 3, 0xAB])            # row 0: run, absolute 5, run
rle += bytes([0, 0])
rle += bytes([13, 0xFE, 0, 0])                                         # row 1: one long run
rle += bytes([4, 0x99, 0, 2, 3, 1, 2, 0x11, 0, 0])                     # row 2: run, delta (3,1), run
rle += bytes([0, 4, 0x13, 0x57, 0, 0])                                 # row 4: absolute 4
rle += bytes([6, 0x21, 0, 0, 0, 1])                                    # row 5: run, end of line, end of bitmap
hdr = struct.pack("<IiiHHIIiiII", 40, rw, rh, 1, 4, 2, len(rle), 2835, 2835, 16, 0)
open(path("rle4.bmp"), "wb").write(b"BM" + struct.pack("<IHHI", 14 + 40 + 64 + len(rle), 0, 0, 14 + 40 + 64) + hdr + pal + rle)
ref_magick("rle4", "rle4.bmp")

# ---- CLP: a clipboard file whose second format is CF_DIB (the first is CF_TEXT) ----------------
dib = open(path("bmp8.bmp"), "rb").read()[14:]
text = b"clipboard text\0"
names = b"\0" * 79
head = struct.pack("<HH", 0xC350, 2)
first_at = 4 + 2 * 89
entries = struct.pack("<HII", 1, len(text), first_at) + names + struct.pack("<HII", 8, len(dib), first_at + len(text)) + names
open(path("second.clp"), "wb").write(head + entries + text + dib)
manifest.append(("clp", "second.clp"))
os.link(path("bmp8.ref"), path("clp.ref"))

# ---- CUT: lines of run and copy packets, each line ending in a zero packet --------------------
cw, ch = 11, 5
cut = struct.pack("<HHH", cw, ch, 0)
for y in range(ch):
    line = bytes([0x84, 20 + 40 * y, 3, 250, 7 + y, 128, 0x82, 99, 2, 60 + y, 61, 0])
    cut += struct.pack("<H", len(line)) + line
open(path("pic.cut"), "wb").write(cut)
ref_magick("cut", "pic.cut")

# ---- ICO, made with icotool from PNGs of the depth wanted ------------------------------------
ico_src = src.crop((0, 0, 24, 16))
ico_src.convert("1").save(path("ico1.png"))
ico_src.quantize(16).save(path("ico4.png"))
ico_src.quantize(200).save(path("ico8.png"))
ico_src.save(path("ico24.png"))
alpha.crop((0, 0, 24, 16)).save(path("ico32.png"))
for bits in (1, 4, 8, 24, 32):
    run("icotool", "-c", "-b", str(bits), "-o", path("ico%d.ico" % bits), path("ico%d.png" % bits))
    ref_magick("ico%d" % bits, "ico%d.ico" % bits)

# ---- GIF ---------------------------------------------------------------------------------------
run(CONVERT, path("src.png"), "-colors", "64", "-interlace", "none", path("plain.gif"))
ref_pillow("gif_plain", "plain.gif")
run(CONVERT, path("src.png"), "-colors", "64", "-interlace", "GIF", path("interlaced.gif"))
ref_pillow("gif_interlaced", "interlaced.gif")
small = src.quantize(8)
small.save(path("transparent.gif"), transparency=3, interlace=False)
manifest.append(("gif_transparent", "transparent.gif"))
write_ref("gif_transparent", W, H, small.convert("RGB").tobytes())
# Frames of different sizes, offsets, delays and disposals.
frames = [src.crop((0, 0, 20, 12)), src.crop((5, 5, 17, 15)), src.crop((10, 3, 19, 28))]
for i, f in enumerate(frames):
    f.save(path("frame%d.png" % i))
run(CONVERT, "-delay", "7", "-dispose", "None", "-page", "37x29+0+0", path("frame0.png"),
    "-delay", "12", "-dispose", "Background", "-page", "37x29+3+2", path("frame1.png"),
    "-delay", "30", "-dispose", "Previous", "-page", "37x29+20+1", path("frame2.png"),
    "-colors", "32", path("anim.gif"))
info = run("/usr/bin/identify", "-format", "%w %h %X %Y %T %D\n", path("anim.gif")).decode().split("\n")
with open(path("gif_frames.txt"), "w") as f:
    for i, line in enumerate(l for l in info if l):
        w, h, x, y, delay, dispose = line.split()
        rgb = run(CONVERT, path("anim.gif") + "[%d]" % i, "+repage", "-depth", "8", "rgb:-")
        write_ref("anim%d" % i, int(w), int(h), rgb)
        f.write("%s %s %d %d %s %s\n" % (w, h, int(x), int(y), delay, dispose))

# Hand-made GIFs, coded with literal codes only (a clear code before the table would widen the
# codes): a frame with a 4-colour local table in a GIF whose screen table has 256 colours, then a
# frame with the screen table; and a 1-bit picture stored interlaced and straight.
def lzw_literals(pixels, min_size):
    clear = 1 << min_size
    width = min_size + 1
    codes = []
    for i, p in enumerate(pixels):
        if i % (clear - 2) == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(clear + 1)
    acc = bits = 0
    out = bytearray()
    for c in codes:
        acc |= c << bits
        bits += width
        while bits >= 8:
            out.append(acc & 255)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 255)
    blocks = bytearray([min_size])
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes(blocks + b"\0")


def gif_image(w, h, pixels, min_size, local=None, interlaced=False, left=0, top=0):
    packed = (0x40 if interlaced else 0)
    table = b""
    if local:
        bits = max(1, (len(local) - 1).bit_length())
        packed |= 0x80 | (bits - 1)
        table = b"".join(bytes(c) for c in local)
    rows = list(range(h))
    if interlaced:
        rows = list(range(0, h, 8)) + list(range(4, h, 8)) + list(range(2, h, 4)) + list(range(1, h, 2))
    ordered = [pixels[y * w + x] for y in rows for x in range(w)]
    return b"\x2c" + struct.pack("<HHHHB", left, top, w, h, packed) + table + lzw_literals(ordered, min_size)


screen = [((i * 5) & 255, 255 - i, (i * 3) & 255) for i in range(256)]
local4 = [(10, 20, 30), (200, 0, 0), (0, 200, 0), (0, 0, 200)]
mixed = b"GIF89a" + struct.pack("<HHBBB", 12, 10, 0xF7, 0, 0) + b"".join(bytes(c) for c in screen)
mixed += gif_image(12, 10, [(x * 7 + y * 3) & 255 for y in range(10) for x in range(12)], 8)
mixed += gif_image(6, 5, [(x + y) % 4 for y in range(5) for x in range(6)], 2, local=local4, left=2, top=3)
mixed += gif_image(12, 10, [(x * 11 + y) & 255 for y in range(10) for x in range(12)], 8)
open(path("mixed.gif"), "wb").write(mixed + b"\x3b")
bw = [((x * 3 + y * 5) % 7) & 1 for y in range(10) for x in range(10)]
for name, inter in (("twin_interlaced", True), ("twin_straight", False)):
    data = b"GIF89a" + struct.pack("<HHBBB", 10, 10, 0x80, 0, 0) + bytes((0, 0, 0, 255, 255, 255))
    open(path(name + ".gif"), "wb").write(data + gif_image(10, 10, bw, 2, interlaced=inter) + b"\x3b")
    ref_pillow("gif_" + name, name + ".gif")

# ---- PNG ---------------------------------------------------------------------------------------
for bits in (1, 2, 4, 8):
    run(CONVERT, path("src.png"), "-colorspace", "gray", "-define", "png:color-type=0",
        "-define", "png:bit-depth=%d" % bits, path("grey%d.png" % bits))
    ref_pillow("png_grey%d" % bits, "grey%d.png" % bits)
Image.frombytes("I;16", (W, H), b"".join(struct.pack("<H", (x * 1800 + y * 977) & 0xFFFF) for y in range(H) for x in range(W))).save(path("grey16.png"))
ref_pillow("png_grey16", "grey16.png")
for bits, colours in ((1, 2), (2, 4), (4, 16), (8, 200)):
    src.quantize(colours).save(path("pal%d.png" % bits), bits=bits)
    ref_pillow("png_pal%d" % bits, "pal%d.png" % bits)
src.save(path("rgb8.png"))
ref_pillow("png_rgb8", "rgb8.png")
run(CONVERT, path("src.png"), "PNG48:" + path("rgb16.png"))
ref_pillow("png_rgb16", "rgb16.png")
alpha.save(path("rgba8.png"))
ref_pillow("png_rgba8", "rgba8.png")
run(CONVERT, path("src_alpha.png"), "PNG64:" + path("rgba16.png"))
ref_pillow("png_rgba16", "rgba16.png")
alpha.convert("LA").save(path("greyalpha.png"))
ref_pillow("png_greyalpha", "greyalpha.png")
src.quantize(16).save(path("paltrns.png"), transparency=bytes([0, 128, 255, 40] + [255] * 12))
ref_pillow("png_paltrns", "paltrns.png")
src.convert("L").save(path("greytrns.png"), transparency=int(src.convert("L").getpixel((3, 3))))
ref_pillow("png_greytrns", "greytrns.png")
src.save(path("rgbtrns.png"), transparency=src.getpixel((4, 4)))
ref_pillow("png_rgbtrns", "rgbtrns.png")
for name, source, ops in [("int_rgb8", "src.png", []),
                          ("int_grey1", "src.png", ["-colorspace", "gray", "-define", "png:color-type=0", "-define", "png:bit-depth=1"]),
                          ("int_pal4", "pal4.png", []),
                          ("int_rgba8", "rgba8.png", [])]:
    run(CONVERT, path(source), *ops, "-interlace", "PNG", path(name + ".png"))
    ref_pillow("png_" + name, name + ".png")


def rechunk(src_name, out_name, size):
    data = open(path(src_name), "rb").read()
    pos, chunks, idat = 8, [], b""
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8: pos + 8 + length]
        pos += 12 + length
        if kind == b"IDAT":
            idat += body
            if not any(k == b"IDAT" for k, _ in chunks):
                chunks.append((b"IDAT", None))
        else:
            chunks.append((kind, body))
    out = data[:8]
    for kind, body in chunks:
        parts = [idat[i:i + size] for i in range(0, len(idat), size)] if kind == b"IDAT" else [body]
        for p in parts:
            out += struct.pack(">I", len(p)) + kind + p + struct.pack(">I", zlib.crc32(kind + p))
    open(path(out_name), "wb").write(out)


rechunk("rgb8.png", "idats.png", 37)
ref_pillow("png_idats", "idats.png")

# ---- JPEG --------------------------------------------------------------------------------------
jw, jh = 45, 35
jsrc = Image.new("RGB", (jw, jh))
jsrc.putdata([((x * 5 + y) & 255, (y * 7) & 255, ((x * y) ^ (x * 13)) & 255) for y in range(jh) for x in range(jw)])
jsrc.save(path("jsrc.ppm"))
for name, args in [("baseline", []), ("progressive", ["-progressive"]), ("grey", ["-grayscale"]),
                   ("restart", ["-restart", "1"])]:
    run("cjpeg", "-quality", "85", *args, "-outfile", path(name + ".jpg"), path("jsrc.ppm"))
    ref_djpeg("jpeg_" + name, name + ".jpg")
ref_djpeg("jpeg_half", "baseline.jpg", "-scale", "1/2")
manifest[-1] = ("jpeg_half", "baseline.jpg")

with open(path("manifest.txt"), "w") as f:
    for name, file in manifest:
        f.write("%s %s\n" % (name, file))
