/*
 * Runs the program in lockstep with the test: the two threads pass a single turn through
 * programTurn_, guarded by mutex_ and signalled on turnChanged_. Each user action is first checked
 * on the test thread, then handed over as a closure by runOnProgram. The test waits until the
 * program yields in waitForTest or ends. The backend's loop pulls closures one at a time with
 * takePosted. A message box is recorded in boxes_ and answered either from queued_ or by a nested
 * loop that runs until answer() sets the answer. An exception from the program is stored and
 * rethrown to the test from start or the next action.
 */
#include "headless/session.h"

#include <stdexcept>
#include <utility>

#include "headless/controls.h"
#include "internal.h"

namespace headless {

using namespace platform;

namespace {
// This is thrown out of waitForTest when the session is destroyed while the program is still
// waiting; it unwinds the program and is swallowed.
struct ProgramAbort {};
}  // namespace

Session::Session(Machine& machine)
    : machine_(machine), services_(std::make_unique<HeadlessServices>(machine, *this)) {}

// Setting aborting_ and giving the program the turn wakes it in waitForTest so that it throws
// ProgramAbort. The join must come before services_ is reset, because the program thread uses the
// services.
Session::~Session() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lk(mutex_);
            aborting_ = true;
            programTurn_ = true;
        }
        turnChanged_.notify_all();
        thread_.join();
    }
    services_.reset();
}

Services& Session::services() { return *services_; }

// The new thread waits for programTurn_, so the program cannot run before the turn is given here.
// A stored failure is rethrown once and cleared.
void Session::start(std::function<int(Services&)> programMain) {
    if (thread_.joinable()) throw std::logic_error("the program was started already");
    thread_ = std::thread([this, programMain] { programThread(programMain); });
    std::unique_lock<std::mutex> lk(mutex_);
    programTurn_ = true;
    turnChanged_.notify_all();
    turnChanged_.wait(lk, [this] { return !programTurn_ || finished_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

// The exit code comes from the return value or from ProgramExit; an abort leaves it unchanged.
// Claims are ended even after a failure, and only then is finished_ set to wake the test.
void Session::programThread(std::function<int(Services&)> programMain) {
    {
        std::unique_lock<std::mutex> lk(mutex_);
        turnChanged_.wait(lk, [this] { return programTurn_; });
    }
    try {
        if (!aborting_) exitCode_ = programMain(*services_);
    } catch (const ProgramExit& e) {
        exitCode_ = e.code;
    } catch (const ProgramAbort&) {
    } catch (...) {
        failure_ = std::current_exception();
    }
    EndClaims(services_->processes());
    std::lock_guard<std::mutex> lk(mutex_);
    finished_ = true;
    programTurn_ = false;
    turnChanged_.notify_all();
}

bool Session::running() const {
    std::lock_guard<std::mutex> lk(mutex_);
    return thread_.joinable() && !finished_;
}

// Yields the turn and blocks until the test hands it back; the abort check comes after waking.
void Session::waitForTest() {
    std::unique_lock<std::mutex> lk(mutex_);
    programTurn_ = false;
    turnChanged_.notify_all();
    turnChanged_.wait(lk, [this] { return programTurn_; });
    if (aborting_) throw ProgramAbort{};
}

// At most one closure is moved per call, so test actions are dispatched one at a time between the
// loop's own events.
void Session::takePosted(std::deque<std::function<void()>>& into) {
    std::lock_guard<std::mutex> lk(mutex_);
    if (!posted_.empty()) {
        into.push_back(std::move(posted_.front()));
        posted_.pop_front();
    }
}

// This throws once the program has ended. It returns when the program yields or finishes.
void Session::runOnProgram(std::function<void()> fn) {
    std::unique_lock<std::mutex> lk(mutex_);
    if (!thread_.joinable() || finished_) throw std::logic_error("the program is not running");
    posted_.push_back(std::move(fn));
    programTurn_ = true;
    turnChanged_.notify_all();
    turnChanged_.wait(lk, [this] { return !programTurn_ || finished_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

Window* Session::window(const std::string& formName) const {
    return FindWindow(*services_, formName);
}

Window& Session::mustWindow(const std::string& formName) const {
    Window* w = window(formName);
    if (!w) throw std::logic_error("no window " + formName + " is open");
    return *w;
}

// Checks run in this order: an open box blocks everything, then the window must exist and take
// input, then the control must exist, be shown and be enabled. An empty control name checks only
// the window.
void Session::checkUsable(const std::string& formName, const std::string& control) const {
    if (const BoxRecord* box = openBox())
        throw std::logic_error("a message box is open: " + box->text);
    Window& w = mustWindow(formName);
    if (!WindowAcceptsInput(*services_, w))
        throw std::logic_error("window " + formName + " does not take input now");
    if (control.empty()) return;
    auto* c = dynamic_cast<HControl*>(w.find(control));
    if (!c) throw std::logic_error(formName + " has no control " + control);
    if (!c->shown()) throw std::logic_error(control + " is not visible");
    if (!c->usable()) throw std::logic_error(control + " is disabled");
}

// The window and the control are looked up on the test thread and captured by reference; they are
// used only after the turn passes.
void Session::click(const std::string& formName, const std::string& control) {
    checkUsable(formName, control);
    auto& w = static_cast<HWindow&>(mustWindow(formName));
    auto* c = dynamic_cast<HControl*>(w.find(control));
    runOnProgram([&w, c] {
        // The mouse gives the focus to what it clicks, if it takes any.
        if (HWindow::TakesFocus(*c)) w.focusedControl = c;
        ClickAsUser(*c);
    });
}

// An out-of-range index is noted on the program thread and thrown after the turn returns. ClosedUp
// still runs, so a dropped list closes. Without dropDown, neither DroppingDown nor ClosedUp runs.
void Session::pick(const std::string& formName, const std::string& combo, int index,
                   bool dropDown) {
    checkUsable(formName, combo);
    auto& c = control<ComboBox>(formName, combo);
    std::string error;
    runOnProgram([&c, index, dropDown, &error] {
        if (dropDown && c.DroppingDown) c.DroppingDown();
        if (index < 0 || index >= c.count()) {
            error = "no entry " + std::to_string(index) + " to pick in " + c.name();
        } else {
            c.select(index);
            if (c.Picked) c.Picked();
        }
        if (dropDown && c.ClosedUp) c.ClosedUp();
    });
    if (!error.empty()) throw std::logic_error(error);
}

void Session::dropDown(const std::string& formName, const std::string& combo) {
    checkUsable(formName, combo);
    auto& c = control<ComboBox>(formName, combo);
    runOnProgram([&c] {
        if (c.DroppingDown) c.DroppingDown();
        if (c.ClosedUp) c.ClosedUp();
    });
}

namespace {
// A single-byte key goes to KeyPressed first, and a true result swallows it. Control keys then
// type nothing, DecimalInput allows only digits, '.' and '-', and maxLength counts bytes. Example:
// with maxLength 3 and text "12", typing "34" gives "123" and refuses "4". The result tells
// whether anything was typed.
bool TypeKey(Edit& e, const std::string& ch) {
    int key = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1 && e.KeyPressed && e.KeyPressed(key)) return false;
    auto* he = dynamic_cast<HEdit*>(&e);
    uint32_t flags = he && he->form ? he->form->flags : 0;
    if (ch.size() == 1 && key < 32) return false;  // control keys type nothing
    if ((flags & DecimalInput) && !(ch.size() == 1 && ((key >= '0' && key <= '9') || key == '.' || key == '-')))
        return false;
    if (e.maxLength() > 0 && e.text().size() + ch.size() > static_cast<size_t>(e.maxLength()))
        return false;
    e.setText(e.text() + ch);
    if (e.Changed) e.Changed();
    return true;
}
}  // namespace

// CharacterStarts also yields the end offset, so each pair of neighbours bounds one character.
void Session::type(const std::string& formName, const std::string& edit, const Text& text) {
    checkUsable(formName, edit);
    auto& e = control<Edit>(formName, edit);
    runOnProgram([&e, text] {
        std::vector<size_t> s = CharacterStarts(text);
        for (size_t i = 0; i + 1 < s.size(); ++i) TypeKey(e, text.substr(s[i], s[i + 1] - s[i]));
    });
}

void Session::pressKey(const std::string& formName, const std::string& edit, int key) {
    checkUsable(formName, edit);
    auto& e = control<Edit>(formName, edit);
    runOnProgram([&e, key] { TypeKey(e, std::string(1, static_cast<char>(key))); });
}

// Bypasses KeyPressed, the key filters and maxLength.
void Session::paste(const std::string& formName, const std::string& edit, const Text& text) {
    checkUsable(formName, edit);
    auto& e = control<Edit>(formName, edit);
    runOnProgram([&e, text] {
        e.setText(text);
        if (e.Changed) e.Changed();
    });
}

void Session::key(const std::string& formName, Key k) {
    checkUsable(formName, "");
    auto& w = static_cast<HWindow&>(mustWindow(formName));
    runOnProgram([&w, k] { w.keyDown(k); });
}

void Session::altKey(const std::string& formName, char letter) {
    checkUsable(formName, "");
    auto& w = static_cast<HWindow&>(mustWindow(formName));
    runOnProgram([&w, letter] { w.altLetter(letter); });
}

// Reads the window directly between actions, without taking the turn.
std::string Session::focusedName(const std::string& formName) const {
    auto& w = static_cast<HWindow&>(mustWindow(formName));
    return w.focusedControl ? w.focusedControl->name() : std::string();
}

// Each press is a separate action, so a press that makes the window stop taking input ends the run
// with logic_error.
std::vector<std::string> Session::focusAfterEach(const std::string& formName, Key k, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        key(formName, k);
        out.push_back(focusedName(formName));
    }
    return out;
}

void Session::closeWindow(const std::string& formName) {
    checkUsable(formName, "");
    Window& w = mustWindow(formName);
    runOnProgram([&w] { w.close(); });
}

// Only the target is set on the program thread; for example, 250 ms at nowMicros 1,000,000 gives
// 1,250,000. The action returns once the program is idle again.
void Session::advance(int milliseconds) {
    runOnProgram([this, milliseconds] {
        advanceTarget = machine_.nowMicros + int64_t(milliseconds) * 1000;
    });
}

void Session::onProgramThread(std::function<void()> fn) { runOnProgram(std::move(fn)); }

// This is null unless a box is waiting in showBox. Otherwise it is the newest unanswered record,
// which is the innermost box when boxes nest.
const BoxRecord* Session::openBox() const {
    if (boxDepth_ == 0) return nullptr;
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it)
        if (!it->answer) return &*it;
    return nullptr;
}

// An Ok box takes only Ok, an OkCancel box takes Ok or Cancel, and any other box takes Yes or No.
// The record is reached by index, because boxes_ may grow and reallocate while the program runs.
void Session::answer(Answer a) {
    const BoxRecord* open = openBox();
    if (!open) throw std::logic_error("no message box is open");
    const BoxRecord& box = *open;
    size_t index = static_cast<size_t>(open - boxes_.data());
    bool fits = box.buttons == Buttons::Ok ? a == Answer::Ok
                : box.buttons == Buttons::OkCancel ? (a == Answer::Ok || a == Answer::Cancel)
                                                   : (a == Answer::Yes || a == Answer::No);
    if (!fits) throw std::logic_error("that box has no such button: " + box.text);
    runOnProgram([this, a, index] { boxes_[index].answer = a; });
}

// A queued answer is consumed at once, without raising boxDepth_ or stopping for the test.
// Otherwise a pending advance is dropped and a nested loop runs until the test answers.
Answer Session::showBox(BoxRecord box) {
    boxes_.push_back(std::move(box));
    size_t index = boxes_.size() - 1;
    if (!queued_.empty()) {
        boxes_[index].answer = queued_.front();
        queued_.pop_front();
        return *boxes_[index].answer;
    }
    ++boxDepth_;
    advanceTarget = -1;  // time stops at the box until the test looks at it
    services_->loop.loopUntil([this, index] { return boxes_[index].answer.has_value(); });
    --boxDepth_;
    return *boxes_[index].answer;
}

}  // namespace headless
