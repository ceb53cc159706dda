/*
 * Reads and writes each group as a fixed sequence of tagged records, with one Serialize for both
 * directions. A derived group runs its base first, so the attribute records come before the object
 * and arrowheads, and a group's own record comes last. The read and write branches must therefore
 * list the same records in the same order. Defaults can stand in for the attribute and object
 * records until a read replaces them.
 */
#include "legacy/KVOldDrawRecords.h"

#include "legacy/LegacyRecordReader.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {
std::unique_ptr<KVConvRecordHolder> Blank(DWORD tag, DWORD size)
{
    auto holder = std::make_unique<KVConvRecordHolder>(tag, size);
    holder->Body();
    return holder;
}

std::unique_ptr<KVConvRecordHolder> DefaultArrow()
{
    auto arrow = Blank(0x11010800, 28);
    StoreU32(arrow->Body() + 16, 50);
    StoreU32(arrow->Body() + 20, 40);
    return arrow;
}

// The extension record an outline shape of this tag carries after its autoshape record.
DWORD ExtensionSize(DWORD shapeTag)
{
    // A size of 0 tells both directions of KVOldTemplateRec::Serialize that the shape has no
    // extension; tag 0x11010b04 is among those that end there.
    switch (shapeTag) {
    case 0x11010b02:
    case 0x11010b03:
        return 4;
    case 0x11010b05:
        return 24;
    default:
        return 0;
    }
}

// Writes a held record; a missing one is refused, as the record writer refuses an empty body.
void StoreHeld(CArchive& ar, const std::unique_ptr<KVConvRecordHolder>& holder)
{
    if (!holder)
        AfxThrowUserException();
    holder->Store(ar);
}
}  // namespace

void KVOldGrapAttRec::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A missing record throws only when its turn comes, after the records before it have been
        // written.
        for (const auto* holder : {&m_corner, &m_pen, &m_brush, &m_shade})
            StoreHeld(ar, *holder);
        return;
    }
    // Drops default blocks and clears their mark, so that the records read next are not taken for
    // defaults and released later.
    ReleaseBlocks();
    m_corner = ReadLegacyHolder(ar, 0x11010400, 4);
    m_pen = ReadLegacyHolder(ar, 0x11010500, 20);
    m_brush = ReadLegacyHolder(ar, 0x11010600, 32, U32Lengths({16}, 4));
    m_shade = ReadLegacyHolder(ar, 0x11010700, 12);
}

void KVOldGrapAttRec::SetDefaults()
{
    ReleaseBlocks();
    m_corner = Blank(0x11010400, 4);
    StoreU32(m_corner->Body(), 200);
    m_pen = Blank(0x11010500, 20);
    BYTE* pen = m_pen->Body();
    StoreU32(pen + 0, 5);
    StoreU32(pen + 8, 0xFFFFFF);
    StoreU16(pen + 12, 1);
    pen[16] = 2;
    m_brush = Blank(0x11010600, 32);
    BYTE* brush = m_brush->Body();
    StoreU32(brush + 4, 50);
    StoreU32(brush + 8, 50);
    StoreU32(brush + 20, 0xFFFFFF);
    brush[30] = 2;
    m_shade = Blank(0x11010700, 12);
    BYTE* shade = m_shade->Body();
    StoreU32(shade + 0, 0x808080);
    shade[8] = 2;
    m_ownedByDefaults = true;
}

// Records read from an archive survive this call, since only defaults are marked. It covers the
// four attribute records; the object and arrowheads of a derived group stay until they are
// assigned again.
void KVOldGrapAttRec::ReleaseBlocks()
{
    if (!m_ownedByDefaults)
        return;
    m_corner.reset();
    m_pen.reset();
    m_brush.reset();
    m_shade.reset();
    m_ownedByDefaults = false;
}

void KVOldDrawObjRec::Serialize(CArchive& ar)
{
    KVOldGrapAttRec::Serialize(ar);
    if (ar.IsStoring()) {
        for (const auto* holder : {&m_object, &m_startArrow, &m_endArrow})
            StoreHeld(ar, *holder);
        return;
    }
    m_object = ReadLegacyHolder(ar, 0x11010900, 76, U32Lengths({68}, 8));
    m_startArrow = ReadLegacyHolder(ar, 0x11010800, 28);
    m_endArrow = ReadLegacyHolder(ar, 0x11010800, 28);
}

// The autoshape, connector and text-art groups inherit this, and it does not create their own
// record; that must be set before storing, or StoreHeld throws.
void KVOldDrawObjRec::SetDefaults()
{
    KVOldGrapAttRec::SetDefaults();
    m_object = Blank(0x11010900, 76);
    m_startArrow = DefaultArrow();
    m_endArrow = DefaultArrow();
}

void KVOldTemplateRec::Serialize(CArchive& ar)
{
    KVOldDrawObjRec::Serialize(ar);
    if (ar.IsStoring()) {
        StoreHeld(ar, m_shape);
        // The extension is optional on writing as it is on reading, so its absence is not refused
        // through StoreHeld.
        if (ExtensionSize(m_shapeTag) && m_extension)
            m_extension->Store(ar);
        return;
    }
    m_shape = ReadLegacyHolder(ar, 0x11010b00, 72, [](const BYTE* body) {
        // The six counts give the tail length, summed in 64 bits so that large ones do not wrap.
        // Counts 2, 1, 0 and 4, 0, 0 make 9 * 3 + 8 * 4 = 59 bytes.
        const uint64_t nines = uint64_t{LoadU32(body + 4)} + LoadU32(body + 8) + LoadU32(body + 12);
        const uint64_t eights = uint64_t{LoadU32(body + 16)} + LoadU32(body + 20) + LoadU32(body + 24);
        return static_cast<size_t>(9 * nines + 8 * eights);
    });
    // The parameters of a placard, callout or block arrow are a record of the shape's own tag,
    // which an older writer may have left out.
    if (const DWORD size = ExtensionSize(m_shapeTag); size && NextLegacyRecordIs(ar, m_shapeTag))
        m_extension = ReadLegacyHolder(ar, m_shapeTag, size);
}

void KVOldLinkerRec::Serialize(CArchive& ar)
{
    KVOldDrawObjRec::Serialize(ar);
    if (ar.IsStoring()) {
        StoreHeld(ar, m_linker);
        return;
    }
    m_linker = ReadLegacyHolder(ar, 0x11010a00, 40);
}

void KVOldTextureRec::Serialize(CArchive& ar)
{
    KVOldDrawObjRec::Serialize(ar);
    if (ar.IsStoring()) {
        StoreHeld(ar, m_texture);
        return;
    }
    // The count lies in the object record, so the base Serialize must have read that first.
    const DWORD points = LoadU32(m_object->BodyIfAny() + 68);
    m_texture = ReadLegacyHolderChecked(ar, 0x11010c00, 92, [points](const BYTE*, const std::vector<BYTE>& tail) {
        // The first test keeps the subtraction from wrapping; the second makes sure the difference
        // fits the u16 stored below.
        return tail.size() >= points && tail.size() - points <= 0xFFFF;
    });
    const size_t tail = m_texture->HasExtra() ? m_texture->Extra().size() : 0;
    // Replaces whatever the file held at 84: a tail of 14 bytes with 4 points gives 10.
    StoreU16(m_texture->Body() + 84, static_cast<WORD>(tail - points));
}
