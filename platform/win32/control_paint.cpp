// Making the controls' windows from the form, and painting the controls the
// backend draws itself (labels, pictures, canvas, shapes) and what shows
// through them.

#include <stdexcept>

#include "controls.h"

#include <commctrl.h>

namespace win32 {

using namespace platform;

// A control without a font of its own shows its text in 宋体 9 pt (12 pixels
// at 96 DPI), the dialog font of a Chinese Windows, in the GB2312 character
// set so that full-width punctuation stays full width on any Windows.
HFONT MakeFont(const Font& f) {
    const char* song = "宋体";
    std::string name = f.face ? f.face : song;
    int pixels = ToScreen(f.pixels > 0 ? f.pixels : 12);
    // Windows draws 宋体 at dialog sizes unsmoothed, from the face's own
    // bitmaps; a Song face without them would otherwise show its hairline
    // strokes smoothed to grey. Up to 18 pixels: 9 pt at 144 DPI.
    BYTE quality = name == song && pixels <= 18 ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
    return CreateFontW(-pixels, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, FALSE, FALSE,
                       GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                       DEFAULT_PITCH | FF_DONTCARE, Wide(name).c_str());
}

namespace {

// Typing into an edit box goes through the program's key handler and the
// box's input rules before the box takes it.
LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* e = reinterpret_cast<W32Edit*>(GetPropW(h, L"BoardSuiteEdit"));
    if (!e) return DefWindowProcW(h, msg, wp, lp);
    if (msg == WM_CHAR && !e->typing(static_cast<wchar_t>(wp))) return 0;
    return CallWindowProcW(e->original, h, msg, wp, lp);
}

// A progress bar takes the position the program gave it just before it
// paints (see W32ProgressBar::setPosition).
LRESULT CALLBACK BarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* b = reinterpret_cast<W32ProgressBar*>(GetPropW(h, L"BoardSuiteBar"));
    if (!b) return DefWindowProcW(h, msg, wp, lp);
    if (msg == WM_PAINT || msg == WM_PRINT || msg == WM_PRINTCLIENT) b->catchUp();
    return CallWindowProcW(b->original, h, msg, wp, lp);
}

struct Made {
    const wchar_t* cls;
    DWORD style;
    DWORD exStyle = 0;
};

Made StyleOf(const ControlForm& f) {
    // Siblings never paint into each other's place (see Painting below).
    DWORD base = WS_CHILD | WS_CLIPSIBLINGS;
    uint32_t fl = f.flags;
    switch (f.kind) {
        case Kind::Label:
            // A label that wraps its text says so, as a wrapping static does.
            return {L"STATIC", base | SS_OWNERDRAW | SS_NOTIFY | ((fl & WordWrap) ? SS_EDITCONTROL : 0)};
        case Kind::PictureBox:
        case Kind::Canvas:
        case Kind::Shape: return {L"STATIC", base | SS_OWNERDRAW | SS_NOTIFY};
        case Kind::Button: return {L"BUTTON", base | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE};
        case Kind::CheckBox: return {L"BUTTON", base | WS_TABSTOP | BS_AUTOCHECKBOX};
        case Kind::RadioButton: return {L"BUTTON", base | WS_TABSTOP | BS_RADIOBUTTON};
        case Kind::ComboBox:
            return {L"COMBOBOX", base | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST};
        case Kind::Edit:
        case Kind::Memo: {
            DWORD s = base | WS_TABSTOP;
            if (f.kind == Kind::Memo)
                s |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
            else
                s |= ES_AUTOHSCROLL;
            if (fl & ReadOnly) s |= ES_READONLY;
            if (fl & PasswordMask) s |= ES_PASSWORD;
            if (fl & AlignRight) s |= ES_RIGHT;
            else if (fl & AlignCenter) s |= ES_CENTER;
            return {L"EDIT", s, WS_EX_CLIENTEDGE};
        }
        case Kind::GroupBox: return {L"BUTTON", base | BS_GROUPBOX};
        case Kind::TabControl: return {WC_TABCONTROLW, base};
        case Kind::ProgressBar: return {PROGRESS_CLASSW, base};
        case Kind::TabPage:
        case Kind::Timer: break;
    }
    return {nullptr, 0};
}

}  // namespace

void CreateControlWindow(W32Control& c, W32Window& w) {
    const ControlForm& f = *c.form;
    Made m = StyleOf(f);
    if (f.kind == Kind::TabPage && c.parent && c.parent->hwnd && c.parent->kind() == Kind::TabControl) {
        std::wstring t = Wide(c.text_);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = t.data();
        int n = static_cast<int>(SendMessageW(c.parent->hwnd, TCM_GETITEMCOUNT, 0, 0));
        SendMessageW(c.parent->hwnd, TCM_INSERTITEMW, n, reinterpret_cast<LPARAM>(&item));
    }
    if (!m.cls) return;
    POINT o = c.origin();
    int h = f.kind == Kind::ComboBox ? c.place_.h + 200 : c.place_.h;
    const char* text = (f.kind == Kind::GroupBox && (f.flags & NoCaption)) ? "" : f.text;
    c.hwnd = CreateWindowExW(m.exStyle, m.cls, Wide(text).c_str(), m.style, ToScreen(o.x), ToScreen(o.y),
                             ToScreen(c.place_.w), ToScreen(h),
                             w.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), Instance,
                             nullptr);
    if (!c.hwnd) return;
    // Each control over the ones made before it, in the order of the form.
    SetWindowPos(c.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!c.name_.empty())
        SetPropW(c.hwnd, NameProperty,
                 reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomW(Wide(c.name_).c_str()))));
    c.font = f.font.face || f.font.pixels ? MakeFont(f.font) : w.defaultFont;
    SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
    // A font handle means nothing to another process; a driver that measures
    // texts as the control shows them makes the same font from this.
    LOGFONTW lf{};
    if (GetObjectW(c.font, sizeof lf, &lf) == sizeof lf) {
        std::wstring d = std::wstring(lf.lfFaceName) + L"|" + std::to_wstring(lf.lfHeight) + L"|" +
                         std::to_wstring(lf.lfWeight) + L"|" + std::to_wstring(lf.lfItalic) + L"|" +
                         std::to_wstring(lf.lfCharSet) + L"|" + std::to_wstring(lf.lfQuality);
        SetPropW(c.hwnd, FontProperty,
                 reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomW(d.c_str()))));
    }
    if (auto* e = dynamic_cast<W32Edit*>(&c)) {
        if (f.flags & PasswordMask) SendMessageW(c.hwnd, EM_SETPASSWORDCHAR, L'*', 0);
        if (f.maxLength > 0) SendMessageW(c.hwnd, EM_LIMITTEXT, f.maxLength, 0);
        // A log box trims itself (MemoKeepLimit); the system's own limit
        // must not refuse an append before that.
        else if (f.kind == Kind::Memo) SendMessageW(c.hwnd, EM_LIMITTEXT, 0, 0);
        SetPropW(c.hwnd, L"BoardSuiteEdit", e);
        e->original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(c.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
    }
    if (auto* bar = dynamic_cast<W32ProgressBar*>(&c)) {
        SendMessageW(c.hwnd, PBM_SETRANGE32, 0, 100);
        SetPropW(c.hwnd, L"BoardSuiteBar", bar);
        bar->original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(c.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BarProc)));
    }
    if (f.kind == Kind::ComboBox)
        for (const FormItem& item : f.items) {
            std::wstring t = Wide(item.text);
            LRESULT at = SendMessageW(c.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
            SendMessageW(c.hwnd, CB_SETITEMDATA, at, static_cast<LPARAM>(item.value));
        }
    if ((f.kind == Kind::CheckBox || f.kind == Kind::RadioButton) && (f.flags & Checked))
        SendMessageW(c.hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// ---------------------------------------------------------------------------
// Painting
//
// Controls are stacked in the order of their form, each later one over the
// earlier ones it overlaps, and none paints into another's place. A label
// without a background of its own and a separator line let what lies beneath
// them show: the window's background and the earlier controls under them,
// such as the pane of a tab control or the inside of a frame.

namespace {

// ButtonFace stands for the face colour of the scheme in force.
Color Resolve(Color own, Color fallback) {
    if (own == ButtonFace) return FaceColor();
    return own == DefaultColor ? fallback : own;
}

Color TextColorOf(const W32Control& c) {
    if (!c.usable()) return static_cast<Color>(GetSysColor(COLOR_GRAYTEXT));
    const Scheme* s = CurrentScheme();
    return Resolve(c.textColor_, s ? s->text : static_cast<Color>(GetSysColor(COLOR_BTNTEXT)));
}

void Fill(HDC dc, const RECT& r, Color c) { FillRect(dc, &r, SolidBrush(c)); }

bool Showing(const W32Control& c) { return c.hwnd && IsWindowVisible(c.hwnd); }

// Copies into dc at r the picture kept in kept, painted afresh by paint (into
// a bitmap whose coordinates are dc's) when none is kept or the one kept is of
// another size or generation, and mayKeep() allows keeping one. false when no
// picture could be copied: the caller paints into dc itself.
template <class MayKeep, class Paint>
bool PaintKept(W32Control::Beneath& kept, HDC dc, const RECT& r, unsigned generation, MayKeep mayKeep,
               Paint paint) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (kept.bitmap && (kept.w != w || kept.h != h || kept.generation != generation)) kept.drop();
    if (!kept.bitmap && mayKeep()) {
        if (HDC made = CreateCompatibleDC(dc)) {
            if (HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h)) {
                HGDIOBJ old = SelectObject(made, bitmap);
                SetViewportOrgEx(made, -r.left, -r.top, nullptr);
                paint(made);
                SelectObject(made, old);
                kept = {bitmap, w, h, generation};
            }
            DeleteDC(made);
        }
    }
    HDC copy = kept.bitmap ? CreateCompatibleDC(dc) : nullptr;
    if (!copy) return false;
    HGDIOBJ old = SelectObject(copy, kept.bitmap);
    BitBlt(dc, r.left, r.top, w, h, copy, 0, 0, SRCCOPY);
    SelectObject(copy, old);
    DeleteDC(copy);
    return true;
}

// Paints a tab control into dc at own (its client rectangle in dc's
// coordinates). Every see-through control over a tab control shows the tab
// control beneath it, and printing one costs some milliseconds under Wine:
// a page of five labels printed it five times when it was shown. It is now
// printed once in a round of painting and copied from there.
void PaintTab(W32TabControl& tab, HDC dc, const RECT& own) {
    bool copied = PaintKept(tab.printed, dc, own, PaintRound(), [] { return true; }, [&](HDC made) {
        Fill(made, own, FaceColor());
        tab.paint(made, own);
    });
    if (!copied) tab.paint(dc, own);
}

RECT ScreenRect(const W32Control& c) {
    RECT r{};
    GetWindowRect(c.hwnd, &r);
    return r;
}

// Calls f(under, theirs, mine, common) for each control shown under c, in
// the order they are stacked: its screen rectangle, c's, and where the two
// meet. f returns false to stop; so does the walk then.
template <class F>
bool EachUnder(const W32Control& c, F f) {
    RECT mine = ScreenRect(c);
    for (auto& under : c.window->controls) {
        if (under.get() == &c) break;
        if (!Showing(*under)) continue;
        RECT theirs = ScreenRect(*under), common;
        if (!IntersectRect(&common, &theirs, &mine)) continue;
        if (!f(*under, theirs, mine, common)) return false;
    }
    return true;
}

// Paints into dc, the client area of c clipped to r, what lies under c.
void PaintBeneath(const W32Control& c, HDC dc, const RECT& r) {
    Fill(dc, r, FaceColor());
    EachUnder(c, [&](W32Control& under, const RECT& theirs, const RECT& mine, RECT common) {
        OffsetRect(&common, -mine.left, -mine.top);
        if (!IntersectRect(&common, &common, &r)) return true;
        int saved = SaveDC(dc);
        IntersectClipRect(dc, common.left, common.top, common.right, common.bottom);
        OffsetViewportOrgEx(dc, theirs.left - mine.left, theirs.top - mine.top, nullptr);
        RECT own{0, 0, theirs.right - theirs.left, theirs.bottom - theirs.top};
        if (under.kind_ == Kind::TabControl)
            PaintTab(static_cast<W32TabControl&>(under), dc, own);
        else
            under.paint(dc, own);
        RestoreDC(dc, saved);
        return true;
    });
}

// Whether what lies beneath c changes only through the program (each change
// then drops what c kept, see W32Window::beneathChanged): no control the
// user changes by hand lies under it, and over a tab control it lies within
// the pane, clear of the tabs, which light up under the mouse.
bool BeneathKeepable(const W32Control& c) {
    return EachUnder(c, [](const W32Control& under, const RECT&, const RECT& mine, const RECT&) {
        switch (under.kind_) {
            case Kind::Label:
            case Kind::Shape:
            case Kind::PictureBox:
            case Kind::Canvas:
            case Kind::GroupBox: return true;
            case Kind::TabControl: {
                RECT pane;
                GetClientRect(under.hwnd, &pane);
                SendMessageW(under.hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pane));
                MapWindowPoints(under.hwnd, nullptr, reinterpret_cast<POINT*>(&pane), 2);
                RECT inside;
                return IntersectRect(&inside, &mine, &pane) && EqualRect(&inside, &mine);
            }
            default: return false;
        }
    });
}

// Paints what lies beneath c from the copy c keeps of it, made afresh when
// there is none or it is out of date. A label that changes with every weight
// frame then costs a copy of its background instead of painting the tab
// control, frames and labels under it each time.
void PaintBeneathKept(W32Control& c, HDC dc, const RECT& r) {
    bool copied = PaintKept(c.beneath, dc, r, LooksGeneration(), [&] { return BeneathKeepable(c); },
                            [&](HDC made) { PaintBeneath(c, made, r); });
    if (!copied) PaintBeneath(c, dc, r);
}

// The pane of a tab control as it paints it, sampled once from its middle.
Color PaneColor(W32TabControl& tabs) {
    if (tabs.paneColor != DefaultColor || !tabs.hwnd) return tabs.paneColor;
    RECT r;
    GetClientRect(tabs.hwnd, &r);
    if (r.right <= 0 || r.bottom <= 0) return FaceColor();
    HDC screen = GetDC(tabs.hwnd);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Fill(dc, r, FaceColor());
    SendMessageW(tabs.hwnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND);
    RECT pane = r;
    SendMessageW(tabs.hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pane));
    COLORREF c = GetPixel(dc, (pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(tabs.hwnd, screen);
    tabs.paneColor = c == CLR_INVALID ? FaceColor() : static_cast<Color>(c);
    return tabs.paneColor;
}

}  // namespace

Color FaceColor() {
    const Scheme* s = CurrentScheme();
    return s ? s->window : static_cast<Color>(GetSysColor(COLOR_BTNFACE));
}

Color SurfaceColor(const W32Control& c) {
    for (const W32Control* p = c.parent; p; p = p->parent) {
        if (p->kind_ == Kind::TabPage && p->parent && p->parent->kind_ == Kind::TabControl)
            return PaneColor(*static_cast<W32TabControl*>(p->parent));
        if (p->kind_ == Kind::Shape && !p->seeThrough())
            return Resolve(p->backColor_, static_cast<Color>(GetSysColor(COLOR_WINDOW)));
        if (p->backColor_ != DefaultColor && p->kind_ != Kind::GroupBox) return Resolve(p->backColor_, 0);
    }
    return FaceColor();
}

void W32Control::Beneath::drop() {
    if (bitmap) DeleteObject(bitmap);
    *this = Beneath{};
}

void W32Control::dropBeneath() { beneath.drop(); }

void W32Window::beneathChanged(const W32Control* changed) {
    RECT theirs{};
    if (changed && changed->hwnd) GetWindowRect(changed->hwnd, &theirs);
    bool above = changed == nullptr;
    for (auto& c : controls) {
        if (above && c->beneath.bitmap) {
            RECT mine, common;
            if (!changed || !changed->hwnd || !GetWindowRect(c->hwnd, &mine) ||
                IntersectRect(&common, &mine, &theirs))
                c->dropBeneath();
        }
        above = above || c.get() == changed;
    }
}

void W32Control::draw(DRAWITEMSTRUCT* d) {
    // Painted off screen and put on in one go: a control that repaints often
    // (the file name while copying) never shows half painted.
    const RECT& r = d->rcItem;
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC dc = CreateCompatibleDC(d->hDC);
    HBITMAP bitmap = dc && w > 0 && h > 0 ? CreateCompatibleBitmap(d->hDC, w, h) : nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        SetViewportOrgEx(dc, -r.left, -r.top, nullptr);
        if (seeThrough()) PaintBeneathKept(*this, dc, r);
        paint(dc, r);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        BitBlt(d->hDC, r.left, r.top, w, h, dc, 0, 0, SRCCOPY);
        SelectObject(dc, old);
        DeleteObject(bitmap);
    } else {
        if (seeThrough()) PaintBeneath(*this, d->hDC, r);
        paint(d->hDC, r);
    }
    if (dc) DeleteDC(dc);
    // Controls over this one that let it show through repaint with it.
    if (!window) return;
    RECT mine = ScreenRect(*this);
    bool above = false;
    for (auto& c : window->controls) {
        if (above && c->seeThrough() && Showing(*c)) {
            RECT theirs = ScreenRect(*c), common;
            if (IntersectRect(&common, &theirs, &mine)) InvalidateRect(c->hwnd, nullptr, FALSE);
        }
        above = above || c.get() == this;
    }
}

void W32Control::paint(HDC dc, const RECT&) {
    // The common controls paint themselves into any device context.
    if (hwnd)
        SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(dc),
                     PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
}

void PaintGradient(HDC dc, const RECT& r, int mode, const Color c[3]) {
    // Odd modes run left to right, even modes top to bottom; the middle
    // colour sits halfway.
    bool across = mode % 2 == 1;
    int span = across ? r.right - r.left : r.bottom - r.top;
    if (span <= 0) return;
    for (int i = 0; i < span; ++i) {
        double t = span > 1 ? double(i) / (span - 1) : 0;
        Color a = t < 0.5 ? c[0] : c[1], b = t < 0.5 ? c[1] : c[2];
        double u = t < 0.5 ? t * 2 : (t - 0.5) * 2;
        auto mix = [&](int shift) {
            int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
            return static_cast<unsigned>(x + (y - x) * u + 0.5);
        };
        RECT line = across ? RECT{r.left + i, r.top, r.left + i + 1, r.bottom}
                           : RECT{r.left, r.top + i, r.right, r.top + i + 1};
        Fill(dc, line, Rgb(mix(0), mix(8), mix(16)));
    }
}

bool W32Label::seeThrough() const { return gradientMode_ <= 0 && !decoded_ && backColor_ == DefaultColor; }

void W32Label::paint(HDC dc, const RECT& r) {
    if (gradientMode_ > 0)
        PaintGradient(dc, r, gradientMode_, gradient);
    else if (decoded_)
        decoded_->paint(dc, r);
    else if (backColor_ != DefaultColor)
        Fill(dc, r, Resolve(backColor_, FaceColor()));
    std::wstring t = Wide(text());
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColorOf(*this));
    uint32_t fl = form ? form->flags : 0;
    UINT how = DT_NOPREFIX | DT_EXPANDTABS;
    if (fl & WordWrap) how |= DT_WORDBREAK;
    if (fl & AlignRight) how |= DT_RIGHT;
    else if (fl & AlignCenter) how |= DT_CENTER;
    RECT box = r;
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &box, how);
    SelectObject(dc, old);
}

bool W32Shape::seeThrough() const { return form && (form->flags & EtchedLine); }

void W32Shape::paint(HDC dc, const RECT& r) {
    if (seeThrough()) {
        // Two rows, shadow over highlight, across the middle.
        RECT line{r.left, (r.top + r.bottom) / 2 - 1, r.right, (r.top + r.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    Fill(dc, r, Resolve(backColor_, static_cast<Color>(GetSysColor(COLOR_WINDOW))));
    FrameRect(dc, &r, SolidBrush(Resolve(textColor_, Black)));
}

void W32PictureBox::paint(HDC dc, const RECT& r) {
    Fill(dc, r, Resolve(backColor_, FaceColor()));
    if (!decoded_) return;
    // Shown at its own size (in form units) from the top-left corner.
    RECT p{r.left, r.top, r.left + ToScreen(decoded_->width), r.top + ToScreen(decoded_->height)};
    decoded_->paint(dc, p);
}

void W32Canvas::paint(HDC dc, const RECT& r) {
    Fill(dc, r, Resolve(backColor_, FaceColor()));
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColorOf(*this));
    for (const Drawn& t : drawn) {
        std::wstring w = Wide(t.text);
        TextOutW(dc, r.left + ToScreen(t.x), r.top + ToScreen(t.y), w.c_str(), static_cast<int>(w.size()));
    }
    SelectObject(dc, old);
}

// ---------------------------------------------------------------------------
// Colour schemes of the visual styles

namespace {
const Scheme Schemes[3] = {
    {Rgb(214, 226, 242), Rgb(16, 32, 80), Rgb(250, 252, 255)},   // blue
    {Rgb(222, 236, 214), Rgb(24, 56, 24), Rgb(252, 255, 250)},   // green
    {Rgb(240, 230, 212), Rgb(72, 40, 16), Rgb(255, 253, 248)},   // sand
};
const Scheme* current = nullptr;
std::map<Color, HBRUSH> brushes;
unsigned looksGeneration = 1;
unsigned paintRound = 1;
}  // namespace

const Scheme* CurrentScheme() { return current; }
void SetScheme(int style) {
    current = style >= 1 && style <= 3 ? &Schemes[style - 1] : nullptr;
    LooksChanged();
}
unsigned LooksGeneration() { return looksGeneration; }
void LooksChanged() {
    ++looksGeneration;
    NewPaintRound();
}
unsigned PaintRound() { return paintRound; }
void NewPaintRound() { ++paintRound; }

HBRUSH SolidBrush(Color c) {
    auto it = brushes.find(c);
    if (it != brushes.end()) return it->second;
    return brushes[c] = CreateSolidBrush(c);
}

}  // namespace win32
