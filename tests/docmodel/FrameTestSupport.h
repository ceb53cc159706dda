#pragma once
// Frames for the frame tests: a page table the frame hooks can look pages up in, text frames with
// lines, and a reader of a stored frame body.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLineList.h"
#include "tests/docmodel/TextModelTestSupport.h"

namespace frames_test {

// Pages known by {array kind, number}; installs the page hooks for its lifetime.
class FakePages {
public:
    FakePages() : m_saved(FrameServices())
    {
        s_current = this;
        FrameServices().getPageArrayKind = [](const KVPage* page) {
            for (const auto& [key, slot] : s_current->m_slots)
                if (reinterpret_cast<const KVPage*>(slot.get()) == page)
                    return key.first;
            return -1;
        };
        FrameServices().findPage = [](CArchive&, int kind, LONG number) -> KVPage* {
            if (!s_current->m_findEnabled)
                return nullptr;
            auto it = s_current->m_slots.find({kind, number});
            return it == s_current->m_slots.end() ? nullptr
                                                  : reinterpret_cast<KVPage*>(it->second.get());
        };
    }
    ~FakePages()
    {
        FrameServices() = m_saved;
        s_current = nullptr;
    }
    FakePages(const FakePages&) = delete;
    FakePages& operator=(const FakePages&) = delete;

    KVPage* Page(int arrayKind, LONG number)
    {
        auto& slot = m_slots[{arrayKind, number}];
        if (!slot)
            slot = std::make_unique<char>(0);
        return reinterpret_cast<KVPage*>(slot.get());
    }
    void EnableLookup(bool on) { m_findEnabled = on; }

private:
    inline static FakePages* s_current = nullptr;
    KVFrameServices m_saved;
    std::map<std::pair<int, LONG>, std::unique_ptr<char>> m_slots;
    bool m_findEnabled = true;
};

inline KVLine* TextLine(std::initializer_list<WORD> codes)
{
    auto* line = new KVLine;
    for (WORD c : codes)
        line->EnsureNodes().Add(KVCharNode{0, 0, 0, c});
    line->m_flags[0] = 0x40 | 0x80;
    return line;
}

// A text frame on a page with every field set to something recognisable.
inline std::unique_ptr<KVFrame> TextFrame(KVPage* page, LONG pageNumber, DWORD number, BYTE anchor)
{
    auto frame = std::make_unique<KVFrame>();
    frame->m_kind = frame_kind::kTextFrame;
    frame->m_pPage = page;
    frame->m_pageNumber = pageNumber;
    frame->m_frameNumber = number;
    frame->m_linkId = 0x01020304;
    frame->m_direction = 1;
    frame->m_anchorKind = anchor;
    frame->m_reserved = 0x5A;
    frame->m_flags[0] = 0x25;  // locked, wrap mode 2, centred text
    frame->m_flags[1] = anchor == anchor_kind::kParagraph ? 0x11 : 0x10;
    frame->m_flags[2] = 0x40;
    frame->m_flags[3] = 0x90;
    frame->m_anchorOffset = {-120, 340};
    frame->m_rect = {1000, 2000, 5000, 4000};
    frame->m_outerMargins = {10, 20, 30, 40};
    frame->m_textMargins = {141, 142, 143, 144};
    frame->m_corners[0] = {1000, 2000};
    frame->m_corners[1] = {5000, 2100};
    frame->m_corners[2] = {4900, 4000};
    frame->m_corners[3] = {900, 3900};
    frame->m_rotation = 12.5;
    auto* lines = static_cast<KVLineList*>(KVFrame::CreateContent(frame.get(), frame->m_kind));
    lines->AddTail(TextLine({u'가', u'나'}));
    lines->AddTail(TextLine({u'A', 10}));
    frame->m_pContent = lines;
    return frame;
}

inline std::vector<BYTE> StoredFrame(KVFrame& frame)
{
    return textmodel_test::Stored([&](CArchive& ar) { frame.Serialize(ar); });
}

// The 124-byte body of the first frame record in stored bytes.
inline ByteReader FrameBody(const std::vector<BYTE>& bytes)
{
    return ByteReader(bytes.data() + kRecordHeadSize, 124);
}

}  // namespace frames_test
