// Writes the documents the end-to-end test opens, and reads back what a case checks in a saved
// one:
//   make_document PATH PARAGRAPHS WORD           paragraphs of text
//   make_document PATH PARAGRAPHS WORD shapes    the same with autoshapes on the first page
//   make_document PATH PARAGRAPHS WORD waiting   the same with the lines of the body pages after
//                                                the first still waiting for layout, as an import
//                                                leaves them
//   make_document --shapes PATH                  one JSON line per autoshape of a saved document
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QString>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "autoshapes/BlockArrow.h"
#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVSystemEnv.h"
#include "drawing/KVTemplate.h"
#include "drawing/OutlineShapeServices.h"
#include "editing/SelectionDisplayHooksInstall.h"
#include "imaging/PictureFrameServicesInstall.h"
#include "layout/DocumentLayoutHooksInstall.h"
#include "objedit/KVObjectCreation.h"
#include "platform/ui/CWnd.h"
#include "tableedit/TableEditorOperations.h"
#include "tables/TableFrameContent.h"
#include "tests/app/AppDocument.h"
#include "undo/TextUndoHooksInstall.h"

namespace {
// What the shapes case finds on the screen: two marker rectangles that give the page's place
// and scale, and a star, a callout and a block arrow, each of its own fill colour (page twips).
struct Placed {
    LONG code;  // 0: a plain rectangle
    RECT rect;
    COLORREF fill;
};
constexpr Placed kShapes[] = {
    {0, {2000, 7000, 2720, 7720}, RGB(255, 0, 255)},
    {0, {8600, 8400, 9320, 9120}, RGB(0, 255, 255)},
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

// Every line of the body pages after the first as an import stores it: on its page, but not laid
// out (no place, no character positions) and marked for layout.
void LeaveLaterPagesWaiting(CKivDoc& doc)
{
    for (INT_PTR p = 1; p < doc.m_bodyPages->GetSize(); ++p) {
        KVFrame* body = doc.m_bodyPages->GetAt(p)->GetFirstFrame();
        KVLineList* lines = body ? body->GetLineList() : nullptr;
        for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
            line->m_position = 0;
            line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] & line_flag::kOutlineLevel) |
                                                 line_flag::kNeedsLayout | line_flag::kInLayout);
        }
    }
}

// The adjust values of a shape as its family stores them: a star's, a placard's and a callout's
// four (a callout's tip index first), a block arrow's six arrow sizes and eight box fields.
std::vector<long> AdjustValues(const KVTemplate& shape)
{
    std::vector<long> values;
    auto add = [&](const auto& fields) {
        for (LONG v : fields)
            values.push_back(v);
    };
    if (const auto* star = dynamic_cast<const KVStar*>(&shape)) {
        add(star->m_adjust);
    } else if (const auto* placard = dynamic_cast<const KVPlacard*>(&shape)) {
        add(placard->m_adjust);
    } else if (const auto* tag = dynamic_cast<const KVTag*>(&shape)) {
        values.push_back(tag->m_tipIndex);
        add(tag->m_adjust);
    } else if (const auto* arrow = dynamic_cast<const KVBlockArrow*>(&shape)) {
        add(std::initializer_list<LONG>{arrow->m_nHeadLengthX, arrow->m_nHeadLengthY, arrow->m_nHeadHalfWidthX,
                                        arrow->m_nHeadHalfWidthY, arrow->m_nShaftHalfWidthX,
                                        arrow->m_nShaftHalfWidthY, arrow->m_nHorzBoxWidth,
                                        arrow->m_nVertBoxHeight, arrow->m_nVertBoxWidth, arrow->m_nHorzBoxHeight});
        add(arrow->m_nReserved);
    } else if (const auto* border = dynamic_cast<const KVBorder*>(&shape)) {
        add(border->m_adjust);
    }
    return values;
}

void PrintList(const char* name, const std::vector<long>& values)
{
    std::printf("\"%s\": [", name);
    for (size_t i = 0; i < values.size(); ++i)
        std::printf(i ? ", %ld" : "%ld", values[i]);
    std::printf("]");
}

// One JSON object a line per autoshape of the document's floating frames: its type code, its
// frame in page twips, its adjust values and its handle points relative to the frame.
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
        std::printf("{\"code\": %ld, ", static_cast<long>(shape->GetShapeType()));
        PrintList("frame", {f->m_rect.left, f->m_rect.top, f->m_rect.right, f->m_rect.bottom});
        std::printf(", ");
        PrintList("adjust", AdjustValues(*shape));
        std::printf(", ");
        std::vector<long> handles;
        for (INT_PTR i = 0; i < shape->m_handles.GetSize(); ++i) {
            handles.push_back(shape->m_handles[i].x);
            handles.push_back(shape->m_handles[i].y);
        }
        PrintList("handles", handles);
        std::printf("}\n");
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    EnsureUiApplication();
    // The documents' frames make their shapes, pictures and tables as in the program.
    InstallOutlineShapeServices();
    InstallAutoShapeFamilies();
    RegisterPictureFrameServices();
    InstallTableFrameContent();
    InstallDocumentLayoutHooks();
    InstallTextUndoHooks();
    InstallTableEditorOperations();
    InstallSelectionDisplayHooks();
    if (argc == 3 && std::strcmp(argv[1], "--shapes") == 0)
        return PrintShapes(argv[2]);
    void (*more)(CKivDoc&) = nullptr;
    if (argc == 5 && std::strcmp(argv[4], "shapes") == 0)
        more = AddShapes;
    else if (argc == 5 && std::strcmp(argv[4], "waiting") == 0)
        more = LeaveLaterPagesWaiting;
    if (argc != 4 && !more) {
        std::fprintf(stderr, "usage: make_document PATH PARAGRAPHS WORD [shapes|waiting] | make_document --shapes PATH\n");
        return 2;
    }
    const int pages = app_test::WriteDocument(QString::fromLocal8Bit(argv[1]).toStdU16String(), std::atoi(argv[2]),
                                              QString::fromLocal8Bit(argv[3]).toStdU16String(),
                                              more);
    std::printf("%d\n", pages);
    return pages > 0 ? 0 : 1;
}
