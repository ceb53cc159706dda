/*
 * Implements the storage, stream and enumerator interfaces over a StgNode tree, and the functions
 * that create and open compound files. Opening reads the file into a tree; calls on the open
 * objects then change nodes in memory, and the file is rewritten when the root is committed, or
 * when a changed direct root is released. A storage keeps uncounted pointers to what was opened
 * from it, and cuts these off before its nodes go. Transacted storages work on a private clone
 * that Commit passes up one level. RootState counts changes, so an unchanged tree is not written.
 */
#include "platform/storage/Storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/CString.h"
#include "platform/base/FileSystem.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/StgNode.h"
#include "platform/storage/StorageFile.h"

namespace {

// What all the open objects of one compound file share.
struct RootState {
    std::string path; // empty for a scratch storage held in memory
    std::u16string statName;
    bool readOnly = false;
    bool deleteOnRelease = false;
    uint64_t generation = 0;      // bumped by every change anywhere in the tree
    uint64_t savedGeneration = 0; // the generation the file holds
    // The file as it was when last read or written here; CommitRoot compares it with the file on
    // disk under STGC_ONLYIFCURRENT.
    FileIdentity identity;
    bool haveIdentity = false;
    bool unsynced = false; // the file holds the empty version its creation wrote, not yet flushed
    // Zero while no share is held.
    uint64_t shareTicket = 0;
    StgNodePtr base; // the committed tree of a transacted root
};

class CStorageObject;

// An open stream or storage, known to the storage it was opened from so that reverting,
// releasing or destroying can reach it.
class OpenElement {
public:
    // Cuts the object off from the tree: its node pointer becomes null and its methods answer
    // STG_E_REVERTED from then on. The object itself lives until its holder's last Release.
    virtual void Invalidate() = 0;
    // Not counted. It is null for a root and after Invalidate, so it must be tested before use.
    CStorageObject* m_parent = nullptr;
    // The key in the parent's children; the parent's IsOpen compares it to refuse destroying,
    // renaming or reopening the element.
    std::u16string m_key;

protected:
    // Not virtual and not public: the lists of open elements must not delete through this type,
    // since an object's life follows its own reference count.
    ~OpenElement() = default;
};

// The answer of QueryInterface: self, counted once more, when it answers to the id asked for.
template <class Interface>
HRESULT HandOut(Interface* self, bool answers, void** ppv)
{
    // Callers pass self already cast to the interface, because the objects have two bases and the
    // pointer stored in *ppv has to be the interface's own.
    if (!ppv)
        return E_POINTER;
    if (answers) {
        *ppv = self;
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// The two low bits of a mode are one access value, not two flags: read, write or read-write. 3 is
// none of these, and so is refused.
bool IsAccessValid(DWORD mode) { return (mode & 3) != 3; }
bool OpensForWrite(DWORD mode) { return (mode & 3) != STGM_READ; }

// The copy comes from CoTaskMemAlloc and belongs to the receiver, who frees it with CoTaskMemFree.
// The extra unit is for the terminator, which c_str() supplies to the memcpy.
HRESULT CopyName(const std::u16string& name, LPOLESTR& out)
{
    out = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
    if (!out)
        return STG_E_INSUFFICIENTMEMORY;
    std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(OLECHAR));
    return S_OK;
}

void FillStat(const StgNode& node, const std::u16string& name, DWORD mode, STATSTG& st, DWORD flag,
              HRESULT& hr)
{
    // Clearing first leaves pwcsName null when STATFLAG_NONAME is given or the name cannot be
    // allocated, so a caller never sees a stale pointer there.
    st = STATSTG{};
    st.type = node.type;
    st.cbSize.QuadPart = node.Size();
    st.ctime = ToFileTime(node.ctime);
    st.mtime = ToFileTime(node.mtime);
    st.grfMode = mode;
    st.clsid = node.clsid;
    st.grfStateBits = node.stateBits;
    hr = S_OK;
    if (!(flag & STATFLAG_NONAME))
        hr = CopyName(name, st.pwcsName);
}

// ---- streams ----

class CStreamObject final : public IStream, public OpenElement {
public:
    CStreamObject(CStorageObject* parent, std::u16string key, StgNode* node, DWORD mode,
                  std::shared_ptr<RootState> root)
        : m_node(node), m_mode(mode), m_root(std::move(root))
    {
        m_parent = parent;
        m_key = std::move(key);
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return HandOut(static_cast<IStream*>(this), riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream, ppv);
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (pcbRead)
            *pcbRead = 0;
        if (!m_node)
            return STG_E_REVERTED;
        if ((m_mode & 3) == STGM_WRITE)
            return STG_E_ACCESSDENIED;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        uint64_t size = m_node->Size();
        // A read at or beyond the end succeeds with a count of zero. With 10 bytes and position 8,
        // a request for 5 gives 2 bytes; from position 12 it gives none, and the test keeps size -
        // m_pos from wrapping round.
        uint64_t n = m_pos < size ? std::min<uint64_t>(cb, size - m_pos) : 0;
        if (n)
            std::memcpy(pv, m_node->data.data() + m_pos, n);
        m_pos += n;
        if (pcbRead)
            *pcbRead = static_cast<ULONG>(n);
        return S_OK;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (pcbWritten)
            *pcbWritten = 0;
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        if (!pv && cb)
            return STG_E_INVALIDPOINTER;
        if (cb == 0)
            return S_OK;
        // This cannot wrap: Seek keeps the position within the signed 64-bit range and cb has 32
        // bits. Checking the end before touching the bytes means a refused write leaves the stream
        // as it was.
        uint64_t end = m_pos + cb;
        if (end > kMaxStreamSize)
            return STG_E_MEDIUMFULL;
        try {
            // Must come before any change: the bytes may still be shared with another copy of the
            // tree or with the file's buffer, and this call makes them private to this node.
            std::vector<BYTE>& bytes = m_node->MutableBytes();
            const BYTE* from = static_cast<const BYTE*>(pv);
            if (m_pos == bytes.size()) {
                // Most writes append: copied once, not cleared first.
                bytes.insert(bytes.end(), from, from + cb);
            } else {
                // A position beyond the end leaves a gap, which resize fills with zeros. With 10
                // bytes, position 15 and 3 bytes to write, the stream grows to 18 and bytes 10 to
                // 14 are zero. A write inside the stream keeps what lies after it.
                if (end > bytes.size())
                    bytes.resize(end);
                std::memcpy(bytes.data() + m_pos, from, cb);
            }
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        // Position and generation move once the bytes are in place, so running out of memory
        // changes neither.
        m_pos = end;
        ++m_root->generation;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<int64_t>(m_pos);
            break;
        case STREAM_SEEK_END:
            base = static_cast<int64_t>(m_node->Size());
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // Checked before adding, because signed overflow is undefined. From base 10 a move of -10
        // reaches 0 and is accepted, while -11 is refused. A target beyond the end is fine: it
        // does not grow the stream, a later Write does.
        if ((move.QuadPart < 0 && base + move.QuadPart < 0) ||
            (move.QuadPart > 0 && move.QuadPart > INT64_MAX - base))
            return STG_E_INVALIDFUNCTION;
        m_pos = static_cast<uint64_t>(base + move.QuadPart);
        if (newPos)
            newPos->QuadPart = m_pos;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        if (size.QuadPart > kMaxStreamSize)
            return STG_E_MEDIUMFULL;
        try {
            // Growing adds zeros and shrinking drops the tail. The position is left alone, so it
            // may now lie beyond the end; Read then returns nothing and Write fills the gap.
            m_node->MutableBytes().resize(size.QuadPart);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        ++m_root->generation;
        return S_OK;
    }

    HRESULT CopyTo(IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override
    {
        if (pcbRead)
            pcbRead->QuadPart = 0;
        if (pcbWritten)
            pcbWritten->QuadPart = 0;
        if (!m_node)
            return STG_E_REVERTED;
        if (!dest)
            return STG_E_INVALIDPOINTER;
        if ((m_mode & 3) == STGM_WRITE)
            return STG_E_ACCESSDENIED;
        // Holding the bytes keeps them intact when dest is this very stream.
        const StreamBytes data = m_node->data;
        uint64_t size = data.size();
        uint64_t n = m_pos < size ? std::min<uint64_t>(cb.QuadPart, size - m_pos) : 0;
        uint64_t written = 0;
        HRESULT hr = S_OK;
        while (written < n) {
            // Write takes a 32-bit count, so long streams go over in pieces of at most 1 GiB.
            ULONG chunk = static_cast<ULONG>(std::min<uint64_t>(n - written, 1u << 30));
            ULONG w = 0;
            hr = dest->Write(data.data() + m_pos + written, chunk, &w);
            written += w;
            // A short write ends the copy even when it reports success; the caller sees it as a
            // written count below the read count.
            if (FAILED(hr) || w < chunk)
                break;
        }
        m_pos += n;
        if (pcbRead)
            pcbRead->QuadPart = n;
        if (pcbWritten)
            pcbWritten->QuadPart = written;
        return hr;
    }

    // Writes go straight to the node of the storage the stream was opened from, so a stream has
    // nothing of its own to commit or take back. These two merely tell whether it is still
    // attached.
    HRESULT Commit(DWORD) override { return m_node ? S_OK : STG_E_REVERTED; }
    HRESULT Revert() override { return m_node ? S_OK : STG_E_REVERTED; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* st, DWORD flag) override
    {
        if (!st)
            return STG_E_INVALIDPOINTER;
        if (!m_node)
            return STG_E_REVERTED;
        HRESULT hr;
        FillStat(*m_node, m_node->name, m_mode, *st, flag, hr);
        return hr;
    }

    HRESULT Clone(IStream** out) override;

    void Invalidate() override
    {
        m_node = nullptr;
        m_parent = nullptr;
    }

private:
    ~CStreamObject() = default;
    // Two separate gates: the mode this stream was opened with, and the read-only state of the
    // whole file. Write and SetSize both pass through here before they touch the node.
    HRESULT CheckWrite() const
    {
        if (!m_node)
            return STG_E_REVERTED;
        if ((m_mode & 3) == STGM_READ || m_root->readOnly)
            return STG_E_ACCESSDENIED;
        return S_OK;
    }

    ULONG m_refs = 1;
    // Not owned. The node belongs to the tree of the storage the stream was opened from, which
    // refuses to erase or replace it while the stream is registered and calls Invalidate before
    // dropping the tree.
    StgNode* m_node;
    uint64_t m_pos = 0;
    DWORD m_mode;
    // Shared ownership, so the counters stay valid for a stream that outlives the root object.
    std::shared_ptr<RootState> m_root;
    friend class CStorageObject;
};

// ---- enumeration ----

struct EnumEntry {
    std::u16string name;
    StgNode info; // without children or bytes
    // Kept apart because info carries no bytes, so its own Size() is zero.
    uint64_t size = 0;
};

// Walks a snapshot taken by EnumElements, so later changes to the storage neither show up nor
// disturb the walk. The list is constant and shared between clones; the position is private to
// each of them.
class CEnumObject final : public IEnumSTATSTG {
public:
    explicit CEnumObject(std::shared_ptr<const std::vector<EnumEntry>> entries, size_t at = 0)
        : m_entries(std::move(entries)), m_at(at) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return HandOut(static_cast<IEnumSTATSTG*>(this), riid == IID_IUnknown || riid == IID_IEnumSTATSTG, ppv);
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }

    HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* fetched) override
    {
        if (fetched)
            *fetched = 0;
        if (!rgelt && celt)
            return STG_E_INVALIDPOINTER;
        ULONG n = 0;
        while (n < celt && m_at < m_entries->size()) {
            const EnumEntry& e = (*m_entries)[m_at];
            HRESULT hr;
            // Each entry returned carries a freshly allocated name that the caller must free.
            FillStat(e.info, e.name, 0, rgelt[n], STATFLAG_DEFAULT, hr);
            // Replaces the zero that FillStat took from the node without bytes.
            rgelt[n].cbSize.QuadPart = e.size;
            if (FAILED(hr)) {
                // A failed call reports zero entries, so the names already allocated for this
                // batch are freed here; the failing entry has none.
                for (ULONG k = 0; k < n; ++k)
                    CoTaskMemFree(rgelt[k].pwcsName);
                return hr;
            }
            ++n;
            ++m_at;
        }
        if (fetched)
            *fetched = n;
        // S_FALSE means that the list ended early: asking for 5 with 3 left fills 3 entries, sets
        // fetched to 3 and returns S_FALSE.
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override
    {
        // Stops at the end of the list, so m_at never exceeds the size and this subtraction cannot
        // wrap.
        size_t left = m_entries->size() - m_at;
        m_at += std::min<size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = new (std::nothrow) CEnumObject(m_entries, m_at);
        return *out ? S_OK : STG_E_INSUFFICIENTMEMORY;
    }

private:
    ~CEnumObject() = default;
    ULONG m_refs = 1;
    std::shared_ptr<const std::vector<EnumEntry>> m_entries;
    size_t m_at;
};

// ---- storages ----

HRESULT CopyNodeInto(const StgNode& src, IStorage* dest, bool skipStorages, bool skipStreams, SNB exclude);

// The list ends with a null pointer, and a null list excludes nothing. key must already be in
// StgNameKey form, since only the listed names are converted here.
bool IsExcluded(SNB exclude, const std::u16string& key)
{
    for (SNB p = exclude; p && *p; ++p)
        if (StgNameKey(*p) == key)
            return true;
    return false;
}

// A direct storage works on the live node, so its changes are at once visible to its parent; a
// transacted one works on a clone in m_owned until Commit. A root has no parent and an empty key.
// An element keeps its non-empty key even after Invalidate has cleared its parent, and that is how
// Finish and Stat tell a cut-off element from a root.
class CStorageObject final : public IStorage, public OpenElement {
public:
    // The root of a file (or of a scratch storage).
    CStorageObject(std::shared_ptr<RootState> root, StgNodePtr tree, DWORD mode)
        : m_root(std::move(root)), m_mode(mode), m_transacted(mode & STGM_TRANSACTED)
    {
        // The tree read or created becomes the committed state that Revert returns to, and the
        // work happens on a clone of it.
        if (m_transacted) {
            m_root->base = std::move(tree);
            m_owned = m_root->base->Clone();
        } else {
            m_owned = std::move(tree);
        }
        // Has to follow the branches above, which decide which tree m_owned holds.
        m_node = m_owned.get();
    }
    // An element storage of parent.
    CStorageObject(CStorageObject* parent, std::u16string key, StgNode* node, DWORD mode)
        : m_root(parent->m_root), m_mode(mode), m_transacted(mode & STGM_TRANSACTED)
    {
        m_parent = parent;
        m_key = std::move(key);
        if (m_transacted) {
            m_owned = node->Clone();
            m_node = m_owned.get();
        } else {
            m_node = node;
        }
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return HandOut(static_cast<IStorage*>(this), riid == IID_IUnknown || riid == IID_IStorage, ppv);
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left)
            return left;
        // Must run before the object goes: the elements opened from it and its parent still hold
        // plain pointers to it.
        Finish();
        delete this;
        return 0;
    }

    HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStream** out) override
    {
        StgNode* node = nullptr;
        std::u16string key;
        HRESULT hr = CreateElement(name, mode, out, STGTY_STREAM, node, key);
        if (FAILED(hr))
            return hr;
        // The node is already in the tree at this point; the stream object merely refers to it,
        // with the caller's mode deciding what it may do.
        return MakeStream(std::move(key), node, mode, out);
    }

    HRESULT OpenStream(const OLECHAR* name, void*, DWORD mode, DWORD, IStream** out) override
    {
        StgNode* node = nullptr;
        std::u16string key;
        HRESULT hr = OpenElementNode(name, mode, out, STGTY_STREAM, node, key);
        if (FAILED(hr))
            return hr;
        return MakeStream(std::move(key), node, mode, out);
    }

    HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD, DWORD, IStorage** out) override
    {
        StgNode* node = nullptr;
        std::u16string key;
        HRESULT hr = CreateElement(name, mode, out, STGTY_STORAGE, node, key);
        if (FAILED(hr))
            return hr;
        return MakeStorage(std::move(key), node, mode, nullptr, out);
    }

    HRESULT OpenStorage(const OLECHAR* name, IStorage*, DWORD mode, SNB exclude, DWORD, IStorage** out) override
    {
        StgNode* node = nullptr;
        std::u16string key;
        HRESULT hr = OpenElementNode(name, mode, out, STGTY_STORAGE, node, key);
        if (FAILED(hr))
            return hr;
        return MakeStorage(std::move(key), node, mode, exclude, out);
    }

    HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB exclude, IStorage* dest) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!dest)
            return STG_E_INVALIDPOINTER;
        if (ciidExclude && !rgiidExclude)
            return STG_E_INVALIDPOINTER;
        bool skipStorages = false, skipStreams = false;
        // Ids other than these two have no effect. The flags and the name list apply to this
        // storage's direct elements; what lies inside a copied storage is copied whole.
        for (DWORD i = 0; i < ciidExclude; ++i) {
            skipStorages |= rgiidExclude[i] == IID_IStorage;
            skipStreams |= rgiidExclude[i] == IID_IStream;
        }
        try {
            // A snapshot, so that copying into an element of this very storage ends.
            StgNodePtr snapshot = m_node->Clone();
            return CopyNodeInto(*snapshot, dest, skipStorages, skipStreams, exclude);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
    }

    HRESULT MoveElementTo(const OLECHAR* name, IStorage* dest, const OLECHAR* newName, DWORD flags) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!name || !newName)
            return STG_E_INVALIDNAME;
        if (!dest)
            return STG_E_INVALIDPOINTER;
        if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY)
            return STG_E_INVALIDFLAG;
        StgNode* node = m_node->Find(name);
        if (!node)
            return STG_E_FILENOTFOUND;
        if (flags == STGMOVE_MOVE && !Writable())
            return STG_E_ACCESSDENIED;
        HRESULT hr;
        try {
            // CopyNodeInto copies the children of a node, so the one element is put, under its new
            // name, into a temporary storage that serves as the source. Its null class id keeps
            // the destination's class from being changed.
            StgNodePtr wrapper = StgNode::NewStorage(u"");
            wrapper->clsid = CLSID_NULL;
            StgNodePtr copy = node->Clone();
            copy->name = newName;
            std::u16string key = StgNameKey(newName);
            wrapper->children.emplace(key, std::move(copy));
            hr = CopyElementsInto(*wrapper, dest);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        // The original is removed after the copy has succeeded, so a failed copy costs the source
        // nothing. DestroyElement applies its own checks, among them that the element is not open.
        if (SUCCEEDED(hr) && flags == STGMOVE_MOVE)
            hr = DestroyElement(name);
        return hr;
    }

    HRESULT Commit(DWORD flags) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        // An element commits one level up, into its parent's tree. For a direct element there is
        // nothing to do, since it has been changing the parent's node all along.
        if (m_parent) {
            if (!m_transacted)
                return S_OK;
            StgNodePtr* slot = SlotInParent();
            if (!slot)
                return STG_E_REVERTED;
            try {
                *slot = m_owned->Clone();
            } catch (const std::bad_alloc&) {
                return STG_E_INSUFFICIENTMEMORY;
            }
            // The change now counts for the file, but it is written when the root commits or a
            // direct root is released. If the parent is transacted, its own Commit has to come
            // first.
            ++m_root->generation;
            return S_OK;
        }
        return CommitRoot(flags);
    }

    HRESULT Revert() override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!m_transacted)
            return S_OK;
        // The replacement is cloned before anything is given up, so a lack of memory leaves this
        // storage and its open elements as they were.
        StgNodePtr fresh;
        try {
            if (!m_parent) {
                fresh = m_root->base->Clone();
            } else {
                StgNodePtr* slot = SlotInParent();
                if (!slot)
                    return STG_E_REVERTED;
                fresh = (*slot)->Clone();
            }
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        // The open elements point into the old m_owned, so they are cut off before it is replaced.
        // Whoever holds them gets STG_E_REVERTED and has to open them again.
        InvalidateOpen();
        m_owned = std::move(fresh);
        m_node = m_owned.get();
        return S_OK;
    }

    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) override
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (!m_node)
            return STG_E_REVERTED;
        try {
            auto entries = std::make_shared<std::vector<EnumEntry>>();
            entries->reserve(m_node->children.size());
            // The map's order is kept, so shorter names come first and equal lengths go by code
            // unit: B precedes AA.
            for (const auto& [key, child] : m_node->children) {
                EnumEntry e;
                e.name = child->name;
                e.info.type = child->type;
                e.info.clsid = child->clsid;
                e.info.stateBits = child->stateBits;
                e.info.ctime = child->ctime;
                e.info.mtime = child->mtime;
                e.size = child->Size();
                entries->push_back(std::move(e));
            }
            *out = new CEnumObject(std::move(entries));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        return S_OK;
    }

    HRESULT DestroyElement(const OLECHAR* name) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!name)
            return STG_E_INVALIDNAME;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        auto it = m_node->children.find(StgNameKey(name));
        if (it == m_node->children.end())
            return STG_E_FILENOTFOUND;
        // An open object holds a plain pointer to the node, so erasing it would leave that pointer
        // dangling. Checking the direct element suffices even for a storage with contents: those
        // can be open only through the storage's own object, which cuts them off when it is
        // released.
        if (IsOpen(it->first))
            return STG_E_ACCESSDENIED;
        m_node->children.erase(it);
        Touch();
        return S_OK;
    }

    HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!oldName || !newName || !IsValidElementName(newName))
            return STG_E_INVALIDNAME;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        std::u16string oldKey = StgNameKey(oldName), newKey = StgNameKey(newName);
        auto it = m_node->children.find(oldKey);
        if (it == m_node->children.end())
            return STG_E_FILENOTFOUND;
        // Equal keys are let through so that a name can change in case alone: from data to Data
        // the key stays DATA, and the element found is the one being renamed.
        if (newKey != oldKey && m_node->children.count(newKey))
            return STG_E_FILEALREADYEXISTS;
        if (IsOpen(oldKey))
            return STG_E_ACCESSDENIED;
        try {
            // A map key cannot be altered in place, so the node is taken out and inserted again
            // under the new key. It moves with its contents; nothing is copied.
            StgNodePtr node = std::move(it->second);
            m_node->children.erase(it);
            node->name = newName;
            m_node->children.emplace(std::move(newKey), std::move(node));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        Touch();
        return S_OK;
    }

    HRESULT SetElementTimes(const OLECHAR* name, const FILETIME* pctime, const FILETIME*, const FILETIME* pmtime) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        // A null name means this storage itself. The access time is ignored, and a null creation
        // or modification time leaves the stored one unchanged.
        StgNode* node = name ? m_node->Find(name) : m_node;
        if (!node)
            return STG_E_FILENOTFOUND;
        if (pctime)
            node->ctime = FromFileTime(*pctime);
        if (pmtime)
            node->mtime = FromFileTime(*pmtime);
        Touch();
        return S_OK;
    }

    HRESULT SetClass(REFCLSID clsid) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        m_node->clsid = clsid;
        Touch();
        return S_OK;
    }

    HRESULT SetStateBits(DWORD bits, DWORD mask) override
    {
        if (!m_node)
            return STG_E_REVERTED;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        // Bits outside the mask keep their value. With 0xC stored, bits 0x5 and mask 0x3 give 0xD:
        // bit 0 is set, bit 1 is cleared and the rest stays.
        m_node->stateBits = (m_node->stateBits & ~mask) | (bits & mask);
        Touch();
        return S_OK;
    }

    HRESULT Stat(STATSTG* st, DWORD flag) override
    {
        if (!st)
            return STG_E_INVALIDPOINTER;
        if (!m_node)
            return STG_E_REVERTED;
        HRESULT hr;
        // A root reports the name the file was opened by, since its node carries the format's own
        // name, such as Root Entry. The key test keeps an element from being taken for a root.
        FillStat(*m_node, m_parent || !m_key.empty() ? m_node->name : m_root->statName, m_mode, *st, flag, hr);
        st->cbSize.QuadPart = 0;
        return hr;
    }

    void Invalidate() override
    {
        // The elements opened from here go first, because they may point into m_owned, which is
        // freed two steps later. Uncommitted changes of a transacted storage are lost with it.
        InvalidateOpen();
        m_node = nullptr;
        m_owned.reset();
        m_parent = nullptr;
    }

    // Called by an element on its last Release. It drops the pointer to it, after which the key is
    // free to be opened again.
    void Forget(OpenElement* e) { m_open.erase(std::remove(m_open.begin(), m_open.end(), e), m_open.end()); }
    void Register(OpenElement* e) { m_open.push_back(e); }
    // A stream and its clones are registered under the same key, so the element counts as open
    // until the last of them is gone.
    bool IsOpen(const std::u16string& key) const
    {
        return std::any_of(m_open.begin(), m_open.end(), [&](const OpenElement* e) { return e->m_key == key; });
    }

private:
    ~CStorageObject() = default;

    // Consulted by the methods that change the tree. An element opened for writing still cannot
    // change a file that was opened read-only.
    bool Writable() const { return !m_root->readOnly && OpensForWrite(m_mode); }
    // Where the parent holds this element's node.
    StgNodePtr* SlotInParent() const
    {
        // Gives null when the parent has lost its node or no longer holds the key. The pointer
        // returned is good until that entry is erased, so callers use it at once and do not store
        // it.
        StgNode* parentNode = m_parent ? m_parent->m_node : nullptr;
        if (!parentNode)
            return nullptr;
        auto it = parentNode->children.find(m_key);
        return it == parentNode->children.end() ? nullptr : &it->second;
    }
    // Must follow each change to the tree: CommitRoot and Finish skip the write when the
    // generation equals the saved one, so a change made without it could be missed.
    void Touch() { ++m_root->generation; }

    void InvalidateOpen()
    {
        // The list is emptied before the walk, so it holds no stale entries afterwards. Invalidate
        // clears each element's m_parent, and its later Release therefore does not come back here
        // to Forget.
        std::vector<OpenElement*> open;
        open.swap(m_open);
        for (OpenElement* e : open)
            e->Invalidate();
    }

    void Finish()
    {
        InvalidateOpen();
        // An element just leaves its parent's list. What a transacted one has not committed is
        // dropped with m_owned; a direct one's changes are already in the parent's tree.
        if (m_parent) {
            m_parent->Forget(this);
            m_parent = nullptr;
            return;
        }
        // The key and node tests leave out elements that were cut off, the path test scratch
        // storages. A transacted root is not written here, so its uncommitted changes end with it.
        if (m_key.empty() && m_node && !m_root->path.empty()) {
            // A direct root reaches its file when it is let go.
            if (!m_transacted && Writable() && m_root->generation != m_root->savedGeneration &&
                SUCCEEDED(WriteCompoundFileAtomically(m_root->path, *m_node, nullptr)))
                m_root->unsynced = false;
            // A file about to be removed is not flushed. Otherwise, a newly created file that was
            // never rewritten is flushed now, having been written without waiting for the disk.
            if (m_root->deleteOnRelease)
                (void)RemoveStorageFile(m_root->path);
            else if (m_root->unsynced)
                SyncStorageFile(m_root->path);
        }
        if (m_root->shareTicket)
            ReleaseFileShare(m_root->shareTicket);
        m_root->shareTicket = 0;
    }

    HRESULT CommitRoot(DWORD flags)
    {
        // A scratch storage has no file. Committing moves the point that Revert returns to and
        // marks the generation as saved.
        if (m_root->path.empty()) {
            if (m_transacted)
                m_root->base = m_owned->Clone();
            m_root->savedGeneration = m_root->generation;
            return S_OK;
        }
        if (m_root->generation == m_root->savedGeneration)
            return S_OK;
        // Refuses to overwrite a file that has changed since it was last read or written here.
        // When the present identity cannot be obtained, the commit goes ahead.
        if ((flags & STGC_ONLYIFCURRENT) && m_root->haveIdentity) {
            FileIdentity now;
            if (GetFileIdentity(m_root->path, now) && !(now == m_root->identity))
                return STG_E_NOTCURRENT;
        }
        try {
            uint64_t generation = m_root->generation;
            // A file only this process reads again soon (an import's temporary result) need not
            // wait for the disk: its writer says so, and it is not flushed when let go either.
            const StorageSync sync =
                (flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE) ? StorageSync::kLater : StorageSync::kFlush;
            HRESULT hr = WriteCompoundFileAtomically(m_root->path, *m_node, &m_root->identity, sync);
            if (FAILED(hr))
                return hr;
            m_root->haveIdentity = true;
            m_root->unsynced = false;
            // Set after the write has succeeded, so a failed commit leaves the tree marked as
            // changed and can be tried again.
            m_root->savedGeneration = generation;
            // Updated after the file, so that Revert goes back to what the file really holds.
            if (m_transacted)
                m_root->base = m_owned->Clone();
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        return S_OK;
    }

    // The checks that creating and opening have in common. It clears *out before the others, so a
    // call that fails on them leaves a null pointer, and it yields the lookup key.
    template <class T>
    HRESULT Prepare(const OLECHAR* name, DWORD mode, T** out, std::u16string& key)
    {
        if (!out)
            return STG_E_INVALIDPOINTER;
        *out = nullptr;
        if (!m_node)
            return STG_E_REVERTED;
        if (!name)
            return STG_E_INVALIDNAME;
        if (!IsAccessValid(mode))
            return STG_E_INVALIDFLAG;
        std::u16string_view view(name);
        // Only the length is tested here, so an element whose name in the file has a character
        // such as a colon can still be opened. CreateElement adds the stricter IsValidElementName
        // for new names.
        if (view.empty() || view.size() > kMaxElementName)
            return STG_E_INVALIDNAME;
        key = StgNameKey(view);
        return S_OK;
    }

    template <class T>
    HRESULT CreateElement(const OLECHAR* name, DWORD mode, T** out, DWORD type, StgNode*& node, std::u16string& key)
    {
        HRESULT hr = Prepare(name, mode, out, key);
        if (FAILED(hr))
            return hr;
        if (!IsValidElementName(name))
            return STG_E_INVALIDNAME;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        auto it = m_node->children.find(key);
        // With STGM_CREATE an existing element of either type gives way to the new one, unless it
        // is open, since its object would be left with a dangling pointer.
        if (it != m_node->children.end()) {
            if (!(mode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            if (IsOpen(key))
                return STG_E_ACCESSDENIED;
        }
        try {
            StgNodePtr fresh = type == STGTY_STREAM ? StgNode::NewStream(name) : StgNode::NewStorage(name);
            // Streams keep the zero times they were built with.
            if (type == STGTY_STORAGE)
                fresh->ctime = fresh->mtime = FileTimeNow();
            // Taken before the move below; handing the node to the map does not change its
            // address.
            node = fresh.get();
            if (it != m_node->children.end())
                it->second = std::move(fresh);
            else
                m_node->children.emplace(key, std::move(fresh));
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        Touch();
        return S_OK;
    }

    template <class T>
    HRESULT OpenElementNode(const OLECHAR* name, DWORD mode, T** out, DWORD type, StgNode*& node, std::u16string& key)
    {
        HRESULT hr = Prepare(name, mode, out, key);
        if (FAILED(hr))
            return hr;
        if (mode & (STGM_CREATE | STGM_CONVERT))
            return STG_E_INVALIDFLAG;
        auto it = m_node->children.find(key);
        // The wrong type counts as missing: opening a stream by a storage's name gives
        // STG_E_FILENOTFOUND. CopyNodeInto depends on this answer to decide that it has to create
        // the storage.
        if (it == m_node->children.end() || it->second->type != type)
            return STG_E_FILENOTFOUND;
        if (OpensForWrite(mode) && !Writable())
            return STG_E_ACCESSDENIED;
        // An element can be opened once at a time, whatever the modes. A second stream object on
        // the same bytes comes from IStream::Clone.
        if (IsOpen(key))
            return STG_E_ACCESSDENIED;
        node = it->second.get();
        return S_OK;
    }

    HRESULT MakeStream(std::u16string key, StgNode* node, DWORD mode, IStream** out)
    {
        auto* stream = new (std::nothrow) CStreamObject(this, std::move(key), node, mode, m_root);
        if (!stream)
            return STG_E_INSUFFICIENTMEMORY;
        // The registered pointer is not counted; the object's initial count of one belongs to the
        // caller. That is why its Release has to take it off the list.
        Register(stream);
        *out = stream;
        return S_OK;
    }

    HRESULT MakeStorage(std::u16string key, StgNode* node, DWORD mode, SNB exclude, IStorage** out)
    {
        CStorageObject* storage = nullptr;
        try {
            // Plain new, not the nothrow form: the constructor may clone a whole subtree and throw
            // by itself, and the handler below deals with both failures.
            storage = new CStorageObject(this, std::move(key), node, mode);
            // Excluded elements are left out of a transacted copy.
            if (exclude && storage->m_transacted)
                for (SNB p = exclude; *p; ++p)
                    storage->m_node->children.erase(StgNameKey(*p));
        } catch (const std::bad_alloc&) {
            // Null if the constructor threw, which delete accepts. The object is not registered
            // yet, so the parent has nothing to forget.
            delete storage;
            return STG_E_INSUFFICIENTMEMORY;
        }
        Register(storage);
        *out = storage;
        return S_OK;
    }

    static HRESULT CopyElementsInto(const StgNode& src, IStorage* dest)
    {
        return CopyNodeInto(src, dest, false, false, nullptr);
    }

    ULONG m_refs = 1;
    std::shared_ptr<RootState> m_root;
    // The tree this object works on: the one in m_owned, or for a direct element the parent's
    // node. Null once the object has been cut off, which is why the methods test it first.
    StgNode* m_node = nullptr;
    StgNodePtr m_owned; // the tree of a direct root, or a transaction's private copy
    DWORD m_mode;
    bool m_transacted;
    // The elements opened from here and not yet released, as uncounted pointers. An entry leaves
    // through Forget or when InvalidateOpen empties the list.
    std::vector<OpenElement*> m_open;
};

ULONG CStreamObject::Release()
{
    ULONG left = --m_refs;
    if (left)
        return left;
    // Null after Invalidate; the storage has then dropped its pointer already and may no longer
    // exist.
    if (m_parent)
        m_parent->Forget(this);
    delete this;
    return 0;
}

HRESULT CStreamObject::Clone(IStream** out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (!m_node || !m_parent)
        return STG_E_REVERTED;
    // The copy refers to the same node, so what one writes the other reads, while each has its own
    // position, starting here from the present one. It goes round the IsOpen check on purpose: a
    // clone is the way to have a stream open twice.
    auto* copy = new (std::nothrow) CStreamObject(m_parent, m_key, m_node, m_mode, m_root);
    if (!copy)
        return STG_E_INSUFFICIENTMEMORY;
    copy->m_pos = m_pos;
    m_parent->Register(copy);
    *out = copy;
    return S_OK;
}

// Merges the contents of src into dest through the public interfaces, so dest need not be one of
// the classes here. Streams replace those of the same name, storages are merged recursively, and
// other elements of dest stay. A failure stops the copy and leaves in dest what was already
// copied.
HRESULT CopyNodeInto(const StgNode& src, IStorage* dest, bool skipStorages, bool skipStreams, SNB exclude)
{
    constexpr DWORD kWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    // A null class id leaves the class of dest as it is.
    if (!(src.clsid == CLSID_NULL)) {
        HRESULT hr = dest->SetClass(src.clsid);
        if (FAILED(hr))
            return hr;
    }
    for (const auto& [key, child] : src.children) {
        if (IsExcluded(exclude, key))
            continue;
        HRESULT hr;
        if (child->IsStream()) {
            if (skipStreams)
                continue;
            IStream* stream = nullptr;
            hr = dest->CreateStream(child->name.c_str(), kWrite | STGM_CREATE, 0, 0, &stream);
            if (FAILED(hr))
                return hr;
            const StreamBytes& bytes = child->data;
            size_t done = 0;
            while (SUCCEEDED(hr) && done < bytes.size()) {
                // Pieces of at most 1 GiB fit the 32-bit count: 1.5 GiB go over as 1 GiB and then
                // 0.5 GiB.
                ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
                ULONG written = 0;
                hr = stream->Write(bytes.data() + done, chunk, &written);
                // A short write that reports success is turned into an error; otherwise the loop
                // would go on past bytes that were never stored.
                if (SUCCEEDED(hr) && written != chunk)
                    hr = STG_E_MEDIUMFULL;
                done += chunk;
            }
            // Released on failure too; the test of hr waits until after both branches so that
            // neither leaks its object.
            stream->Release();
        } else {
            if (skipStorages)
                continue;
            IStorage* sub = nullptr;
            // An existing storage is opened so that its other elements survive. If there is none,
            // it is created; in a storage of this implementation, a stream of that name is
            // reported as not found too, and STGM_CREATE then replaces it.
            hr = dest->OpenStorage(child->name.c_str(), nullptr, kWrite, nullptr, 0, &sub);
            if (hr == STG_E_FILENOTFOUND)
                hr = dest->CreateStorage(child->name.c_str(), kWrite | STGM_CREATE, 0, 0, &sub);
            if (FAILED(hr))
                return hr;
            // The exclusions are not passed down: they concern the outermost level only.
            hr = CopyNodeInto(*child, sub, false, false, nullptr);
            if (SUCCEEDED(hr) && child->stateBits)
                hr = sub->SetStateBits(child->stateBits, 0xFFFFFFFF);
            if (SUCCEEDED(hr))
                hr = sub->Commit(STGC_DEFAULT);
            sub->Release();
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Program paths use the handset's backslashes; the file system wants the host form.
std::string Utf8Path(const WCHAR* name) { return HostPathFromHandset(name); }


HRESULT MakeRoot(std::shared_ptr<RootState> root, StgNodePtr tree, DWORD mode, IStorage** out)
{
    // On success the caller holds the object's single reference.
    auto* storage = new (std::nothrow) CStorageObject(std::move(root), std::move(tree), mode);
    if (!storage)
        return STG_E_INSUFFICIENTMEMORY;
    *out = storage;
    return S_OK;
}

// Ends opening a file whose share is held; the share goes again when hr has failed or the root
// object cannot be made.
HRESULT FinishFileRoot(HRESULT hr, std::shared_ptr<RootState> root, StgNodePtr tree, DWORD mode, IStorage** out)
{
    if (FAILED(hr)) {
        ReleaseFileShare(root->shareTicket);
        return hr;
    }
    root->haveIdentity = true;
    // Copied out beforehand, because root is moved into MakeRoot and can no longer be asked when
    // that fails.
    uint64_t ticket = root->shareTicket;
    hr = MakeRoot(std::move(root), std::move(tree), mode, out);
    if (FAILED(hr))
        ReleaseFileShare(ticket);
    return hr;
}

} // namespace

// Takes one of three ways: a scratch storage in memory when there is no name, an existing file
// converted into a storage holding one stream, or a new empty compound file. In each case MakeRoot
// builds the object returned.
HRESULT StgCreateDocfile(const WCHAR* pwcsName, DWORD grfMode, DWORD, IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    const bool convert = grfMode & STGM_CONVERT;
    const bool readOnly = !OpensForWrite(grfMode);
    // Read-only access makes sense for a conversion alone, where there is something to read:
    // STGM_READ without STGM_CONVERT is refused. Converting keeps the old contents, so it cannot
    // be combined with STGM_CREATE.
    if (!IsAccessValid(grfMode) || (convert && (grfMode & STGM_CREATE)) || (readOnly && !convert))
        return STG_E_INVALIDFLAG;
    try {
        auto root = std::make_shared<RootState>();
        root->readOnly = readOnly;
        root->deleteOnRelease = grfMode & STGM_DELETEONRELEASE;
        StgNodePtr tree = StgNode::NewStorage(u"Root Entry");
        if (!pwcsName) {
            static unsigned scratchCount = 0;
            // This name is for Stat alone. path stays empty, and that is what keeps CommitRoot and
            // Finish from touching the file system.
            root->statName = u"~Docfile" + CString::FromUtf8(std::to_string(++scratchCount)).Str();
            return MakeRoot(std::move(root), std::move(tree), grfMode, ppstgOpen);
        }
        root->path = Utf8Path(pwcsName);
        root->statName = pwcsName;
        if (root->path.empty())
            return STG_E_INVALIDNAME;
        std::string canonical = CanonicalPath(root->path);
        if (convert) {
            // An existing file of any kind shown as one stream; the file changes on commit only.
            StgNodePtr contents = StgNode::NewStream(u"CONTENTS");
            HRESULT hr = ReadWholeFile(root->path, contents->MutableBytes(), &root->identity);
            if (FAILED(hr))
                return hr;
            root->haveIdentity = true;
            // Tested now, so that a file that cannot be written is reported on opening and not at
            // the first commit.
            if (!readOnly && !CanWriteStorageFile(root->path))
                return STG_E_ACCESSDENIED;
            hr = AcquireFileShare(canonical, grfMode, root->shareTicket);
            if (FAILED(hr))
                return hr;
            tree->children.emplace(StgNameKey(u"CONTENTS"), std::move(contents));
            // savedGeneration is still 0, so a commit finds something to write even if the caller
            // changes nothing.
            root->generation = 1; // the conversion itself is the change to commit
            hr = MakeRoot(std::move(root), std::move(tree), grfMode, ppstgOpen);
            // A success code, but not S_OK: callers have to test with SUCCEEDED or FAILED.
            return FAILED(hr) ? hr : STG_S_CONVERTED;
        }
        bool regular = false;
        if (StatStorageFile(root->path, regular) == 0 && !(grfMode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        // The share is taken before the file is written, so an existing file whose share is
        // refused is not overwritten, even with STGM_CREATE.
        HRESULT hr = AcquireFileShare(canonical, grfMode, root->shareTicket);
        if (FAILED(hr))
            return hr;
        tree->mtime = FileTimeNow();
        // The empty version is written at once, so that the file exists and has an identity to
        // compare with. It is not flushed here; unsynced records that, until a commit replaces it
        // or Finish flushes it.
        hr = WriteCompoundFileAtomically(root->path, *tree, &root->identity, StorageSync::kLater);
        root->unsynced = SUCCEEDED(hr);
        return FinishFileRoot(hr, std::move(root), std::move(tree), grfMode, ppstgOpen);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

// Checks the arguments, then the file, then takes the share, and reads and parses last. Failures
// after the share is held go through FinishFileRoot, which gives it back.
HRESULT StgOpenStorage(const WCHAR* pwcsName, IStorage*, DWORD grfMode, SNB snbExclude, DWORD,
                       IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return STG_E_INVALIDPOINTER;
    *ppstgOpen = nullptr;
    if (!pwcsName || !*pwcsName)
        return STG_E_INVALIDNAME;
    if (!IsAccessValid(grfMode) || (grfMode & (STGM_CREATE | STGM_CONVERT | STGM_DELETEONRELEASE)))
        return STG_E_INVALIDFLAG;
    try {
        auto root = std::make_shared<RootState>();
        root->path = Utf8Path(pwcsName);
        root->statName = pwcsName;
        root->readOnly = !OpensForWrite(grfMode);
        bool regular = false;
        if (const int err = StatStorageFile(root->path, regular); err != 0)
            return StorageErrorFromErrno(err, false);
        if (!regular)
            return STG_E_ACCESSDENIED;
        if (!root->readOnly && !CanWriteStorageFile(root->path))
            return STG_E_ACCESSDENIED;
        HRESULT hr = AcquireFileShare(CanonicalPath(root->path), grfMode, root->shareTicket);
        if (FAILED(hr))
            return hr;
        StgNodePtr tree;
        {
            // The streams refer into the file's bytes, read once.
            std::shared_ptr<const std::vector<BYTE>> bytes;
            // The identity comes from the same read as the bytes, so a later STGC_ONLYIFCURRENT
            // commit compares against the version this tree was built from.
            hr = ReadWholeFileShared(root->path, bytes, &root->identity);
            if (SUCCEEDED(hr))
                hr = ParseCompoundFile(std::move(bytes), tree);
        }
        if (SUCCEEDED(hr) && snbExclude) {
            if (grfMode & STGM_TRANSACTED) {
                // Applies to the root's direct elements. It happens before the root object is
                // made, so the base and its private clone both lack them and Revert does not bring
                // them back.
                for (SNB p = snbExclude; *p; ++p)
                    tree->children.erase(StgNameKey(*p));
            } else {
                hr = STG_E_INVALIDFUNCTION;
            }
        }
        return FinishFileRoot(hr, std::move(root), std::move(tree), grfMode, ppstgOpen);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

// Looks at the first 512 bytes and parses nothing further, so S_OK does not promise that
// StgOpenStorage will accept the file. A file that is no compound file gives S_FALSE, which passes
// SUCCEEDED; callers have to compare with S_OK.
HRESULT StgIsStorageFile(const WCHAR* pwcsName)
{
    if (!pwcsName)
        return STG_E_INVALIDNAME;
    std::string path = Utf8Path(pwcsName);
    BYTE header[512] = {};
    size_t n = 0;
    if (const int err = ReadStorageFileStart(path, header, sizeof header, n); err != 0)
        return StorageErrorFromErrno(err, false);
    // A file shorter than the header is an ordinary no, not an error.
    if (n < sizeof header || std::memcmp(header, kCompoundFileSignature, 8) != 0)
        return S_FALSE;
    WORD major = LoadU16(header + 26), shift = LoadU16(header + 30);
    // The sector shift has to match the version: 3 goes with 9, for sectors of 512 bytes, and 4
    // with 12, for 4096.
    bool valid = LoadU16(header + 28) == 0xFFFE && ((major == 3 && shift == 9) || (major == 4 && shift == 12));
    return valid ? S_OK : S_FALSE;
}

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid)
{
    if (!pStg)
        return E_INVALIDARG;
    return pStg->SetClass(rclsid);
}

HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid)
{
    if (!pStg || !pclsid)
        return E_INVALIDARG;
    STATSTG st;
    // STATFLAG_NONAME asks for no name, so there is none to free afterwards.
    HRESULT hr = pStg->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    *pclsid = st.clsid;
    return S_OK;
}
