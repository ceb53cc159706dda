#pragma once
// A property list built sprm by sprm, for the property-set tests.
#include <initializer_list>
#include <vector>

#include "WordTestSupport.h"
#include "filters/word/KVWordPropRecord.h"

struct SprmList {
    std::vector<BYTE> bytes;

    SprmList& Add(WORD sprm, std::initializer_list<BYTE> operand)
    {
        AppendU16(bytes, sprm);
        bytes.insert(bytes.end(), operand);
        return *this;
    }
    SprmList& Add(WORD sprm, const std::vector<BYTE>& operand)
    {
        AppendU16(bytes, sprm);
        bytes.insert(bytes.end(), operand.begin(), operand.end());
        return *this;
    }
    SprmList& Add16(WORD sprm, WORD operand)
    {
        AppendU16(bytes, sprm);
        AppendU16(bytes, operand);
        return *this;
    }
    SprmList& Add32(WORD sprm, DWORD operand)
    {
        AppendU16(bytes, sprm);
        AppendU32(bytes, operand);
        return *this;
    }
    KVWordRecordBytes Record() const { return KVWordRecordBytes(bytes.data(), bytes.size()); }
};

// Applies every sprm of list to set through its own handler.
template <typename Set> void ApplyAll(Set& set, const SprmList& list)
{
    ApplyGrpprlTo(set, list.bytes.data(), list.bytes.size());
}
