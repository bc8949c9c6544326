// Controls: state shared by every kind and the behaviour of each kind.

#include <algorithm>

#include "../common/picture.h"
#include "controls.h"

#include <commctrl.h>

namespace win32 {

using namespace platform;

// ---------------------------------------------------------------------------
// Every control

W32Control::~W32Control() { dropBeneath(); }

Text W32Control::text() const { return hwnd ? WindowText(hwnd) : text_; }

void W32Control::setText(const Text& t) {
    text_ = t;
    if (kind_ == Kind::TabPage && parent && parent->hwnd && pageIndex_ >= 0) {
        std::wstring w = Wide(t);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = w.data();
        SendMessageW(parent->hwnd, TCM_SETITEMW, pageIndex_, reinterpret_cast<LPARAM>(&item));
    }
    if (!hwnd) return;
    // A label showing this text already needs no repaint; the reply
    // processing sets several labels for every frame, most of them to the
    // text they show.
    if (kind_ == Kind::Label && WindowText(hwnd) == t) return;
    ProgramUpdate hold(window);
    if (kind_ == Kind::Label) {
        // A label is drawn by the backend: the text is stored as the window's
        // own and the label painted with the next paint. The static control's
        // own handling of a new text would draw it at once, a whole paint of
        // the label and what shows through it for every change, and the
        // reply processing changes some labels for every frame.
        DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(t).c_str()));
    } else {
        SetWindowTextW(hwnd, Wide(t).c_str());
    }
    invalidate();
}

void W32Control::setEnabled(bool on) {
    enabled_ = on;
    if (window) window->applyStates();
}

void W32Control::setVisible(bool on) {
    visible_ = on;
    if (window) window->applyStates();
}

void W32Control::applyState() {
    if (!hwnd) return;
    bool use = usable();
    if ((IsWindowEnabled(hwnd) != FALSE) != use) {
        EnableWindow(hwnd, use);
        invalidate();
    }
    bool show = shown();
    if (((GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0) != show) {
        ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
        if (window) window->beneathChanged(this);
    }
}

POINT W32Control::origin() const {
    POINT p{place_.x, place_.y};
    for (const W32Control* c = parent; c; c = c->parent) {
        p.x += c->place_.x;
        p.y += c->place_.y;
    }
    return p;
}

void W32Control::setPlace(Place p) {
    place_ = p;
    if (!window) return;
    window->beneathChanged(nullptr);
    // The control and everything inside it move.
    for (auto& c : window->controls) {
        if (!c->within(this) || !c->hwnd) continue;
        POINT o = c->origin();
        int h = c->place_.h;
        if (c->kind_ == Kind::ComboBox) h += 200;  // room for the dropped list
        MoveWindow(c->hwnd, ToScreen(o.x), ToScreen(o.y), ToScreen(c->place_.w), ToScreen(h), TRUE);
    }
}

void W32Control::invalidate() {
    if (!hwnd) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (window) window->beneathChanged(this);
}

void W32Control::setFocus() {
    if (window) window->focusLater(*this);
}

bool W32Control::focused() const { return hwnd && GetFocus() == hwnd; }

void W32Control::repaint() {
    if (hwnd && window) window->beneathChanged(this);
    if (hwnd) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---------------------------------------------------------------------------
// Buttons

void W32Button::command(int code) {
    if (code == BN_CLICKED && Clicked) Clicked();
}

bool W32CheckBox::checked() const {
    return hwnd && SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void W32CheckBox::setChecked(bool on) {
    if (hwnd) SendMessageW(hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void W32CheckBox::command(int code) {
    // The box toggles itself (an automatic check box) before this.
    if (code == BN_CLICKED && Clicked) Clicked();
}

bool W32RadioButton::checked() const {
    return hwnd && SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void W32RadioButton::setChecked(bool on) {
    if (!hwnd) return;
    SendMessageW(hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!on || !window) return;
    forOtherRadios(window->controls, [](W32Control& c) {
        if (c.hwnd) SendMessageW(c.hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
    });
}

void W32RadioButton::command(int code) {
    if (code != BN_CLICKED) return;
    setChecked(true);
    if (Clicked) Clicked();
}

// ---------------------------------------------------------------------------
// Drop-down lists. The selection is set explicitly after every change of the
// entries so that it follows the entries the same way on every system.

int W32ComboBox::count() const {
    return hwnd ? static_cast<int>(SendMessageW(hwnd, CB_GETCOUNT, 0, 0)) : 0;
}

void W32ComboBox::addItem(const Text& text, int32_t value) { insertItem(-1, text, value); }

void W32ComboBox::insertItem(int pos, const Text& text, int32_t value) {
    if (!hwnd) return;
    ProgramUpdate hold(window);
    int sel = selected();
    pos = list_rules::InsertPosition(pos, count());
    std::wstring w = Wide(text);
    LRESULT at = SendMessageW(hwnd, CB_INSERTSTRING, pos, reinterpret_cast<LPARAM>(w.c_str()));
    if (at < 0) return;
    SendMessageW(hwnd, CB_SETITEMDATA, at, static_cast<LPARAM>(value));
    SendMessageW(hwnd, CB_SETCURSEL, list_rules::SelectionAfterInsert(sel, pos), 0);
}

void W32ComboBox::deleteItem(int pos) {
    if (!hwnd || pos < 0 || pos >= count()) return;
    ProgramUpdate hold(window);
    int sel = selected();
    SendMessageW(hwnd, CB_DELETESTRING, pos, 0);
    SendMessageW(hwnd, CB_SETCURSEL, list_rules::SelectionAfterDelete(sel, pos), 0);
}

void W32ComboBox::clear() {
    if (!hwnd) return;
    ProgramUpdate hold(window);
    SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
}

Text W32ComboBox::itemText(int pos) const {
    if (!hwnd || pos < 0 || pos >= count()) return Text();
    LRESULT n = SendMessageW(hwnd, CB_GETLBTEXTLEN, pos, 0);
    if (n <= 0) return Text();
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(hwnd, CB_GETLBTEXT, pos, reinterpret_cast<LPARAM>(w.data()));
    return n > 0 ? Narrow(w.c_str(), static_cast<int>(n)) : Text();
}

void W32ComboBox::setItemText(int pos, const Text& text) {
    if (!hwnd || pos < 0 || pos >= count()) return;
    ProgramUpdate hold(window);
    int sel = selected();
    int32_t value = itemValue(pos);
    SendMessageW(hwnd, CB_DELETESTRING, pos, 0);
    std::wstring w = Wide(text);
    SendMessageW(hwnd, CB_INSERTSTRING, pos, reinterpret_cast<LPARAM>(w.c_str()));
    SendMessageW(hwnd, CB_SETITEMDATA, pos, static_cast<LPARAM>(value));
    SendMessageW(hwnd, CB_SETCURSEL, sel, 0);
}

int32_t W32ComboBox::itemValue(int pos) const {
    if (!hwnd || pos < 0 || pos >= count()) return 0;
    return static_cast<int32_t>(SendMessageW(hwnd, CB_GETITEMDATA, pos, 0));
}

int W32ComboBox::selected() const {
    return hwnd ? static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0)) : -1;
}

void W32ComboBox::select(int pos) {
    if (!hwnd) return;
    ProgramUpdate hold(window);
    SendMessageW(hwnd, CB_SETCURSEL, list_rules::Selection(pos, count()), 0);
}

void W32ComboBox::command(int code) {
    switch (code) {
        case CBN_DROPDOWN: if (DroppingDown) DroppingDown(); break;
        case CBN_SELCHANGE: if (Picked) Picked(); break;
        case CBN_CLOSEUP: if (ClosedUp) ClosedUp(); break;
    }
}

// ---------------------------------------------------------------------------
// Edit boxes

void W32Edit::setText(const Text& t) {
    W32Control::setText(t);
    if (hwnd && kind_ == Kind::Memo) SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
}

void W32Edit::append(const Text& t) {
    if (!hwnd) return;
    ProgramUpdate hold(window);
    std::wstring added = Wide(t);
    size_t had = static_cast<size_t>(GetWindowTextLengthW(hwnd));
    // The whole text is needed only when the append may trim it.
    std::wstring all;
    size_t drop = 0;
    if (had + added.size() > platform::MemoKeepLimit) {
        all.assign(had + 1, L'\0');
        all.resize(static_cast<size_t>(GetWindowTextW(hwnd, all.data(), static_cast<int>(had) + 1)));
        had = all.size();
        all += added;
        drop = platform::MemoTrimCount(all, had);
    }
    // One edit, painted once when the box is drawn again: the append, the
    // trim and the scroll to the end would each repaint it and its scroll
    // bar. The window's own redraw switch holds all of that; the edit
    // control's handling of WM_SETREDRAW still repaints the scroll bar for
    // every change under Wine (some milliseconds each).
    DefWindowProcW(hwnd, WM_SETREDRAW, FALSE, 0);
    if (drop > 0 && drop >= had) {
        SetWindowTextW(hwnd, all.c_str() + drop);
    } else {
        SendMessageW(hwnd, EM_SETSEL, had, had);
        SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
        if (drop > 0) {
            SendMessageW(hwnd, EM_SETSEL, 0, static_cast<LPARAM>(drop));
            SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
        }
    }
    int n = GetWindowTextLengthW(hwnd);
    SendMessageW(hwnd, EM_SETSEL, n, n);
    SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
    DefWindowProcW(hwnd, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void W32Edit::command(int code) {
    if (code == EN_CHANGE && Changed) Changed();
}

bool W32Edit::typing(wchar_t ch) {
    if (ch < 128 && KeyPressed && KeyPressed(static_cast<int>(ch))) return false;
    if (ch < 32) return true;  // editing keys do their usual work
    uint32_t flags = form ? form->flags : 0;
    if ((flags & DecimalInput) && !((ch >= L'0' && ch <= L'9') || ch == L'.' || ch == L'-'))
        return false;
    if (maxLength_ > 0) {
        // The limit counts the bytes of the text, not its characters.
        DWORD from = 0, to = 0;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        std::wstring w(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
        int n = GetWindowTextW(hwnd, w.data(), static_cast<int>(w.size()));
        w.resize(static_cast<size_t>(n));
        if (from <= to && to <= w.size()) w.erase(from, to - from);
        size_t bytes = Narrow(w).size() + Narrow(&ch, 1).size();
        if (bytes > static_cast<size_t>(maxLength_)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Tab control, progress bar, pictures, canvas, timer

W32TabControl::~W32TabControl() { printed.drop(); }

void W32TabControl::setPage(int index) {
    page_ = index;
    NewPaintRound();
    if (hwnd) SendMessageW(hwnd, TCM_SETCURSEL, index, 0);
    if (window) window->beneathChanged(this);
    if (window) window->applyStates();
}

LRESULT W32TabControl::notify(NMHDR* n) {
    // Only the program switches pages.
    return n->code == TCN_SELCHANGING ? TRUE : 0;
}

void W32ProgressBar::setPosition(int pos) {
    bool moved = pos != position_;
    position_ = pos;
    if (!hwnd || !moved) return;
    // The system's bar paints itself at once for every new position; a loop
    // that moves it between files would paint it far more often than the
    // eye can follow. A bar on screen is only marked to be painted, as the
    // other controls are, and takes its newest position when it paints;
    // each position handed over costs requests to Wine's server, and a copy
    // moves the bar a hundred times. A hidden bar paints nothing and takes
    // the position at once.
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE)) {
        behind_ = false;
        SendMessageW(hwnd, PBM_SETPOS, std::clamp(pos, 0, 100), 0);
        return;
    }
    if (behind_) return;  // marked already, not painted since
    behind_ = true;
    invalidate();
}

void W32ProgressBar::catchUp() {
    if (!behind_ || !hwnd) return;
    behind_ = false;
    // The bar marks what moved and paints it at once.
    SendMessageW(hwnd, PBM_SETPOS, std::clamp(position_, 0, 100), 0);
}

void W32Label::setGradient(int mode, Color c1, Color c2, Color c3) {
    gradientMode_ = mode;
    gradient[0] = c1, gradient[1] = c2, gradient[2] = c3;
    invalidate();
}

void W32Label::setBackPicture(const std::string& bytes) {
    picture_ = bytes;
    decoded_ = DecodePicture(bytes);
    invalidate();
}

void W32PictureBox::setPicture(const std::string& bytes) {
    picture_ = bytes;
    decoded_ = DecodePicture(bytes);
    invalidate();
}

void W32Canvas::drawText(int x, int y, const Text& text) {
    drawn.push_back({x, y, text});
    invalidate();
}

void W32Canvas::clearDrawing() {
    drawn.clear();
    invalidate();
}

std::optional<Size> W32Canvas::measurePicture(const std::string& bytes) {
    auto p = DecodePicture(bytes);
    if (!p) return std::nullopt;
    return Size{p->width, p->height};
}

W32Timer::~W32Timer() {
    if (period_ > 0 && window && window->hwnd) KillTimer(window->hwnd, id);
}

void W32Timer::setPeriod(int milliseconds) {
    period_ = milliseconds < 0 ? 0 : milliseconds;
    if (!window || !window->hwnd) return;
    if (period_ == 0)
        KillTimer(window->hwnd, id);
    else
        SetTimer(window->hwnd, id, static_cast<UINT>(period_), nullptr);  // restarts the count
}

void W32Timer::elapsed() {
    if (period_ > 0 && Elapsed) Elapsed();
}

}  // namespace win32
