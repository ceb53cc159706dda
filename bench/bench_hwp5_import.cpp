// Importing a generated 1,000-page HWP 5.0 document, against the floor any reader pays: opening
// the compound file and inflating its streams with zlib, and nothing more.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/KVContents.h"
#include "docmodel/KVPageArray.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageInterfaces.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"

using namespace hwp5test;

namespace {

constexpr int kPages = 1000;
// A line of text height 1000 is 200 twips; 65 of them fill an A4 page of the fixtures.
constexpr int kParagraphsPerPage = 65;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("bench-hwp5-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        // The source and the converted file are 11 MB a run: gone when the program ends. The
        // path outlives the statics, which are destroyed before this handler runs.
        static const auto* removed = new std::filesystem::path(f);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*removed, ignored);
        });
        return f;
    }();
    return folder;
}

// Body text of 40 characters per paragraph and a table of 2 x 2 cells on every page.
const std::string& SourcePath()
{
    static const std::string path = [] {
        File f;
        Bytes info = StandardDocInfo(1);
        const BYTE lines[4] = {1, 1, 1, 1};
        Record(info, 20, 1, BorderFillBody(lines, 1, 0));
        f.docInfo = info;
        SectionBuilder s;
        s.SectionStart(PageDef{}, OneColumn());
        // Text that compresses like prose, not like one line repeated: syllables and spaces
        // drawn from a fixed sequence.
        uint32_t seed = 12345;
        auto paragraph = [&seed] {
            std::u16string text;
            for (int i = 0; i < 40; ++i) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t r = (seed >> 16) & 0x7FFF;
                text.push_back(r % 6 == 0 ? u' ' : static_cast<char16_t>(0xAC00 + r % 2350));
            }
            return text;
        };
        for (int page = 0; page < kPages; ++page) {
            for (int p = 0; p < kParagraphsPerPage - 2; ++p)
                s.Paragraph(paragraph());
            s.Paragraph(u"표" + Control(11, CtrlId("tbl ")));
            ByteWriter object;
            object.U32(CtrlId("tbl "));
            object.U32(1);
            object.Zeros(8);
            object.U32(8000);
            object.U32(2000);
            object.Zeros(16);
            s.ControlRecord(object.Take());
            ByteWriter table;
            table.U32(0);
            table.U16(2);
            table.U16(2);
            table.Zeros(10);
            table.U16(2);
            table.U16(2);
            table.U16(1);
            s.ControlData(77, table.Take());
            for (WORD r = 0; r < 2; ++r)
                for (WORD c = 0; c < 2; ++c) {
                    ByteWriter cell;
                    cell.U32(1);
                    cell.U32(0);
                    cell.U16(c);
                    cell.U16(r);
                    cell.U16(1);
                    cell.U16(1);
                    cell.U32(4000);
                    cell.U32(1000);
                    cell.Zeros(8);
                    cell.U16(1);
                    cell.Zeros(4);
                    s.ControlData(72, cell.Take());
                    SectionBuilder inner = s.Nested();
                    inner.Paragraph(u"칸의 글");
                    s.bytes.insert(s.bytes.end(), inner.bytes.begin(), inner.bytes.end());
                }
        }
        f.sections[0] = s.bytes;
        const std::string source = (Folder() / "big.hwp").string();
        WriteFile(CString::FromUtf8(source), f);
        return source;
    }();
    return path;
}

void BM_Hwp5Import(benchmark::State& state)
{
    const CString source = CString::FromUtf8(SourcePath());
    const CString target = CString::FromUtf8((Folder() / "big.mlv").string());
    // The font tables a new body takes its default faces from are built once, when the program
    // starts; a single timed import would otherwise carry them.
    { KVContents startUp; }
    for (auto _ : state) {
        KVHwp5Reader reader;
        if (reader.Import(source, target) != 1) {
            state.SkipWithError("the import failed");
            return;
        }
        state.counters["pages"] = reader.m_body->m_bodyPages->GetSize();
    }
}

// The same streams opened and inflated, the bytes thrown away.
void BM_Hwp5StreamsInflatedWithZlib(benchmark::State& state)
{
    const CString source = CString::FromUtf8(SourcePath());
    std::vector<BYTE> out(1 << 20);
    for (auto _ : state) {
        IStorage* root = nullptr;
        if (FAILED(StgOpenStorage(source, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root))) {
            state.SkipWithError("the file does not open");
            return;
        }
        IStorage* body = nullptr;
        root->OpenStorage(u"BodyText", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &body);
        size_t inflated = 0;
        for (auto [storage, name] : {std::pair{root, u"DocInfo"}, std::pair{body, u"Section0"}}) {
            IStream* stream = KVHwp5Reader::OpenSubStream(storage, name);
            std::vector<BYTE> raw;
            KVHwp5Reader::ReadWholeStream(stream, raw);
            if (stream)
                stream->Release();
            z_stream z{};
            inflateInit2(&z, -15);
            z.next_in = raw.data();
            z.avail_in = static_cast<uInt>(raw.size());
            int result = Z_OK;
            while (result == Z_OK) {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                result = inflate(&z, Z_NO_FLUSH);
            }
            inflated += z.total_out;
            inflateEnd(&z);
        }
        benchmark::DoNotOptimize(inflated);
        state.counters["inflated_bytes"] = static_cast<double>(inflated);
        if (body)
            body->Release();
        root->Release();
    }
}

MELVAR_PEER(BM_Hwp5Import, BM_Hwp5StreamsInflatedWithZlib);

}  // namespace

BENCHMARK(BM_Hwp5Import)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hwp5StreamsInflatedWithZlib)->Unit(benchmark::kMillisecond);
