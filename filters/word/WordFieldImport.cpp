// Word fields on import: the stack of open fields, each field's instruction, and what reaches
// the body by the field's kind: hyperlinks and linked pictures marked around their result, page
// numbers in headers and footers, ruby text from an EQ field and the enclosed character of an
// overstrike.
#include <algorithm>

#include "docmodel/KVContents.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordField.h"
#include "filters/word/KVWordPropertySets.h"
#include "platform/base/MulDiv.h"

namespace {

using Text = std::u16string;

// The text between the first and the last quotation mark after from (empty without two).
Text Quoted(const Text& s, size_t from = 0)
{
    // The closing mark is searched from the end of the whole string. With a single mark both
    // searches find the same place, so close <= open covers that case too.
    const size_t open = s.find(u'"', from);
    const size_t close = s.rfind(u'"');
    if (open == Text::npos || close == Text::npos || close <= open)
        return Text();
    return s.substr(open + 1, close - open - 1);
}

// The result depends on the form of the argument. Without a keyword it is everything before the
// last quotation mark, or the whole text if there is none. With a \l switch it is the word after
// the switch without its quotation marks: HYPERLINK \l "top" gives top. Otherwise it is the quoted
// part.
Text LinkTarget(const Text& argument)
{
    const bool keyword = argument.find(u"HYPERLINK") != Text::npos ||
                         argument.find(u"INCLUDEPICTURE") != Text::npos;
    if (!keyword) {
        const size_t close = argument.rfind(u'"');
        return close == Text::npos ? argument : argument.substr(0, close);
    }
    const size_t local = argument.find(u"\\l");
    if (local != Text::npos && local > 0) {
        // Three characters are skipped, the two of the switch and one separator; a switch at the
        // very end leaves an empty target.
        Text rest = local + 3 < argument.size() ? argument.substr(local + 3) : Text();
        rest = rest.substr(0, rest.find(u' '));
        rest.erase(std::remove(rest.begin(), rest.end(), u'"'), rest.end());
        return rest;
    }
    return Quoted(argument);
}

LONG NumberAt(const Text& s, size_t at)
{
    // The bound is tested before a digit is added, so the value cannot pass 999999 and the
    // multiplication cannot overflow. A position past the end or without a digit gives 0, which
    // callers cannot tell from a written 0.
    LONG value = 0;
    while (at < s.size() && s[at] >= u'0' && s[at] <= u'9' && value < 100000)
        value = value * 10 + (s[at++] - u'0');
    return value;
}

} // namespace

// Needs an open field. ImportFieldChar has already pointed the field at its instruction text, and
// calls this only for the end mark.
void KVWordConverter::EndField(KVLine* line)
{
    KVWordOpenField& top = openFields.back();
    const LONG kind = top.field->Classify();
    const WORD att = static_cast<WORD>(std::max<LONG>(currentAtt, 0));
    if (kind == KVWordField::kEquation) {
        ImportRuby(top, line, KVCharNode{node_kind::kText, 0, att, 0});
    } else if ((kind == KVWordField::kHyperlink && !inContents) || kind == KVWordField::kIncludePicture) {
        // The number was reserved at the separator from the list's size, and nested links may have
        // been added since. If an outer and an inner link both reserve 5, the inner one ends first
        // and is stored as 5; the outer one is then stored as 6, and its start mark is changed
        // from 5 to 6.
        if (top.fieldNumber >= 0) {
            KVFieldArray& fields = *body->m_fields;
            auto* link = new KVField_Hyper;
            const LONG number = fields.GetSize();
            link->SetNumber(number);
            link->m_link[0] = top.target;
            link->SetResultText(top.result.c_str());
            fields.Add(link);
            if (top.fieldNumber != number && top.startLine && top.startNode >= 0 &&
                top.startNode < top.startLine->GetNodeCount()) {
                KVCharNode start = *top.startLine->GetNode(top.startNode);
                start.value = static_cast<DWORD>(number);
                top.startLine->m_pNodes->SetAt(top.startNode, start);
            }
            top.fieldNumber = number;
            // The end mark repeats the field's number. A start mark has the flags 0xC1, this one
            // 0xC2, and the characters of a hyperlink's result between them 0xC4.
            line->EnsureNodes().Add(KVCharNode{node_kind::kField, 0xC2, att, static_cast<DWORD>(number)});
        }
    } else if (kind == KVWordField::kPage) {
        if (pageNumberFieldFlag)
            ApplyPageNumberField(att);
    } else if (kind < 0) {
        const Text& text = top.instruction;
        // The enclosed character is taken by position: in " eq \o\ac(O,5)", with its leading
        // space, index 12 is the 5. The size test keeps that index inside the text.
        const size_t eq = text.find(u"eq");
        const size_t overstrike = text.find(u"\\o\\ac");
        if (eq != Text::npos && eq > 0 && overstrike != Text::npos && overstrike > 0 && text.size() > 12)
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, att, text[12]});
    }
    // top refers to the entry removed here, so nothing may use it after this line.
    openFields.pop_back();
    // The contents state lasts until the outermost field closes, so that hyperlinks nested in a
    // table of contents stay unmarked up to its end.
    if (inContents && openFields.empty())
        inContents = 0;
}

void KVWordConverter::ImportRuby(KVWordOpenField& top, KVLine* line, const KVCharNode& node)
{
    const Text& s = top.instruction;
    const size_t jc = s.find(u"\\* jc");
    // 3 stands when the jc switch is missing or its number is not listed below. A switch followed
    // by something other than a digit reads as 0 and gives 2.
    int align = 3;
    if (jc != Text::npos && jc + 5 < s.size()) {
        switch (NumberAt(s, jc + 5)) {
        case 0: align = 2; break;
        case 3: align = 0; break;
        case 4: align = 1; break;
        default: align = 3; break;
        }
    }
    Text font;
    if (const size_t f = s.find(u"Font:"); f != Text::npos)
        font = s.substr(f + 5, s.find(u'"', f + 5) - (f + 5));
    LONG size = 0;
    // The whole-number division comes first, so hps21 gives 10 and then 200, not 210.
    if (const size_t h = s.find(u"\\* hps"); h != Text::npos)
        size = (NumberAt(s, h + 6) / 2) * 20;
    const Text up = u"\\o\\ad(\\s\\up ";
    const size_t u = s.find(up);
    if (u == Text::npos)
        return;
    const size_t open = s.find(u'(', u + up.size());
    if (open == Text::npos)
        return;
    const LONG raise = MulDiv(NumberAt(s, u + up.size()), 1, 20);
    const size_t close = s.find(u')', open + 1);
    if (close == Text::npos)
        return;
    const Text ruby = s.substr(open + 1, close - open - 1);
    const size_t comma = s.find(u"),", close);
    if (comma == Text::npos)
        return;
    const size_t baseEnd = s.find(u')', comma + 2);
    const Text base = s.substr(comma + 2, baseEnd == Text::npos ? Text::npos : baseEnd - comma - 2);

    // The font is found by name among those already imported. Without a match index 0 stays, and
    // of several equal names the last one wins.
    WORD rubyFont = 0;
    for (INT_PTR i = 0; i < body->m_fonts->GetSize(); ++i) {
        if (CString((*body->m_fonts)[i].logFont.lfFaceName) == CString(font))
            rubyFont = static_cast<WORD>(i);
    }
    KVTextAtt rubyAtt;
    rubyAtt.SetDefault();
    rubyAtt.faceWide = rubyFont;
    rubyAtt.faceLatin = 0;
    rubyAtt.sizeWide = rubyAtt.sizeLatin = static_cast<WORD>(std::clamp<LONG>(size, 0, 0xFFFF));
    // The alignment takes bits 8 to 11 and the other bits keep their defaults; align 2 is stored
    // as 0x0200.
    rubyAtt.ruby = static_cast<WORD>((rubyAtt.ruby & ~0x0F00) | ((align & 0x0F) << 8));
    rubyAtt.baselineRaise = static_cast<SHORT>(std::clamp<LONG>(raise, -32768, 32767));
    // The flags mark the extent of the pair: 0x01 on base characters with 0x04 added on the first,
    // 0x02 on ruby characters with 0x08 added on the last.
    rubyAtt.rubyFlags = 0x02;
    KVTextAtt baseAtt = body->m_textAtts->GetAttOrDefault(node.attIndex);
    baseAtt.baselineRaise = rubyAtt.baselineRaise;
    for (size_t i = 0; i < base.size(); ++i) {
        KVTextAtt att = baseAtt;
        att.rubyFlags = static_cast<BYTE>(0x01 | (i == 0 ? 0x04 : 0));
        line->EnsureNodes().Add(KVCharNode{node.kind, node.flags,
                                           static_cast<WORD>(body->m_textAtts->FindOrAdd(att)), base[i]});
    }
    for (size_t i = 0; i < ruby.size(); ++i) {
        KVTextAtt att = rubyAtt;
        if (i + 1 == ruby.size())
            att.rubyFlags |= 0x08;
        line->EnsureNodes().Add(KVCharNode{node.kind, node.flags,
                                           static_cast<WORD>(body->m_textAtts->FindOrAdd(att)), ruby[i]});
    }
}

// Characters 19, 20 and 21 open a field, end its instruction and close it. Everything between 19
// and 20 is collected as instruction, everything after 20 is result. Each path adds any node that
// is due to the line itself and returns -1.
int KVWordConverter::ImportFieldChar(LONG cp, WCHAR c, KVCharNode& node, KVLine* line)
{
    // Fields nest no deeper than a document can reasonably write; deeper ones are read as
    // their text so that a damaged file cannot grow the stack without end.
    constexpr size_t kMaxOpenFields = 64;
    if (c == 19) {
        if (openFields.size() < kMaxOpenFields) {
            openFields.emplace_back();
            openFields.back().field = std::make_unique<KVWordField>();
        }
        return -1;
    }
    if (openFields.empty()) {
        // A separator or end mark without an open field has nothing to act on and is dropped;
        // other characters become ordinary text.
        if (c == 20 || c == 21)
            return -1;
        if (MakeNodeForChar(cp, c, node) != -1 && c != 21)
            line->EnsureNodes().Add(node);
        return -1;
    }
    KVWordOpenField& top = openFields.back();
    KVWordField& field = *top.field;
    // A result character may anchor a text box whose story is imported there and then, its
    // fields on the same list: they may have moved the list's entries (a reference kept across
    // it would point into freed memory), and a damaged story may even have ended this field.
    // After such a character the field is looked up again; a result character whose field has
    // gone is plain text.
    const size_t topIndex = openFields.size() - 1;
    // The field object is held by pointer and keeps its address when the list's entries move. The
    // address is only compared, never followed, so it may outlive the field.
    KVWordField* const topField = top.field.get();
    auto stillOpen = [&]() -> KVWordOpenField* {
        return topIndex < openFields.size() && openFields[topIndex].field.get() == topField ? &openFields[topIndex]
                                                                                           : nullptr;
    };
    if (c == 20 || c == 21) {
        // The field borrows the string's buffer for Classify and does not own it. The separator
        // branch clears the pointer again before result characters arrive.
        field.instruction = top.instruction.c_str();
        field.instructionLength = static_cast<WORD>(std::min<size_t>(top.instruction.size(), 0xFFFF));
    }
    if (c == 20) {
        if (!top.inInstruction)
            return -1;
        const LONG kind = field.Classify();
        if ((kind == KVWordField::kHyperlink || kind == KVWordField::kIncludePicture) && !inContents) {
            // The number the link will get if no other field is added before it ends; EndField
            // corrects it otherwise. Only an outermost field gets a start mark, and startNode is
            // the count before the mark is added, which is the mark's own index.
            top.fieldNumber = body->m_fields->GetSize();
            if (openFields.size() < 2) {
                top.startLine = line;
                top.startNode = line->GetNodeCount();
                line->EnsureNodes().Add(KVCharNode{node_kind::kField, 0xC1, node.attIndex,
                                                   static_cast<DWORD>(top.fieldNumber)});
            }
            top.target = CString(LinkTarget(top.instruction));
        } else if (kind == KVWordField::kPage) {
            if (headerFlag)
                pageNumberFieldFlag = 1;
        } else if (kind == KVWordField::kTableOfContents) {
            inContents = 1;
        }
        top.inInstruction = 0;
        field.instruction = nullptr;
        return -1;
    }
    if (c == 21) {
        EndField(line); // pops the field
        return -1;
    }
    // Beyond 0x8000 characters the rest of an instruction is dropped, which bounds the memory a
    // field without a separator can take.
    if (top.inInstruction) {
        if (top.instruction.size() < 0x8000)
            top.instruction.push_back(c);
        return -1;
    }
    node.attIndex = static_cast<WORD>(std::max<LONG>(currentAtt, 0));
    if ((c != 1 && c != 8) || top.firstResultChar != -1) {
        // In a header or footer the stored page number is left out, since EndField applies a page
        // number field in its place. Inside a table the character is kept as text.
        if (headerFlag && pageNumberFieldFlag && field.kind == KVWordField::kPage) {
            if (!(g_pWordPap && g_pWordPap->fInTable))
                return -1;
            node.value = c;
            line->EnsureNodes().Add(node);
            return -1;
        }
        if (MakeNodeForChar(cp, c, node) == -1)
            return -1;
        KVWordOpenField* open = stillOpen();
        if (!open) {
            line->EnsureNodes().Add(node);
            return -1;
        }
        // Code 10 gets its node in the line but stays out of the result text that EndField stores
        // with the link.
        if (node.Code() != 10 && open->result.size() < 0x8000)
            open->result.push_back(static_cast<char16_t>(node.value));
        if (open->field->kind == KVWordField::kHyperlink || open->field->kind == KVWordField::kPageRef) {
            node.kind = node_kind::kField;
            node.flags = 0xC4;
        }
        line->EnsureNodes().Add(node);
        return -1;
    }
    // MakeNodeForChar runs here with inField cleared, and the old value is put back afterwards.
    // This happens for a character 1 or 8 only while firstResultChar is -1; once it is recorded
    // below, later ones take the ordinary path above.
    const LONG saved = inField;
    inField = 0;
    const int result = MakeNodeForChar(cp, c, node);
    inField = saved;
    if (result != -1)
        line->EnsureNodes().Add(node);
    if (KVWordOpenField* open = stillOpen())
        open->firstResultChar = static_cast<LONG>(node.value);
    return -1;
}
