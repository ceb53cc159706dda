/*
 * Checks that the texts in the tab-separated string files reach the program unchanged through the
 * generated tables. A small fixture table covers the escape rules, then the real string files are
 * parsed again here and compared with what CString::LoadString returns. The last tests cover
 * formatting by string number and a few messages whose exact wording matters.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/base/CString.h"

namespace melvar {
// The tests' table, generated from tests/fixtures/strings/escapes.tsv.
const char16_t* FindFixtureString(uint32_t id);
}  // namespace melvar

TEST(StringTable, TextsComeThroughTheGeneratorUnitForUnit)
{
    struct Case {
        uint32_t id;
        std::u16string expected;
    };
    // Number 5 has an empty text and must give a pointer to an empty string, not null, which is
    // the answer for an absent number. The literal for 8 is split because a hex escape would
    // otherwise swallow the digit 1 after it. The last number shows that the full unsigned 32-bit
    // range works.
    for (const auto& [id, expected] : std::initializer_list<Case>{
             {1, u"\"따옴표\" 안의 '글'"},
             {2, u"줄 하나\n줄 둘\t탭\r\\끝"},
             {3, u"%s\\DefaultIcon 그리고 C:\\Temp\\x"},  // other backslashes stay as they are
             {4, u"탭이\t그대로"},                        // only the first tab separates
             {5, u""},
             {6, u"\U0001F600 100%% (code:%i)"},
             {7, u"끝의 역슬래시 \\"},
             {8, u"DEL\x7f" u"1 뒤에 숫자"},
             {0xFFFFFFFFu, u"가장 큰 번호"},
         }) {
        const char16_t* text = melvar::FindFixtureString(id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_EQ(std::u16string(text), expected) << id;
    }
    // 0 lies below the smallest number and 9 falls in the gap after 8, so a search that returned
    // the nearest entry would fail here.
    EXPECT_EQ(melvar::FindFixtureString(0), nullptr);
    EXPECT_EQ(melvar::FindFixtureString(9), nullptr);
}

// Every entry of the program's own string files comes back from LoadString as written there.
TEST(StringTable, EveryProgramStringLoadsAsWritten)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(MELVAR_FIXTURES) / ".." / ".." / "resources" / "strings";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    // Only \n, \t, \r and a doubled backslash are translated; before another character, or at the
    // end of the text, a backslash stays. So "\D" remains two characters, and two backslashes
    // followed by n give one backslash and an n, because the second backslash is skipped with the
    // first.
    auto unescape = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size()) {
                const char n = s[i + 1];
                const char* mapped = n == 'n' ? "\n" : n == 't' ? "\t" : n == 'r' ? "\r" : n == '\\' ? "\\" : nullptr;
                if (mapped) {
                    out += mapped;
                    ++i;
                    continue;
                }
            }
            out.push_back(s[i]);
        }
        return out;
    };
    int entries = 0;
    for (const auto& file : fs::directory_iterator(folder)) {
        if (file.path().extension() != ".tsv")
            continue;
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            // Only the first tab separates number from text; later ones belong to the text.
            const size_t tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << file.path() << ": " << line;
            // Base 0 accepts decimal and 0x numbers, but it would read a leading zero as octal.
            const auto id = static_cast<UINT>(std::stoul(line.substr(0, tab), nullptr, 0));
            CString text;
            EXPECT_TRUE(text.LoadString(id)) << id;
            EXPECT_EQ(text.ToUtf8(), unescape(line.substr(tab + 1))) << id;
            ++entries;
        }
    }
    // Without this count, a folder with no entries would pass the test.
    EXPECT_GT(entries, 0);
    CString missing(u"old");
    // A failed load must also clear the old text, so that a caller ignoring the result does not
    // show a stale message.
    EXPECT_FALSE(missing.LoadString(0xFFFFFFF0u));
    EXPECT_TRUE(missing.IsEmpty());
}

TEST(StringTable, FormatTakesItsFormatFromTheTable)
{
    // The internal-error box formats string 130 with its code.
    CString expected;
    ASSERT_TRUE(expected.LoadString(130));
    expected.Replace(u"%i", u"1202");
    CString got;
    // The unsigned 130u names a string number in place of a format text; 1202 fills the %i.
    got.Format(130u, 1202);
    EXPECT_EQ(got, expected);
}

// The questions and refusals that commands show by their string's number: a number the table
// lacks showed the user an empty box (the vertical writing of the body text asked nothing
// before its OK and Cancel).
TEST(StringTable, TheMessagesCommandsShowByNumberHaveTheirTexts)
{
    struct Case {
        UINT id;
        const char16_t* text;
    };
    // The wording is compared in full, line break included, so an edit to one of these strings has
    // to be repeated here.
    for (const auto& [id, text] : std::initializer_list<Case>{
             {20053, u"본문의 쓰기 방향을 바꿀 경우에는 단/구역의 크기도 바뀝니다. 계속 하시겠습니까?"},
             {20148, u"여유 공간이 부족합니다.\n현재 셀을 나누기 하시겠습니까?"},
             {20211, u"미주 항목 삭제는 본문에서 해당하는 미주를 지우십시오."},
             {20241, u"각주 항목 삭제는 본문에서 해당하는 각주를 지우십시오."},
             {21514, u"선택한 범위안에는 잠겨진 셀이 있습니다. 잠긴 셀을 해제한 다음 사용하십시오."},
             {21804, u"현재 위치에는 입력할 수 없습니다."},
             {21805, u"연결된 도표 사이에는 입력할 수 없습니다."},
             {21806, u"입력이 제한된 필드입니다."},
         }) {
        CString loaded;
        EXPECT_TRUE(loaded.LoadString(id)) << id;
        EXPECT_EQ(loaded.ToUtf8(), CString(text).ToUtf8()) << id;
    }
}
