#pragma once
// While a scope lives, text output on its device context keeps one painter from call to call
// instead of beginning one per call (a page of text is hundreds of calls). Any other drawing on
// the same pixels, a change of the context's bitmap and the end of the scope end that painter,
// so what is drawn and in which order is as without it.
#include "platform/gdi/Gdi.h"

class KeptTextPainterScope {
public:
    explicit KeptTextPainterScope(HDC dc);
    ~KeptTextPainterScope();
    KeptTextPainterScope(const KeptTextPainterScope&) = delete;
    KeptTextPainterScope& operator=(const KeptTextPainterScope&) = delete;

private:
    bool m_owner = false;
};
