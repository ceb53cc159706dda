// Writes the documents the end-to-end test opens, and reads back what a case checks in a saved
// one:
//   make_document PATH PARAGRAPHS WORD           paragraphs of text
//   make_document PATH PARAGRAPHS WORD shapes    the same with autoshapes on the first page
//   make_document --shapes PATH                  one line per autoshape of the saved document
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QString>

#include "app/KVSystemEnv.h"
#include "docmodel/KVFrameList.h"
#include "drawing/KVTemplate.h"
#include "objedit/KVObjectCreation.h"
#include "platform/ui/CWnd.h"
#include "tests/app/AppDocument.h"

namespace {
// What the shapes case finds on the screen: two marker rectangles that give the page's place
// and scale, and a star, a callout and a block arrow, each of its own fill colour (page twips).
struct Placed {
    LONG code;  // 0: a plain rectangle
    RECT rect;
    COLORREF fill;
};
constexpr Placed kShapes[] = {
    {0, {1000, 2600, 1720, 3320}, RGB(255, 0, 255)},
    {0, {9600, 6400, 10320, 7120}, RGB(0, 255, 255)},
    {308, {1400, 3800, 3800, 6000}, RGB(255, 0, 0)},
    {400, {4600, 3800, 6800, 5400}, RGB(0, 200, 0)},
    {500, {7400, 3800, 9800, 5400}, RGB(0, 0, 255)},
};

void AddShapes(CKivDoc& doc)
{
    KVKivOp& op = *doc.m_kivOp;
    KVPage* page = doc.m_bodyPages->GetAt(0);
    for (const Placed& s : kShapes) {
        KVGrapAtt att;
        if (const KVGrapAtt* defaults = doc.GetDefaultGrapAtt())
            att.CopyFrom(*defaults);
        att.m_brush.fillKind = KVDBrush::kSolidOrPattern;
        att.m_brush.fillMode = 2;
        att.m_brush.foreColor = s.fill;
        const KVPointList points{POINT{s.rect.left, s.rect.top}, POINT{s.rect.right, s.rect.bottom}};
        KVFrame* frame = nullptr;
        if (s.code == 0) {
            frame = CreateRectangle(op, page, points, att);
        } else {
            const LONG adjust[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
            frame = CreateAutoShape(op, page, points, att, s.code, adjust);
        }
        if (!frame)
            continue;
        op.InsertFloatingObject(TRUE, frame, page, 0, 2, KVFrame::kNoOrder);
        if (frame->HoldsLines())
            doc.ReflowFrame(frame);
    }
}

// "CODE LEFT TOP RIGHT BOTTOM X0 Y0 X1 Y1 ..." per autoshape: its frame in page twips and its
// handle points relative to the frame.
int PrintShapes(const char* path)
{
    static KVAppEnv settings;
    if (!GetAppEnv())
        SetAppEnv(&settings);
    auto doc = std::make_unique<CKivDoc>();
    if (!doc->OnOpenDocument(CString(QString::fromLocal8Bit(path).toStdU16String().c_str())))
        return 1;
    KVFrameList* list = doc->GetAnchoredFrameList();
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f)) {
        const auto* shape = dynamic_cast<const KVTemplate*>(f->m_pOutlineShape);
        if (!shape)
            continue;
        std::printf("%ld %ld %ld %ld %ld", static_cast<long>(shape->GetShapeType()), static_cast<long>(f->m_rect.left),
                    static_cast<long>(f->m_rect.top), static_cast<long>(f->m_rect.right),
                    static_cast<long>(f->m_rect.bottom));
        for (INT_PTR i = 0; i < shape->m_handles.GetSize(); ++i)
            std::printf(" %ld %ld", static_cast<long>(shape->m_handles[i].x), static_cast<long>(shape->m_handles[i].y));
        std::printf("\n");
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    EnsureUiApplication();
    if (argc == 3 && std::strcmp(argv[1], "--shapes") == 0)
        return PrintShapes(argv[2]);
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "shapes") == 0)) {
        std::fprintf(stderr, "usage: make_document PATH PARAGRAPHS WORD [shapes] | make_document --shapes PATH\n");
        return 2;
    }
    const int pages = app_test::WriteDocument(QString::fromLocal8Bit(argv[1]).toStdU16String(), std::atoi(argv[2]),
                                              QString::fromLocal8Bit(argv[3]).toStdU16String(),
                                              argc == 5 ? AddShapes : nullptr);
    std::printf("%d\n", pages);
    return pages > 0 ? 0 : 1;
}
