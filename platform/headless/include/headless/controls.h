// The headless controls: plain objects in memory. Tests may look at them
// directly (a canvas's drawn texts, a control's form entry).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control_model.h"
#include "dialog_keys.h"
#include "platform/form.h"
#include "platform/ui.h"

namespace headless {

using platform::Color;
using platform::Kind;
using platform::Place;
using platform::Text;

class EventLoop;
class HWindow;

// Setters only store values, and nothing is drawn. The `textWrites` and `repaints` counters let a
// test see which calls were made.
class HControl : public platform::ControlNode<HControl>, public virtual platform::Control {
public:
    const std::string& name() const override { return name_; }
    Kind kind() const override { return kind_; }
    Text text() const override { return text_; }
    void setText(const Text& t) override {
        text_ = t;
        // Counted even when the new text equals the old one.
        ++textWrites;
    }
    bool enabled() const override { return enabled_; }
    void setEnabled(bool on) override { enabled_ = on; }
    bool usable() const override { return usableInTree(); }
    bool visible() const override { return visible_; }
    void setVisible(bool on) override { visible_ = on; }
    Place place() const override { return place_; }
    void setPlace(Place p) override { place_ = p; }
    Color textColor() const override { return textColor_; }
    void setTextColor(Color c) override { textColor_ = c; }
    Color backColor() const override { return backColor_; }
    void setBackColor(Color c) override { backColor_ = c; }
    void setFocus() override;
    bool focused() const override;
    void repaint() override { ++repaints; }

    // Visible on screen: itself, its parents and, on a tab control, its page.
    bool shown() const { return shownInTree(); }

    // The window that holds the control; null until one is set.
    HWindow* window = nullptr;
    int repaints = 0;
    int textWrites = 0;  // setText calls made by the program or a test
};

class HLabel : public HControl, public platform::Label {
public:
    // Stores the mode and the three colours as given, with no check of the mode.
    void setGradient(int mode, Color c1, Color c2, Color c3) override {
        gradientMode_ = mode;
        gradient[0] = c1, gradient[1] = c2, gradient[2] = c3;
    }
    int gradientMode() const override { return gradientMode_; }
    void setBackPicture(const std::string& bytes) override { picture_ = bytes; }
    const std::string& backPicture() const override { return picture_; }
    int gradientMode_ = 0;
    Color gradient[3] = {0, 0, 0};
    std::string picture_;
};

class HButton : public HControl, public platform::Button {};

class HCheckBox : public HControl, public platform::CheckBox {
public:
    bool checked() const override { return checked_; }
    void setChecked(bool on) override { checked_ = on; }
    bool checked_ = false;
};

class HRadioButton : public HControl, public platform::RadioButton {
public:
    bool checked() const override { return checked_; }
    void setChecked(bool on) override;
    bool checked_ = false;
};

class HComboBox : public HControl, public platform::ComboBox {
public:
    // Items are (text, value) pairs in list order. A `selected_` of -1 means that no entry is
    // selected.
    int count() const override { return static_cast<int>(items_.size()); }
    void addItem(const Text& text, int32_t value) override { items_.push_back({text, value}); }
    void insertItem(int pos, const Text& text, int32_t value) override;
    void deleteItem(int pos) override;
    // Clearing also drops the selection back to -1.
    void clear() override { items_.clear(), selected_ = -1; }
    Text itemText(int pos) const override {
        // An index out of range gives empty text here and 0 from `itemValue`.
        return pos >= 0 && pos < count() ? items_[pos].first : Text();
    }
    void setItemText(int pos, const Text& text) override {
        if (pos >= 0 && pos < count()) items_[pos].first = text;
    }
    int32_t itemValue(int pos) const override {
        return pos >= 0 && pos < count() ? items_[pos].second : 0;
    }
    int selected() const override { return selected_; }
    // The index is passed through `list_rules::Selection` with the current count before it is
    // stored.
    void select(int pos) override { selected_ = platform::list_rules::Selection(pos, count()); }
    // The keys a drop-down list keeps: Alt+Down and Alt+Up drop the list
    // down and close it, Enter and Esc close it, the arrows move the
    // selection one entry (Picked when it moved), open or closed.
    bool key(platform::Key k);
    // Whether the drop-down list is open; `key` changes it.
    bool dropped = false;
    // A combo box shows its selected entry as its text.
    Text text() const override { return selectedText(); }
    std::vector<std::pair<Text, int32_t>> items_;
    int selected_ = -1;
};

class HEdit : public HControl, public platform::Edit {
public:
    void append(const Text& t) override {
        // The old length marks where the new text starts. `MemoTrimCount` works out from it how
        // many leading characters to cut from the grown text.
        size_t appended = text_.size();
        text_ += t;
        text_.erase(0, platform::MemoTrimCount(text_, appended));
        ++appends;
    }
    int appends = 0;  // edits by append, for the checks of a test
    int maxLength() const override { return maxLength_; }
    // 0 unless a test or the form sets it.
    int maxLength_ = 0;
};

class HGroupBox : public HControl, public platform::GroupBox {};
class HShape : public HControl, public platform::Shape {};
class HTabPage : public HControl {};

class HTabControl : public HControl, public platform::TabControl {
public:
    int page() const override { return page_; }
    // The index is stored as given, with no range check.
    void setPage(int index) override { page_ = index; }
    int pageCount() const override { return pageCount_; }
};

class HProgressBar : public HControl, public platform::ProgressBar {
public:
    int position() const override { return position_; }
    // Every call is recorded, repeats of the same position included.
    void setPosition(int pos) override { position_ = pos; history.push_back(pos); }
    int position_ = 0;
    std::vector<int> history;  // every position set, in order
};

class HPictureBox : public HControl, public platform::PictureBox {
public:
    void setPicture(const std::string& bytes) override { picture_ = bytes; }
    const std::string& picture() const override { return picture_; }
    std::string picture_;
};

class HCanvas : public HControl, public platform::Canvas {
public:
    struct Drawn {
        int x, y;
        Text text;
    };
    // Each call is recorded with its position; nothing is drawn until `clearDrawing` empties the
    // list.
    void drawText(int x, int y, const Text& text) override { drawn.push_back({x, y, text}); }
    void clearDrawing() override { drawn.clear(); }
    std::optional<platform::Size> measurePicture(const std::string& bytes) override;
    std::vector<Drawn> drawn;
};

class HTimer : public HControl, public platform::Timer {
public:
    int period() const override { return period_; }
    void setPeriod(int milliseconds) override;
    int period_ = 0;
    int64_t nextDue = 0;
    uint64_t seq = 0;
};

// Dialog keys (Tab, Enter, Esc, mnemonics) come from `DialogKeys`, which works on this window
// through the protected hooks below.
class HWindow : public platform::Window, public platform::DialogKeys<HControl> {
public:
    HWindow(EventLoop& loop, const platform::FormSpec& form);
    const std::string& name() const override { return name_; }
    platform::WindowHandle handle() const override {
        // The handle is the object's own address.
        return reinterpret_cast<platform::WindowHandle>(this);
    }
    Text caption() const override { return caption_; }
    void setCaption(const Text& c) override { caption_ = c; }
    bool visible() const override { return visible_; }
    void show() override;
    void hide() override { visible_ = false; }
    Place place() const override { return place_; }
    void setPlace(Place p) override;
    platform::Size clientSize() const override { return {place_.w, place_.h}; }
    bool hasMinimizeButton() const override { return minimize_; }
    void setMinimizeButton(bool on) override { minimize_ = on; }
    // A count rather than a flag, so each disable must be matched by an enable before the window
    // takes input again.
    bool enabled() const override { return disabledCount == 0; }
    void showModal(platform::Window* owner) override;
    void destroy() override;
    bool destroyed() const override { return destroyed_; }
    platform::Control* find(const std::string& name) const override;
    void setDefaultButton(platform::Button* b) override { setDefault(dynamic_cast<HControl*>(b)); }

    // A key pressed while the window is active: the dialog's keys, then
    // the focused control's own (Space on a button, a list's keys).
    void keyDown(platform::Key k);
    // Alt with a letter.
    void altLetter(char letter) { mnemonic(letter); }
    // Set once the keyboard was used in the window: focus rectangles show.
    bool focusCues = false;

    EventLoop* loop;
    std::vector<std::unique_ptr<HControl>> controls;
    HControl* focusedControl = nullptr;
    // Incremented and decremented elsewhere; the window is enabled only while this is 0.
    int disabledCount = 0;

protected:
    const std::vector<std::unique_ptr<HControl>>& keyControls() const override { return controls; }
    HControl* keyFocus() const override { return focusedControl; }
    void moveFocus(HControl& c) override { focusedControl = &c; }
    void pressControl(HControl& c) override;
    bool listDropped(HControl& c) const override;
    bool closesOnEscape() const override;
    // Escape closes the window only when `closesOnEscape` allows it.
    void closeByEscape() override { close(); }
    void keyboardUsed() override { focusCues = true; }

private:
    std::vector<HWindow*>& modalStack();
    const platform::FormSpec& form_;
    HWindow* owner_ = nullptr;  // set by showModal
    // Control names to their controls, used by `find`.
    std::map<std::string, HControl*> byName_;
    std::string name_;
    Text caption_;
    Place place_{};
    bool visible_ = false;
    bool activated_ = false;
    bool destroyed_ = false;
    bool minimize_ = false;
};

}  // namespace headless
