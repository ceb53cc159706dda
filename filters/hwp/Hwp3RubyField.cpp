// Ruby groups of the model as the field control (code 5, field kind ruby) of an HWP 3.0
// character stream: the group's first base character stands for the whole group, which is
// written with its base text and its ruby text; the group's other characters write nothing.
#include <algorithm>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/Hwp3ParaWriter.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "filters/hwp/HwpBytes.h"
#include "platform/base/ByteIO.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/KVHwp3Writer.h"

namespace {

constexpr WORD kRubyFieldKind = 1;
constexpr size_t kFixedSize = 46;
// A group is a few characters; a walk this long has met a model whose group never ends.
constexpr int kMaxGroupLines = 64;

const KVTextAtt* AttOf(const KVHwp3Writer& writer, const KVCharNode& node)
{
    const KVContents* body = writer.Body();
    return body && body->m_textAtts ? &body->m_textAtts->GetAttOrDefault(node.attIndex) : nullptr;
}

}  // namespace

bool KVHwp3ParaWriter::IsStackedRubyChar(const KVCharNode& node) const
{
    // Tabs and paragraph ends keep their own controls even in a ruby attribute.
    if (node.kind != node_kind::kText || node.Code() == 9 || node.Code() == 10 || node.Code() == 11)
        return false;
    const KVTextAtt* att = AttOf(m_writer, node);
    return att && att->IsStackedRuby();
}

bool KVHwp3ParaWriter::IsRubyGroupHead(const KVCharNode& node) const
{
    if (!IsStackedRubyChar(node))
        return false;
    const KVTextAtt* att = AttOf(m_writer, node);
    return (att->rubyFlags & 0x01) && att->IsRubyGroupStart();
}

const KVLine* KVHwp3ParaWriter::NextLineOf(const KVLine* line) const
{
    const auto at = std::find(m_lines.begin(), m_lines.end(), line);
    if (at != m_lines.end() && at + 1 != m_lines.end())
        return *(at + 1);
    return GetNextLineInFlow(line);
}

void KVHwp3ParaWriter::WriteRubyField(const KVLine* line, int index)
{
    ByteWriter base, ruby;
    WORD position = 0;
    bool done = false;
    const KVLine* at = line;
    for (int lines = 0; at && !done && lines < kMaxGroupLines; ++lines) {
        for (int i = at == line ? index : 0; i < at->GetNodeCount(); ++i) {
            const KVCharNode& node = *at->GetNode(i);
            // Marks and objects inside a group write their own controls.
            if (node.kind != node_kind::kText)
                continue;
            // A group whose end is missing stops at the first character outside any group or
            // at the next group, whose characters are its own.
            if (!IsStackedRubyChar(node) || (IsRubyGroupHead(node) && !(at == line && i == index))) {
                done = true;
                break;
            }
            const KVTextAtt& att = *AttOf(m_writer, node);
            if (att.rubyFlags & 0x01) {
                base.U16(NodeCodeToHwp(node.Code()));
            } else if (att.rubyFlags & 0x02) {
                ruby.U16(NodeCodeToHwp(node.Code()));
                if (att.RubyMode() == 0)
                    position = 1;
                if (att.IsRubyGroupEnd()) {
                    done = true;
                    break;
                }
            }
        }
        if (!done)
            at = NextLineOf(at);
    }
    base.U16(0);
    ruby.U16(0);

    ByteWriter out;
    out.U16(hwp3::control::kField);
    out.U32(static_cast<DWORD>(kFixedSize + base.Size() + ruby.Size()));
    out.U16(hwp3::control::kField);
    out.U16(kRubyFieldKind);
    out.U16(0);
    out.U16(0xFFFF);
    out.U16(position);
    out.Zeros(10);
    out.U16(3);  // at 18
    out.Zeros(14);
    out.U32(static_cast<DWORD>(base.Size()));  // at 34
    out.U32(static_cast<DWORD>(ruby.Size()));
    out.U32(0);
    out.Bytes(base.Data().data(), base.Size());
    out.Bytes(ruby.Data().data(), ruby.Size());
    m_writer.WriteBytes(out.Data().data(), out.Size());
}
