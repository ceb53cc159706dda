// Values only a damaged file holds (adjust values, handle points and measures at the ends of
// the 32-bit range, rectangles of no size or of the largest size) build, scale and drag without
// overflowing: the sanitizers of the test build stop at the first overflow.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "autoshapes/KVAutoShapeFamilies.h"
#include "drawing/KVTemplateFactory.h"
#include "platform/base/Exceptions.h"
#include "tests/autoshapes/ShapeTestSupport.h"

namespace {
void Spoil(KVTemplate& shape, LONG v)
{
    for (INT_PTR i = 0; i < shape.m_handles.GetSize(); ++i)
        shape.m_handles[i] = {v, v};
    if (auto* b = dynamic_cast<KVBorder*>(&shape))
        for (LONG& a : b->m_adjust)
            a = v;
    if (auto* p = dynamic_cast<KVPlacard*>(&shape))
        p->m_measure = v;
    if (auto* t = dynamic_cast<KVTag*>(&shape))
        t->m_tipIndex = v;
}

void BuildAgain(KVTemplate& shape)
{
    shape.BuildOutline();
    shape.BuildFillOutline();
    shape.BuildConnectionPoints();
}
}  // namespace

TEST(AutoShapeExtremes, DamagedValuesBuildScaleAndDragWithoutOverflow)
{
    InstallAutoShapeFamilies();
    for (LONG code : shapetest::FamilyCodes()) {
        for (const RECT& rect : {RECT{0, 0, 0, 0}, RECT{0, 0, 1, 1}, RECT{0, 0, 1000, 800},
                                 RECT{0, 0, INT_MAX, INT_MAX}}) {
            for (LONG v : {INT_MAX, INT_MIN, -1, 0}) {
                KVTemplate base;
                base.m_shapeType = code;
                std::unique_ptr<KVTemplate> shape(base.CreateTypedCopy(nullptr));
                ASSERT_TRUE(shape) << code;
                SCOPED_TRACE(testing::Message() << code << " " << rect.right << " " << v);
                shape->CreateShape(rect, code);
                Spoil(*shape, v);
                try {
                    BuildAgain(*shape);
                    for (int i = 0; i < 3; ++i) {
                        POINT p = {v, v};
                        shape->ConstrainHandle(&p, i);
                    }
                    if (shape->m_handles.GetSize() > 0)
                        shape->ApplyHandle(POINT{v, v}, 0);
                } catch (const CInvalidArgException&) {
                    // A tip index outside the outlines is refused.
                }
                Spoil(*shape, v);
                shape->SetBounds(RECT{0, 0, 2000, 1600}, FALSE);
                BuildAgain(*shape);
                EXPECT_EQ(shape->m_outline.GetSize(), shape->m_outlineKinds.GetSize());
                EXPECT_EQ(shape->m_fillOutline.GetSize(), shape->m_fillOutlineKinds.GetSize());
            }
        }
    }
}
