#pragma once
// Builds documents with pages, master pages, text frames and attributed Korean text for the
// document's round-trip and conversion tests, and reads their text back.
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

namespace docbuild {

// One line of text: a text ending in '\n' closes its paragraph.
struct LineText {
    std::u16string text;
    WORD textAtt = 0;
    WORD paraAtt = 0;
};

inline KVLine* MakeLine(const LineText& source)
{
    auto* line = new KVLine;
    line->m_paraAtt = source.paraAtt;
    line->m_flags[0] = line_flag::kParaStart;
    if (!source.text.empty() && source.text.back() == u'\n')
        line->m_flags[0] |= line_flag::kParaEnd;
    for (char16_t c : source.text)
        line->EnsureNodes().Add(KVCharNode{0, 0, source.textAtt, c});
    return line;
}

inline void FillLines(KVFrame* frame, std::initializer_list<LineText> lines)
{
    KVLineList* list = frame->GetLineList();
    list->DeleteAll();
    for (const LineText& source : lines)
        list->AddTail(MakeLine(source));
}

// A frame of a line-holding kind, with its lines.
inline KVFrame* MakeTextFrame(BYTE kind, LONG pageNumber, RECT rect,
                              std::initializer_list<LineText> lines)
{
    auto* frame = new KVFrame;
    frame->m_kind = kind;
    frame->m_pageNumber = pageNumber;
    frame->SetRect(rect, TRUE);
    frame->m_pContent = KVFrame::CreateContent(frame, kind);
    FillLines(frame, lines);
    return frame;
}

// A page added at the end of pages, with its column (body text) frames.
inline KVPage* AppendPage(KVPageArray& pages)
{
    auto* page = new KVPage(&pages);
    pages.InsertPage(pages.GetSize(), page);
    page->CreateColumnFrames();
    return page;
}

// The text of a frame's lines, one after the other.
inline std::u16string FrameText(const KVFrame* frame)
{
    std::u16string text;
    const KVLineList* list = frame ? frame->GetLineList() : nullptr;
    if (!list)
        return text;
    for (KVLine* line = list->GetHead(); line; line = list->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            text.push_back(static_cast<char16_t>(line->GetNode(i)->Code()));
    return text;
}

// What an object writes into an archive.
inline std::vector<BYTE> StoredBytes(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    const ULONGLONG length = file.GetLength();
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

}  // namespace docbuild
