// The drawing group of a Word file: the picture store entries and the shape tree of every
// drawing, walked from the records of the table stream.
#include "filters/word/KVWordReader.h"
#include "filters/word/WordBytes.h"

namespace {

// The same place as pair 50 of the written FIB, 0x09A + 8 * 50 = 554; the length follows 4 bytes
// later.
constexpr size_t kFibDggInfo = 554;
// Groups nest one record header deep each; deeper nesting than this is taken as damage, so a
// hostile file cannot exhaust the stack.
constexpr int kMaxGroupDepth = 64;

// Recursive descent over the drawing records: WalkContent takes the top level, WalkDrawingGroup
// fills the reader's blips, and WalkDrawing goes down through WalkGroup and WalkShape to fill its
// shapes. Offsets are absolute in the table, and each container's end is passed down as the limit
// for the records inside it. The table is only pointed to and must not be resized during a walk.
// What was appended before a failure stays in the reader.
class DrawingWalker {
public:
    DrawingWalker(const std::vector<BYTE>& table, KVWordReader& reader)
        : m_data(table.data()), m_reader(reader) {}

    // The records from fc while fewer than lcb bytes were consumed.
    bool WalkContent(size_t fc, size_t end)
    {
        size_t at = fc;
        while (at < end) {
            KVWordShapeProp header;
            if (!header.ParseHeader(m_data, end, at))
                return false;
            const size_t body = at + KVWordShapeProp::kHeaderSize;
            const bool container = header.recType == wordart::kDggContainer ||
                                   header.recType == wordart::kDgContainer ||
                                   header.recType == wordart::kSkipped;
            if (container && !HasBytes(end, body, header.recLen))
                return false;
            const size_t bodyEnd = container ? body + header.recLen : body;
            switch (header.recType) {
            case wordart::kDggContainer:
                if (!WalkDrawingGroup(body, bodyEnd))
                    return false;
                // Every drawing after it is preceded by its one-byte label.
                at = bodyEnd + 1;
                break;
            case wordart::kDgContainer:
                if (!WalkDrawing(body, bodyEnd))
                    return false;
                // The label byte after the last drawing may be absent: at then lands one past end,
                // which stops the loop and still counts as success.
                at = bodyEnd + 1;
                break;
            case wordart::kSkipped:
                at = bodyEnd;
                break;
            default:
                // An unlisted record is entered, not skipped: only its header is passed, so its
                // contents are read as the next records.
                at = body;
                break;
            }
        }
        return true;
    }

private:
    // Calls visit(header, body, bodyEnd) for each record of [at, end); false when a record runs
    // past the end or visit fails, so the lengths inside must add up to the container's.
    template <typename Visit> bool ForEachRecord(size_t at, size_t end, Visit visit)
    {
        while (at < end) {
            KVWordShapeProp header;
            if (!header.ParseHeader(m_data, end, at))
                return false;
            const size_t body = at + KVWordShapeProp::kHeaderSize;
            if (!HasBytes(end, body, header.recLen))
                return false;
            const size_t bodyEnd = body + header.recLen;
            if (!visit(header, body, bodyEnd))
                return false;
            at = bodyEnd;
        }
        return at == end;
    }

    bool WalkDrawingGroup(size_t at, size_t end)
    {
        while (at < end) {
            KVWordShapeProp header;
            if (!header.ParseHeader(m_data, end, at))
                return false;
            const size_t body = at + KVWordShapeProp::kHeaderSize;
            if (header.recType == wordart::kBStoreContainer) {
                at = body; // its entries follow as records of their own
                continue;
            }
            if (!HasBytes(end, body, header.recLen))
                return false;
            if (header.recType == wordart::kFbse) {
                // Bounding the parse by the record's own length rejects an entry shorter than the
                // fixed FBSE body, even if more of the table follows. Entries are appended in file
                // order, which matters because a blip id is a position in the store.
                auto entry = std::make_unique<KVWordFbse>();
                if (!entry->Parse(m_data, body + header.recLen, body))
                    return false;
                m_reader.blips.push_back(std::move(entry));
            }
            at = body + header.recLen;
        }
        return true;
    }

    bool WalkDrawing(size_t at, size_t end)
    {
        return ForEachRecord(at, end, [&](const KVWordShapeProp& header, size_t body, size_t bodyEnd) {
            switch (header.recType) {
            case wordart::kSpgrContainer:
                return WalkGroup(body, bodyEnd, nullptr, 1);
            case wordart::kSpContainer:
                WalkShape(body, bodyEnd, nullptr);
                return m_lastShapeOk;
            case wordart::kSolverContainer:
                // Nothing is kept from the solver records; the walk only checks that their lengths
                // add up.
                return ForEachRecord(body, bodyEnd,
                                     [](const KVWordShapeProp&, size_t, size_t) { return true; });
            default:
                return true;
            }
        });
    }

    // A group container; group is the group whose members the following shapes are, or null.
    bool WalkGroup(size_t at, size_t end, KVWordShape* group, int depth)
    {
        // The outermost group has depth 1, so 64 nested levels pass and the 65th fails the load.
        if (depth > kMaxGroupDepth)
            return false;
        return ForEachRecord(at, end, [&](const KVWordShapeProp& header, size_t body, size_t bodyEnd) {
            switch (header.recType) {
            case wordart::kSpgrContainer:
                // group goes down by value: the nested container may pick a group of its own, and
                // on return this level still has the one it had.
                return WalkGroup(body, bodyEnd, group, depth + 1);
            case wordart::kSpContainer: {
                KVWordShape* shape = WalkShape(body, bodyEnd, group);
                if (!m_lastShapeOk)
                    return false;
                // The patriarch is the drawing's root, so its members remain top-level shapes.
                // With patriarch P and a nested container holding G, A and B, P and G go to the
                // reader's list, while A and B, if flagged as children, go to G's. The child list
                // must exist before group is set, because WalkShape appends to it without a test.
                if (shape && shape->fGroup && !shape->fPatriarch) {
                    shape->children = std::make_unique<KVWordShapeList>();
                    group = shape;
                }
                return true;
            }
            case wordart::kFsp: {
                auto shape = std::make_unique<KVWordShape>();
                if (!shape->ParseFsp(m_data, bodyEnd, body))
                    return false;
                shape->shapeType = header.recInstance;
                m_reader.shapes.push_back(std::move(shape));
                return true;
            }
            case wordart::kFopt:
                return m_reader.shapes.empty() ||
                       ReadProperties(*m_reader.shapes.back(), header, body, bodyEnd);
            case wordart::kChildAnchor:
                return ReadChildAnchor(group, body, bodyEnd);
            default:
                return true;
            }
        });
    }

    // A shape container: the shape its FSP makes (null when it has none); m_lastShapeOk tells
    // whether its records were sound.
    KVWordShape* WalkShape(size_t at, size_t end, KVWordShape* group)
    {
        // Stays set even if a later record fails, since a list owns the shape by then; callers
        // must look at m_lastShapeOk before they use the pointer. Null with m_lastShapeOk true
        // just means there was no FSP.
        KVWordShape* created = nullptr;
        m_lastShapeOk =
            ForEachRecord(at, end, [&](const KVWordShapeProp& header, size_t body, size_t bodyEnd) {
                switch (header.recType) {
                case wordart::kFsp: {
                    auto shape = std::make_unique<KVWordShape>();
                    if (!shape->ParseFsp(m_data, bodyEnd, body))
                        return false;
                    shape->shapeType = header.recInstance;
                    created = shape.get();
                    // Ownership moves to a list at once, so a child anchor later in the same
                    // container finds this shape as the group's last member. created stays valid,
                    // as the moves leave the heap object in place.
                    if (group && shape->fChild)
                        group->children->push_back(std::move(shape));
                    else
                        m_reader.shapes.push_back(std::move(shape));
                    return true;
                }
                case wordart::kFopt:
                    return !created || ReadProperties(*created, header, body, bodyEnd);
                case wordart::kChildAnchor:
                    return ReadChildAnchor(group, body, bodyEnd);
                default:
                    return true;
                }
            });
        return created;
    }

    bool ReadProperties(KVWordShape& shape, const KVWordShapeProp& header, size_t body,
                        size_t bodyEnd)
    {
        // recInstance counts the fixed-size entries; the rest of the body is the data of complex
        // properties. The size check must precede the loop, which does not look at the parse
        // results.
        const uint64_t entriesSize = uint64_t{header.recInstance} * KVWordShapeProp::kFopteSize;
        if (entriesSize > bodyEnd - body)
            return false;
        auto properties = std::make_unique<std::vector<KVWordShapeProp>>(header.recInstance);
        for (size_t i = 0; i < properties->size(); ++i)
            (*properties)[i].ParseFopte(m_data, bodyEnd, body + KVWordShapeProp::kFopteSize * i);
        const size_t complexStart = body + static_cast<size_t>(entriesSize);
        // A second option table for the same shape replaces both the data and the properties of
        // the first.
        shape.complexData =
            complexStart < bodyEnd
                ? std::make_unique<KVWordRecordBytes>(m_data + complexStart, bodyEnd - complexStart)
                : nullptr;
        shape.properties = std::move(properties);
        return true;
    }

    // The child anchor goes to the group's last member when that member is a child shape.
    bool ReadChildAnchor(KVWordShape* group, size_t body, size_t bodyEnd)
    {
        if (!group || !group->children || group->children->empty())
            return true;
        KVWordShape& last = *group->children->back();
        if (!last.fChild)
            return true;
        return last.ParseChildAnchor(m_data, bodyEnd, body);
    }

    const BYTE* m_data;
    KVWordReader& m_reader;
    bool m_lastShapeOk = true;
};

} // namespace

int KVWordReader::LoadDrawingGroup()
{
    const DWORD fc = FibDWord(kFibDggInfo);
    const LONG lcb = static_cast<LONG>(FibDWord(kFibDggInfo + 4));
    // Read as signed, so a length of 0 or one with the top bit set means no drawings, which is
    // success.
    if (lcb < 1)
        return 1;
    // fc is tested first so that the subtraction cannot wrap around.
    if (fc > table.size() || static_cast<uint64_t>(lcb) > table.size() - fc)
        return 0;
    DrawingWalker walker(table, *this);
    return walker.WalkContent(fc, size_t{fc} + static_cast<size_t>(lcb)) ? 1 : 0;
}
