#pragma once
// A format change undone leaves the attributes it added in the document's tables, unused. A save
// made with the tables cut back to the sizes they had before shows that nothing else is left
// over: the text points at the old entries again and every other byte is the one before.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"

namespace stream_test {

struct AttrTableSizes {
    INT_PTR text = 0;
    INT_PTR para = 0;
    static AttrTableSizes Of(const CKivDoc& doc) { return {doc.m_textAtts->GetSize(), doc.m_paraAtts->GetSize()}; }
};

namespace detail {
// Takes the entries from `size` on out of the table and gives them back when it goes.
template <typename Table>
class TailCut {
public:
    TailCut(Table& table, INT_PTR size) : m_table(table)
    {
        for (INT_PTR i = size; i < table.GetSize(); ++i)
            m_tail.push_back(table.GetAt(i));
        if (size < table.GetSize())
            table.SetSize(size);
    }
    ~TailCut()
    {
        for (const auto& att : m_tail)
            m_table.Add(att);
    }
    TailCut(const TailCut&) = delete;
    TailCut& operator=(const TailCut&) = delete;

private:
    Table& m_table;
    std::vector<std::decay_t<decltype(std::declval<Table&>().GetAt(0))>> m_tail;
};
}  // namespace detail

// Runs `save` with the attribute tables cut back to `sizes`; they never shrink below them.
template <typename Save>
auto WithAttrTablesCutTo(CKivDoc& doc, AttrTableSizes sizes, Save save)
{
    EXPECT_GE(doc.m_textAtts->GetSize(), sizes.text) << "an undo took character attributes out of their table";
    EXPECT_GE(doc.m_paraAtts->GetSize(), sizes.para) << "an undo took paragraph attributes out of their table";
    detail::TailCut text(*doc.m_textAtts, sizes.text);
    detail::TailCut para(*doc.m_paraAtts, sizes.para);
    return save();
}

}  // namespace stream_test
