// Internals of the Windows backend, shared by its source files.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control_model.h"
#include "dialog_keys.h"
#include "platform/services.h"

namespace win32 {

using platform::Color;
using platform::Kind;
using platform::Place;
using platform::Text;

// GBK, the code page of every text of the suite.
constexpr UINT CodePage = 936;

std::wstring Wide(const Text& t);
Text Narrow(const wchar_t* w, int length = -1);
// The same in another code page (CP_ACP: the system's).
std::wstring Wide(const std::string& bytes, UINT codePage);
std::string Narrow(const wchar_t* w, int length, UINT codePage);
Text Narrow(const std::wstring& w);
Text WindowText(HWND h);

// Names a driver finds windows and controls by: a global atom of the form or
// control name in this window property.
constexpr const wchar_t* NameProperty = L"BoardSuiteName";
constexpr const wchar_t* WindowClass = L"BoardSuiteWindow";
// The font a control shows its text in, for a driver: a global atom of
// "face|height|weight|italic|charset|quality" (LOGFONT values) in this property.
constexpr const wchar_t* FontProperty = L"BoardSuiteFont";

// Messages of the backend to its own windows.
constexpr UINT WM_FIRST_ACTIVATED = WM_APP + 1;
constexpr UINT WM_SERIAL_DATA = WM_APP + 2;    // wParam: port id
constexpr UINT WM_SERIAL_STATUS = WM_APP + 3;  // wParam: port id, lParam: status
constexpr UINT WM_SERIAL_LOST = WM_APP + 4;    // wParam: port id, lParam: the open it happened in

extern HINSTANCE Instance;

// The display's DPI, and conversions between form units (pixels at 96 DPI)
// and screen pixels (see dpi.cpp).
int Dpi();
int ToScreen(int units);
int ToForm(int pixels);

class W32Control;
class W32Window;
class W32Ui;

// The colour scheme of the visual style in force; nullptr when none.
struct Scheme {
    Color window, text, edit;
};
const Scheme* CurrentScheme();
void SetScheme(int style);
// Counts changes of the looks (the scheme, the system's colours or theme):
// what was painted under an older count is out of date.
unsigned LooksGeneration();
void LooksChanged();
// Counts rounds of painting: a round ends with any message other than a paint
// and with any change the program makes to what a tab control shows. What
// one round painted holds for the rest of it.
unsigned PaintRound();
void NewPaintRound();
HBRUSH SolidBrush(Color c);  // cached, never freed
// The window's own background colour in the scheme in force.
Color FaceColor();
// The colour a control sits on: the window's, a tab control's pane, a shape's
// inside (see control_paint.cpp).
Color SurfaceColor(const W32Control& c);

class W32Control : public platform::ControlNode<W32Control>, public virtual platform::Control {
public:
    ~W32Control() override;
    const std::string& name() const override { return name_; }
    Kind kind() const override { return kind_; }
    Text text() const override;
    void setText(const Text& t) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override;
    bool usable() const override { return usableInTree(); }
    bool visible() const override { return visible_; }
    void setVisible(bool on) override;
    Place place() const override { return place_; }
    void setPlace(Place p) override;
    Color textColor() const override { return textColor_; }
    void setTextColor(Color c) override {
        if (c == textColor_) return;  // nothing to repaint
        textColor_ = c;
        invalidate();
    }
    Color backColor() const override { return backColor_; }
    void setBackColor(Color c) override { backColor_ = c; invalidate(); }
    void setFocus() override;
    bool focused() const override;
    void repaint() override;

    // Visible on screen: itself, its parents and, inside a tab control, its page.
    bool shown() const { return shownInTree(); }
    // Screen state of the control's window from its own and its parents' states.
    void applyState();
    void invalidate();
    // Position of the control's top-left corner in the window's client area.
    POINT origin() const;
    // Called on WM_COMMAND / WM_NOTIFY from the control, outside program updates.
    virtual void command(int /*code*/) {}
    virtual LRESULT notify(NMHDR*) { return 0; }
    // Owner-drawn controls: what lies beneath when they let it show, then
    // their own look (see control_paint.cpp).
    void draw(DRAWITEMSTRUCT* d);
    // Paints the control's own look into dc, in its client coordinates.
    virtual void paint(HDC dc, const RECT& r);
    // Shows what lies beneath it where it paints nothing itself.
    virtual bool seeThrough() const { return false; }

    // What lies beneath a see-through control, as painted last, kept while
    // nothing beneath it changes (see control_paint.cpp).
    struct Beneath {
        HBITMAP bitmap = nullptr;
        int w = 0, h = 0;
        unsigned generation = 0;
        void drop();  // frees the bitmap
    };
    Beneath beneath;
    void dropBeneath();

    W32Window* window = nullptr;
    HWND hwnd = nullptr;
    HFONT font = nullptr;
    int id = 0;
    // text_ holds the text of controls without a window of their own.
};

class W32Window : public platform::Window, public platform::DialogKeys<W32Control> {
public:
    W32Window(W32Ui& ui, const platform::FormSpec& form);
    ~W32Window() override;

    const std::string& name() const override { return name_; }
    platform::WindowHandle handle() const override { return reinterpret_cast<platform::WindowHandle>(hwnd); }
    Text caption() const override;
    void setCaption(const Text& caption) override;
    bool visible() const override;
    void show() override;
    void hide() override;
    Place place() const override;
    void setPlace(Place p) override;
    platform::Size clientSize() const override;
    bool hasMinimizeButton() const override;
    void setMinimizeButton(bool on) override;
    bool enabled() const override;
    void showModal(platform::Window* owner) override;
    void destroy() override;
    bool destroyed() const override { return destroyed_; }
    platform::Control* find(const std::string& name) const override;
    void setDefaultButton(platform::Button* b) override { setDefault(dynamic_cast<W32Control*>(b)); }

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    // A key pressed in the window or one of its controls, before it is
    // translated; true when the dialog's keys took it.
    bool key(const MSG& m);
    // The focus may have moved (input was handled): the window remembers
    // its focused control, and the default button's look follows.
    void focusMoved();
    // Gives c the focus now if the window is active, else when it is.
    void focusLater(W32Control& c);
    W32Control* byId(int id) const;
    void applyStates();  // after an enabled, visible or page change
    // The look of changed has changed: see-through controls over it drop
    // what they kept of what lies beneath them. nullptr: every control.
    void beneathChanged(const W32Control* changed);

    W32Ui& ui;
    HWND hwnd = nullptr;
    std::vector<std::unique_ptr<W32Control>> controls;
    // Above zero while the program itself changes a control: no user events.
    int programUpdate = 0;
    HFONT defaultFont = nullptr;

protected:
    const std::vector<std::unique_ptr<W32Control>>& keyControls() const override { return controls; }
    W32Control* keyFocus() const override;
    void moveFocus(W32Control& c) override;
    void pressControl(W32Control& c) override;
    bool listDropped(W32Control& c) const override;
    bool closesOnEscape() const override { return (flags_ & platform::EscapeCloses) != 0; }
    void closeByEscape() override { close(); }
    void keyboardUsed() override;
    void defaultChanged() override { updateDefaultLook(); }

private:
    void build(const platform::FormSpec& form);
    W32Control* byHwnd(HWND h) const;
    // Back to the remembered focus (see windows.cpp).
    void restoreFocus();
    void updateDefaultLook();
    void showFocusCues(bool on);
    W32Control* focus_ = nullptr;  // the control that has, or is to get, the focus
    bool cues_ = false;
    std::string name_;
    std::map<std::string, W32Control*> byName_;
    void center();
    bool activated_ = false;
    bool destroyed_ = false;
    uint32_t flags_ = 0;
    platform::Size lastClient_{};
};

// Holds program updates of a window for the scope: controls raise no events.
struct ProgramUpdate {
    explicit ProgramUpdate(W32Window* w) : w_(w) { if (w_) ++w_->programUpdate; }
    ~ProgramUpdate() { if (w_) --w_->programUpdate; }
    W32Window* w_;
};

// Creates the control's own window (none for timers and tab pages).
void CreateControlWindow(W32Control& c, W32Window& w);
HFONT MakeFont(const platform::Font& f);

class W32Ui : public platform::Ui {
public:
    W32Ui();
    ~W32Ui() override;
    platform::Window& createWindow(const platform::FormSpec& form) override;
    platform::Answer messageBox(platform::Window* owner, const Text& text, const Text& caption,
                                platform::Icon icon, platform::Buttons buttons,
                                int defaultButton) override;
    void sleep(int milliseconds) override;
    void pumpFor(int milliseconds) override;
    void processEvents(Paints paints) override;
    void runUntilDestroyed(platform::Window& main) override;
    platform::Size screenSize() const override;
    void setVisualStyle(int style) override;
    int visualStyle() const override { return style_; }

    // Waits in a (nested) message loop until done() holds; Idle runs each
    // time the queue has become empty.
    void loopUntil(const std::function<bool()>& done);
    // Dispatches one queued message (only: PeekMessage's PM_QS_ flags);
    // false when the queue is empty.
    bool dispatchOne(UINT only = 0);
    // Dispatches a message taken from the queue, the dialog's keys first.
    void dispatch(MSG& m);
    void fireIdle();
    std::vector<W32Window*> windows;  // live windows
    HWND messageWindow = nullptr;     // receives the serial ports' wake-ups

private:
    std::vector<std::unique_ptr<W32Window>> owned_;
    int style_ = 0;
};

// Serial ports known to the GUI thread, by id (see serial_port.cpp).
void DeliverSerial(WPARAM portId);
void DeliverSerialStatus(WPARAM portId, LPARAM status);
// The device of an open port has gone: raises the port's LineLost.
void DeliverSerialLoss(WPARAM portId, LPARAM open);
// WM_DEVICECHANGE of a top-level window: a port device that the system
// removed is a lost line for the open port of its name.
void NoticeDeviceChange(WPARAM event, LPARAM data);

std::unique_ptr<platform::Files> MakeFiles();
// The services of the run-time library (boardtool-shared), made at first use.
platform::Services* RuntimeServices();
std::unique_ptr<platform::Registry> MakeRegistry();
std::unique_ptr<platform::Shell> MakeShell();
std::unique_ptr<platform::Libraries> MakeLibraries();
std::unique_ptr<platform::Processes> MakeProcesses();
std::unique_ptr<platform::Clock> MakeClock();
std::unique_ptr<platform::SerialPort> MakeSerialPort(HWND messageWindow);

void PaintGradient(HDC dc, const RECT& r, int mode, const Color c[3]);

}  // namespace win32
