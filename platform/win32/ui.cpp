// The Ui service: windows, message boxes, the message loops and the pauses.
#include <algorithm>

#include "internal.h"

namespace win32 {

using namespace platform;

namespace {

constexpr const wchar_t* MessageClass = L"BoardSuiteMessages";

LRESULT CALLBACK MessageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The wake-up of a serial port, or the timer of its next batch (the
    // port's id is the timer's).
    if (msg == WM_SERIAL_DATA || msg == WM_TIMER) {
        // Each timer fires once: it is killed before delivery, so it runs once per SetTimer.
        if (msg == WM_TIMER) KillTimer(h, wp);
        DeliverSerial(wp);
        return 0;
    }
    if (msg == WM_SERIAL_STATUS) {
        DeliverSerialStatus(wp, lp);
        return 0;
    }
    if (msg == WM_SERIAL_LOST) {
        DeliverSerialLoss(wp, lp);
        return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

bool IsInput(UINT msg) {
    return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

}  // namespace

bool W32Ui::dispatchOne(UINT only) {
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE | only)) return false;
    if (m.message == WM_QUIT) {
        // WM_QUIT is posted again so an outer loop still sees it, and this call reports an empty
        // queue.
        PostQuitMessage(static_cast<int>(m.wParam));
        return false;
    }
    dispatch(m);
    return true;
}

// The window of ours a message's window belongs to, nullptr for another's.
static W32Window* OwnWindow(const std::vector<W32Window*>& windows, HWND h) {
    // Messages for a control are matched through its top-level ancestor; windows already destroyed
    // are skipped.
    HWND root = h ? GetAncestor(h, GA_ROOT) : nullptr;
    for (W32Window* w : windows)
        if (w->hwnd && w->hwnd == root && !w->destroyed()) return w;
    return nullptr;
}

void W32Ui::dispatch(MSG& m) {
    if (m.message != WM_PAINT) NewPaintRound();
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        W32Window* w = OwnWindow(windows, m.hwnd);
        // A key the window handles as a dialog key is neither translated nor dispatched; the
        // window is looked up again because the handler may have destroyed it.
        if (w && w->key(m)) {
            if (OwnWindow(windows, m.hwnd) == w) w->focusMoved();
            return;
        }
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
    // Input may move the focus, so the focused window's record is refreshed afterwards.
    if (IsInput(m.message))
        if (W32Window* w = OwnWindow(windows, GetFocus())) w->focusMoved();
}

W32Ui::W32Ui() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MessageProc;
    wc.hInstance = Instance;
    wc.lpszClassName = MessageClass;
    RegisterClassExW(&wc);
    // HWND_MESSAGE makes a message-only window, never shown, that exists only to receive the
    // serial-port messages handled by MessageProc.
    messageWindow = CreateWindowExW(0, MessageClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Instance,
                                    nullptr);
}

W32Ui::~W32Ui() {
    owned_.clear();
    if (messageWindow) DestroyWindow(messageWindow);
}

Window& W32Ui::createWindow(const FormSpec& form) {
    owned_.push_back(std::make_unique<W32Window>(*this, form));
    return *owned_.back();
}

Answer W32Ui::messageBox(Window* owner, const Text& text, const Text& caption, Icon icon, Buttons buttons,
                         int defaultButton) {
    auto* o = dynamic_cast<W32Window*>(owner);
    // A missing or destroyed owner falls back to the active window; with no window at all the box
    // is task-modal.
    HWND ownerH = o && !o->destroyed() ? o->hwnd : GetActiveWindow();
    UINT type = buttons == Buttons::OkCancel ? MB_OKCANCEL : buttons == Buttons::YesNo ? MB_YESNO : MB_OK;
    switch (icon) {
        case Icon::Information: type |= MB_ICONINFORMATION; break;
        case Icon::Warning: type |= MB_ICONWARNING; break;
        case Icon::Error: type |= MB_ICONERROR; break;
        case Icon::Question: type |= MB_ICONQUESTION; break;
        case Icon::None: break;
    }
    // defaultButton counts from zero: 0 or less picks the first button, 1 the second, 2 or more
    // the third.
    type |= defaultButton == 1 ? MB_DEFBUTTON2 : defaultButton >= 2 ? MB_DEFBUTTON3 : MB_DEFBUTTON1;
    if (!ownerH) type |= MB_TASKMODAL;
    int r = MessageBoxW(ownerH, Wide(text).c_str(), Wide(caption).c_str(), type);
    switch (r) {
        case IDCANCEL: return Answer::Cancel;
        case IDYES: return Answer::Yes;
        case IDNO: return Answer::No;
        // IDOK and any code not listed map to Ok.
        default: return Answer::Ok;
    }
}

void W32Ui::sleep(int ms) { Sleep(static_cast<DWORD>(std::max(ms, 0))); }

void W32Ui::pumpFor(int ms) {
    // Negative durations count as zero, which still drains the queue once; between drains the
    // thread sleeps until input arrives or the time is up.
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::max(ms, 0));
    for (;;) {
        while (dispatchOne()) {
        }
        ULONGLONG now = GetTickCount64();
        if (now >= end) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

void W32Ui::processEvents(Paints paints) {
    // What is queued now, not what the handlers keep queueing meanwhile;
    // a window waiting to be painted counts whether or not it is new.
    bool paint = paints == Paints::Now;
    NewPaintRound();
    DWORD pending = GetQueueStatus(paint ? QS_ALLINPUT : QS_ALLINPUT & ~QS_PAINT);
    // HIWORD holds the kinds of message now queued; when paints are not wanted they are masked out
    // above and filtered by the PM_QS flags below, so windows stay unpainted.
    if (!HIWORD(pending) && !(paint && (LOWORD(pending) & QS_PAINT))) return;
    UINT only = paint ? 0 : PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    for (int i = 0; i < 10000 && dispatchOne(only); ++i) {
    }
}

void W32Ui::loopUntil(const std::function<bool()>& done) {
    // Idle fires once after each run of messages: a drained queue triggers fireIdle, and only a
    // further empty check waits in WaitMessage until something new arrives.
    bool idleDue = true;
    while (!done()) {
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            // As in dispatchOne, WM_QUIT is reposted and ends this loop, leaving it for an outer
            // one.
            if (m.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(m.wParam));
                return;
            }
            dispatch(m);
            idleDue = true;
            continue;
        }
        if (idleDue) {
            idleDue = false;
            fireIdle();
            continue;
        }
        WaitMessage();
    }
}

void W32Ui::fireIdle() {
    // Iterates a copy because an Idle handler may create or destroy windows and so change
    // ui.windows.
    std::vector<W32Window*> ws = windows;
    for (W32Window* w : ws)
        if (!w->destroyed() && w->Idle) w->Idle();
}

void W32Ui::runUntilDestroyed(Window& main) {
    loopUntil([&main] { return main.destroyed(); });
}

Size W32Ui::screenSize() const {
    return Size{ToForm(GetSystemMetrics(SM_CXSCREEN)), ToForm(GetSystemMetrics(SM_CYSCREEN))};
}

void W32Ui::setVisualStyle(int style) {
    style_ = style;
    SetScheme(style);
}

}  // namespace win32
