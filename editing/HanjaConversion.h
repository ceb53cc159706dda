#pragma once
// Hangul-to-Hanja conversion of the word at the caret or the words of a block, through the
// outside dictionary library whose entry points are bound by name: finding the word, choosing
// the direction, building the replacement in one of three formats and moving the caret on.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class KVCharNodeArray;
class KVKivOp;
class KVLine;
struct KVCharNode;

namespace hanja_format {
inline constexpr int kHanjaOnly = 0;
inline constexpr int kReadingThenHanja = 1;  // 한국(韓國)
inline constexpr int kHanjaThenReading = 2;  // 韓國(한국)
}  // namespace hanja_format

// The library module the binding loads: "Ideodic.dll" (the program's own folder), or a full path.
CString& HanjaLibraryName();
// Forgets the binding and closes the module, so that the next command binds anew (tests).
void ResetHanjaLibraryBinding();

BOOL BindHanjaLibrary();
int OnHanjaConvert(KVKivOp* context);
void RunHanjaConversion(KVKivOp* context);
void ConvertRangeToHangul(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset);
int ConvertBlockToHanja(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset);
int ConvertWordWithDialog(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset, int length,
                          const WORD* codes);
BOOL ReplaceWordWithHanja(KVLine* line, int offset, int length, int format, const WCHAR* chosen);
BOOL ReplaceWordWithHangul(KVLine* line, int offset, int length, int format, const WCHAR* codes);
BOOL RangeHasSeparator(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset);
WORD FirstConvertibleChar(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset);
WORD HanjaToHangulChar(WORD code);
int HanjaToHangulBuffer(WCHAR* codes, int count);
BOOL ChooseHanjaForChar(WORD* code);
void NormalizeExtHanjaNodes(KVCharNodeArray* nodes);
WORD GetNodeAttrIndex(KVLine* line, int offset);
WORD CharToCp949(WORD code);
BOOL IsConvertibleNode(const KVCharNode& node, BOOL withOverlapped);
WORD GetConvertibleCode(const KVCharNode& node, BOOL spaceForOthers);

// The library's class tests, through the bound entry points (FALSE when not bound).
BOOL HanjaIsHangul(WORD code);
BOOL HanjaIsHanja(WORD code);
// Registers a Hanja word (command 4605) and the phrase dialog (4606) through the library.
int RegisterHanjaWord(KVKivOp* context);
int RegisterPhrase();
