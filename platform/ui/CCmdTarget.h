#pragma once
// Objects that receive commands through a message map: a static table per class, walked from
// the most derived class to its bases, entries in the order written. A command id reaches the
// first entry whose range holds it, so an earlier range entry hides a later single entry.
//
//   BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
//       ON_COMMAND(33136, OnExit)
//       ON_UPDATE_COMMAND_UI(33146, OnUpdateFontQualityNormal)
//       ON_MESSAGE(WM_USER + 1, OnRestoreFocus)
//   END_MESSAGE_MAP()
#include <optional>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/Messages.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// Notification codes of OnCmdMsg.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// The header of a WM_NOTIFY record.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

// What a message-map entry's handler is called with.
struct AfxCall {
    UINT id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    void* extra = nullptr;
    LRESULT* result = nullptr;
};
// Calls the handler on the target; FALSE lets the routing go on (ON_COMMAND_EX).
using AfxHandlerThunk = BOOL (*)(CCmdTarget* target, const AfxCall& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY or the message of ON_MESSAGE; 0 ends the table
    UINT nCode;     // control notification code, or CN_UPDATE_COMMAND_UI
    UINT nID;
    UINT nLastID;
    AfxHandlerThunk pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command (nCode CN_COMMAND or a control notification; extra unused) or an update
    // request (CN_UPDATE_COMMAND_UI; extra the CCmdUI) through this object's map. TRUE when an
    // entry took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The first entry of the maps for this message, code and id, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

// The state of one command's user interface (a menu item, a soft key), handed to its update
// handler. An update handler that calls none of these leaves the item as it was.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;          // position of a menu item
    CMenu* m_pMenu = nullptr;   // the menu that holds the item, or null
    CWnd* m_pOther = nullptr;   // the window of a soft key or control, or null
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(LPCTSTR text);
    // Lets a later target on the route update the item too.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Runs the target's update handler; with disableIfNoHandler an item that no handler and no
    // command handler takes is disabled. TRUE when a handler ran.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    // What the handlers asked for (empty when they did not ask).
    std::optional<BOOL> m_enabled;
    std::optional<int> m_check;
    std::optional<CString> m_text;
};

// ---- message-map macros -------------------------------------------------------------------

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;                                              \
                                                                                                   \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        using ThisClass [[maybe_unused]] = theClass;                                                              \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    {0, 0, 0, 0, nullptr}                                                                          \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

#define ON_COMMAND(firstId_, memberFxn)                                                                  \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(firstId_), static_cast<UINT>(firstId_),                         \
     [](CCmdTarget* t, const AfxCall&) -> BOOL {                                                   \
         static_cast<ThisClass*>(t)->memberFxn();                                                  \
         return TRUE;                                                                              \
     }},

#define ON_COMMAND_RANGE(firstId_, lastId_, memberFxn)                                                    \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(firstId_), static_cast<UINT>(lastId_),                     \
     [](CCmdTarget* t, const AfxCall& c) -> BOOL {                                                 \
         static_cast<ThisClass*>(t)->memberFxn(c.id);                                              \
         return TRUE;                                                                              \
     }},

// The handler returns FALSE to let the command go on to the next target.
#define ON_COMMAND_EX(firstId_, memberFxn)                                                               \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(firstId_), static_cast<UINT>(firstId_),                         \
     [](CCmdTarget* t, const AfxCall& c) -> BOOL {                                                 \
         return static_cast<ThisClass*>(t)->memberFxn(c.id);                                       \
     }},

#define ON_UPDATE_COMMAND_UI(firstId_, memberFxn)                                                        \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(firstId_),                   \
     static_cast<UINT>(firstId_), [](CCmdTarget* t, const AfxCall& c) -> BOOL {                          \
         static_cast<ThisClass*>(t)->memberFxn(static_cast<CCmdUI*>(c.extra));                     \
         return TRUE;                                                                              \
     }},

#define ON_UPDATE_COMMAND_UI_RANGE(firstId_, lastId_, memberFxn)                                          \
    {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(firstId_),                   \
     static_cast<UINT>(lastId_), [](CCmdTarget* t, const AfxCall& c) -> BOOL {                      \
         static_cast<ThisClass*>(t)->memberFxn(static_cast<CCmdUI*>(c.extra));                     \
         return TRUE;                                                                              \
     }},

// A control's notification through WM_COMMAND (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE ...).
#define ON_CONTROL(code, firstId_, memberFxn)                                                            \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(firstId_), static_cast<UINT>(firstId_),            \
     [](CCmdTarget* t, const AfxCall&) -> BOOL {                                                   \
         static_cast<ThisClass*>(t)->memberFxn();                                                  \
         return TRUE;                                                                              \
     }},

#define ON_CONTROL_RANGE(code, firstId_, lastId_, memberFxn)                                              \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(firstId_), static_cast<UINT>(lastId_),        \
     [](CCmdTarget* t, const AfxCall& c) -> BOOL {                                                 \
         static_cast<ThisClass*>(t)->memberFxn(c.id);                                              \
         return TRUE;                                                                              \
     }},

#define ON_NOTIFY(code, firstId_, memberFxn)                                                             \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(firstId_), static_cast<UINT>(firstId_),             \
     [](CCmdTarget* t, const AfxCall& c) -> BOOL {                                                 \
         static_cast<ThisClass*>(t)->memberFxn(reinterpret_cast<NMHDR*>(c.lParam), c.result);      \
         return TRUE;                                                                              \
     }},

// Any window message: LRESULT handler(WPARAM, LPARAM). It comes before the built-in handlers.
#define ON_MESSAGE(message, memberFxn)                                                             \
    {static_cast<UINT>(message), 0, 0, 0, [](CCmdTarget* t, const AfxCall& c) -> BOOL {           \
         *c.result = static_cast<ThisClass*>(t)->memberFxn(c.wParam, c.lParam);                    \
         return TRUE;                                                                              \
     }},
