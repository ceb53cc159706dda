#pragma once
// The body of the 572-byte document-information record of "Contents", written and read the same
// way by the document and by the import body (both hold the same fields under the same names and
// name this template a friend).
#include <algorithm>
#include <string>
#include <vector>

#include "docmodel/DocFileLayout.h"
#include "docmodel/KVAttach.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CString.h"

template <class Body>
struct DocInfoRecord {
    static constexpr int kStoredTextUnits = 259;

    static std::vector<BYTE> Store(const Body& b, bool formFollows)
    {
        ByteWriter w;
        w.U32(b.m_flags);
        w.U32(b.m_flags2);
        w.U32(b.m_frameCounter);
        w.I32(b.m_backgroundPicture);
        w.U32(b.m_backgroundColour);
        w.I32(b.m_backgroundRect.left);
        w.I32(b.m_backgroundRect.top);
        w.I32(b.m_backgroundRect.right);
        w.I32(b.m_backgroundRect.bottom);
        for (BYTE v : b.m_optionBytes)
            w.U8(v);
        w.U16(b.m_optionWord);
        w.U16(0);
        // At most 259 units and a terminating zero, the rest zero.
        const int length = std::min(b.m_storedText.GetLength(), kStoredTextUnits);
        for (int i = 0; i < kStoredTextUnits + 1; ++i)
            w.U16(i < length ? static_cast<WORD>(static_cast<LPCTSTR>(b.m_storedText)[i]) : 0);
        w.U8(formFollows ? 1 : 0);
        w.U8(b.m_checkByte);
        w.U8(b.m_storedByte);
        w.Zeros(5);
        return w.Take();
    }

    // Reads the fields; returns the byte that says whether a paper-form record follows.
    static BYTE Load(Body& b, ByteReader& r)
    {
        b.m_flags = r.U32();
        b.m_flags2 = r.U32();
        b.m_frameCounter = r.U32();
        b.m_backgroundPicture = r.I32();
        b.m_backgroundColour = r.U32();
        b.m_backgroundRect.left = r.I32();
        b.m_backgroundRect.top = r.I32();
        b.m_backgroundRect.right = r.I32();
        b.m_backgroundRect.bottom = r.I32();
        for (BYTE& v : b.m_optionBytes)
            v = r.U8();
        b.m_optionWord = r.U16();
        r.U16();
        // A text without a zero among its 260 units reads as its first 259.
        std::u16string text;
        for (int i = 0; i < kStoredTextUnits + 1; ++i) {
            const WORD unit = r.U16();
            if (i < kStoredTextUnits && unit != 0 && text.size() == static_cast<size_t>(i))
                text.push_back(static_cast<char16_t>(unit));
        }
        b.m_storedText = CString(std::move(text));
        const BYTE formFollows = r.U8();
        b.m_checkByte = r.U8();
        b.m_storedByte = r.U8();
        return formFollows;
    }

    // "Contents" of a document or an import body: the header, this record, the paper form when
    // there is one, the attachment list and the three page counts, complete before any other
    // stream is written.
    static void StoreContents(CArchive& ar, Body& b, DWORD tag)
    {
        docfile::WriteHeader(ar);
        const bool formFollows = b.m_formInfo != nullptr;
        WriteRecordBytes(ar, tag, Store(b, formFollows));
        if (formFollows)
            b.m_formInfo->Serialize(ar);
        b.m_attachments->Serialize(ar);
        b.m_masterPages->SerializeCount(ar);
        b.m_bodyPages->SerializeCount(ar);
        b.m_webPages->SerializeCount(ar);
        ar.Flush();
    }
};
