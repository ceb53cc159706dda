#pragma once
// The key strokes that typed the last characters, kept in each typed node's high half: how many
// keys, and which of them had Shift held or Caps Lock on. Latin letters record their stroke when
// typed; Hangul compositions record one per composition step.
#include "platform/base/Types.h"

struct KVKeyStrokeState {
    BYTE count = 0;      // strokes recorded (at most 5 are added)
    BYTE shiftBits = 0;  // newest stroke in bit 0
    BYTE capsBits = 0;
    LONG composing = 0;  // a composition is running: records are read, not consumed

    void Clear() { count = shiftBits = capsBits = 0; }
    // Shifts one stroke in as the newest, while fewer than five are recorded.
    void Record(BOOL shift, BOOL caps);
};

KVKeyStrokeState& KeyStrokeState();

// The 16-bit key record: bits 12-15 the stroke count, 6-11 the Caps Lock bits, 0-5 the Shift bits.
WORD MakeKeyRecord(const KVKeyStrokeState& state);
// Drops the newest stroke; a count outside 1..6 clears the record.
void ShiftHangulKeyState();
// The record of `strokes` strokes, consuming them (see the typing road).
WORD TakeKeyRecord(int strokes);
// Keys that type ch on the standard two-set Korean keyboard; 1 for a Latin letter, else 0.
int CountKeyStrokes(UINT ch);

BOOL IsCapsLockOn();
BOOL IsShiftDown();
BOOL IsBackspaceDown();
inline BOOL IsLatinLetter(UINT ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
