// Opening and saving a whole generated document of 200 pages, each with its column frames,
// through the compound file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "platform/base/CString.h"
#include "platform/ui/MessageBox.h"

namespace {

// Builds a document in memory, then times DoSave and OnOpenDocument separately. Both work on files
// in a temporary folder named after the process id, so runs at the same time do not share files.
// Generating the document stays outside the timed loops.
constexpr int kPages = 200;

CString BenchPath(const char* name)
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bench-docclass-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return CString::FromUtf8((dir / name).string());
}

std::unique_ptr<CKivDoc> GeneratedDocument()
{
    auto doc = std::make_unique<CKivDoc>();
    doc->OnNewDocument();
    // Starts at 1 because the new document already has its first page; 199 more make the 200 that
    // OpenDocument checks for.
    for (int i = 1; i < kPages; ++i) {
        auto* page = new KVPage(doc->m_bodyPages.get());
        doc->m_bodyPages->InsertPage(i, page);
        page->CreateColumnFrames();
    }
    return doc;
}

void SaveDocument(benchmark::State& state)
{
    RecordingMessageBoxPresenter boxes;
    auto doc = GeneratedDocument();
    const CString path = BenchPath("save.mlv");
    for (auto _ : state) {
        if (!doc->DoSave(path))
            state.SkipWithError("save failed");
    }
    doc->OnCloseDocument();
}
BENCHMARK(SaveDocument)->Unit(benchmark::kMillisecond);

void OpenDocument(benchmark::State& state)
{
    RecordingMessageBoxPresenter boxes;
    const CString path = BenchPath("open.mlv");
    {
        // The file is written and its document closed before timing starts.
        auto doc = GeneratedDocument();
        doc->DoSave(path);
        doc->OnCloseDocument();
    }
    CKivDoc doc;
    for (auto _ : state) {
        // One document object is opened again and again, and the page count keeps a partial load
        // from passing as a success. A failed save above also shows up here.
        if (!doc.OnOpenDocument(path) || doc.m_bodyPages->GetSize() != kPages)
            state.SkipWithError("open failed");
    }
    doc.OnCloseDocument();
}
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond);

}  // namespace
