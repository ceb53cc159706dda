/*
 * Turns a document into plain text through mlv2txt.dll and shows it in a read-only pane with a
 * choice of font heights. When the dialog opens it fits the pane to the window, converts the
 * document into a temporary file, loads that file into the pane and deletes it. The step in
 * m_fontStep then picks the font height and decides which hints are painted over the text. Soft
 * key commands change that step, while arrow keys are caught before dispatch and scroll the pane.
 * Pane() looks the control up on each use and may return null, so its callers test the result.
 */
#include "app/CDlgViewText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <string>
#include <vector>

#include "dialogs/DialogTemplates.h"
#include "dialogs/HostedWidget.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVSystemEnv.h"
#include "platform/base/CFile.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "resources/BitmapTable.h"

IMPLEMENT_DYNAMIC(CDlgViewText, CKivDialog)

namespace {
constexpr UINT kIdCannotOpen = 162;
constexpr UINT kIdProtected = 20590;
constexpr UINT kIdTitle = 57347;
constexpr const char16_t* kLibraryMissing = u"mlv2txt.dll을 찾을 수 없습니다.";
constexpr const char16_t* kViewFailed = u"텍스트 보기를 실패하였습니다.";
constexpr int kFirstFontHeight = 8;
constexpr int kFontHeightStep = 3;
// 67,108,864 bytes. The limit also keeps the lengths within the UINT and int casts made below.
constexpr long long kMaxTextBytes = 64ll * 1024 * 1024;

using ConvertText = int (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*);

// The whole file, or nothing when it cannot be read (or is larger than a text view shows).
std::vector<char> ReadWholeFile(const CString& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return {};
    const unsigned long long length = file.GetLength();
    // An empty file gives the same empty result as a failed read, and the pane then shows no text.
    if (length == 0 || length > static_cast<unsigned long long>(kMaxTextBytes))
        return {};
    std::vector<char> bytes(static_cast<size_t>(length));
    const UINT read = file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // A short read trims the buffer, so unread zero bytes do not become text.
    bytes.resize(read);
    return bytes;
}

// Starts at index 2, leaving out the two leading mark bytes, and joins each pair low byte first:
// FF FE 41 00 gives 0x0041, "A". An odd last byte is dropped. The casts to unsigned char stop a
// byte such as 0x80 from being sign-extended over the other half.
CString LoadUnicodeText(const std::vector<char>& bytes)
{
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return CString(std::move(text));
}

// Takes its own copy because a closing zero is appended before the conversion. Three bytes of text
// become four, with room for five wide characters. A failed conversion gives an empty text.
CString LoadCodePageText(std::vector<char> bytes)
{
    bytes.push_back(0);
    std::vector<WCHAR> wide(bytes.size() + 1, 0);
    if (!AnsiToWide(wide.data(), bytes.data(), static_cast<int>(wide.size()), 0))
        return CString();
    return CString(wide.data());
}
// The step hints drawn from bitmap 854 over the pane, its colour key yellow left transparent:
// cells of the bitmap at x 0 (larger, 24 wide), 24 (smaller, 24 wide) and 48 (the letter sizes,
// 57 wide), all 24 high, 29 pixels above the bottom edge.
class StepHints : public QWidget {
public:
    explicit StepHints(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without the bitmap m_image stays null, and paintEvent then draws nothing.
        if (const melvar::BitmapResource* bitmap = melvar::FindBitmapResource(kStepHintsBitmap)) {
            m_image = QImage(bitmap->width, bitmap->height, QImage::Format_ARGB32);
            for (int y = 0; y < bitmap->height; ++y)
                for (int x = 0; x < bitmap->width; ++x) {
                    // The palette colour holds red in its low byte, so the channels are taken
                    // apart and handed to qRgb red first.
                    const uint32_t c = melvar::BitmapPaletteColour(bitmap->rows[y][x]);
                    m_image.setPixel(x, y, c == kColourKey ? qRgba(0, 0, 0, 0)
                                                           : qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
                }
        }
        // The filter makes the overlay follow its parent's size. eventFilter returns false so that
        // the parent still handles the resize itself.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    void Show(bool smaller, bool larger)
    {
        m_smaller = smaller;
        m_larger = larger;
        raise();
        show();
        update();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        // The cells are 24 high, which leaves 5 pixels free below them.
        const int top = height() - 29;
        if (m_smaller)
            painter.drawImage(QPoint(40, top), m_image, QRect(24, 0, 24, 24));
        // Starting 64 from the right with a width of 24 leaves 40 pixels, matching the smaller
        // hint's left margin.
        if (m_larger)
            painter.drawImage(QPoint(width() - 64, top), m_image, QRect(0, 0, 24, 24));
        // 28 is half of 57 rounded down: in a pane 240 wide the cell covers x 92 to 148.
        painter.drawImage(QPoint(width() / 2 - 28, top), m_image, QRect(48, 0, 57, 24));
    }

private:
    static constexpr uint32_t kStepHintsBitmap = 854;
    static constexpr uint32_t kColourKey = 0x00FFFF;  // RGB(255, 255, 0)
    QImage m_image;
    bool m_smaller = false;
    bool m_larger = false;
};
}  // namespace

// ---- the text pane ----

int CTextPane::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    m_text = FillWithWidget<QPlainTextEdit>(*this);
    if (!m_text)
        return -1;
    m_text->setReadOnly(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    return 0;
}

void CTextPane::SetText(const CString& text)
{
    if (!m_text)
        return;
    QString shown = QString::fromUtf16(static_cast<LPCTSTR>(text));
    // Line ends become single "\n" characters, so GetText does not give back the original "\r\n"
    // pairs.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
}

CString CTextPane::GetText() const
{
    return m_text ? CString(m_text->toPlainText().toStdU16String()) : CString();
}

void CTextPane::ScrollLines(int lines)
{
    // The vertical bar of a QPlainTextEdit counts lines, not pixels, and wrapped lines count
    // separately. setValue clamps the result, so scrolling past either end is harmless.
    if (QScrollBar* bar = m_text ? m_text->verticalScrollBar() : nullptr)
        bar->setValue(bar->value() + lines);
}

int CTextPane::GetFirstVisibleLine() const
{
    QScrollBar* bar = m_text ? m_text->verticalScrollBar() : nullptr;
    return bar ? bar->value() : 0;
}

void CTextPane::SetFontHeight(int pixels)
{
    if (!m_text)
        return;
    QFont font = m_text->font();
    font.setPixelSize(pixels);
    m_text->setFont(font);
    m_text->update();
}

void CTextPane::ShowStepHints(bool smaller, bool larger)
{
    QWidget* host = GetWidget();
    if (!host)
        return;
    // m_hints is a QPointer: it turns null when Qt destroys the overlay along with its host, and
    // the next call builds a new one.
    if (!m_hints)
        m_hints = new StepHints(host);
    static_cast<StepHints*>(m_hints.data())->Show(smaller, larger);
}

// QFont gives -1 here while the font is sized in points, that is, until SetFontHeight has run.
int CTextPane::GetFontHeight() const { return m_text ? m_text->font().pixelSize() : 0; }

int CTextPane::VisibleLineCount() const
{
    if (!m_text)
        return 0;
    // The division drops a partly shown line: a viewport of 200 pixels with lines of 14 gives 14.
    const int line = QFontMetrics(m_text->font()).height();
    return line > 0 ? m_text->viewport()->height() / line : 0;
}

void RegisterTextPaneClass()
{
    // The static initialiser runs once, so opening further dialogs does not register the class
    // again.
    static const bool done = [] {
        RegisterControlClass(u"kivtextpane", []() -> CWnd* { return new CTextPane; }, u"kivtextpane");
        return true;
    }();
    (void)done;
}

// ---- the dialog ----

CDlgViewText::CDlgViewText(const CString& documentPath, CKivView* view)
    : CKivDialog(IDD, nullptr), m_documentPath(documentPath), m_view(view)
{
    RegisterTextPaneClass();
    RegisterDialogTemplates();
    // The heights run 8, 11, 14 and so on up to 65 pixels; the initial step 5 gives 23.
    for (int i = 0; i < kStepCount; ++i)
        m_fontHeights[i] = kFirstFontHeight + kFontHeightStep * i;
}

// OnInitDialog stores this object in g_pCurrentDialog, which must not outlive it.
CDlgViewText::~CDlgViewText() { g_pCurrentDialog = nullptr; }

CTextPane* CDlgViewText::Pane() const { return dynamic_cast<CTextPane*>(GetDlgItem(kTextControl)); }

BOOL CDlgViewText::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_wndSoftKeyBar.Create(this, 0x50002800, AFX_IDW_TOOLBAR))
        return -1;
    m_wndSoftKeyBar.InsertMenuBar(kSoftKeyMenu, 0xFFFF);
    CString title;
    title.LoadString(kIdTitle);
    SetWindowText(title);
    RECT client;
    GetClientRect(&client);
    if (CTextPane* pane = Pane())
        pane->MoveWindow(&client);
    ShowDocument(m_documentPath);
    m_state = 1;
    g_pCurrentDialog = this;
    // Runs even when the conversion failed, so the pane still gets its font and hints.
    ApplyFontStep();
    return TRUE;
}

void CDlgViewText::OnSize(UINT type, int cx, int cy)
{
    CKivDialog::OnSize(type, cx, cy);
    if (CTextPane* pane = Pane())
        pane->MoveWindow(0, 0, cx, cy);
}

void CDlgViewText::ShowDocument(const CString& path)
{
    if (!path.IsEmpty())
        ConvertAndLoad(path);
}

void DeleteTempFilesContaining(const CString& folder, LPCTSTR part)
{
    CString pattern = folder;
    if (!pattern.IsEmpty() && pattern.Right(1) != CString(u"\\"))
        pattern += u"\\";
    const CString base = pattern;
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(pattern + u"*.*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // Paths are collected first and deleted after FindClose, so the search does not run over a
    // folder that is changing.
    std::vector<CString> doomed;
    do {
        if (data.cFileName[0] == u'.' || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const CString full = base + data.cFileName;
        if (full.Find(part, 1) >= 1)
            doomed.push_back(full);
    } while (FindNextFile(find, &data));
    FindClose(find);
    for (const CString& path : doomed)
        DeleteFile(path);
}

void CDlgViewText::ConvertAndLoad(const CString& path)
{
    WCHAR folder[MAX_PATH] = {};
    WCHAR temp[MAX_PATH] = {};
    GetTempPath(MAX_PATH, folder);
    if (!GetTempFileName(folder, u"txt", 0, temp))
        return;
    DeleteTempFilesContaining(CString(folder), u".tmp");
    HMODULE library = LoadLibrary(u"mlv2txt.dll");
    if (!library) {
        AfxMessageBox(kLibraryMissing, MB_OK);
        return;
    }
    // The cast is unchecked: ConvertText must match the export's real signature and calling
    // convention.
    auto convert = reinterpret_cast<ConvertText>(GetProcAddress(library, "mxConvertText"));
    if (!convert) {
        AfxMessageBox(kViewFailed, MB_OK);
        FreeLibrary(library);
        return;
    }
    int result = 0;
    {
        // The inner block ends the wait cursor before a message box can appear. The library is
        // released here too, so convert must not be called afterwards.
        CWaitCursor wait;
        result = convert(u"melvar", u"-a", path, temp);
        FreeLibrary(library);
    }
    switch (result) {
    case 1: {
        const CString text(temp);
        const std::vector<char> bytes = ReadWholeFile(text);
        if (CTextPane* pane = Pane())
            pane->SetText(IsUnicodeTextFile(text) ? LoadUnicodeText(bytes) : LoadCodePageText(bytes));
        // Set only after a successful conversion; a failure keeps the previous path and text.
        m_documentPath = path;
        break;
    }
    case 2: AfxMessageBox(kIdCannotOpen, MB_OK); break;
    case 4:
    case 8: AfxMessageBox(kIdProtected, MB_OK); break;
    default: AfxMessageBox(kViewFailed, MB_OK); break;
    }
    // Every result reaches this deletion. The pane holds its own text by now, so the file is no
    // longer needed.
    DeleteFile(temp);
}

void CDlgViewText::ApplyFontStep()
{
    if (CTextPane* pane = Pane()) {
        pane->SetFontHeight(m_fontHeights[m_fontStep]);
        // Step 0 hides the smaller hint and step 19 hides the larger one.
        pane->ShowStepHints(m_fontStep > 0, m_fontStep < kStepCount - 1);
    }
}

BOOL CDlgViewText::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == 0 && (LOWORD(wParam) == kSmaller || LOWORD(wParam) == kLarger)) {
        // At step 19 the larger key gives 20, which fails the range check. The command still
        // counts as handled, but nothing changes, and m_fontStep stays a valid index into
        // m_fontHeights.
        const int step = m_fontStep + (LOWORD(wParam) == kLarger ? 1 : -1);
        if (step >= 0 && step < kStepCount) {
            CWaitCursor wait;
            m_fontStep = step;
            ApplyFontStep();
        }
        return TRUE;
    }
    return CKivDialog::OnCommand(wParam, lParam);
}

BOOL CDlgViewText::PreTranslateMessage(MSG* msg)
{
    // Returning TRUE stops a key from going further. Left and right are swallowed without effect,
    // Enter closes the dialog, and up and down move one line. Other keys go on to the base class.
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
        case VK_RETURN: EndDialog(IDOK); return TRUE;
        case VK_LEFT:
        case VK_RIGHT: return TRUE;
        case VK_UP:
        case VK_DOWN:
            if (CTextPane* pane = Pane())
                pane->ScrollLines(msg->wParam == VK_UP ? -1 : 1);
            return TRUE;
        default: break;
        }
    }
    return CKivDialog::PreTranslateMessage(msg);
}
