/*
 * Checks the runtime class records that the DECLARE and IMPLEMENT macros give to CObject classes:
 * creating objects from a record or by name, following base classes, and the fields of the record
 * itself. The small classes below differ in which macro pair they use and in the base they name,
 * and the expected answers depend on those arguments. Objects made from a record belong to the
 * caller, so the tests hold them in unique_ptr.
 */
#include "platform/base/CObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three levels of classes, one whose record names CObject as its base although it derives from
// the middle class, and one without dynamic creation.
class ObjTestShape : public CObject {
    DECLARE_SERIAL(ObjTestShape)
};
// Or-ing with 0 leaves just the flag, so the stored schema equals VERSIONABLE_SCHEMA.
IMPLEMENT_SERIAL(ObjTestShape, CObject, VERSIONABLE_SCHEMA | 0)

class ObjTestCircle : public ObjTestShape {
    DECLARE_SERIAL(ObjTestCircle)
};
IMPLEMENT_SERIAL(ObjTestCircle, ObjTestShape, VERSIONABLE_SCHEMA | 0)

class ObjTestDot : public ObjTestCircle {
    DECLARE_DYNCREATE(ObjTestDot)
};
// This macro pair allows creation by name but not serialization, although both classes above it
// are serializable.
IMPLEMENT_DYNCREATE(ObjTestDot, ObjTestCircle)

class ObjTestLoose : public ObjTestShape {
    DECLARE_SERIAL(ObjTestLoose)
};
// IsKindOf goes by the base named here and not by the C++ base, so an ObjTestLoose is no kind of
// ObjTestShape.
IMPLEMENT_SERIAL(ObjTestLoose, CObject, 2)

class ObjTestPlain : public CObject {
    DECLARE_DYNAMIC(ObjTestPlain)
};
IMPLEMENT_DYNAMIC(ObjTestPlain, CObject)

} // namespace

// One question to IsKindOf: does an object made from objectClass count as an askedClass?
struct KindCase {
    CRuntimeClass* objectClass;
    CRuntimeClass* askedClass;
    bool isKind;
};

TEST(CObject, IsKindOfFollowsTheRecordsThroughEveryLevel)
{
    for (const auto& [objectClass, askedClass, isKind] : std::initializer_list<KindCase>{
             {RUNTIME_CLASS(ObjTestDot), RUNTIME_CLASS(ObjTestDot), true},
             {RUNTIME_CLASS(ObjTestDot), RUNTIME_CLASS(ObjTestCircle), true},
             {RUNTIME_CLASS(ObjTestDot), RUNTIME_CLASS(ObjTestShape), true},
             {RUNTIME_CLASS(ObjTestDot), RUNTIME_CLASS(CObject), true},
             {RUNTIME_CLASS(ObjTestCircle), RUNTIME_CLASS(ObjTestDot), false},
             {RUNTIME_CLASS(ObjTestShape), RUNTIME_CLASS(ObjTestCircle), false},
             {RUNTIME_CLASS(ObjTestLoose), RUNTIME_CLASS(ObjTestShape), false},
             {RUNTIME_CLASS(ObjTestLoose), RUNTIME_CLASS(CObject), true},
         }) {
        std::unique_ptr<CObject> object(objectClass->CreateObject());
        ASSERT_NE(object, nullptr) << objectClass->m_lpszClassName;
        EXPECT_EQ(object->GetRuntimeClass(), objectClass);
        // The cast lets any non-zero answer compare equal to true.
        EXPECT_EQ(bool(object->IsKindOf(askedClass)), isKind)
            << objectClass->m_lpszClassName << " of " << askedClass->m_lpszClassName;
    }
}

TEST(CObject, ClassesAreCreatedByName)
{
    std::unique_ptr<CObject> circle(CRuntimeClass::CreateObject("ObjTestCircle"));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetRuntimeClass(), RUNTIME_CLASS(ObjTestCircle));
    std::unique_ptr<CObject> dot(CRuntimeClass::CreateObject(u"ObjTestDot"));
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->IsKindOf(RUNTIME_CLASS(ObjTestShape)));

    EXPECT_EQ(CRuntimeClass::FromName("ObjTestShape"), RUNTIME_CLASS(ObjTestShape));
    EXPECT_EQ(CRuntimeClass::FromName(u"ObjTestShape"), RUNTIME_CLASS(ObjTestShape));
    // Names match by exact case; an unknown name gives null and does not throw.
    EXPECT_EQ(CRuntimeClass::FromName("objtestshape"), nullptr);
    // The wide lookup must not reduce the accented letter to a plain one, which would find
    // ObjTestShape.
    EXPECT_EQ(CRuntimeClass::FromName(u"ObjTestShapé"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    // A class without dynamic creation has a record but makes no objects.
    EXPECT_EQ(RUNTIME_CLASS(ObjTestPlain)->CreateObject(), nullptr);
    ObjTestPlain plain;
    EXPECT_EQ(plain.GetRuntimeClass(), RUNTIME_CLASS(ObjTestPlain));
}

TEST(CObject, RecordsCarryNameSchemaAndSize)
{
    EXPECT_STREQ(RUNTIME_CLASS(ObjTestLoose)->m_lpszClassName, "ObjTestLoose");
    EXPECT_EQ(RUNTIME_CLASS(ObjTestLoose)->m_wSchema, 2u);
    EXPECT_EQ(RUNTIME_CLASS(ObjTestShape)->m_wSchema, VERSIONABLE_SCHEMA);
    EXPECT_EQ(RUNTIME_CLASS(ObjTestLoose)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(ObjTestDot)->m_nObjectSize, static_cast<int>(sizeof(ObjTestDot)));
    std::unique_ptr<CObject> dot(RUNTIME_CLASS(ObjTestDot)->CreateObject());
    std::unique_ptr<CObject> shape(RUNTIME_CLASS(ObjTestShape)->CreateObject());
    // The answer comes from the object's own class: the serializable bases of ObjTestDot do not
    // make it so.
    EXPECT_FALSE(dot->IsSerializable());
    EXPECT_TRUE(shape->IsSerializable());
}
