#pragma once
// Distribution documents: their sections lie in "ViewText/" as streams that begin with a
// 256-byte key record (its bytes masked by a seeded random sequence) and go on with the section's
// records enciphered with AES-128 in ECB mode, compressed before when the document is.
#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

// The records of one "ViewText" section stream (still compressed when the document is): FALSE
// when the stream does not begin with the key record.
BOOL Hwp5DecodeViewTextStream(const std::vector<BYTE>& stream, std::vector<BYTE>& records);

// AES-128 decryption of whole 16-byte blocks in place (ECB); a trailing part block is left as it
// is.
void Aes128DecryptEcb(const BYTE key[16], BYTE* data, size_t size);
