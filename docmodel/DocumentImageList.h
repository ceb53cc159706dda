#pragma once
// A document's image list as the model sees it: what the document and the import body ask of the
// list when they read, save and forget a file. The picture classes implement it (KVImgStack) and
// install the maker at start-up (RegisterPictureFrameServices); until then a document has no
// image list.
#include <functional>
#include <memory>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class CKivDoc;
class KVImgStack;

class KVDocumentImageList : public CObject {
public:
    virtual int GetSize() const = 0;
    virtual void RemoveAll() = 0;
    // Reads the data of one stored image from an archive at the start of the list's stream; its
    // decoded image, or null.
    virtual BYTE* LoadDIB(CArchive& ar, LONG id) = 0;
    // After a save: the stream just written becomes (adopt) or does not become (discard) the one
    // the stored images are read from later.
    virtual void AdoptWrittenRecords() = 0;
    virtual void DiscardWrittenRecords() = 0;
    // 4 + the stored size of every stored image that is saved.
    virtual ULONGLONG EstimateStoredSize() = 0;
    // Calls visit with the id of each stored image a save writes whose data is still in the file
    // it was read from.
    virtual void VisitUnreadSaved(const std::function<void(LONG id)>& visit) = 0;
    // The list as its own class, for the folders that know it.
    virtual KVImgStack* AsImgStack() = 0;
};

// Owns a document's image list. The model works on it as a KVDocumentImageList (List()); the
// folders that know the list's own class reach it as that class through get(), -> and *.
class KVImageListPtr {
public:
    KVImageListPtr() = default;
    explicit KVImageListPtr(KVDocumentImageList* list) { reset(list); }

    KVDocumentImageList* List() const { return m_list.get(); }
    KVImgStack* get() const { return m_stack; }
    KVImgStack* operator->() const { return m_stack; }
    KVImgStack& operator*() const { return *m_stack; }
    explicit operator bool() const { return m_list != nullptr; }

    void reset(KVDocumentImageList* list = nullptr)
    {
        m_list.reset(list);
        m_stack = list ? list->AsImgStack() : nullptr;
    }
    template <class Stack>
    KVImageListPtr& operator=(std::unique_ptr<Stack> list)
    {
        reset(list.release());
        return *this;
    }

private:
    std::unique_ptr<KVDocumentImageList> m_list;
    KVImgStack* m_stack = nullptr;
};

// What the picture classes give the model at start-up.
struct KVDocumentImageServices {
    // A new, empty image list.
    KVDocumentImageList* (*createList)() = nullptr;
    // CKivDoc::SetPageBackground, which makes a picture of the list the page background through
    // the picture classes.
    int (*setPageBackground)(CKivDoc& document, LPCTSTR picturePath, COLORREF colour, LONG imageId) = nullptr;
};
KVDocumentImageServices& DocumentImageServices();

// A new image list from the installed maker, or null before one is installed.
KVDocumentImageList* NewDocumentImageList();
