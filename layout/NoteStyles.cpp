/*
 * Looks up note styles in the document's attribute tables and turns the note settings into the
 * space above the notes. GetNoteAllowance supplies the height, and GetFirstEndnoteParaAtt stores
 * it in a paragraph attribute.
 */
#include "layout/NoteStyles.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVDrawObj.h"
#include "platform/base/CString.h"

NoteStyleAtts GetNoteStyle(CKivDoc* doc, UINT nameId)
{
    NoteStyleAtts s;
    if (!doc || !doc->m_styles || !doc->m_textAtts || !doc->m_paraAtts)
        return s;
    CString name;
    name.LoadString(nameId);
    UINT textIndex = 0;
    UINT paraIndex = 0;
    s.number = doc->m_styles->GetNamedStyle(name, *doc->m_textAtts, *doc->m_paraAtts, &textIndex, &paraIndex);
    s.paraAtt = static_cast<WORD>(paraIndex);
    s.textAtt = static_cast<WORD>(textIndex);
    s.para = doc->m_paraAtts->GetAttOrDefault(s.paraAtt);
    const KVTextAtt& text = doc->m_textAtts->GetAttOrDefault(s.textAtt);
    s.size = std::max(text.sizeWide, text.sizeLatin);
    return s;
}

LONG GetNoteAllowance(const KVNote* note)
{
    if (!note)
        return 0;
    LONG d = note->m_gap;
    // The pen width counts only when the separator is shown and is a KVDrawObj: gap 300 and pen 12
    // give 312.
    if (note->m_separatorShown)
        if (auto* line = dynamic_cast<const KVDrawObj*>(note->m_separatorLine))
            d += line->m_pen.GetEffectiveWidth(FALSE);
    return d;
}

WORD GetFirstEndnoteParaAtt(CKivDoc* doc, WORD paraAtt)
{
    // A copy, so the entry under paraAtt keeps its own spacing.
    KVParaAtt att = doc->m_paraAtts->GetAttOrDefault(paraAtt);
    const KVNote* note = doc->m_typesetInfo ? doc->m_typesetInfo->m_endnote : nullptr;
    // Clamped before the cast to WORD: 70000 becomes 65535 and does not wrap to 4464.
    att.spaceBefore = static_cast<WORD>(std::clamp<LONG>(GetNoteAllowance(note), 0, 0xFFFF));
    return static_cast<WORD>(doc->m_paraAtts->FindOrAdd(att));
}
