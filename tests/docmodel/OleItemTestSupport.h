#pragma once
// Storages and records of embedded objects for the tests: a root in memory holding
// "Embedding <n>", and the 64-byte item record that names it.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVOleItem.h"
#include "platform/base/ByteIO.h"
#include "platform/storage/Storage.h"
#include "tests/platform/storage/StorageTestSupport.h"

namespace oleitem_test {

inline IStorage* NewRoot()
{
    IStorage* root = nullptr;
    EXPECT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
              S_OK);
    return root;
}

// A root holding "Embedding <n>" with one stream "Data".
inline IStorage* RootWithEmbedding(DWORD n, const storagetest::Bytes& data)
{
    IStorage* root = NewRoot();
    IStorage* emb = nullptr;
    EXPECT_EQ(root->CreateStorage(EmbeddingStorageName(n), KVOleItem::kCreateEmbedding, 0, 0, &emb), S_OK);
    EXPECT_EQ(storagetest::WriteStream(emb, u"Data", data), S_OK);
    emb->Commit(STGC_DEFAULT);
    emb->Release();
    return root;
}

inline std::vector<BYTE> ItemBody(DWORD n)
{
    ByteWriter w;
    w.U32(0xA1B2C3D4);
    w.U32(n);
    for (int i = 0; i < 56; ++i)
        w.U8(static_cast<BYTE>(i));
    return w.Take();
}

}  // namespace oleitem_test
