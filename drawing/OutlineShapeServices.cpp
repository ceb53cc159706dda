/*
 * Connects the frame model to the drawing classes by filling function hooks, so that frames can
 * create, clone and flip shapes knowing only CObject. Each hook is tested by itself and set only
 * while empty; a second call therefore changes nothing, and a hook set earlier by other code
 * stays.
 */
#include "drawing/OutlineShapeServices.h"

#include "docmodel/KVFrameServices.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateFactory.h"

void InstallOutlineShapeServices()
{
    KVFrameServices& services = FrameServices();
    if (!services.createOutlineShape)
        services.createOutlineShape = [](DWORD tag) -> CObject* {
            return CreateOutlineShapeByTag(tag);
        };
    if (!services.cloneOutlineShape)
        services.cloneOutlineShape = [](const CObject* shape) -> CObject* {
            const auto* outline = dynamic_cast<const KVTemplate*>(shape);
            // A shape that is not a KVTemplate yields null, so callers must be ready for no copy.
            return outline ? outline->Clone() : nullptr;
        };
    if (!services.getOutlineHandlePointerKind)
        services.getOutlineHandlePointerKind = [](const CObject* shape, int index) -> int {
            const auto* outline = dynamic_cast<const KVTemplate*>(shape);
            return outline ? static_cast<int>(outline->GetHandlePointerKind(index)) : 10;
        };
    if (!services.createContent)
        services.createContent = [](BYTE kind) -> CObject* {
            return CreateDrawObjectForFrameKind(kind);
        };
    if (!services.cloneContent)
        services.cloneContent = [](const CObject* content, BYTE /*kind*/) -> CObject* {
            // The kind is ignored because the object's own Clone decides what is made.
            const auto* object = dynamic_cast<const KVDrawObj*>(content);
            return object ? object->Clone() : nullptr;
        };
    if (!services.flipContent)
        services.flipContent = [](CObject* content, bool horizontal) {
            if (auto* object = dynamic_cast<KVDrawObj*>(content)) {
                if (horizontal)
                    object->FlipHorizontal();
                else
                    object->FlipVertical();
            }
        };
    // The separator hook lives in TypesetServices, apart from the frame hooks, and has its own
    // test for being empty.
    KVDrawLine::InstallAsSeparatorLine();
}

void KVDrawLine::InstallAsSeparatorLine()
{
    if (!TypesetServices().createSeparatorLine)
        TypesetServices().createSeparatorLine = []() -> CObject* { return new KVDrawLine; };
}
