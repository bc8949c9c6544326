// Top-level windows built from their forms, and their events.

#include <algorithm>
#include <stdexcept>

#include "controls.h"

#include <commctrl.h>

namespace win32 {

using namespace platform;

namespace {

// Controls are numbered from here in form order.
constexpr int FirstControlId = 1000;

// WM_NCCREATE is the first message that carries the W32Window given to CreateWindowExW, so hwnd is
// set and the pointer stored before CreateWindowExW returns; messages before it, and any after the
// destructor clears the pointer, go to DefWindowProcW.
LRESULT CALLBACK WindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* w = static_cast<W32Window*>(cs->lpCreateParams);
        w->hwnd = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
    }
    auto* w = reinterpret_cast<W32Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!w) return DefWindowProcW(h, msg, wp, lp);
    return w->handle(msg, wp, lp);
}

void RegisterWindowClass() {
    // Registers the shared class on the first window only.
    static bool done = false;
    if (done) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = Instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.lpszClassName = WindowClass;
    RegisterClassExW(&wc);
    done = true;
}

DWORD StyleOf(uint32_t flags) {
    // NoFrame wins over every other flag; no style includes a maximise box, and FixedSize only
    // removes the sizing border.
    if (flags & NoFrame) return WS_POPUP;
    DWORD s = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    if (flags & MinimizeButton) s |= WS_MINIMIZEBOX;
    if (!(flags & FixedSize)) s |= WS_THICKFRAME;
    return s;
}

}  // namespace

W32Window::W32Window(W32Ui& u, const FormSpec& form) : ui(u) {
    RegisterWindowClass();
    name_ = form.name;
    flags_ = form.flags;
    defaultFont = MakeFont(Font{});
    const Place& p = form.place;
    CreateWindowExW(0, WindowClass, Wide(form.caption).c_str(), StyleOf(form.flags), ToScreen(p.x),
                    ToScreen(p.y), ToScreen(p.w), ToScreen(p.h),
                    nullptr, nullptr, Instance, this);
    // The constructor relies on WindowProc having set hwnd during creation; a null one means
    // CreateWindowExW failed.
    if (!hwnd) throw std::runtime_error(std::string("cannot create window ") + form.name);
    SetPropW(hwnd, NameProperty,
             reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomW(Wide(name_).c_str()))));
    build(form);
    lastClient_ = clientSize();
    // Registered with the Ui only after its controls exist, so dispatch and fireIdle never see a
    // half-built window.
    ui.windows.push_back(this);
    if (!(form.flags & WindowHidden)) show();
}

W32Window::~W32Window() {
    if (hwnd) {
        // The back pointer is cleared first so messages sent while DestroyWindow runs, WM_DESTROY
        // among them, no longer reach this object.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
}

void W32Window::build(const FormSpec& form) {
    int nextId = FirstControlId;
    BuildControls<W32Control>(form, MakeControlOfKind<Classes>, [this, &nextId](W32Control& c) {
        c.window = this;
        // Ids run in build order so byId can invert them: the third control gets 1002 and is found
        // at controls[2], which relies on controls holding them in that same order.
        c.id = nextId++;
        if (auto* e = dynamic_cast<W32Edit*>(&c)) e->maxLength_ = c.form->maxLength;
        CreateControlWindow(c, *this);
    }, controls, byName_);
    applyStates();
    initKeys();
    showFocusCues(false);  // until the keyboard is used in the window
    updateDefaultLook();
}

// ---------------------------------------------------------------------------
// Focus and the dialog's keys

W32Control* W32Window::byHwnd(HWND h) const {
    if (!h) return nullptr;
    for (auto& c : controls)
        if (c->hwnd == h) return c.get();
    return nullptr;
}

W32Control* W32Window::keyFocus() const { return byHwnd(GetFocus()); }

void W32Window::focusLater(W32Control& c) {
    focus_ = &c;
    // Outside an active window the control is only remembered; restoreFocus moves to it when the
    // window is activated.
    if (hwnd && GetActiveWindow() == hwnd) moveFocus(c);
    updateDefaultLook();
}

void W32Window::moveFocus(W32Control& c) {
    focus_ = &c;
    if (!c.hwnd) return;
    // A radio button that takes the focus tells its parent it was clicked;
    // the program moving the focus is not a click.
    ProgramUpdate hold(this);
    SetFocus(c.hwnd);
}

void W32Window::restoreFocus() {
    // A window that never had a focused control starts on its first stop;
    // one whose focused control went (hidden, disabled) keeps the focus
    // itself until the keyboard or the program moves it.
    W32Control* to = !focus_ ? firstStop() : TakesFocus(*focus_) ? focus_ : nullptr;
    if (to) moveFocus(*to);
    updateDefaultLook();
}

void W32Window::focusMoved() {
    // Only a focus that landed on one of this window's controls is recorded.
    if (W32Control* c = byHwnd(GetFocus())) focus_ = c;
    updateDefaultLook();
}

void W32Window::pressControl(W32Control& c) {
    // Ignored while the program itself is updating; a check box is toggled by hand first so its
    // state matches before the click command, as a real click would leave it.
    if (programUpdate > 0) return;
    if (c.kind_ == Kind::CheckBox && c.hwnd)
        SendMessageW(c.hwnd, BM_SETCHECK, SendMessageW(c.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED
                                              ? BST_UNCHECKED : BST_CHECKED, 0);
    c.command(BN_CLICKED);
}

bool W32Window::listDropped(W32Control& c) const {
    return c.hwnd && SendMessageW(c.hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void W32Window::keyboardUsed() {
    // Cues, once shown, stay on for the window's life.
    if (cues_ || !hwnd) return;
    cues_ = true;
    showFocusCues(true);
}

// Each control is told on its own: not every system hands a top-level
// window's new state down to its children.
void W32Window::showFocusCues(bool on) {
    // UIS_CLEAR of UISF_HIDEFOCUS shows focus rectangles; UIS_SET hides them.
    WPARAM state = MAKEWPARAM(on ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS);
    if (hwnd) SendMessageW(hwnd, WM_UPDATEUISTATE, state, 0);
    for (auto& c : controls)
        if (c->hwnd) SendMessageW(c->hwnd, WM_UPDATEUISTATE, state, 0);
}

// The focused button is drawn as the default one; while the focus is on no
// button, the window's default button is.
void W32Window::updateDefaultLook() {
    W32Control* f = keyFocus();
    W32Control* look = f && f->kind_ == Kind::Button ? f : defaultButton();
    for (auto& c : controls) {
        if (c->kind_ != Kind::Button || !c->hwnd) continue;
        LONG style = GetWindowLongW(c->hwnd, GWL_STYLE);
        bool want = c.get() == look, is = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // Only buttons whose look is wrong are restyled, so unchanged buttons are not redrawn.
        if (want == is) continue;
        LONG type = want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // BM_SETSTYLE keeps the other style bits and changes only the push-button type; TRUE
        // redraws the button.
        SendMessageW(c->hwnd, BM_SETSTYLE, static_cast<WPARAM>((style & ~BS_TYPEMASK) | type), TRUE);
    }
}

bool W32Window::key(const MSG& m) {
    auto vk = static_cast<UINT>(m.wParam);
    if (m.message == WM_SYSKEYDOWN) {
        // Bit 29 of the key message's lParam is set while Alt is held; only Alt with a letter or
        // digit goes to mnemonic, and F10 or a lone Alt pass on.
        bool alt = (m.lParam & (1 << 29)) != 0;
        if (!alt || !((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return false;
        return mnemonic(static_cast<char>(vk));
    }
    Key k;
    switch (vk) {
        case VK_TAB:
            // Ctrl+Tab and Alt+Tab are left to the system and to the controls.
            if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
            k = GetKeyState(VK_SHIFT) < 0 ? Key::ShiftTab : Key::Tab;
            break;
        case VK_RETURN: k = Key::Enter; break;
        case VK_ESCAPE: k = Key::Escape; break;
        case VK_SPACE: k = Key::Space; break;
        case VK_UP: k = Key::Up; break;
        case VK_DOWN: k = Key::Down; break;
        case VK_LEFT: k = Key::Left; break;
        case VK_RIGHT: k = Key::Right; break;
        // Any other key returns false so dispatch translates and delivers it normally.
        default: return false;
    }
    return dialogKey(k);
}

void W32Window::applyStates() {
    for (auto& c : controls) c->applyState();
}

Control* W32Window::find(const std::string& name) const { return FindControl(byName_, name); }

W32Control* W32Window::byId(int id) const {
    int i = id - FirstControlId;
    // Ids from outside the numbered range, such as IDOK, give nullptr.
    if (i < 0 || i >= static_cast<int>(controls.size())) return nullptr;
    return controls[static_cast<size_t>(i)].get();
}

Text W32Window::caption() const { return hwnd ? WindowText(hwnd) : Text(); }
void W32Window::setCaption(const Text& c) {
    if (hwnd) SetWindowTextW(hwnd, Wide(c).c_str());
}
bool W32Window::visible() const { return hwnd && IsWindowVisible(hwnd); }

void W32Window::show() {
    if (destroyed_ || !hwnd) return;
    // Centring happens only before the first activation, so a window moved by the user keeps its
    // place when shown again.
    if (!activated_ && (flags_ & Centered)) center();
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    if (!activated_) {
        activated_ = true;
        // Posted, so FirstActivated runs once, from the message loop, after show has returned.
        PostMessageW(hwnd, WM_FIRST_ACTIVATED, 0, 0);
    }
}

// Over a visible owner, else over the screen's work area; never past the
// work area's top or left edge.
void W32Window::center() {
    RECT me, area, work;
    GetWindowRect(hwnd, &me);
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    area = work;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    LONG w = me.right - me.left, h = me.bottom - me.top;
    LONG x = area.left + (area.right - area.left - w) / 2;
    LONG y = area.top + (area.bottom - area.top - h) / 2;
    // Example: a 400-pixel window with no owner on a work area 0 to 1920 wide lands at x 760; over
    // an owner near the right edge x is cut to work.right minus 400, and the outer max puts a
    // window wider than the area at its left edge.
    x = std::max(work.left, std::min(x, work.right - w));
    y = std::max(work.top, std::min(y, work.bottom - h));
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void W32Window::hide() {
    if (hwnd) ShowWindow(hwnd, SW_HIDE);
}

Place W32Window::place() const {
    RECT r{};
    if (hwnd) GetWindowRect(hwnd, &r);
    return Place{ToForm(r.left), ToForm(r.top), ToForm(r.right - r.left), ToForm(r.bottom - r.top)};
}

void W32Window::setPlace(Place p) {
    if (hwnd) MoveWindow(hwnd, ToScreen(p.x), ToScreen(p.y), ToScreen(p.w), ToScreen(p.h), TRUE);
}

Size W32Window::clientSize() const {
    RECT r{};
    if (hwnd) GetClientRect(hwnd, &r);
    return Size{ToForm(r.right - r.left), ToForm(r.bottom - r.top)};
}

bool W32Window::hasMinimizeButton() const {
    return hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_MINIMIZEBOX);
}

void W32Window::setMinimizeButton(bool on) {
    if (!hwnd) return;
    LONG s = GetWindowLongW(hwnd, GWL_STYLE);
    SetWindowLongW(hwnd, GWL_STYLE, on ? (s | WS_MINIMIZEBOX) : (s & ~WS_MINIMIZEBOX));
    // SWP_FRAMECHANGED makes the changed style redraw the caption buttons.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

bool W32Window::enabled() const { return hwnd && IsWindowEnabled(hwnd); }

void W32Window::showModal(Window* owner) {
    if (destroyed_) return;
    auto* o = dynamic_cast<W32Window*>(owner);
    HWND ownerH = o && !o->destroyed() ? o->hwnd : nullptr;
    if (ownerH) {
        // For a top-level window GWLP_HWNDPARENT sets the owner, which keeps the dialog above it;
        // the owner is disabled so only the dialog takes input.
        SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerH));
        EnableWindow(ownerH, FALSE);
    }
    show();
    SetActiveWindow(hwnd);
    // A nested loop until the window is destroyed or hidden, so hiding a modal window also ends
    // showModal.
    ui.loopUntil([this] { return destroyed_ || !IsWindowVisible(hwnd); });
    if (ownerH && IsWindow(ownerH)) {
        // The owner is enabled before it is activated, since a disabled window cannot be made
        // active; IsWindow guards against an owner destroyed meanwhile.
        EnableWindow(ownerH, TRUE);
        SetActiveWindow(ownerH);
    }
}

void W32Window::destroy() {
    if (destroyed_) return;
    // The flag is set first so a re-entrant destroy and the WM_DESTROY branch in handle do nothing
    // twice; timers are stopped and the window leaves ui.windows before its handle goes.
    destroyed_ = true;
    if (Destroying) Destroying();
    for (auto& c : controls)
        if (auto* t = dynamic_cast<W32Timer*>(c.get())) t->setPeriod(0);
    auto& ws = ui.windows;
    ws.erase(std::remove(ws.begin(), ws.end(), this), ws.end());
    if (hwnd) DestroyWindow(hwnd);
}

LRESULT W32Window::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_FIRST_ACTIVATED:
            if (!destroyed_ && FirstActivated) FirstActivated();
            return 0;
        case WM_COMMAND: {
            // A zero lParam marks a menu or accelerator command, which has no control and is
            // ignored; commands during a program update are dropped too.
            W32Control* c = lp ? byId(LOWORD(wp)) : nullptr;
            if (c && programUpdate == 0) c->command(HIWORD(wp));
            return 0;
        }
        case WM_NOTIFY: {
            auto* n = reinterpret_cast<NMHDR*>(lp);
            W32Control* c = byId(static_cast<int>(n->idFrom));
            return c ? c->notify(n) : 0;
        }
        case WM_DRAWITEM: {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            if (W32Control* c = byId(static_cast<int>(d->CtlID))) c->draw(d);
            return TRUE;
        }
        case WM_TIMER:
            if (auto* t = dynamic_cast<W32Timer*>(byId(static_cast<int>(wp)))) t->elapsed();
            return 0;
        case WM_SIZE: {
            // A minimise reports a zero client size, which is ignored; SizeChanged fires only when
            // the form-unit size differs, so restoring to the old size is silent.
            if (wp == SIZE_MINIMIZED) return 0;
            Size now{ToForm(LOWORD(lp)), ToForm(HIWORD(lp))};
            if (!(now == lastClient_)) {
                lastClient_ = now;
                if (SizeChanged) SizeChanged(now.width, now.height);
            }
            return 0;
        }
        case WM_CLOSE:
            close();
            return 0;
        case WM_ACTIVATE:
            // The window keeps its focused control while it is not active.
            if (LOWORD(wp) == WA_INACTIVE) {
                if (W32Control* c = byHwnd(GetFocus())) focus_ = c;
                break;
            }
            // A nonzero high word means the window is minimised while activated; the focus is then
            // left to DefWindowProcW.
            if (HIWORD(wp)) break;  // minimised
            restoreFocus();
            return 0;
        case WM_SETFOCUS:
            // The focus on the window itself: on to its focused control.
            restoreFocus();
            return 0;
        case WM_DESTROY:
            // Destroyed by the system (its owner went): the program hears of it too.
            if (!destroyed_) {
                destroyed_ = true;
                if (Destroying) Destroying();
                auto& ws = ui.windows;
                ws.erase(std::remove(ws.begin(), ws.end(), this), ws.end());
            }
            return 0;
        case WM_NCDESTROY:
            // WM_NCDESTROY is the last message a window gets; clearing hwnd and the child handles
            // lets every later call see no window.
            hwnd = nullptr;
            for (auto& c : controls) c->hwnd = nullptr;
            return 0;
        case WM_DEVICECHANGE:
            NoticeDeviceChange(wp, lp);
            // break, not return, so DefWindowProcW still handles the device notification.
            break;
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
        case WM_SETTINGCHANGE:
            LooksChanged();
            break;
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wp), &r, SolidBrush(FaceColor()));
            // Returning 1 reports the background erased, so DefWindowProcW does not paint it
            // again.
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX: {
            HWND ch = reinterpret_cast<HWND>(lp);
            W32Control* c = byId(GetDlgCtrlID(ch));
            const Scheme* s = CurrentScheme();
            bool editLike = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ||
                            (c && (c->kind_ == Kind::Edit || c->kind_ == Kind::Memo));
            // Colours resolve in order: the control's own, ButtonFace as the current face colour,
            // the surface under a non-edit control, the scheme, and finally the system colours.
            Color back = c ? c->backColor_ : DefaultColor;
            Color text = c ? c->textColor_ : DefaultColor;
            if (back == ButtonFace) back = FaceColor();
            // Check boxes, radio buttons and group boxes show the colour they
            // sit on: a tab control's pane, a shape's inside, the window's.
            if (back == DefaultColor && c && !editLike && c->kind_ != Kind::Button &&
                msg != WM_CTLCOLORBTN)
                back = SurfaceColor(*c);
            if (back == DefaultColor && s) back = editLike ? s->edit : s->window;
            if (text == DefaultColor && s) text = s->text;
            // With both colours default the message goes to DefWindowProcW for the system's brush.
            if (back == DefaultColor && text == DefaultColor) break;
            HDC dc = reinterpret_cast<HDC>(wp);
            if (text == DefaultColor) text = static_cast<Color>(GetSysColor(COLOR_WINDOWTEXT));
            // Text colour is skipped for a control whose usable() is false, leaving the system's
            // own.
            if (!c || c->usable()) SetTextColor(dc, text);
            if (back == DefaultColor)
                back = static_cast<Color>(GetSysColor(editLike ? COLOR_WINDOW : COLOR_BTNFACE));
            SetBkColor(dc, back);
            return reinterpret_cast<LRESULT>(SolidBrush(back));
        }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace win32
