/*
 * Packs the Shift and Caps Lock state of recent key strokes into 16-bit records and works out how
 * many keys a character takes. The one state behind KeyStrokeState is filled by Record and
 * consumed by TakeKeyRecord, whose caller says how many strokes belong to the character.
 */
#include "editing/KeyStrokes.h"

#include "platform/ui/Keyboard.h"

namespace {
// Keys per compatibility jamo U+3131..U+3163: doubled consonants are one shifted key, clusters
// and compound vowels two.
constexpr BYTE kJamoKeys[51] = {
    1, 1, 2, 1, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // consonants
    1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 1, 1, 2, 1,                             // vowels
};
constexpr BYTE kMedialKeys[21] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 2, 2, 2, 1, 1, 2, 1};
constexpr BYTE kFinalKeys[28] = {0, 1, 1, 2, 1, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2,
                                 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
}  // namespace

void KVKeyStrokeState::Record(BOOL shift, BOOL caps)
{
    if (count >= 5)
        return;
    shiftBits = static_cast<BYTE>((shiftBits << 1) | (shift ? 1 : 0));
    capsBits = static_cast<BYTE>((capsBits << 1) | (caps ? 1 : 0));
    ++count;
}

KVKeyStrokeState& KeyStrokeState()
{
    static KVKeyStrokeState state;
    return state;
}

WORD MakeKeyRecord(const KVKeyStrokeState& state)
{
    // Two strokes with Shift held on the newer one give count 2 and Shift bits 1, so 0x2001.
    return static_cast<WORD>(((state.count & 0x0F) << 12) | ((state.capsBits & 0x3F) << 6) | (state.shiftBits & 0x3F));
}

void ShiftHangulKeyState()
{
    KVKeyStrokeState& s = KeyStrokeState();
    if (s.count >= 1 && s.count <= 6) {
        s.shiftBits >>= 1;
        s.capsBits >>= 1;
        --s.count;
    } else {
        s.Clear();
    }
}

// Asking for more strokes than are recorded gives 0 and leaves the state alone. With 3 asked and 4
// recorded, the older three form the record and the newest stays as the first stroke of the next
// character.
WORD TakeKeyRecord(int strokes)
{
    KVKeyStrokeState& s = KeyStrokeState();
    if (s.composing)
        return MakeKeyRecord(s);
    if (strokes == s.count) {
        const WORD record = MakeKeyRecord(s);
        s.Clear();
        return record;
    }
    if (strokes > s.count)
        return 0;
    // The newest stroke already starts the next character: the older ones are this one's.
    const BYTE newestShift = s.shiftBits & 1;
    const BYTE newestCaps = s.capsBits & 1;
    ShiftHangulKeyState();
    const WORD record = MakeKeyRecord(s);
    s.count = 1;
    s.shiftBits = newestShift;
    s.capsBits = newestCaps;
    return record;
}

int CountKeyStrokes(UINT ch)
{
    if (ch >= 0x3131 && ch <= 0x3163)
        return kJamoKeys[ch - 0x3131];
    if (ch >= 0xAC00 && ch <= 0xD7A3) {
        const UINT index = ch - 0xAC00;
        // The leading consonant counts one key. U+AD00 has index 256, so vowel 9 and final 4: 1 +
        // 2 + 1 = 4 keys.
        return 1 + kMedialKeys[(index / 28) % 21] + kFinalKeys[index % 28];
    }
    return IsLatinLetter(ch) ? 1 : 0;
}

// Bit 0 of GetKeyState is the toggle; 0x8000 tells that the key is held.
BOOL IsCapsLockOn() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }
BOOL IsShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
BOOL IsBackspaceDown() { return (GetKeyState(VK_BACK) & 0x8000) != 0; }
