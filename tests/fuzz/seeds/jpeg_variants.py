"""Small JPEG files for the JPEG seed corpus, written with Pillow and patched by hand: chroma
subsampling of each kind, progressive colour and grey, four components (refused), densities in
every unit, a comment longer than the reader's input buffer, data that ends inside the scan, an
empty file after the start marker, a frame that claims more pixels than the picture limit allows
so that the reader steps down its scale, and a progressive file with more scans than the reader
takes.
"""
import io
import struct

from PIL import Image


def picture(width, height, mode="RGB"):
    im = Image.new("RGB", (width, height))
    im.putdata([((x * 9 + y) & 255, (y * 13) & 255, ((x * y) ^ (x * 5)) & 255) for y in range(height) for x in range(width)])
    return im.convert(mode)


def jpeg(im, **options):
    out = io.BytesIO()
    im.save(out, "JPEG", **options)
    return out.getvalue()


def with_density(data, unit):
    """The JFIF header's density unit set to unit."""
    at = data.index(b"JFIF\0")
    return data[:at + 7] + bytes([unit]) + data[at + 8:]


def with_comment(data, size):
    body = bytes(i % 251 for i in range(size))
    return data[:2] + b"\xff\xfe" + struct.pack(">H", size + 2) + body + data[2:]


def with_frame_size(data, width, height):
    for marker in (b"\xff\xc0", b"\xff\xc2"):
        at = data.find(marker)
        if at >= 0:
            return data[:at + 5] + struct.pack(">HH", height, width) + data[at + 9:]
    return data


def with_repeated_scan(data, count):
    """The first scan of a progressive file repeated count times more."""
    at = data.index(b"\xff\xda")
    end = at + 2 + struct.unpack(">H", data[at + 2:at + 4])[0]
    while not (data[end] == 0xFF and data[end + 1] != 0 and not 0xD0 <= data[end + 1] <= 0xD7):
        end += 1
    return data[:end] + data[at:end] * count + data[end:]


def variants():
    """(name, bytes) pairs."""
    rgb, grey = picture(21, 13), picture(21, 13, "L")
    out = [(f"made_sub{s}.jpg", jpeg(rgb, quality=70, subsampling=s)) for s in (0, 1, 2)]
    out += [
        ("made_progressive.jpg", jpeg(rgb, quality=60, progressive=True)),
        ("made_grey_progressive.jpg", jpeg(grey, quality=60, progressive=True)),
        ("made_optimized.jpg", jpeg(rgb, quality=40, optimize=True)),
        ("made_cmyk.jpg", jpeg(picture(8, 8, "CMYK"), quality=50)),
        ("made_dpi.jpg", jpeg(rgb, quality=50, dpi=(300, 150))),
        ("made_one_pixel.jpg", jpeg(picture(1, 1), quality=50)),
    ]
    plain = jpeg(rgb, quality=50)
    out += [
        ("made_density_none.jpg", with_density(plain, 0)),
        ("made_density_cm.jpg", with_density(plain, 2)),
        ("made_long_comment.jpg", with_comment(plain, 9000)),
        ("made_cut_scan.jpg", plain[:len(plain) * 2 // 3]),
        ("made_only_soi.jpg", plain[:2]),
        ("made_claims_large.jpg", with_frame_size(plain, 2600, 2000)),
        ("made_many_scans.jpg", with_repeated_scan(jpeg(rgb, quality=60, progressive=True), 1005)),
    ]
    return out
