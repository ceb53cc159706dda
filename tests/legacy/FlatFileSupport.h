#pragma once
// Converting generated flat files in the tests: into the intermediate 5.00 document, that
// document loaded back as the older model, and the whole way into the current format.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FlatFileBuilder.h"
#include "LegacyFixture.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "legacy/FlatConversion.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/storage/ComRef.h"
#include "platform/ui/MessageBox.h"

namespace flat_fixture {

// The older model of a 5.00 document, loaded as the converter loads it.
struct Older {
    std::shared_ptr<IStorage> storage;
    std::unique_ptr<KVLegacyDoc> doc;
};

inline Older LoadOlder(const CString& path)
{
    Older older;
    older.storage.reset(OpenOrCreateStorage(path), [](IStorage* storage) {
        if (storage)
            storage->Release();
    });
    older.doc = std::make_unique<KVLegacyDoc>();
    if (!older.storage || !older.doc->CreateStreams())
        return Older{};
    older.doc->SetSourceStorage(older.storage.get());
    try {
        if (older.doc->Load() != 1)
            older.doc.reset();
    } catch (const CException&) {
        older.doc.reset();
    }
    return older;
}

// Writes the flat file and converts it into "old.mlv" of the folder.
inline int ConvertToOlder(const File& file, const legacy_fixture::TempFolder& folder)
{
    if (!file.Write(folder.Host("flat.mlv")))
        return 0;
    return ConvertFlatDocument(folder.Path("flat.mlv"), folder.Path("old.mlv"));
}

// The older model a flat file becomes; null when the conversion or the load fails.
inline Older Converted(const File& file, const legacy_fixture::TempFolder& folder)
{
    if (ConvertToOlder(file, folder) != 1)
        return Older{};
    return LoadOlder(folder.Path("old.mlv"));
}

// The text of the nodes of kind 0 of a line list, as UTF-16.
inline std::u16string LineText(const KVLegacyLineList& lines)
{
    std::u16string text;
    for (const KVLegacyLine& line : lines.lines) {
        if (!line.nodes)
            continue;
        for (size_t at = 0; at + 8 <= line.nodes->size(); at += 8) {
            const BYTE* node = line.nodes->data() + at;
            if (node[0] == 0)
                text.push_back(static_cast<char16_t>(LoadU16(node + 4)));
        }
    }
    return text;
}

// Opens a converted file in the document class and fails the test for every message it shows.
inline void ExpectOpensWithoutMessage(const CString& path)
{
    RecordingMessageBoxPresenter boxes;
    CKivDoc opened;
    EXPECT_TRUE(opened.OnOpenDocument(path));
    for (const auto& box : boxes.boxes)
        ADD_FAILURE() << box.text.ToUtf8();
}

}  // namespace flat_fixture
