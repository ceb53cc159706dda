// Painting a picture frame of a 4000 x 3000 JPEG into a 1280 x 1024 view at 25 %, 100 % and
// 400 % zoom (the frame at the view's corner, the rest of it beyond the view), beside
// QPainter::drawImage with smooth scaling of the same picture into the same target in the same
// run. Ours decodes nothing per paint: the picture is decoded once, as the image list keeps it.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>

#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/codecs/KVDibPalette.h"
#include "platform/base/CString.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"

namespace {
// Times KVImgObj::DrawPicture against QPainter::drawImage at three zooms. Both draw from one
// shared Picture, which writes a JPEG once and loads it for each side before any timing. App() is
// called before Shared() because statics are destroyed in reverse order, so the picture goes
// before the application.
constexpr int kWidth = 4000, kHeight = 3000, kViewWidth = 1280, kViewHeight = 1024;

struct Picture {
    std::string path;
    QImage image;
    KVImgStack images;
    // Declared after images, whose address it is given, so it is also destroyed first.
    std::unique_ptr<KVImgObj> frame;
    Picture()
    {
        QImage made(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(made.scanLine(y));
            // The divisions keep red and green in a byte: x = 2000 gives 127 and x = 3999 gives
            // 254. The mask does the same for blue.
            for (int x = 0; x < kWidth; ++x)
                row[x] = qRgb(x * 255 / kWidth, y * 255 / kHeight, (x ^ y) & 255);
        }
        path = (std::filesystem::temp_directory_path() / ("picture-bench-" + std::to_string(::getpid()) + ".jpg")).string();
        made.save(QString::fromStdString(path), "JPG", 90);
        // Read back from the file instead of keeping made, because JPEG is lossy and both sides
        // should draw the decoded pixels. Converting to the target's format here keeps that work
        // out of the timed loop.
        image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        const LONG id = images.AddFromFile(CString::FromUtf8(path), nullptr, TRUE, nullptr);
        frame = std::make_unique<KVImgObj>(CString::FromUtf8(path), &images, id, TRUE);
        // Loading now keeps the decoding out of the first timed paint.
        frame->PreloadImage();
    }
    ~Picture()
    {
        // The frame is let go before the file it was made from is removed.
        frame.reset();
        std::filesystem::remove(path);
    }
};

Picture& Shared()
{
    static Picture picture;
    return picture;
}

QGuiApplication& App()
{
    // QGuiApplication keeps references to argc and argv for its whole life, so they must be static
    // too.
    static int argc = 1;
    static char name[] = "bench_picture_painting";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// At 25 % this is 1000 x 750 and fits the view whole. At 400 % it is 16000 x 12000, of which the
// view shows 320 x 256 source pixels.
RECT Destination(int zoom) { return RECT{0, 0, kWidth * zoom / 100, kHeight * zoom / 100}; }

void BM_PictureFrame(benchmark::State& state)
{
    App();
    Picture& p = Shared();
    QImage target(kViewWidth, kViewHeight, QImage::Format_RGB32);
    CDC dc;
    dc.Attach(CreateImageDC(&target));
    const RECT dest = Destination(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        p.frame->DrawPicture(&dc, dest, FALSE, nullptr, static_cast<LONG>(state.range(0)), TRUE);
        benchmark::DoNotOptimize(target.constBits());
    }
    DeleteDC(dc.Detach());
}

void BM_QPainterSmooth(benchmark::State& state)
{
    App();
    Picture& p = Shared();
    QImage target(kViewWidth, kViewHeight, QImage::Format_RGB32);
    const RECT d = Destination(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // QRect takes a width and height where RECT holds edges.
        painter.drawImage(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top), p.image);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
MELVAR_PEER(BM_PictureFrame, BM_QPainterSmooth);

}  // namespace

// Rows are paired by argument, so both lists must match; a zoom missing from the peer's list would
// be printed without a ratio.
BENCHMARK(BM_PictureFrame)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSmooth)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
