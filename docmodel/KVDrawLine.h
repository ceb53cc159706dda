#pragma once
// provisional: the separator line of note and header/footer settings until the drawing objects
// exist. It writes and reads the records a straight-line drawing object stores (the graphic
// attributes with pen, fill and shadow, the drawing-object record with its points, the two
// arrowheads) and keeps what it read unchanged, so that documents carry the records every reader
// of the format expects after those settings. It draws nothing.
#include <vector>

#include "docmodel/KVGrapAtt.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVDrawLine : public CObject {
public:
    static constexpr DWORD kObjectTag = 0x11010900;
    static constexpr DWORD kObjectBodySize = 76;
    static constexpr DWORD kArrowTag = 0x11010800;
    static constexpr DWORD kArrowBodySize = 28;

    KVDrawLine();
    KVDrawLine(const KVDrawLine&) = delete;
    KVDrawLine& operator=(const KVDrawLine&) = delete;

    // A damaged drawing-object record shows 467, a damaged arrowhead 464; either then throws
    // CUserException.
    void Serialize(CArchive& ar) override;

    // Makes this the separator line of the settings unless another creator is installed. Done
    // at start-up already; the document calls it again so that the start-up code is linked in.
    static void InstallAsSeparatorLine();

    KVGrapAtt m_attributes;
    std::vector<BYTE> m_object;     // the drawing-object record body: kind 0 (line), no points
    std::vector<BYTE> m_points;     // point count x 8 bytes
    std::vector<BYTE> m_arrows[2];  // start and end arrowhead record bodies
};
