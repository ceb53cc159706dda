/*
 * Shows a modal list of the files below a start folder and hands back the path of the chosen one.
 * RunFileOpenDialog sets the mode before DoModal, because OnInitDialog already walks the folders
 * and fills the list with it. Walk recurses and filters, AddFile makes the rows, and each row
 * carries a pointer to its full path in m_paths, which OnOK follows. Those strings must therefore
 * live as long as the rows.
 */
#include "app/FileOpenDialog.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QTreeWidget>

#include "app/KVDocTemplate.h"
#include "app/UserDocumentsFolder.h"
#include "dialogs/DialogTemplates.h"
#include "imaging/codecs/PictureKinds.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

IMPLEMENT_DYNAMIC(CFileOpenDlg, CKivDialog)

namespace {
constexpr int kDateColumnWidth = 100;
// Kept free beside the name column: the date column's 100 and 10 more, so a client area 240 wide
// gives the names 130.
constexpr int kNameColumnRest = 110;
constexpr int kMaxDepth = 64;
constexpr const char16_t* kSkippedFolders[] = {u"\\Windows\\", u"\\프로그램 파일\\", u"\\Program Files\\"};
}  // namespace

CString FileDateText(const SYSTEMTIME& written, const SYSTEMTIME& today, bool useLocale)
{
    CString text;
    if (written.wYear == today.wYear && written.wMonth == today.wMonth && written.wDay == today.wDay) {
        if (useLocale) {
            // The locale's time of day without its seconds.
            QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
            // Takes the seconds out together with the separator before them, so "HH:mm:ss" becomes
            // "HH:mm".
            format.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
            const QString shown = QLocale::system().toString(QTime(written.wHour, written.wMinute), format.trimmed());
            if (!shown.isEmpty())
                return CString(shown.toStdU16String());
        }
        const bool morning = written.wHour <= 12;
        // The fallback runs on a 12-hour clock: 15:05 is shown as "03:05 오후".
        text.Format(u"%02d:%02d %s", morning ? written.wHour : written.wHour - 12, written.wMinute,
                    morning ? u"오전" : u"오후");
        return text;
    }
    if (useLocale) {
        const QString shown =
            QLocale::system().toString(QDate(written.wYear, written.wMonth, written.wDay), QLocale::ShortFormat);
        // Qt gives an empty text for a date that is not valid; the fixed form below then stands
        // in.
        if (!shown.isEmpty())
            return CString(shown.toStdU16String());
    }
    text.Format(u"%02d-%02d-%02d", written.wYear % 100, written.wMonth, written.wDay);
    return text;
}

CFileOpenDlg::CFileOpenDlg(CWnd* parent) : CKivDialog(IDD, parent)
{
    RegisterSortListClass();
    RegisterDialogTemplates();
}

CFileOpenDlg::~CFileOpenDlg() = default;

KVSortListCtrl* CFileOpenDlg::List() const { return dynamic_cast<KVSortListCtrl*>(GetDlgItem(kList)); }

bool CFileOpenDlg::Matches(int mode, const CString& fileName)
{
    if (mode == kPictures)
        return IsReadablePictureName(fileName);
    const SHORT type = GetDocTypeFromExtension(fileName);
    if (mode == kOwnDocuments)
        return type == 0;
    return type == 0 || type == 5 || type == 10;
}

bool CFileOpenDlg::IsWalkedFolder(const CString& folderPath)
{
    // The whole path is compared, so only these folders at the top are left out; "\Docs\Windows\"
    // is still walked.
    for (const char16_t* skipped : kSkippedFolders)
        if (folderPath == CString(skipped))
            return false;
    return true;
}

BOOL CFileOpenDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_rowCount = 0;
    if (!m_wndSoftKeyBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndSoftKeyBar.InsertMenuBar(kSoftKeyMenu, 0xFFFF))
        return -1;
    KVSortListCtrl* list = List();
    if (!list)
        return -1;
    RECT client;
    GetClientRect(&client);
    list->MoveWindow(&client);
    list->InsertColumn(0, u"파일이름", 0, client.right - kNameColumnRest);
    list->InsertColumn(1, u"날짜", 0, kDateColumnWidth);
    m_icons.Create();
    list->SetImageList(&m_icons.Small(), LVSIL_SMALL);
    list->SetImageList(&m_icons.Large(), LVSIL_NORMAL);
    list->m_onEnter = [this] { OnOK(); };
    {
        CWaitCursor wait;
        // A start folder has to be set before DoModal and end with a separator, since Walk joins
        // names straight onto it.
        if (m_root.IsEmpty())
            m_root = GetUserDocumentsFolder();
        Walk(m_root, 0);
    }
    // Sorting waits until the walk has added the rows, so that the selected row 0 is the first by
    // name.
    list->SortByColumn(0);
    list->SelectOnly(0);
    if (list->m_tree)
        list->m_tree->setFocus();
    return TRUE;
}

void CFileOpenDlg::Walk(const CString& folder, int depth)
{
    if (depth > kMaxDepth)
        return;
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(folder + u"*.*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return;  // a folder that cannot be listed is skipped
    // In a do-while loop continue goes to the condition, so a skipped entry still moves on to the
    // next one.
    do {
        // A link could lead the walk round in a circle or out of the documents.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const CString inner = folder + data.cFileName + u"\\";
            if (IsWalkedFolder(inner))
                Walk(inner, depth + 1);
            continue;
        }
        if (Matches(m_mode, CString(data.cFileName)))
            AddFile(folder, data);
    } while (FindNextFile(find, &data));
    FindClose(find);
}

void CFileOpenDlg::AddFile(const CString& folder, const WIN32_FIND_DATA& data)
{
    KVSortListCtrl* list = List();
    const CString path = folder + data.cFileName;
    // Paths of MAX_PATH characters or more and rows past the limit are dropped without a message.
    if (!list || path.GetLength() >= MAX_PATH || m_rowCount >= kMaxListRows)
        return;
    const int image = m_mode == kPictures ? -1 : m_icons.GetIconIndex(data.cFileName);
    const int row = list->InsertItem(m_rowCount, data.cFileName, image);
    if (row < 0)
        return;
    // Each path is allocated on its own, so its address, stored as the row's data, stays good when
    // the vector grows.
    m_paths.push_back(std::make_unique<CString>(path));
    list->SetItemData(row, reinterpret_cast<DWORD_PTR>(m_paths.back().get()));
    FILETIME local{};
    SYSTEMTIME written{}, today{};
    // File times are in UTC; they are made local first because the day is compared with that of
    // GetLocalTime.
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &written);
    GetLocalTime(&today);
    list->SetItemText(row, 1, FileDateText(written, today));
    ++m_rowCount;
}

void CFileOpenDlg::OnOK()
{
    if (KVSortListCtrl* list = List()) {
        const int row = list->GetFirstSelected();
        if (row >= 0)
            if (const auto* path = reinterpret_cast<const CString*>(list->GetItemData(row)))
                m_filePath = *path;
    }
    // The dialog closes with IDOK even when no row is selected, and m_filePath then keeps its
    // earlier value.
    EndDialog(IDOK);
}

void CFileOpenDlg::OnSize(UINT type, int cx, int cy)
{
    CKivDialog::OnSize(type, cx, cy);
    if (KVSortListCtrl* list = List()) {
        list->MoveWindow(0, 0, cx, cy);
        list->SetColumnWidth(0, cx - kNameColumnRest);
        list->SetColumnWidth(1, kDateColumnWidth);
    }
}

BOOL RunFileOpenDialog(int mode, CString& path)
{
    CFileOpenDlg dialog(AfxGetMainWnd());
    dialog.SetMode(mode);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Copied while the dialog still exists; on cancel the caller's path is left as it was.
    path = dialog.GetPathBuffer();
    return TRUE;
}
