#include "drawing/OutlineShapeServices.h"

#include "docmodel/KVFrameServices.h"
#include "drawing/KVTemplate.h"

void InstallOutlineShapeServices()
{
    KVFrameServices& services = FrameServices();
    if (!services.createOutlineShape)
        services.createOutlineShape = [](DWORD tag) -> CObject* {
            return tag == KVTemplate::kRecordTag ? new KVTemplate : nullptr;
        };
    if (!services.cloneOutlineShape)
        services.cloneOutlineShape = [](const CObject* shape) -> CObject* {
            const auto* outline = dynamic_cast<const KVTemplate*>(shape);
            return outline ? outline->Clone() : nullptr;
        };
}
