// The clipart folder from the registry: the user's folder, the shared one, the built-in path,
// and the copy of a machine-wide value into the user's part.
#include "app/ClipartFolder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/LastError.h"
#include "tests/app/AppTestSupport.h"

namespace {
// Creates the key when it is missing and stores the value as a string. A failed assertion returns
// from this helper only, so the test that called it goes on.
void Put(HKEY root, LPCTSTR key, LPCTSTR name, const CString& value)
{
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyEx(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr), ERROR_SUCCESS);
    // The size is in bytes and counts the terminating zero: the five characters of "\내 그림" give (5
    // + 1) * 2 = 12.
    RegSetValueEx(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(value)),
                  static_cast<DWORD>((value.GetLength() + 1) * 2));
    RegCloseKey(opened);
}

// Reads the user's part alone. A missing key and a missing value both come back as an empty
// string, the latter because the buffer starts zeroed.
CString UserCopy(LPCTSTR key, LPCTSTR name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return CString();
    WCHAR buffer[300] = {};
    // Two bytes are held back so that the last character stays zero: 598 bytes leave room for 299
    // characters, enough to show the 200 letters of the last test had they been copied.
    DWORD type = 0, size = sizeof buffer - 2;
    RegQueryValueEx(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    return CString(buffer);
}

TEST(ClipartFolder, WithoutEntriesTheBuiltInPathOrNothing)
{
    app_test::ScratchProfile profile;
    const CString folder = GetClipartFolder(TRUE);
    EXPECT_EQ(folder, CString(u"C:\\Program Files\\Common Files\\Talvern\\MelvarOrbita\\SharedData\\SysClipart"));
    EXPECT_TRUE(GetClipartFolder(FALSE).IsEmpty());
}

TEST(ClipartFolder, AMachineWideValueIsReturnedAndCopiedForTheUser)
{
    app_test::ScratchProfile profile;
    // Only the machine's part is written, so a value found in the user's part afterwards was put
    // there by the lookup.
    Put(HKEY_LOCAL_MACHINE, kCommonFolderKey, u"Shared Clipart", u"\\공유\\그림");
    EXPECT_EQ(GetClipartFolder(TRUE), CString(u"\\공유\\그림"));
    EXPECT_TRUE(GetClipartFolder(FALSE).IsEmpty()) << "the shared folder is only a default";
    EXPECT_EQ(UserCopy(kCommonFolderKey, u"Shared Clipart"), CString(u"\\공유\\그림"));

    Put(HKEY_LOCAL_MACHINE, kUserFolderKey, u"Kiv Clipart", u"\\내 그림");
    EXPECT_EQ(GetClipartFolder(FALSE), CString(u"\\내 그림"));
    EXPECT_EQ(UserCopy(kUserFolderKey, u"Kiv Clipart"), CString(u"\\내 그림"));
}

TEST(ClipartFolder, AValueLongerThanAFolderNameIsNotTaken)
{
    app_test::ScratchProfile profile;
    Put(HKEY_LOCAL_MACHINE, kUserFolderKey, u"Kiv Clipart", CString(std::u16string(200, u'a')));
    EXPECT_TRUE(GetClipartFolder(FALSE).IsEmpty());
    EXPECT_TRUE(UserCopy(kUserFolderKey, u"Kiv Clipart").IsEmpty());
}
}  // namespace
