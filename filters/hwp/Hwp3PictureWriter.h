#pragma once
// Writes a graphic object of the model (picture, line, shape, text frame, group, OLE object) as
// an HWP 3.0 picture control: the picture information, for a drawing its header and objects,
// and an empty caption. Pictures held in the document's image store are embedded as trailing
// blocks of the file.
#include <string>
#include <vector>

#include "platform/base/Types.h"

class KVDBrush;
class KVDrawObj;
class KVFrame;
class KVGrapAtt;
class KVHwp3Writer;
class KVImgObj;

class KVHwp3PictureWriter {
public:
    static constexpr BYTE kOleObject = 1;
    static constexpr BYTE kEmbeddedPicture = 2;
    static constexpr BYTE kDrawing = 3;

    KVHwp3PictureWriter(KVHwp3Writer& writer, KVFrame* frame, BYTE anchor);
    // Always 1.
    int Write();

    void BuildPictureInfo(BYTE info[348], BYTE kind);
    BYTE GetPictureKind() const;
    // The name a picture is written under (8-bit text); empty for none.
    std::string GetPictureFileName(const KVFrame* frame, BYTE kind);
    // Copies the stored picture into a trailing block under name.
    void EmbedPicture(const KVFrame* frame, const std::string& name);
    static int SniffPictureKind(const BYTE* bytes, size_t length);
    void BuildDrawingHeader(BYTE header[28]) const;
    void WriteDrawingObject(KVFrame* frame, bool top, const KVFrame* group, bool followed, int depth);
    std::vector<BYTE> BuildObjectHeader(KVFrame* frame, bool top, const KVFrame* group, bool followed);
    void WriteObjectData(KVFrame* frame, bool top);
    static WORD MapObjectType(const KVFrame* frame, bool member);
    static LONG MapLineStyle(LONG penStyle);
    static DWORD MapHatch(int patternCode);
    // What a brush fills with, as the format takes it: the fill colour, the hatch and the
    // pattern colour; -1 for a colour that is not there (no fill).
    struct FillColours {
        LONG fill = -1;
        DWORD pattern = 0;
        LONG patternColour = -1;
    };
    static FillColours BrushColours(const KVDBrush& brush);
    bool HasStoredPicture(const KVFrame* frame) const;
    // The line direction: bit 0 right to left, bit 1 bottom to top, in the reading of the format
    // that puts 1 on a line from bottom left to top right.
    static DWORD LineDirection(const KVDrawObj& line);

private:
    const KVGrapAtt* Attribute(const KVFrame* frame) const;
    const KVImgObj* StoredPicture(const KVFrame* frame) const;

    KVHwp3Writer& m_writer;
    KVFrame* m_frame;
    BYTE m_anchor;
};
