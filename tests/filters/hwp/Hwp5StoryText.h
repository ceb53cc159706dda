#pragma once
// The text of an imported document by story, as a reader of the page would take it: the body
// text with the text of every object anchored in it (tables cell by cell, text boxes, captions,
// groups) at its anchor; the headers and footers; and each note. White space and generated
// marks (note numbers, paragraph marks) are left out.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "tables/CTable.h"

namespace storytext {

inline bool IsWhite(char32_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x3000; }

// Reference text without white space, as UTF-16.
inline std::u16string Squeeze(const std::u16string& text)
{
    std::u16string out;
    for (char16_t c : text)
        if (!IsWhite(c))
            out.push_back(c);
    return out;
}

// The character a text node is taken as: its code, unless a caller reads it otherwise.
using CodeOf = std::function<DWORD(const KVCharNode&)>;

struct Walker {
    const KVFrameList* anchored = nullptr;
    std::set<DWORD> seen;  // frames already expanded: a damaged anchor cannot loop
    CodeOf codeOf;

    void Lines(const KVLineList* lines, std::u16string& out)
    {
        if (!lines)
            return;
        for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line))
            Line(line, out);
    }
    void Line(const KVLine* line, std::u16string& out)
    {
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode& node = *line->GetNode(i);
            const DWORD v = node.value;
            if (node.kind == node_kind::kAnchor) {
                if (const KVFrame* f = anchored ? anchored->FindByNumber(v) : nullptr)
                    Frame(f, out);
                continue;
            }
            if (node.kind == node_kind::kText || node.kind == node_kind::kField || node.kind == 1) {
                const DWORD c = codeOf && node.kind != 1 ? codeOf(node) : v;
                if (c >= 32 && c < 0x10000 && !IsWhite(static_cast<char32_t>(c)))
                    out.push_back(static_cast<char16_t>(c));
            }
        }
    }
    void Frame(const KVFrame* frame, std::u16string& out)
    {
        if (!seen.insert(frame->m_frameNumber).second)
            return;
        if (frame->m_kind == frame_kind::kTable) {
            if (auto* table = dynamic_cast<const CTable*>(frame->m_pContent))
                for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
                    for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                        if (cell->m_pFrame)
                            Frame(cell->m_pFrame, out);
            return;
        }
        if (frame->m_kind == frame_kind::kGroup) {
            if (const KVFrameList* members = frame->GetMemberList())
                for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
                    Frame(m, out);
            return;
        }
        Lines(frame->GetLineList(), out);
    }
};

struct Stories {
    std::u16string body;
    std::vector<std::u16string> others;  // headers, footers and notes, each once
};

inline Stories Collect(const KVPageArray& pages, const KVFrameList& anchored, const CodeOf& codeOf = {})
{
    Stories s;
    Walker w;
    w.anchored = &anchored;
    w.codeOf = codeOf;
    std::set<std::u16string> known;
    auto add = [&](std::u16string text) {
        if (!text.empty() && known.insert(text).second)
            s.others.push_back(std::move(text));
    };
    for (int p = 0; p < pages.GetSize(); ++p) {
        const KVPage* page = pages.GetAt(p);
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
            const KVLineList* lines = f->GetLineList();
            for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
                // An endnote moved behind the text starts with its number mark.
                const bool endnote = line->GetNodeCount() > 0 && line->GetNode(0)->kind == node_kind::kNote &&
                                     line->GetNode(0)->flags == node_flag::kEndnoteMark;
                if (endnote) {
                    std::u16string note;
                    const WORD number = line->m_noteNumber;
                    for (; line && line->m_noteNumber == number; line = lines->GetNext(line)) {
                        w.Line(line, note);
                        if (!lines->GetNext(line) || lines->GetNext(line)->m_noteNumber != number)
                            break;
                    }
                    add(note);
                    if (!line)
                        break;
                    continue;
                }
                w.Line(line, s.body);
            }
        }
        for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f)) {
            if (f->m_kind == frame_kind::kNoteArea) {
                const KVLineList* lines = f->GetLineList();
                std::u16string note;
                WORD number = 0;
                for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
                    if (line->m_noteNumber != number && !note.empty()) {
                        add(note);
                        note.clear();
                    }
                    number = line->m_noteNumber;
                    w.Line(line, note);
                }
                add(note);
            } else {
                std::u16string text;
                Walker own;
                own.anchored = &anchored;
                own.codeOf = codeOf;
                own.Frame(f, text);
                add(text);
            }
        }
    }
    return s;
}

constexpr size_t kMostGenerated = 12;

// Finds reference[i] in text from j on, passing over at most a short run of generated
// characters; the position after it, or npos.
inline size_t FindNext(const std::u16string& text, size_t j, char16_t c)
{
    for (size_t skipped = 0; j < text.size() && skipped <= kMostGenerated; ++j, ++skipped)
        if (text[j] == c)
            return j + 1;
    return std::u16string::npos;
}

// The reference position after the whole story, when the story starts at i; npos otherwise.
inline size_t MatchStory(const std::u16string& reference, size_t i, const std::u16string& story)
{
    size_t j = 0;
    if (story.empty() || reference[i] != story[0])
        return std::u16string::npos;
    while (j < story.size()) {
        if (i >= reference.size())
            return std::u16string::npos;
        const size_t next = FindNext(story, j, reference[i]);
        if (next == std::u16string::npos)
            return std::u16string::npos;
        j = next;
        ++i;
    }
    return i;
}

// Where the reference stops being found: the reference is read in order; a story other than the
// body is taken whole where it begins in the reference; the body and the stories may hold
// characters the reference lacks (generated numbers), a few at a time. npos when everything was
// found.
inline size_t FirstMissing(const std::u16string& reference, const Stories& stories)
{
    std::vector<bool> used(stories.others.size(), false);
    size_t i = 0, j = 0;
    const std::u16string& body = stories.body;
    while (i < reference.size()) {
        bool took = false;
        for (size_t k = 0; k < stories.others.size() && !took; ++k) {
            if (used[k])
                continue;
            const size_t after = MatchStory(reference, i, stories.others[k]);
            if (after != std::u16string::npos) {
                used[k] = true;
                i = after;
                took = true;
            }
        }
        if (took)
            continue;
        const size_t next = FindNext(body, j, reference[i]);
        if (next == std::u16string::npos)
            return i;
        j = next;
        ++i;
    }
    return std::u16string::npos;
}

}  // namespace storytext
