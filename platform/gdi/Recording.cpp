// Recording device contexts: every drawing call on such a DC is appended to its list.
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Recorder.h"

void gdi::Record(DCObj* dc, const char* name, std::initializer_list<int64_t> args,
                 std::u16string text)
{
    if (!dc || !dc->recorder)
        return;
    dc->recorder->calls.push_back(GdiCall{name, std::vector<int64_t>(args), std::move(text)});
}

HDC CreateRecordingDC(int width, int height)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(width, height, 1, 32, nullptr);
    if (!dc || !bm) {
        DeleteDC(dc);
        DeleteObject(bm);
        return nullptr;
    }
    gdi::GdiBitmapImageFill(bm, qRgb(255, 255, 255));
    SelectObject(dc, bm);
    // The DC owns its bitmap: deleting the bitmap now frees it once the DC lets it go.
    DeleteObject(bm);
    StartRecording(dc);
    return dc;
}

void StartRecording(HDC dc)
{
    if (DCObj* d = gdi::ToDC(dc); d && !d->recorder)
        d->recorder = std::make_shared<GdiRecorder>();
}

std::vector<GdiCall> GetRecordedCalls(HDC dc)
{
    DCObj* d = gdi::ToDC(dc);
    return d && d->recorder ? d->recorder->calls : std::vector<GdiCall>{};
}

void ClearRecordedCalls(HDC dc)
{
    if (DCObj* d = gdi::ToDC(dc); d && d->recorder)
        d->recorder->calls.clear();
}
