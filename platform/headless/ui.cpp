// In-memory windows and controls, timers, pauses and message boxes.
#include <algorithm>
#include <list>
#include <map>
#include <stdexcept>

#include "../common/picture.h"
#include "headless/controls.h"
#include "internal.h"

namespace headless {

using namespace platform;

// ---------------------------------------------------------------------------
// Controls

void HControl::setFocus() {
    // A control with no window ignores the call.
    if (window) window->focusedControl = this;
}

bool HControl::focused() const { return window && window->focusedControl == this; }

void HRadioButton::setChecked(bool on) {
    // Checking one radio unchecks the others that forOtherRadios picks among the window's
    // controls. Unchecking touches only this one. Clicked is not fired here.
    checked_ = on;
    if (!on || !window) return;
    forOtherRadios(window->controls, [](HControl& c) { static_cast<HRadioButton&>(c).checked_ = false; });
}

void HComboBox::insertItem(int pos, const Text& text, int32_t value) {
    // list_rules clamps the position and moves the selection so it stays on the same item.
    int at = list_rules::InsertPosition(pos, count());
    items_.insert(items_.begin() + at, {text, value});
    selected_ = list_rules::SelectionAfterInsert(selected_, at);
}

void HComboBox::deleteItem(int pos) {
    // A position outside the list is ignored.
    if (pos < 0 || pos >= count()) return;
    items_.erase(items_.begin() + pos);
    selected_ = list_rules::SelectionAfterDelete(selected_, pos);
}

// Returns true when the key was used by the list. When a key is not used, HWindow::keyDown passes
// it on to its dialog keys.
bool HComboBox::key(Key k) {
    switch (k) {
        case Key::AltDown:
        case Key::AltUp:
            // Either Alt key closes an open list. Only Alt+Down opens a closed one, and
            // DroppingDown fires before dropped is set. Alt+Up on a closed list is still used.
            if (dropped) {
                dropped = false;
                if (ClosedUp) ClosedUp();
            } else if (k == Key::AltDown) {
                if (DroppingDown) DroppingDown();
                dropped = true;
            }
            return true;
        case Key::Enter:
        case Key::Escape:
        case Key::Tab:
        case Key::ShiftTab:
            if (!dropped) return false;
            dropped = false;
            if (ClosedUp) ClosedUp();
            // Closing with Enter or Escape uses the key. Tab and Shift+Tab close the list but
            // return false, so the focus still moves.
            return k == Key::Enter || k == Key::Escape;
        case Key::Up:
        case Key::Left:
        case Key::Down:
        case Key::Right: {
            bool down = k == Key::Down || k == Key::Right;
            // With nothing selected, any arrow goes to item 0. From item 2, Down goes to 3. At
            // either end, or in an empty list, the selection stays and Picked does not fire.
            int to = selected_ < 0 ? 0 : selected_ + (down ? 1 : -1);
            if (to < 0 || to >= count() || to == selected_) return true;
            selected_ = to;
            if (Picked) Picked();
            return true;
        }
        // Space is used and has no effect.
        case Key::Space: return true;
    }
    return false;
}

std::optional<Size> HCanvas::measurePicture(const std::string& bytes) {
    auto info = InspectPicture(bytes);
    if (!info) return std::nullopt;
    return Size{info->width, info->height};
}

void HTimer::setPeriod(int milliseconds) {
    // A negative period becomes 0, which stops the timer: only timers with a period above 0 are
    // scheduled. With 250 ms at nowMicros 1,000,000, the first tick is due at 1,250,000. The new
    // sequence number runs it after events already queued for that time. Without a window, the
    // period is stored but nothing is scheduled.
    period_ = milliseconds < 0 ? 0 : milliseconds;
    if (period_ > 0 && window) {
        nextDue = window->loop->machine.nowMicros + int64_t(period_) * 1000;
        seq = window->loop->machine.nextSeq++;
    }
}

// ---------------------------------------------------------------------------
// Windows

namespace {

// The headless class of each kind of control.
using Classes = platform::KindClasses<HControl, HLabel, HButton, HCheckBox, HRadioButton, HComboBox,
    HEdit, HGroupBox, HTabControl, HTabPage, HProgressBar,
    HPictureBox, HCanvas, HShape, HTimer>;

}  // namespace

HWindow::HWindow(EventLoop& l, const FormSpec& form) : loop(&l), form_(form) {
    name_ = form.name;
    caption_ = form.caption;
    place_ = form.place;
    minimize_ = (form.flags & MinimizeButton) != 0;
    // Each control gets its window and its initial state from the form. Timers are registered with
    // the loop here and unregistered in destroy.
    BuildControls<HControl>(form, MakeControlOfKind<Classes>, [this](HControl& c) {
        const ControlForm& f = *c.form;
        c.window = this;
        if (auto* cb = dynamic_cast<HCheckBox*>(&c)) cb->checked_ = f.flags & Checked;
        if (auto* rb = dynamic_cast<HRadioButton*>(&c)) rb->checked_ = f.flags & Checked;
        if (auto* combo = dynamic_cast<HComboBox*>(&c))
            for (const FormItem& item : f.items) combo->items_.push_back({item.text, item.value});
        if (auto* e = dynamic_cast<HEdit*>(&c)) e->maxLength_ = f.maxLength;
        if (auto* t = dynamic_cast<HTimer*>(&c)) loop->timers.push_back(t);
    }, controls, byName_);
    // Keys are set up after the controls exist. The window is registered with the loop before
    // show, so it is found while it opens.
    initKeys();
    loop->windows.push_back(this);
    if (!(form.flags & WindowHidden)) show();
}

Control* HWindow::find(const std::string& name) const { return FindControl(byName_, name); }

void HWindow::show() {
    if (destroyed_) return;
    // Centering happens only before the first activation. On an 800 by 600 screen a 300-wide
    // window gets x = 250. A window wider than the area would get a negative x and is put at 0.
    if (!activated_ && (form_.flags & Centered)) {
        // Over a visible owner, else over the screen.
        Place area{0, 0, loop->machine.screen.width, loop->machine.screen.height};
        if (owner_ && owner_->visible()) area = owner_->place();
        // Never off the screen's top or left edge.
        place_.x = std::max(0, area.x + (area.w - place_.w) / 2);
        place_.y = std::max(0, area.y + (area.h - place_.h) / 2);
    }
    visible_ = true;
    if (!activated_) {
        activated_ = true;
        // Focus and FirstActivated run from the loop later, after show and its caller have
        // returned. The destroyed checks cover a window closed before then.
        loop->internal.push_back([this] {
            // A window that opens gives the focus to its first stop.
            if (!destroyed_ && !focusedControl) focusedControl = firstStop();
            if (!destroyed_ && FirstActivated) FirstActivated();
        });
    }
}

void HWindow::setPlace(Place p) {
    Size before = clientSize();
    place_ = p;
    Size after = clientSize();
    // SizeChanged fires only when the client size really changed, with the new width and height.
    if (!(before == after) && SizeChanged) SizeChanged(after.width, after.height);
}

void HWindow::showModal(Window* owner) {
    auto* o = dynamic_cast<HWindow*>(owner);
    owner_ = o;
    // A counter rather than a flag, so nested modal windows over one owner each disable it, and
    // each re-enables it only once.
    if (o) ++o->disabledCount;
    modalStack().push_back(this);
    ++loop->session.modalDepth;
    loop->session.advanceTarget = -1;  // the test sees the window first
    show();
    // A nested loop runs until this window is destroyed or hidden. The steps after it undo the
    // disabling and the stacking in reverse order.
    loop->loopUntil([this] { return destroyed_ || !visible_; });
    --loop->session.modalDepth;
    auto& stack = modalStack();
    // The entry is erased by value rather than popped, so it is removed even when it is not at the
    // top.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (o) --o->disabledCount;
}

void HWindow::destroy() {
    // A second call does nothing. Destroying fires while the window is still visible and
    // registered. The object itself stays owned by HeadlessUi's list.
    if (destroyed_) return;
    destroyed_ = true;
    if (Destroying) Destroying();
    visible_ = false;
    auto& ts = loop->timers;
    for (auto& c : controls)
        if (auto* t = dynamic_cast<HTimer*>(c.get()))
            ts.erase(std::remove(ts.begin(), ts.end(), t), ts.end());
    auto& ws = loop->windows;
    ws.erase(std::remove(ws.begin(), ws.end(), this), ws.end());
}

std::vector<HWindow*>& HWindow::modalStack() { return loop->modalStack; }

void HWindow::pressControl(HControl& c) { ClickAsUser(c); }

bool HWindow::listDropped(HControl& c) const {
    auto* combo = dynamic_cast<HComboBox*>(&c);
    return combo && combo->dropped;
}

bool HWindow::closesOnEscape() const { return (form_.flags & EscapeCloses) != 0; }

void HWindow::keyDown(Key k) {
    HControl* f = focusedControl;
    // A list keeps Alt+Down and Alt+Up, and the rest of its keys while open.
    auto* combo = dynamic_cast<HComboBox*>(f);
    // An open list, or any list getting Alt+Down or Alt+Up, sees the key before dialog keys such
    // as Enter and Escape. Keys it does not use fall through.
    if (combo && (combo->dropped || k == Key::AltDown || k == Key::AltUp) && combo->key(k)) return;
    if (dialogKey(k)) return;
    if (!f || !TakesFocus(*f)) return;
    if (combo) {
        combo->key(k);
    } else if (k == Key::Space && f->kind_ != Kind::Edit && f->kind_ != Kind::Memo) {
        ClickAsUser(*f);
    }
}

void ClickAsUser(Control& c) {
    // A check box toggles before Clicked. A radio button checks itself, which unchecks its
    // companions, before Clicked. Other kinds do nothing.
    if (auto* b = dynamic_cast<Button*>(&c)) {
        if (b->Clicked) b->Clicked();
    } else if (auto* cb = dynamic_cast<CheckBox*>(&c)) {
        cb->setChecked(!cb->checked());
        if (cb->Clicked) cb->Clicked();
    } else if (auto* rb = dynamic_cast<RadioButton*>(&c)) {
        rb->setChecked(true);
        if (rb->Clicked) rb->Clicked();
    }
}

// ---------------------------------------------------------------------------
// The Ui service

class HeadlessUi : public Ui {
public:
    HeadlessUi(Machine& m, Session& s, EventLoop& l) : machine_(m), session_(s), loop_(l) {}

    Window& createWindow(const FormSpec& form) override {
        // Windows are never removed from this list here, so references returned from it stay valid
        // after destroy.
        windows_.push_back(std::make_unique<HWindow>(loop_, form));
        return *windows_.back();
    }

    Answer messageBox(Window*, const Text& text, const Text& caption, Icon icon, Buttons buttons,
                      int defaultButton) override {
        // No box is shown: the session records it and gives the answer. The owner window is not
        // used.
        return session_.showBox(BoxRecord{text, caption, icon, buttons, defaultButton, {}});
    }

    void sleep(int ms) override {
        // Only moves the clock; no events run. A zero or negative time does nothing.
        if (ms > 0) machine_.nowMicros += int64_t(ms) * 1000;
    }
    // Runs every event due within ms of now; a negative time counts as 0.
    void pumpFor(int ms) override { loop_.runUntil(machine_.nowMicros + int64_t(std::max(ms, 0)) * 1000); }
    // Nothing is painted here: both kinds run the same events.
    void processEvents(Paints) override {
        // Runs only what is already due, without moving the clock. The session's hook then runs.
        loop_.runUntil(machine_.nowMicros);
        if (session_.onProcessEvents) session_.onProcessEvents();
    }
    void runUntilDestroyed(Window& main) override {
        loop_.loopUntil([&main] { return main.destroyed(); });
    }
    Size screenSize() const override { return machine_.screen; }
    void setVisualStyle(int style) override { style_ = style; }
    int visualStyle() const override { return style_; }

    HWindow* newest(const std::string& formName) const {
        // Searches from the most recent window back and skips destroyed ones. If two windows are
        // named Main and the later one is destroyed, the earlier one is returned.
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            if ((*it)->name() == formName && !(*it)->destroyed()) return it->get();
        return nullptr;
    }

private:
    Machine& machine_;
    Session& session_;
    EventLoop& loop_;
    std::list<std::unique_ptr<HWindow>> windows_;
    int style_ = 0;
};

// ---------------------------------------------------------------------------
// The event loop

bool EventLoop::nextDue(int64_t limit, int64_t& when) {
    bool found = false;
    uint64_t seq = 0;
    // The earliest time at or below limit wins, and equal times go to the lowest sequence number.
    // when is written only when something is found.
    auto consider = [&](int64_t t, uint64_t s) {
        if (t > limit) return;
        if (!found || t < when || (t == when && s < seq)) {
            found = true;
            when = t;
            seq = s;
        }
    };
    for (HTimer* t : timers)
        if (t->period() > 0) consider(t->nextDue, t->seq);
    for (HSerialPort* p : ports) {
        int64_t t = 0;
        uint64_t s = 0;
        if (p->nextEvent(t, s)) consider(t, s);
    }
    for (auto& e : machine.worldEvents) consider(e.at, e.seq);
    return found;
}

bool EventLoop::runDueAt(int64_t now) {
    int64_t when = 0;
    if (!nextDue(now, when)) return false;
    // Find which event it is again, earliest sequence first.
    HTimer* timer = nullptr;
    HSerialPort* port = nullptr;
    size_t world = SIZE_MAX;
    uint64_t best = UINT64_MAX;
    for (HTimer* t : timers)
        if (t->period() > 0 && t->nextDue == when && t->seq < best) best = t->seq, timer = t;
    for (HSerialPort* p : ports) {
        int64_t t = 0;
        uint64_t s = 0;
        if (p->nextEvent(t, s) && t == when && s < best) best = s, port = p, timer = nullptr;
    }
    for (size_t i = 0; i < machine.worldEvents.size(); ++i)
        if (machine.worldEvents[i].at == when && machine.worldEvents[i].seq < best)
            best = machine.worldEvents[i].seq, world = i, port = nullptr, timer = nullptr;
    if (world != SIZE_MAX) {
        // The function is moved out and erased before it is called, so it can add world events
        // without breaking this index.
        auto fn = std::move(machine.worldEvents[world].fn);
        machine.worldEvents.erase(machine.worldEvents.begin() + world);
        fn();
    } else if (port) {
        port->deliverBatch();
    } else if (timer) {
        // Ticks missed while the thread was busy are not made up.
        timer->nextDue = machine.nowMicros + int64_t(timer->period()) * 1000;
        timer->seq = machine.nextSeq++;
        if (timer->Elapsed) timer->Elapsed();
    }
    return true;
}

bool EventLoop::dispatchOne() {
    // Order: internal events, then the whole batch of posted work, then events already due. Only
    // then does the clock move toward the session's advance target. Each call runs one item at
    // most.
    if (!internal.empty()) {
        auto fn = std::move(internal.front());
        internal.pop_front();
        fn();
        return true;
    }
    if (session.hasPosted()) {
        std::deque<std::function<void()>> one;
        session.takePosted(one);
        for (auto& fn : one) fn();
        return true;
    }
    if (runDueAt(machine.nowMicros)) return true;
    int64_t target = session.advanceTarget;
    if (target > machine.nowMicros) {
        int64_t when = 0;
        if (nextDue(target, when)) {
            // The clock moves only to the next event, so every event before the target runs at its
            // own time.
            machine.nowMicros = when;
            runDueAt(when);
            return true;
        }
        // Nothing is due before the target, so time jumps straight to it. The target is then
        // cleared and false is returned.
        machine.nowMicros = target;
    }
    session.advanceTarget = -1;
    return false;
}

void EventLoop::runUntil(int64_t target) {
    // Unlike dispatchOne, posted session work does not run here; only internal and timed events
    // run, moving the clock from event to event.
    for (;;) {
        if (!internal.empty()) {
            auto fn = std::move(internal.front());
            internal.pop_front();
            fn();
            continue;
        }
        if (runDueAt(machine.nowMicros)) continue;
        int64_t when = 0;
        if (nextDue(target, when)) {
            machine.nowMicros = when;
            continue;
        }
        break;
    }
    // The clock ends at the target, or stays where it is if it is already past it.
    if (machine.nowMicros < target) machine.nowMicros = target;
}

void EventLoop::fireIdle() {
    // Works on a copy, because Idle handlers may create or destroy windows and change the loop's
    // list.
    std::vector<HWindow*> ws = windows;
    for (HWindow* w : ws)
        if (!w->destroyed() && w->Idle) w->Idle();
}

void EventLoop::loopUntil(const std::function<bool()>& done) {
    while (!done()) {
        // When nothing is pending, Idle fires once and there is one more dispatch before the loop
        // waits for the test.
        if (dispatchOne()) continue;
        fireIdle();
        if (done()) break;
        if (dispatchOne()) continue;
        session.waitForTest();
    }
}

// ---------------------------------------------------------------------------

HeadlessServices::HeadlessServices(Machine& m, Session& s)
    : loop(m, s), ui_(std::make_unique<HeadlessUi>(m, s, loop)) {
    // Files is made first, because the registry and the shell hold references to it.
    files_ = MakeFiles(m);
    processes_ = MakeProcesses(m);
    clock_ = MakeClock(m);
    registry_ = MakeRegistry(m, *files_);
    shell_ = MakeShell(m, *files_);
    libraries_ = MakeLibraries(m);
}

HeadlessServices::~HeadlessServices() = default;

Ui& HeadlessServices::ui() { return *ui_; }

Window* FindWindow(HeadlessServices& s, const std::string& formName) {
    return s.headlessUi().newest(formName);
}

bool WindowAcceptsInput(HeadlessServices& s, Window& w) {
    auto& hw = static_cast<HWindow&>(w);
    // A window takes input only when it exists, is visible, has no open modal child, and is the
    // top of the modal stack if that stack is not empty.
    if (hw.destroyed() || !hw.visible() || hw.disabledCount > 0) return false;
    auto& stack = s.loop.modalStack;
    return stack.empty() || stack.back() == &hw;
}

}  // namespace headless
