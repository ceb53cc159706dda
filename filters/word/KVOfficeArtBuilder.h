#pragma once
// Builds the drawing-layer records of a Word export: the drawing group with its picture store,
// the drawing with its shape tree, and the shape of a picture placed in the text. Records are
// collected with their headers; open containers grow as records are appended inside them.
#include <array>
#include <vector>

#include "platform/base/Types.h"

class CArchive;
class KVFrame;
class KVDrawObj;
class KVGrapAtt;
struct KVWordExportPicture;

class KVOfficeArtBuilder {
public:
    enum Level { kTop = 0, kGroup = 1, kShape = 2, kBlipStore = 3 };
    struct Record {
        DWORD version = 0, instance = 0, type = 0, length = 0;
        std::vector<BYTE> data;
    };
    struct Property {
        DWORD id = 0, fBid = 0, fComplex = 0, value = 0;
    };

    KVOfficeArtBuilder() { m_open.fill(-1); }
    virtual ~KVOfficeArtBuilder() = default;

    void OpenDggContainer() { Open(0xF000, 0, kTop, {}); }
    void AddDgg(DWORD spidMax, DWORD cidcl, DWORD cspSaved, DWORD cdgSaved, DWORD dgid, DWORD cspidCur);
    void OpenBlipStore(DWORD count) { Open(0xF001, count, kBlipStore, {kTop}); }
    // The picture store entry of a floating picture (its BLIP follows the text); its index.
    int AddBlipStoreEntry(const KVWordExportPicture& picture);
    void AddSplitMenuColors();
    void OpenDgContainer() { Open(0xF002, 0, kTop, {}); }
    void AddDg(DWORD csp, DWORD spidCur);
    void OpenSpgrContainer() { Open(0xF003, 0, kGroup, {kTop}); }
    void OpenSpContainer() { Open(0xF004, 0, kShape, {kTop, kGroup}); }
    void AddSpgr(const RECT& rect);
    void AddShape(DWORD type, DWORD spid, DWORD flags);
    // The shape record of a frame: its type from its kind or autoshape, flips of lines and arcs.
    void AddShapeForFrame(const KVFrame& frame, DWORD spid, DWORD flags);
    void AddOpt();
    void AddOptFrom(const std::vector<Property>& properties);
    void AddClientAnchor(DWORD value) { AddSimple(0xF010, 0, 0, value); }
    void AddChildAnchor(const RECT& rect);
    void AddClientData(DWORD value) { AddSimple(0xF011, 0, 0, value); }
    void AddClientTextbox();
    // A picture store entry with its BLIP (a picture in "Data").
    void AddBlipEntryWithBlip(const KVWordExportPicture& picture);
    void CloseShapeContainers(bool withGroup);
    // After a nested group: the enclosing group grows by its size and is open again.
    void Grow(int index, DWORD size)
    {
        if (index >= 0 && static_cast<size_t>(index) < m_records.size())
            m_records[static_cast<size_t>(index)].length += size;
    }
    void RestoreGroup(int index) { m_open[kGroup] = index; m_open[kShape] = -1; }

    // Properties of the shape being built.
    void AddProperty(DWORD id, DWORD value, DWORD fBid = 0, DWORD fComplex = 0);
    void AddWrapDistances(LONG left, LONG top, LONG right, LONG bottom);
    void AddFilled(bool on) { AddProperty(0x01BF, on ? 0x00100010 : 0x00100000); }
    void AddLine(bool on) { AddProperty(0x01FF, on ? 0x00100010 : 0x00180010); }
    void AddTextId() { AddProperty(0x0080, m_textId); }
    void AddTextMargins(const KVFrame& frame);
    void AddPictureProperties();
    bool AddLineProperties(const KVDrawObj* object);
    bool AddFillProperties(const KVGrapAtt* attributes);
    void AddPolygonGeometry(const KVFrame& frame, const KVDrawObj& object);
    // Every property of a frame as a shape; true when the shape shows a text box. A picture whose
    // picture is not in the store takes no picture id.
    bool AddFrameProperties(const KVFrame& frame, bool inGroup, bool pictureInStore = true);
    // What the shape of a frame takes its fill and line from (null: none), and whether it shows
    // a picture of the store; the export fills the store in the order these ask for pictures.
    static const KVDrawObj* FillSource(const KVFrame& frame, bool inGroup);
    static bool ShowsPicture(const KVFrame& frame);

    // Writes every record; the bytes written.
    int Write(CArchive& ar) const;
    // The same, noting for each picture store entry the table-stream offset of its foDelay.
    int WriteWithBlipFixups(CArchive& ar, const std::vector<int>& entries, std::vector<DWORD>& fixups,
                            DWORD tableOffset) const;

    const std::vector<Record>& Records() const { return m_records; }
    int OpenIndex(Level level) const { return m_open[level]; }
    DWORD TextId() const { return m_textId; }
    DWORD PictureId() const { return m_pictureId; }
    void SetPictureId(DWORD id) { m_pictureId = id; }

    static DWORD PackShapeFlags(bool group, bool child, bool patriarch, bool deleted, bool ole, bool master,
                                bool flipH, bool flipV, bool connector, bool anchor, bool background, bool spt);
    static int MapFrameKindToShapeType(int kind);
    static int MapAutoShapeType(int code);
    static LONG Emu(LONG twips);

private:
    void Open(DWORD type, DWORD instance, Level level, std::initializer_list<Level> in);
    int Append(DWORD version, DWORD instance, DWORD type, std::vector<BYTE> data, std::initializer_list<Level> in);
    void AddSimple(DWORD type, DWORD version, DWORD instance, DWORD value);
    int WriteRecords(CArchive& ar, const std::vector<int>* entries, std::vector<DWORD>* fixups, DWORD offset) const;

    std::vector<Record> m_records;
    std::array<int, 4> m_open{};
    std::vector<Property> m_properties;
    std::vector<BYTE> m_complex;
    DWORD m_textId = 0x10000;
    DWORD m_pictureId = 1;
};
