#include "docmodel/PagePrecompressor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "docmodel/ByteVectorFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/LzwCodec.h"
#include "tests/docmodel/PackedByOneWriter.h"

namespace {

// A page stand-in whose stream is its bytes; one that fails stores part of them and throws.
class BytesObject : public CObject {
public:
    std::vector<BYTE> bytes;
    bool fails = false;
    void Serialize(CArchive& ar) override
    {
        ar.Write(bytes.data(), static_cast<UINT>(bytes.size() / (fails ? 2 : 1)));
        if (fails)
            AfxThrowArchiveException(CArchiveException::genericException);
    }
};

std::vector<BYTE> Serialized(CObject& object)
{
    std::vector<BYTE> plain;
    ByteVectorFile file(plain);
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    object.Serialize(ar);
    ar.Close();
    return plain;
}

// Text-like bytes, a few kilobytes as a page's stream.
std::vector<BYTE> PageBytes(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<BYTE> data(3000 + rng() % 9000);
    for (auto& b : data)
        b = static_cast<BYTE>(rng() % 5 == 0 ? 0 : 'a' + rng() % 26);
    return data;
}

// What happens to the page between its offer and the save's look at it.
enum class Between { kNothing, kChanged, kChangedAndOfferedAgain, kNeverOffered, kFailedToSerialize };

struct TakeCase {
    const char* name;
    Between between;
    bool taken;
};

TEST(PagePrecompressor, TakesThePackedBytesOnlyOfAPageThatSerializesAsOffered)
{
    for (const auto& [name, between, taken] : std::initializer_list<TakeCase>{
             {"unchanged", Between::kNothing, true},
             {"changed", Between::kChanged, false},
             {"changed and offered again", Between::kChangedAndOfferedAgain, true},
             {"never offered", Between::kNeverOffered, false},
             {"failed to serialize", Between::kFailedToSerialize, false}}) {
        PagePrecompressor precompressor;
        BytesObject page;
        page.bytes = PageBytes(7);
        page.fails = between == Between::kFailedToSerialize;
        if (between != Between::kNeverOffered)
            precompressor.Offer(page);
        page.fails = false;
        if (between == Between::kChanged || between == Between::kChangedAndOfferedAgain)
            page.bytes[100] ^= 1;
        if (between == Between::kChangedAndOfferedAgain)
            precompressor.Offer(page);
        const std::vector<BYTE> plain = Serialized(page);
        std::vector<BYTE> packed;
        EXPECT_EQ(precompressor.Take(page, plain, packed), taken) << name;
        if (taken) {
            EXPECT_EQ(packed, PackedByOneWriter(plain)) << name;
        }
        // An offer is taken once.
        EXPECT_FALSE(precompressor.Take(page, plain, packed)) << name;
    }
}

// Many pages, offered while others are packed and taken in order, some changed in between:
// each page taken comes back as one writer packs what it serializes to.
TEST(PagePrecompressor, ManyPagesComeBackAsOneWriterPacksThem)
{
    PagePrecompressor precompressor;
    std::vector<BytesObject> pages(60);
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].bytes = PageBytes(static_cast<unsigned>(i));
        precompressor.Offer(pages[i]);
    }
    for (size_t i = 0; i < pages.size(); i += 7)
        pages[i].bytes.push_back(1);
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::vector<BYTE> plain = Serialized(pages[i]);
        std::vector<BYTE> packed;
        const bool taken = precompressor.Take(pages[i], plain, packed);
        EXPECT_EQ(taken, i % 7 != 0) << i;
        if (taken) {
            EXPECT_EQ(packed, PackedByOneWriter(plain)) << i;
        }
    }
}

} // namespace
