// The UI driver: finds a running program's windows and controls by their
// names (the "BoardSuiteName" window property) and works them the way a
// user would. One command per run: `uidriver VERB ARGUMENTS`, the verbs in
// the table at the end of this file; results go to stdout as UTF-8 lines;
// the exit code is 0 when things are as asked, 1 when not, 2 on misuse.
//
// FORM is a form name or a window caption, or "dialog:CAPTION" for a
// dialog window of another program (class #32770) whose caption starts so;
// CONTROL is a control's
// name, or "#ID" for its dialog item number. MS is a wait in milliseconds
// (10000 when not given). Places are in the pixels of a window's screenshot
// (from its outer top-left corner).
#include <windows.h>

#include <cstdio>
#include <shellapi.h>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

void Out(const std::wstring& line) {
    std::string s = Utf8(line) + "\n";
    DWORD put;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &put, nullptr);
}

int Fail(const std::wstring& why) {
    std::string s = "uidriver: " + Utf8(why) + "\n";
    DWORD put;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), s.data(), static_cast<DWORD>(s.size()), &put, nullptr);
    return 1;
}

std::wstring NameOf(HWND h) {
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(h, L"BoardSuiteName")));
    if (!atom) return std::wstring();
    wchar_t buf[256];
    UINT n = GlobalGetAtomNameW(atom, buf, 256);
    return std::wstring(buf, n);
}

std::wstring TextOf(HWND h) {
    LRESULT n = SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(h, WM_GETTEXT, w.size(), reinterpret_cast<LPARAM>(w.data()));
    w.resize(static_cast<size_t>(n));
    return w;
}

std::wstring ClassOf(HWND h) {
    wchar_t buf[128];
    int n = GetClassNameW(h, buf, 128);
    return std::wstring(buf, static_cast<size_t>(n));
}

struct Search {
    std::wstring want;
    HWND found = nullptr;
};

// How often the waiting verbs look again, ms; `walk` looks more often, as
// it times what it waits for.
DWORD g_pollMs = 50;

// "dialog:CAPTION" and "#ID": the forms and controls of programs that are
// not ours (no name property), by their class and caption, and by number.
const std::wstring kDialog = L"dialog:";
bool IsDialogForm(const std::wstring& form) { return form.compare(0, kDialog.size(), kDialog) == 0; }
int ItemNumber(const std::wstring& control) { return control.size() > 1 && control[0] == L'#' ? _wtoi(control.c_str() + 1) : 0; }

// The window enumeration callbacks: functions of the system's calling
// convention (CALLBACK), which a lambda is not on 32-bit Windows.
BOOL CALLBACK TopMatches(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (!IsWindowVisible(h)) return TRUE;
    if (IsDialogForm(s->want)) {
        // The caption's start: a program may add each page's title to it.
        if (ClassOf(h) != L"#32770" || TextOf(h).compare(0, s->want.size() - kDialog.size(), s->want,
                                                         kDialog.size(), std::wstring::npos) != 0)
            return TRUE;
        s->found = h;
        return FALSE;
    }
    if (ClassOf(h) != L"BoardSuiteWindow") return TRUE;
    if (NameOf(h) == s->want || TextOf(h) == s->want) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ChildMatches(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    if (int id = ItemNumber(s->want)) {
        // A number can be on a hidden page too: the shown control first.
        if (GetDlgCtrlID(h) != id) return TRUE;
        if (!s->found) s->found = h;
        if (!IsWindowVisible(h)) return TRUE;
        s->found = h;
        return FALSE;
    }
    if (NameOf(h) == s->want) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK IsDialog(HWND h, LPARAM lp) {
    if (ClassOf(h) != L"#32770") return TRUE;
    *reinterpret_cast<bool*>(lp) = true;
    return FALSE;
}

// A message box is a dialog window with no dialog inside it: a dialog that
// holds one is a program's page frame (a wizard of another maker).
BOOL CALLBACK IsBox(HWND h, LPARAM lp) {
    bool frame = false;
    if (ClassOf(h) == L"#32770" && IsWindowVisible(h) &&
        (EnumChildWindows(h, IsDialog, reinterpret_cast<LPARAM>(&frame)), !frame)) {
        *reinterpret_cast<HWND*>(lp) = h;
        return FALSE;
    }
    return TRUE;
}

// Keeps the longest static text of a message box: the message (the icon
// has none).
BOOL CALLBACK KeepLongestStatic(HWND h, LPARAM lp) {
    auto* t = reinterpret_cast<std::wstring*>(lp);
    std::wstring s = TextOf(h);
    if (ClassOf(h) == L"Static" && s.size() > t->size()) *t = s;
    return TRUE;
}

HWND FindTop(const std::wstring& form) {
    Search s{form};
    EnumWindows(TopMatches, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FindChild(HWND top, const std::wstring& name) {
    Search s{name};
    EnumChildWindows(top, ChildMatches, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FindBox() {
    HWND found = nullptr;
    EnumWindows(IsBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

template <class F>
HWND WaitFor(F find, int ms) {
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (;;) {
        if (HWND h = find()) return h;
        if (GetTickCount64() >= end) return nullptr;
        Sleep(g_pollMs);
    }
}

int Ms(const std::vector<std::wstring>& a, size_t i, int def) {
    return a.size() > i ? _wtoi(a[i].c_str()) : def;
}

std::vector<std::wstring> ComboItems(HWND c) {
    std::vector<std::wstring> items;
    int n = static_cast<int>(SendMessageW(c, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        LRESULT len = SendMessageW(c, CB_GETLBTEXTLEN, i, 0);
        std::wstring w(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
        len = SendMessageW(c, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(w.data()));
        w.resize(static_cast<size_t>(len > 0 ? len : 0));
        items.push_back(w);
    }
    return items;
}

void Notify(HWND control, int code) {
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

// The version of the Windows we run on, as the system itself gives it
// (RtlGetVersion: GetVersionEx answers what the program's manifest declares).
int WindowsVersion() {
    using GetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto get = ntdll ? reinterpret_cast<GetVersionCall>(
                           reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                     : nullptr;
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!get || get(&v) != 0) return Fail(L"no version");
    Out(std::to_wstring(v.dwMajorVersion) + L"." + std::to_wstring(v.dwMinorVersion) + L"." +
        std::to_wstring(v.dwBuildNumber));
    return 0;
}

// ---------------------------------------------------------------------------
// Looks: places, fonts and whether each text fits its control.

// "x y w h" of a control in the pixels of its window's screenshot.
std::wstring PlaceOf(HWND top, HWND c) {
    RECT w, r;
    GetWindowRect(top, &w);
    GetWindowRect(c, &r);
    return std::to_wstring(r.left - w.left) + L" " + std::to_wstring(r.top - w.top) + L" " +
           std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top);
}

// The control's own font, made again from the description its program left
// in the "BoardSuiteFont" property (a font handle of another process is of
// no use here); nullptr when there is none.
HFONT ControlFont(HWND c) {
    auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(c, L"BoardSuiteFont")));
    wchar_t buf[256];
    UINT n = atom ? GlobalGetAtomNameW(atom, buf, 256) : 0;
    std::vector<std::wstring> f;
    std::wstring part;
    for (UINT i = 0; i <= n; ++i)
        if (i == n || buf[i] == L'|') f.push_back(part), part.clear();
        else part += buf[i];
    if (f.size() < 6) return nullptr;
    return CreateFontW(_wtoi(f[1].c_str()), 0, 0, 0, _wtoi(f[2].c_str()), _wtoi(f[3].c_str()) != 0, FALSE,
                       FALSE, static_cast<BYTE>(_wtoi(f[4].c_str())), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, static_cast<BYTE>(_wtoi(f[5].c_str())),
                       DEFAULT_PITCH | FF_DONTCARE, f[0].c_str());
}

// Draws nothing: measures TEXT with the control's own font, as DrawText
// would lay it out in a box WIDTH wide.
SIZE Extent(HWND c, const std::wstring& text, UINT how, int width) {
    HDC dc = GetDC(c);
    HFONT font = ControlFont(c);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, width, 0};
    if (text.empty()) {
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        r.bottom = tm.tmHeight;
    } else {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, how | DT_CALCRECT);
    }
    SelectObject(dc, old);
    if (font) DeleteObject(font);
    ReleaseDC(c, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int Scaled(HWND c, int units) {
    HDC dc = GetDC(c);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(c, dc);
    return MulDiv(units, dpi, 96);
}

// Whether the control's texts fit in it with its own font; one line per
// control with a text: "ok|OVER NAME need WxH room WxH".
bool Fits(HWND c, std::wstring& line) {
    std::wstring cls = ClassOf(c), name = NameOf(c), text = TextOf(c);
    LONG style = GetWindowLongW(c, GWL_STYLE);
    RECT client;
    GetClientRect(c, &client);
    int w = client.right, h = client.bottom;
    SIZE need{0, 0};
    int roomW = w, roomH = h;
    if (cls == L"Static") {
        if ((style & SS_TYPEMASK) != SS_OWNERDRAW || text.empty()) return true;
        // The backend's labels: wrapping ones say so with SS_EDITCONTROL.
        UINT how = DT_NOPREFIX | DT_EXPANDTABS | ((style & SS_EDITCONTROL) ? DT_WORDBREAK : DT_SINGLELINE);
        need = Extent(c, text, how, w);
    } else if (cls == L"Button") {
        LONG type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) {
            if (text.empty()) return true;
            need = Extent(c, text, DT_SINGLELINE, 0);
            roomW = w - Scaled(c, 16);  // the frame's corners either side of the caption
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                   type == BS_AUTORADIOBUTTON) {
            need = Extent(c, text, DT_SINGLELINE, 0);
            roomW = w - Scaled(c, 13) - Scaled(c, 4);  // the box and the gap after it
        } else {
            int margin = Scaled(c, 2);  // the button's edge, each side
            roomW = w - 2 * margin;
            roomH = h - 2 * margin;
            need = Extent(c, text, (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE, roomW);
        }
    } else if (cls == L"ComboBox") {
        // The longest entry beside the drop-down arrow.
        int n = static_cast<int>(SendMessageW(c, CB_GETCOUNT, 0, 0));
        std::wstring widest;
        for (const std::wstring& item : ComboItems(c)) {
            SIZE e = Extent(c, item, DT_SINGLELINE | DT_NOPREFIX, 0);
            if (e.cx > need.cx) need.cx = e.cx, widest = item;
        }
        need.cy = Extent(c, L"", 0, 0).cy;
        roomW = w - GetSystemMetrics(SM_CXVSCROLL) - Scaled(c, 4);
        if (n > 0) text = widest;
    } else if (cls == L"Edit") {
        RECT f;
        SendMessageW(c, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&f));
        need = Extent(c, (style & ES_MULTILINE) ? L"" : text, DT_SINGLELINE | DT_NOPREFIX, 0);
        roomH = h;
        // A multi-line box wraps and scrolls; a line must show whole.
        roomW = (style & ES_MULTILINE) ? need.cx : f.right - f.left;
    } else {
        return true;
    }
    bool ok = need.cx <= roomW && need.cy <= roomH;
    line = std::wstring(ok ? L"ok " : L"OVER ") + (name.empty() ? L"\"" + text + L"\"" : name) +
           L" need " + std::to_wstring(need.cx) + L"x" + std::to_wstring(need.cy) + L" room " +
           std::to_wstring(roomW) + L"x" + std::to_wstring(roomH);
    return ok;
}

BOOL CALLBACK CollectChild(HWND h, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The verbs.

using Args = std::vector<std::wstring>;

// What the driver finds before a verb's handler runs: the window a[1] names,
// and the control a[2] names in it.
struct Target {
    HWND top = nullptr;
    HWND control = nullptr;
};

int VerbWindows(const Args&, const Target&) { return WindowsVersion(); }

int VerbCodepage(const Args&, const Target&) {
    // The system's ANSI code page, as the language of the Windows sets it.
    Out(std::to_wstring(GetACP()));
    return 0;
}

int VerbScreen(const Args&, const Target&) {
    Out(std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L" " + std::to_wstring(GetSystemMetrics(SM_CYSCREEN)));
    return 0;
}

int VerbBox(const Args& a, const Target&) {
    HWND box = WaitFor(FindBox, Ms(a, 1, 10000));
    if (!box) return Fail(L"no message box");
    std::wstring text;
    EnumChildWindows(box, KeepLongestStatic, reinterpret_cast<LPARAM>(&text));
    Out(TextOf(box));
    Out(text);
    return 0;
}

int VerbAnswer(const Args& a, const Target&) {
    HWND box = WaitFor(FindBox, Ms(a, 2, 10000));
    if (!box) return Fail(L"no message box");
    if (a.size() < 2) return 2;
    int id = a[1] == L"ok" ? IDOK : a[1] == L"cancel" ? IDCANCEL : a[1] == L"yes" ? IDYES
             : a[1] == L"no" ? IDNO : 0;
    HWND b = GetDlgItem(box, id);
    if (!b) return Fail(L"the message box has no button " + a[1]);
    PostMessageW(b, BM_CLICK, 0, 0);
    if (!WaitFor([box] { return IsWindow(box) ? nullptr : box; }, 10000)) return Fail(L"the box stayed");
    return 0;
}

int VerbWaitWindow(const Args& a, const Target&) {
    return WaitFor([&] { return FindTop(a[1]); }, Ms(a, 2, 10000)) ? 0 : Fail(L"no window " + a[1]);
}

int VerbWaitGone(const Args& a, const Target&) {
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(Ms(a, 2, 10000));
    while (FindTop(a[1]))
        if (GetTickCount64() >= end) return Fail(L"window " + a[1] + L" still there");
        else Sleep(g_pollMs);
    return 0;
}

int VerbRect(const Args& a, const Target&) {
    HWND h = a[1] == L"box" ? FindBox() : FindTop(a[1]);
    if (!h) return Fail(L"no window " + a[1]);
    RECT r;
    GetWindowRect(h, &r);
    Out(std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top) + L"+" +
        std::to_wstring(r.left) + L"+" + std::to_wstring(r.top));
    return 0;
}

int VerbCaption(const Args&, const Target& t) {
    Out(TextOf(t.top));
    return 0;
}

int VerbEnabled(const Args& a, const Target& t) {
    HWND h = t.top;
    if (a.size() > 2) {
        h = FindChild(t.top, a[2]);
        if (!h) return Fail(a[1] + L" has no control " + a[2]);
    }
    Out(IsWindowEnabled(h) ? L"1" : L"0");
    return 0;
}

int VerbClose(const Args&, const Target& t) {
    PostMessageW(t.top, WM_CLOSE, 0, 0);
    return 0;
}

int VerbFocus(const Args&, const Target& t) {
    // The control with the keyboard focus in the window, by name; "-" when
    // the window is not in the foreground or the focus is on no named
    // control of it.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND f = GetGUIThreadInfo(GetWindowThreadProcessId(t.top, nullptr), &info) ? info.hwndFocus : nullptr;
    if (GetForegroundWindow() != t.top) f = nullptr;  // the keyboard goes elsewhere
    std::wstring name = f && GetAncestor(f, GA_ROOT) == t.top ? NameOf(f) : std::wstring();
    Out(name.empty() ? L"-" : name);
    if (name.empty() && info.hwndActive)
        Fail(L"the active window is a " + ClassOf(info.hwndActive) + L" \"" + TextOf(info.hwndActive) + L"\"");
    return 0;
}

int VerbRaise(const Args&, const Target& t) {
    // Over every other window, such as one another program opened.
    SetWindowPos(t.top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(t.top);
    return 0;
}

int VerbFits(const Args& a, const Target& t) {
    // Every control of the window, shown or not: the texts it holds now.
    std::vector<HWND> all;
    EnumChildWindows(t.top, CollectChild, reinterpret_cast<LPARAM>(&all));
    bool every = true;
    for (HWND c : all) {
        bool skipped = false;
        for (size_t i = 2; i < a.size(); ++i) skipped = skipped || NameOf(c) == a[i];
        if (skipped) continue;
        std::wstring line;
        bool ok = Fits(c, line);
        if (!line.empty()) Out(line);
        every = every && ok;
    }
    return every ? 0 : 1;
}

int VerbPlace(const Args&, const Target& t) {
    Out(PlaceOf(t.top, t.control));
    return 0;
}

int VerbFont(const Args& a, const Target& t) {
    // The face the system gave the control's font, its height and character set.
    HFONT font = ControlFont(t.control);
    if (!font) return Fail(a[2] + L" names no font");
    HDC dc = GetDC(t.control);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE];
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(t.control, dc);
    Out(std::wstring(face) + L"|" + std::to_wstring(tm.tmHeight) + L"|" + std::to_wstring(tm.tmCharSet));
    return 0;
}

int VerbText(const Args&, const Target& t) {
    Out(TextOf(t.control));
    return 0;
}

// Now, in ms of the Unix clock (the host's clock, as the scripts read it).
ULONGLONG UnixMs() {
    FILETIME f;
    GetSystemTimeAsFileTime(&f);
    ULONGLONG units = (ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    return units / 10000 - 11644473600000ULL;
}

// wait-text, and wait-text-at, which also prints when the text was seen.
int WaitText(const Args& a, const Target& t, bool at) {
    ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(Ms(a, 4, 10000));
    for (;;) {
        std::wstring text = TextOf(t.control);
        if (text == a[3] && at) Out(std::to_wstring(UnixMs()));  // when the text was seen
        if (text == a[3]) return 0;
        if (GetTickCount64() >= end) {
            Out(text);
            return Fail(a[2] + L" reads \"" + text + L"\"");
        }
        Sleep(g_pollMs);
    }
}
int VerbWaitText(const Args& a, const Target& t) { return WaitText(a, t, false); }
int VerbWaitTextAt(const Args& a, const Target& t) { return WaitText(a, t, true); }

int VerbChecked(const Args&, const Target& t) {
    Out(SendMessageW(t.control, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"1" : L"0");
    return 0;
}

int VerbVisible(const Args&, const Target& t) {
    Out(IsWindowVisible(t.control) ? L"1" : L"0");
    return 0;
}

// wait-visible and wait-enabled: the window is there; the control may come
// with a later page.
int WaitControl(const Args& a, const Target& t, BOOL(WINAPI* state)(HWND), const wchar_t* what) {
    HWND top = t.top;
    const std::wstring& name = a[2];
    HWND c = WaitFor([top, &name, state] {
        HWND h = FindChild(top, name);
        return h && state(h) ? h : nullptr;
    }, Ms(a, 3, 10000));
    return c ? 0 : Fail(a[1] + L" has no " + what + L" " + a[2]);
}
BOOL WINAPI Usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }
int VerbWaitVisible(const Args& a, const Target& t) { return WaitControl(a, t, IsWindowVisible, L"shown"); }
int VerbWaitEnabled(const Args& a, const Target& t) { return WaitControl(a, t, Usable, L"usable"); }

int VerbList(const Args&, const Target& t) {
    // Every control: "class #id name visible text", to find a program's
    // controls by number.
    std::vector<HWND> all;
    EnumChildWindows(t.top, CollectChild, reinterpret_cast<LPARAM>(&all));
    for (HWND c : all) {
        std::wstring name = NameOf(c);
        Out(ClassOf(c) + L" #" + std::to_wstring(GetDlgCtrlID(c)) + L" " + (name.empty() ? L"-" : name) + L" " +
            (IsWindowVisible(c) ? L"1" : L"0") + L" " + TextOf(c));
    }
    return 0;
}

int Run(const Args& a);

int VerbWalk(const Args& a, const Target&) {
    // Steps separated by ";" words, each a command of its own, run in this
    // one process. After each: "@ VERB CODE MS" (MS: when it ended, Unix
    // clock), after what the step printed. The first step that fails ends
    // the walk with its code.
    g_pollMs = 10;
    Args step;
    for (size_t i = 1; i <= a.size(); ++i) {
        if (i < a.size() && a[i] != L";") {
            step.push_back(a[i]);
            continue;
        }
        if (step.empty()) continue;
        if (step[0] == L"walk") return 2;
        int r = Run(step);
        Out(L"@ " + step[0] + L" " + std::to_wstring(r) + L" " + std::to_wstring(UnixMs()));
        if (r != 0) return r;
        step.clear();
    }
    return 0;
}

int VerbItems(const Args&, const Target& t) {
    for (const std::wstring& item : ComboItems(t.control)) Out(item);
    return 0;
}

int VerbSelected(const Args&, const Target& t) {
    int sel = static_cast<int>(SendMessageW(t.control, CB_GETCURSEL, 0, 0));
    std::vector<std::wstring> items = ComboItems(t.control);
    Out(std::to_wstring(sel) + L" " + (sel >= 0 && sel < static_cast<int>(items.size()) ? items[sel] : L""));
    return 0;
}

int VerbClick(const Args&, const Target& t) {
    PostMessageW(t.control, BM_CLICK, 0, 0);
    return 0;
}

int VerbClickTime(const Args&, const Target& t) {
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    SendMessageW(t.control, BM_CLICK, 0, 0);
    QueryPerformanceCounter(&t1);
    wchar_t ms[32];
    swprintf(ms, 32, L"%.1f", static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / f.QuadPart);
    Out(ms);
    return 0;
}

int VerbPick(const Args& a, const Target& t) {
    // As a user's pick: the list drops down, an entry is chosen, it closes.
    HWND c = t.control;
    Notify(c, CBN_DROPDOWN);
    std::vector<std::wstring> items = ComboItems(c);
    int at = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == a[3]) at = static_cast<int>(i);
    if (at >= 0) {
        SendMessageW(c, CB_SETCURSEL, at, 0);
        Notify(c, CBN_SELCHANGE);
        Notify(c, CBN_SELENDOK);
    }
    Notify(c, CBN_CLOSEUP);
    return at >= 0 ? 0 : Fail(a[2] + L" has no entry " + a[3]);
}

int VerbSetText(const Args& a, const Target& t) {
    SendMessageW(t.control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a[3].c_str()));
    return 0;
}

int VerbType(const Args& a, const Target& t) {
    SetForegroundWindow(t.top);
    for (wchar_t ch : a[3]) SendMessageW(t.control, WM_CHAR, ch, 1);
    return 0;
}

// What a verb needs found before its handler runs; each asks all that the
// one before it does.
enum class Takes {
    Nothing,  // the handler reads its arguments itself
    Form,     // FORM: a window that is there
    Control,  // FORM CONTROL: a control of it
    Usable,   // FORM CONTROL: a control that is enabled and shown
};

struct Verb {
    const wchar_t* name;
    Takes takes;
    size_t words;  // the fewest words of the command, the verb included
    int (*run)(const Args&, const Target&);
    const wchar_t* help;
};

const Verb kVerbs[] = {
    {L"windows", Takes::Nothing, 1, VerbWindows, L"(the version of Windows: major.minor.build)"},
    {L"codepage", Takes::Nothing, 1, VerbCodepage, L"(the system's ANSI code page)"},
    {L"screen", Takes::Nothing, 1, VerbScreen, L"(the screen's width and height)"},
    {L"box", Takes::Nothing, 1, VerbBox, L"[MS]  (a message box's caption, then its text)"},
    {L"answer", Takes::Nothing, 1, VerbAnswer, L"ok|cancel|yes|no [MS]"},
    {L"wait-window", Takes::Nothing, 2, VerbWaitWindow, L"FORM [MS]"},
    {L"wait-gone", Takes::Nothing, 2, VerbWaitGone, L"FORM [MS]"},
    {L"rect", Takes::Nothing, 2, VerbRect, L"FORM|box  (WxH+X+Y on the screen)"},
    {L"caption", Takes::Form, 2, VerbCaption, L"FORM"},
    {L"enabled", Takes::Form, 2, VerbEnabled, L"FORM [CONTROL]"},
    {L"close", Takes::Form, 2, VerbClose, L"FORM"},
    {L"focus", Takes::Form, 2, VerbFocus, L"FORM  (the focused control's name, or -)"},
    {L"raise", Takes::Form, 2, VerbRaise, L"FORM"},
    {L"fits", Takes::Form, 2, VerbFits, L"FORM [SKIP...]  (every text fits its control)"},
    {L"place", Takes::Control, 3, VerbPlace, L"FORM CONTROL  (X Y W H in the window's screenshot)"},
    {L"font", Takes::Control, 3, VerbFont, L"FORM CONTROL  (face|height|character set)"},
    {L"text", Takes::Control, 3, VerbText, L"FORM CONTROL"},
    {L"wait-text", Takes::Control, 4, VerbWaitText, L"FORM CONTROL TEXT [MS]"},
    {L"wait-text-at", Takes::Control, 4, VerbWaitTextAt,
     L"FORM CONTROL TEXT [MS]  (as wait-text; prints when the text was seen, ms since 1970)"},
    {L"wait-visible", Takes::Form, 3, VerbWaitVisible, L"FORM CONTROL [MS]"},
    {L"wait-enabled", Takes::Form, 3, VerbWaitEnabled, L"FORM CONTROL [MS]  (shown and enabled)"},
    {L"list", Takes::Form, 2, VerbList, L"FORM  (class #id name shown text, a line per control)"},
    {L"walk", Takes::Nothing, 2, VerbWalk,
     L"VERB ARGUMENTS [; VERB ARGUMENTS]...  (the steps in one process; \"@ VERB CODE MS\" after each, MS "
     L"since 1970)"},
    {L"checked", Takes::Control, 3, VerbChecked, L"FORM CONTROL"},
    {L"visible", Takes::Control, 3, VerbVisible, L"FORM CONTROL"},
    {L"items", Takes::Control, 3, VerbItems, L"FORM COMBO"},
    {L"selected", Takes::Control, 3, VerbSelected, L"FORM COMBO  (index and text)"},
    {L"click", Takes::Usable, 3, VerbClick, L"FORM CONTROL"},
    {L"click-time", Takes::Usable, 3, VerbClickTime,
     L"FORM CONTROL  (the click, sent: waits until the program's handler has returned, prints how long "
     L"that took, ms)"},
    {L"pick", Takes::Usable, 4, VerbPick, L"FORM COMBO TEXT"},
    {L"settext", Takes::Usable, 4, VerbSetText, L"FORM EDIT TEXT"},
    {L"type", Takes::Usable, 4, VerbType, L"FORM EDIT TEXT"},
};

// Misuse: the usage of the verb, or of every verb when there is none; 2.
int Usage(const Verb* only) {
    for (const Verb& v : kVerbs)
        if (!only || &v == only) Fail(std::wstring(L"usage: uidriver ") + v.name + L" " + v.help);
    return 2;
}

// Finds what the verb needs, in the order a user's mistake shows first: a
// missing window before a missing control, a missing control before a
// missing text.
int Run(const Args& a) {
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (!a.empty() && a[0] == v.name) verb = &v;
    if (!verb) return Usage(nullptr);
    Target t;
    if (verb->takes != Takes::Nothing) {
        if (a.size() < 2) return Usage(verb);
        t.top = FindTop(a[1]);
        if (!t.top) return Fail(L"no window " + a[1]);
    }
    if (verb->takes == Takes::Control || verb->takes == Takes::Usable) {
        if (a.size() < 3) return Usage(verb);
        t.control = FindChild(t.top, a[2]);
        if (!t.control) return Fail(a[1] + L" has no control " + a[2]);
    }
    if (verb->takes == Takes::Usable && (!IsWindowEnabled(t.control) || !IsWindowVisible(t.control)))
        return Fail(a[2] + L" cannot be used now");
    if (a.size() < verb->words) return Usage(verb);
    int r = verb->run(a, t);
    return r == 2 ? Usage(verb) : r;
}

}  // namespace

int main() {
    // Window rectangles in screen pixels, as the programs (DPI aware) use
    // them, not mapped to 96 DPI.
    SetProcessDPIAware();
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> a;
    for (int i = 1; i < argc; ++i) a.push_back(argv[i]);
    return Run(a);
}
