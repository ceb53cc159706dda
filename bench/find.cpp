// Finding every occurrence of a word in a generated 200-page document with the find and replace
// engine, against std::u16string::find over the same text in the same run.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <string>

#include "bench/MixedText.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/TextFlow.h"
#include "editing/KVFindReplace.h"

namespace {
// Both benchmarks search one document that Doc() builds on its first call and keeps until the
// process ends. Generated stores each paragraph twice, as character nodes in lines of the first
// page's frame and as plain text in a string, so the engine and std::u16string::find read the same
// characters. Each side reports its count as "matches", so a difference in what was found shows
// beside the times.
constexpr int kParagraphs = 1300;  // about 200 pages at A4 with 10-point text
const std::u16string kWord = u"문서";

struct Generated {
    CKivDoc doc;
    KVAppEnv settings;
    std::u16string text;
    Generated()
    {
        // The settings are installed only when none are set yet, and then by the address of a
        // member, so this object must outlive their use; the static in Doc() sees to that.
        if (!GetAppEnv())
            SetAppEnv(&settings);
        doc.OnNewDocument();
        doc.m_kivOp->m_caret = doc.GetCaret();
        doc.m_kivOp->m_document = &doc;
        KVLineList* lines = doc.m_bodyPages->GetAt(0)->GetFirstFrame()->GetLineList();
        lines->DeleteAll();
        for (int p = 0; p < kParagraphs; ++p) {
            auto* line = new KVLine;
            const std::u16string paragraph = MixedParagraph(p, 400);
            for (char16_t c : paragraph)
                line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
            // The closing 10 goes into both copies. The word holds no line feed, so no match can
            // run from one paragraph into the next.
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
            line->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd;
            lines->AddTail(line);
            text += paragraph;
            text.push_back(10);
        }
        SetActiveKivDoc(&doc);
    }
};

Generated& Doc()
{
    static Generated g;
    return g;
}

void FindEngine(benchmark::State& state)
{
    Generated& g = Doc();
    KVFindReplace finder(g.doc.m_kivOp.get());
    finder.SetSearchText(kWord.c_str());
    int found = 0;
    for (auto _ : state) {
        // The last pass ran until nothing more was found, so each pass sets the range and options
        // afresh.
        finder.m_range.SetToDocumentStart(&g.doc);
        finder.m_options = find_option::kWholeDocument;
        found = 0;
        while (finder.FindNext() == 1)
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = found;
}
BENCHMARK(FindEngine)->Unit(benchmark::kMillisecond);

void FindU16String(benchmark::State& state)
{
    Generated& g = Doc();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        // Stepping by one would also count overlapping matches, but the word's two characters
        // differ, so it cannot overlap itself.
        for (size_t at = g.text.find(kWord); at != std::u16string::npos; at = g.text.find(kWord, at + 1))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = found;
}
BENCHMARK(FindU16String)->Unit(benchmark::kMillisecond);
MELVAR_PEER(FindEngine, FindU16String);

}  // namespace
