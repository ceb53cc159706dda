#pragma once
// The entry points of the Hanja dictionary library, bound by name from the loaded module. Codes
// are UTF-16 code units passed as integers; words are zero-terminated UTF-16. GetHanjaWordArray
// takes the word as UTF-16 codes when its last argument has bit 8 (256) set, else as code page
// 949 pairs (lead byte in the high half).
#include <cstdint>

extern "C" {
using IdeodicCode = int32_t;

typedef int32_t (*PFN_IsHanguel)(IdeodicCode code);
typedef int32_t (*PFN_IsHanja)(IdeodicCode code);
typedef int32_t (*PFN_IsExtHanja)(IdeodicCode code, int32_t reserved);
typedef int32_t (*PFN_KivStringToScrString)(char16_t* in, char16_t* out, int32_t reserved);
typedef int32_t (*PFN_ScrStringToKivString)(char16_t* in, char16_t* out, int32_t reserved);
typedef int32_t (*PFN_GetHanjaCount)(IdeodicCode code);
typedef int32_t (*PFN_GetHanjaWordArray)(const char16_t* word, char16_t* table, int32_t maxCount,
                                         int32_t width, int32_t* count, int32_t reserved, int32_t flags);
typedef int32_t (*PFN_KivHanjaToKivHanguel)(IdeodicCode hanja, int32_t* reading);
typedef int32_t (*PFN_HJCSelDlg)(IdeodicCode hangul, int32_t* chosen, int32_t reserved);
typedef int32_t (*PFN_HJWSelDlg)(const char16_t* word, char16_t* chosen, int32_t* format, const char16_t* table,
                                 int32_t width, int32_t count, int32_t registerMode, int32_t flag, void* options);
typedef int32_t (*PFN_HJWOptDlg)(int32_t* toHangul, void* options);
typedef int32_t (*PFN_HGWInDlg)(const char16_t* text, int32_t kind);
typedef int32_t (*PFN_GetAbbrWord)(const char16_t* abbreviation, char16_t* phrase, int32_t size);
typedef int32_t (*PFN_AbbrDlg)();
typedef int32_t (*PFN_Unused)(IdeodicCode code);
}

namespace ideodic {
// The word dialog's answers.
inline constexpr int kChosen = 1;
inline constexpr int kCancelled = 2;
inline constexpr int kSkipped = 3;
// The option block the program passes through: bit 0 of its first word asks that a single
// candidate be taken without the dialog.
struct Options {
    int32_t flags = 0;
    int32_t reserved[7] = {};
};
inline constexpr int32_t kTakeSingleCandidate = 0x1;
inline constexpr int32_t kWordsAsUtf16 = 256;
}  // namespace ideodic
