#!/usr/bin/env python3
"""Generate filters/hwp/HwpCodeTables.cpp, the constant tables of the HWP character codes.

Usage: tools/gen_hwp_tables.py OUTPUT.cpp

The KS X 1001 cells (the Hanja rows and the symbol rows 1-9 and 12) are read from the C
library's iconv CP949 converter, one cell at a time, so the tables are those of the machine's
converter and not a copy of some list. The jamo table is written here as the HWP code chart
gives it. The pair table (Unicode -> HWP code, for U+017F-U+9FA5) is the inverse of the forward
conversion over all 65,536 codes, lowest code first, plus the characters that HWP keeps in blocks
the forward conversion does not read. The symbol-node table maps each two-byte code 0x8141-0xC8FE
(code page 949) to the HWP code of its character where that code is a symbol (high byte below
0x40), through the same reverse conversion.

The output is checked in; run this again when the rules below change and commit both.
"""
import ctypes
import ctypes.util
import sys
import unicodedata

# --- iconv -------------------------------------------------------------------------------------

_libc = ctypes.CDLL(ctypes.util.find_library("c"))
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                        ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                        ctypes.POINTER(ctypes.c_size_t)]


class Iconv:
    def __init__(self, to, frm):
        self.cd = _libc.iconv_open(to.encode(), frm.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value, 2**64 - 1):
            sys.exit(f"iconv cannot convert {frm} to {to}")

    def decode_one(self, data):
        """The single UTF-16 unit that `data` converts to, or None."""
        inb = ctypes.create_string_buffer(data, len(data))
        outb = ctypes.create_string_buffer(16)
        ip = ctypes.c_char_p(ctypes.addressof(inb))
        op = ctypes.c_char_p(ctypes.addressof(outb))
        il = ctypes.c_size_t(len(data))
        ol = ctypes.c_size_t(16)
        _libc.iconv(self.cd, None, None, None, None)
        r = _libc.iconv(self.cd, ctypes.byref(ip), ctypes.byref(il), ctypes.byref(op),
                        ctypes.byref(ol))
        if r == 2**64 - 1 or il.value != 0 or 16 - ol.value != 2:
            return None
        return int.from_bytes(outb.raw[0:2], "little")


CP949 = Iconv("UTF-16LE", "CP949")
JOHAB = Iconv("UTF-16LE", "JOHAB")

NO_MAPPING = 0x25A1

# --- the tables read from the converter -------------------------------------------------------

# Hanja: entry i is the KS cell (0xCA + i / 94, 0xA1 + i % 94).
HANJA = []
for i in range(4888):
    u = CP949.decode_one(bytes([0xCA + i // 94, 0xA1 + i % 94]))
    if u is None:
        sys.exit(f"CP949 has no Hanja at index {i}")
    HANJA.append(u)

# Symbol rows: code 0x3400 + r * 0x60 + (t - 0xA0), lead 0xA1 + r (r 0-8) or 0xAC (r 9).
SYMBOL_ROWS = []
for r in range(10):
    lead = 0xA1 + r if r < 9 else 0xAC
    row = []
    for off in range(0x60):
        code = 0x3400 + r * 0x60 + off
        t = 0xA0 + off
        if code in (0x3401, 0x34A7):
            u = None
        elif code in (0x345F, 0x3460, 0x36A5, 0x36A7):
            u = 0x0020
        elif 0x34C1 <= code <= 0x351E:
            u = 0xFF01 + (code - 0x34C1)        # the full-width row runs linearly
        elif 0x35A1 <= code <= 0x35B8:
            u = 0x0391 + (code - 0x35A1) + (1 if code - 0x35A1 >= 17 else 0)
        elif 0x35C1 <= code <= 0x35D8:
            u = 0x03B1 + (code - 0x35C1) + (1 if code - 0x35C1 >= 17 else 0)
        elif 0xA1 <= t <= 0xFE:
            u = CP949.decode_one(bytes([lead, t]))     # None where no cell
        else:
            u = None
        row.append(u)
    SYMBOL_ROWS.append(row)

# --- the jamo table, as the HWP code chart gives it ------------------------------------------

JAMO_SPEC = [
    ((0x8000, 0x801D), 0x3131), ((0x801E, 0x801F), 0x3172), (0x8041, 0x3172), (0x8400, 0x3176),
    (0x8401, 0x317A), ((0x8402, 0x8404), 0x317C), (0x8405, 0x3185), (0x8406, 0x3178),
    (0x8407, 0x317F), (0x8408, 0x3181), (0x8409, 0x316D), ((0x840D, 0x840E), 0x3165),
    ((0x8410, 0x8411), 0x3167), (0x8415, 0x3169), (0x8417, 0x316A), (0x841C, 0x316B),
    (0x8440, 0x316D), (0x8441, 0x3164), ((0x8442, 0x8448), 0x3131), ((0x8449, 0x8451), 0x3139),
    (0x8452, 0x3178), (0x8453, 0x3142), ((0x8454, 0x8458), 0x3144), ((0x8459, 0x845D), 0x314A),
    (0x845E, 0x317F), (0x845F, 0x3181),
    ([0x8461, 0x8481, 0x84A1, 0x84C1, 0x84E1, 0x8541, 0x8561, 0x8581, 0x85A1, 0x85C1, 0x85E1],
     0x314F),
    (0x8621, 0x3189), ([0x8641, 0x8661, 0x8681, 0x86A1, 0x86C1, 0x86E1], 0x315A),
    (0x8701, 0x318A), (0x8721, 0x318C), ([0x8741, 0x8761, 0x8781, 0x87A1], 0x3160),
    (0x87C1, 0x318D), (0x87E1, 0x318E), (0x8800, 0x316C), ((0x8805, 0x8806), 0x316E),
    (0x8808, 0x3170), (0x880B, 0x3171), ((0x880E, 0x880F), 0x3174), (0x8814, 0x3177),
    (0x8817, 0x3179), (0x8818, 0x317B), (0x8841, 0x3131), (0x8C0E, 0x3180),
    ((0x8C14, 0x8C15), 0x3182), (0x8C41, 0x3132), (0x9000, 0x3184), (0x9005, 0x3186),
    (0x9041, 0x3134), (0x9400, 0x318B), ((0x940E, 0x941F), 0x3131), (0x9441, 0x3137),
    ((0x9800, 0x980B), 0x3143), ((0x980C, 0x980D), 0x3172), (0x980E, 0x3176), (0x980F, 0x317A),
    ((0x9810, 0x9812), 0x317C), (0x9813, 0x3185), (0x9814, 0x3178), (0x9815, 0x317F),
    (0x9816, 0x3181), (0x9817, 0x316D), ((0x981B, 0x981C), 0x3165), ((0x981E, 0x981F), 0x3167),
    (0x9841, 0x3138), (0x9C03, 0x3169), (0x9C05, 0x316A), (0x9C0A, 0x316B), (0x9C0E, 0x316C),
    ((0x9C13, 0x9C14), 0x316E), (0x9C16, 0x3170), (0x9C19, 0x3171), ((0x9C1C, 0x9C1D), 0x3174),
    (0x9C41, 0x3139), (0xA002, 0x3177), (0xA005, 0x3179), (0xA006, 0x317B), (0xA01C, 0x3180),
    (0xA041, 0x3141), ((0xA402, 0xA403), 0x3182), (0xA40E, 0x3184), (0xA413, 0x3186),
    (0xA441, 0x3142), (0xA841, 0x3143), (0xAC41, 0x3145), (0xB041, 0x3146), (0xB441, 0x3147),
    (0xB841, 0x3148), (0xBC41, 0x3149), (0xC041, 0x314A), (0xC441, 0x314B), (0xC841, 0x314C),
    (0xCC41, 0x314D), (0xD041, 0x314E), (0xD441, 0x3173), (0xD841, 0x3144), (0xDC41, 0x3176),
    (0xE041, 0x3178), (0xE441, 0x317A), (0xE841, 0x317C), (0xEC41, 0x317D), (0xF041, 0x317E),
    (0xF441, 0x317F), (0xF841, 0x3181), (0xFC41, 0x3185),
]
JAMO = {}
for codes, first in JAMO_SPEC:
    if isinstance(codes, tuple):
        codes = list(range(codes[0], codes[1] + 1))
    elif isinstance(codes, int):
        codes = [codes]
    for k, c in enumerate(codes):
        if c in JAMO:
            sys.exit(f"jamo code {c:#x} given twice")
        JAMO[c] = first + k
if len(JAMO) != 218:
    sys.exit(f"the jamo table has {len(JAMO)} entries, not 218")

# --- the forward conversion (the same rules as HwpCodeToUnicode / HwpCharToUnicode) -----------

MEDIAL_VALID = list(range(3, 8)) + list(range(10, 16)) + list(range(18, 24)) + list(range(26, 30))
FINAL_VALID = [1] + list(range(2, 18)) + list(range(19, 30))
SHAPES = [(0x25A1, 0x25A0), (0x25CB, 0x25CF), (0x25C7, 0x25C6), (0x25B3, 0x25B2),
          (0x25BD, 0x25BC), (0x25C1, 0x25C0), (0x25B7, 0x25B6)]


def code_to_unicode(c):
    """HwpCodeToUnicode, or None where the code is in no zone (shown as U+25A1)."""
    if c <= 0x7E or 0xA0 <= c <= 0x1FF:
        return c
    if 0x81 <= c <= 0x87:
        return [0x201C, 0x201D, 0x2018, 0x2019, 0x00B7, 0x201E, 0x201C][c - 0x81]
    if 0x1F01 <= c <= 0x1F53 or 0x1F61 <= c <= 0x1FB6:
        return c + 0x1140
    if 0x1FC0 <= c <= 0x1FC2:
        return 0x3001 + c - 0x1FC0
    special = {0x205A: 0x25CB, 0x21F7: 0x2191, 0x21F9: 0x2193, 0x2585: 0x261E, 0x25C8: 0x25CF,
               0x3C17: 0xD55C, 0x3C18: 0xAE00, 0x37FA: 0xAB9D, 0xD3C5: 0xD55C}
    if c in special:
        return special[c]
    if 0x2F00 <= c < 0x2F70 and (c & 0xF) <= 8:
        white, black = SHAPES[(c - 0x2F00) >> 4]
        return white if (c & 0xF) <= 5 else black
    if 0x3400 <= c <= 0x37BF:
        return SYMBOL_ROWS[(c - 0x3400) // 0x60][(c - 0x3400) % 0x60]
    if 0x37C0 <= c <= 0x37C8:
        return [0xD55C, 0xAE00, 0xACFC, 0xCEF4, 0xD4E8, 0xD130, 0xD55C, 0xD55C, 0xD55C][c - 0x37C0]
    if 0x3C1A <= c <= 0x3C20:
        return [0x321C, 0xD55C, 0xAE00, 0xACFC, 0xCEF4, 0xD4E8, 0xD130][c - 0x3C1A]
    if 0x4000 <= c <= 0x5317:
        return HANJA[c - 0x4000]
    if c >= 0x8000:
        i, m, f = (c >> 10) & 31, (c >> 5) & 31, c & 31
        base = 0x8861 + (i - 2) * 0x400
        if 2 <= i <= 20 and base <= c <= base + 860:
            if m in MEDIAL_VALID and f in FINAL_VALID:
                return 0xAC00 + (i - 2) * 588 + MEDIAL_VALID.index(m) * 28 + FINAL_VALID.index(f)
            return None
        return JAMO.get(c)
    return None


def char_to_unicode(c):
    """HwpCharToUnicode: the line-drawing and special codes first."""
    if 0x3000 <= c <= 0x305F:
        if c <= 0x3002:
            return 0x20
        if c <= 0x3005:
            return 0x2D
        if c <= 0x3012:
            return 0x7C if (c - 0x3006) % 2 == 0 else 0x2D
        k = (c - 0x3013) % 11
        return 0x2B if k < 9 else (0x2D if k == 9 else 0x7C)
    special = {0x3062: 0x22, 0x3063: 0x22, 0x3064: 0xFFE6, 0x3065: 0x203B, 0x3066: 0x00B7,
               0x3067: 0x27, 0x3068: 0x27, 0x309B: 0x300C, 0x309D: 0x300D, 0x30BB: 0x300E,
               0x30BD: 0x300F}
    if c in special:
        return special[c]
    return code_to_unicode(c)


# The forward conversion must agree with the converters where both speak.
for c in range(0x8000, 0x10000):
    u = code_to_unicode(c)
    if u is not None and 0xAC00 <= u <= 0xD7A3 and c != 0xD3C5:
        j = JOHAB.decode_one(bytes([c >> 8, c & 0xFF]))
        if j != u:
            sys.exit(f"syllable {c:#x}: rule gives {u:#x}, JOHAB {j}")

# --- the pair table ---------------------------------------------------------------------------

LOW, HIGH = 0x017F, 0x9FA5
inverse = {}
for c in range(0x10000):
    u = char_to_unicode(c)
    if u is not None and LOW <= u <= HIGH and u not in inverse:
        inverse[u] = c
inverse[0x25A0] = 0x3441       # the black square of the symbol rows, not a shape-group code
inverse[0x25A1] = 0x3440       # and the white one likewise

# Characters that HWP keeps in its own blocks. Each (first, last, first code) maps linearly.
EXTRA_RANGES = [
    (0x02C6, 0x02DD, 0x0476),   # spacing modifier letters
    (0x0384, 0x03CE, 0x0514),   # Greek
    (0x037E, 0x037E, 0x0567),
    (0x0401, 0x045F, 0x0701),   # Cyrillic
    (0x0490, 0x0491, 0x0790),
    (0x1E80, 0x1E85, 0x02A0),
    (0x2013, 0x2015, 0x2013),   # these keep their own value
    (0x2020, 0x2022, 0x2020),
    (0x2030, 0x2030, 0x2030),
    (0x2190, 0x2199, 0x2190),
    (0x2200, 0x22A5, 0x2200),
    (0x24D0, 0x24E9, 0x2C21),   # circled small letters
    (0x3000, 0x3000, 0x3401),
    (0x3260, 0x326D, 0x2C40),   # circled Hangul
    (0x326E, 0x327B, 0x2B80),
]
# They replace the inverse where it has the character too: HWP writes them in its own blocks.
extra = {}
for first, last, code in EXTRA_RANGES:
    for u in range(first, last + 1):
        extra.setdefault(u, code + (u - first))

# Conjoining jamo: the modern ones to Johab jamo codes, the old ones to the compatibility jamo
# of the symbol row 4 whose decomposition they are.
for i in range(19):
    extra.setdefault(0x1100 + i, 0x8000 | ((2 + i) << 10) | (2 << 5) | 1)
for i, m in enumerate(MEDIAL_VALID):
    extra.setdefault(0x1161 + i, 0x8000 | (1 << 10) | (m << 5) | 1)
for i, f in enumerate(FINAL_VALID[1:]):
    extra.setdefault(0x11A8 + i, 0x8000 | (1 << 10) | (2 << 5) | f)
for off in range(0x10, 0x5F):                  # 0x3530-0x357E: the cells A4B0-A4FE
    code = 0x3520 + off
    compat = SYMBOL_ROWS[3][off]
    decomposed = unicodedata.normalize("NFKD", chr(compat))
    if len(decomposed) == 1 and 0x1100 <= ord(decomposed) <= 0x11F9:
        extra.setdefault(ord(decomposed), code)

# Box drawing to the line-drawing codes: seven groups of eleven codes (nine joints in the order
# down-right, down-horizontal, down-left, vertical-right, cross, vertical-left, up-right,
# up-horizontal, up-left; then the horizontal and the vertical line). The first group (light
# lines) keeps ─ and │ in the symbol rows.
BOX_GROUPS = [
    [0x250C, 0x252C, 0x2510, 0x251C, 0x253C, 0x2524, 0x2514, 0x2534, 0x2518, None, None],
    [0x250F, 0x2533, 0x2513, 0x2523, 0x254B, 0x252B, 0x2517, 0x253B, 0x251B, 0x2501, 0x2503],
    [0x2554, 0x2566, 0x2557, 0x2560, 0x256C, 0x2563, 0x255A, 0x2569, 0x255D, 0x2550, 0x2551],
    [0x2552, 0x2564, 0x2555, 0x255E, 0x256A, 0x2561, 0x2558, 0x2567, 0x255B, None, None],
    [0x2553, 0x2565, 0x2556, 0x255F, 0x256B, 0x2562, 0x2559, 0x2568, 0x255C, None, None],
    [0x250D, 0x252F, 0x2511, 0x251D, 0x253F, 0x2525, 0x2515, 0x2537, 0x2519, None, None],
    [0x250E, 0x2530, 0x2512, 0x2520, 0x2542, 0x2528, 0x2516, 0x2538, 0x251A, None, None],
]
for g, group in enumerate(BOX_GROUPS):
    for k, u in enumerate(group):
        if u is not None:
            extra[u] = 0x3013 + 11 * g + k

pairs = dict(inverse)
pairs.update(extra)
PAIRS = sorted(pairs.items())
kept_inverse = sum(1 for u, c in PAIRS if inverse.get(u) == c)

# --- the reverse conversion (the same rules as UnicodeToHwpCode) ------------------------------

PAIR_MAP = dict(PAIRS)
COMPAT_UNIFIED = {0xF905: 0x4173, 0xF90A: 0x42C2, 0xF966: 0x46D1, 0xF967: 0x46EF}
HANJA_INDEX = {}
for i, u in enumerate(HANJA):
    HANJA_INDEX.setdefault(u, i)


def unicode_to_code(u):
    if u < 0x017F:
        return u
    if u <= 0x9FA5:
        return PAIR_MAP.get(u, 0x0020)
    if 0xAC00 <= u <= 0xD7A3:
        s = u - 0xAC00
        return (0x8000 | ((2 + s // 588) << 10) | (MEDIAL_VALID[s % 588 // 28] << 5)
                | FINAL_VALID[s % 28])
    if 0xF900 <= u <= 0xFA0B:
        return COMPAT_UNIFIED.get(u, 0x4000 + HANJA_INDEX[u])
    if 0xFF01 <= u <= 0xFF5D:
        return 0x34C1 + (u - 0xFF01)
    if u == 0xFF5E:
        return 0x340D
    if 0xFFE0 <= u <= 0xFFE6:
        return [0x342B, 0x342C, 0x345E, 0x351E, 0x3341, 0x342D, 0x34FC][u - 0xFFE0]
    return 0x3441


# --- the symbol-node table --------------------------------------------------------------------

HIGH_BYTES = list(range(0, 11)) + list(range(28, 36)) + [37] + list(range(43, 64))
assert len(HIGH_BYTES) == 41
SYMBOL_NODE = []
for code in range(0x8141, 0xC8FF):
    u = CP949.decode_one(bytes([code >> 8, code & 0xFF]))
    entry = 0
    if u == 0x3000:
        entry = 0x3000                      # the ideographic space: the HWP blank
    elif u is not None:
        lead, trail = code >> 8, code & 0xFF
        row = lead - 0xA1 if 0xA1 <= lead <= 0xA9 else (9 if lead == 0xAC else None)
        h = None
        if row is not None and 0xA1 <= trail <= 0xFE:
            h = 0x3400 + row * 0x60 + (trail - 0xA0)   # the cell's own place in the symbol rows
        if h is None or char_to_unicode(h) != u:
            h = unicode_to_code(u)
        if (h >> 8) in HIGH_BYTES and h != 0x0020 and char_to_unicode(h) == u:
            entry = (HIGH_BYTES.index(h >> 8) << 8) | (h & 0xFF)
    SYMBOL_NODE.append(entry)
assert len(SYMBOL_NODE) == 18366

# --- output -----------------------------------------------------------------------------------


def rows(values, per_line, fmt="0x{:04X}"):
    out = []
    for i in range(0, len(values), per_line):
        out.append("    " + ", ".join(fmt.format(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    jamo = sorted(JAMO.items())
    text = f"""// Generated by tools/gen_hwp_tables.py from the C library's iconv CP949 converter and the HWP
// code chart; do not edit. Run the script again and commit both when the rules change.
#include "filters/hwp/HwpCodeTables.h"

namespace hwptables {{

const WCHAR kHanja[kHanjaCount] = {{
{rows(HANJA, 12)}
}};

const WCHAR kSymbolRows[kSymbolRowCount][kSymbolRowLength] = {{
{chr(10).join("    {" + chr(10) + rows([NO_MAPPING if u is None else u for u in row], 11).replace("    ", "        ") + chr(10) + "    },"
              for row in SYMBOL_ROWS)}
}};

const WORD kJamo[kJamoCount][2] = {{
{rows([f"{{0x{c:04X}, 0x{u:04X}}}" for c, u in jamo], 5, "{}")}
}};

// {len(PAIRS)} pairs: {kept_inverse} inverse forward conversions, {len(PAIRS) - kept_inverse} in HWP's own blocks.
const UINT kPairCount = {len(PAIRS)};
const WORD kPairs[][2] = {{
{rows([f"{{0x{u:04X}, 0x{c:04X}}}" for u, c in PAIRS], 5, "{}")}
}};

const BYTE kSymbolNodeHighBytes[kSymbolNodeHighByteCount] = {{
{rows(HIGH_BYTES, 16, "{}")}
}};

const WORD kSymbolNode[kSymbolNodeCount] = {{
{rows(SYMBOL_NODE, 12)}
}};

}}  // namespace hwptables
"""
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write(text)
    print(f"pairs {len(PAIRS)} (inverse {len(inverse)}, kept {kept_inverse}, extra {len(extra)});"
          f" symbol nodes {sum(1 for e in SYMBOL_NODE if e)}")


if __name__ == "__main__":
    main()
