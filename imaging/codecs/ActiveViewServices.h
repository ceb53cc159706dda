#pragma once
// What the JPEG reader asks of the application when a picture does not fit into memory: the
// zoom of the active view and a new marking of the active document's pictures. The shell fills
// them at start-up; without them there is no active view (zoom 0) and no pictures to free.
struct KVActiveViewServices {
    int (*activeViewZoom)() = nullptr;
    void (*markActiveDocImages)() = nullptr;
};

inline KVActiveViewServices& ActiveViewServices()
{
    static KVActiveViewServices services;
    return services;
}

inline int ActiveViewZoom()
{
    return ActiveViewServices().activeViewZoom ? ActiveViewServices().activeViewZoom() : 0;
}

inline void MarkActiveViewDocImages()
{
    if (ActiveViewServices().markActiveDocImages)
        ActiveViewServices().markActiveDocImages();
}
