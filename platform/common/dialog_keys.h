// Dialog navigation by keyboard, written once for both backends: which
// controls take the focus and in what order, and what Tab, Shift+Tab, Enter,
// Esc, the arrow keys on radio buttons and Alt with an underlined letter do.
// The order is the form's: controls that take input, in the order their
// window's form lists them, one stop for each group of radio buttons.
//
// A backend's window derives from DialogKeys and supplies the hooks: the
// focus, a press as a click of the user's, the close box. What a control
// does with the keys it keeps (Space on a button, the arrows and Alt+Down on
// a drop-down list, typing) is the backend's control's own.
#pragma once

#include <memory>
#include <vector>

#include "control_model.h"

namespace platform {

enum class Key { Tab, ShiftTab, Enter, Escape, Space, Up, Down, Left, Right, AltUp, AltDown };

// The letter a caption underlines ("Next>>(&N)": 'N'), upper case; 0 when
// none. "&&" is a plain ampersand. A GBK trail byte is never an ampersand.
inline char Mnemonic(const Text& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        char c = caption[i + 1];
        if (c == '&') {
            ++i;
            continue;
        }
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

template <class C>
class DialogKeys {
public:
    virtual ~DialogKeys() = default;

    // Takes the focus from the keyboard: a control that takes input, shown
    // and usable. A read-only single-line box is a display, not a stop.
    static bool TakesFocus(const C& c) {
        switch (c.kind_) {
            case Kind::Button:
            case Kind::CheckBox:
            case Kind::RadioButton:
            case Kind::ComboBox:
            case Kind::Memo: break;
            case Kind::Edit:
                if (c.form && (c.form->flags & ReadOnly)) return false;
                break;
            default: return false;
        }
        return c.shownInTree() && c.usableInTree();
    }

    // The next (or previous) stop after from, around the window; from may
    // be nullptr or a control that no longer takes the focus.
    C* nextStop(const C* from, bool forward) const {
        const auto& cs = keyControls();
        int n = static_cast<int>(cs.size());
        if (n == 0) return nullptr;
        int at = forward ? -1 : n;
        for (int i = 0; i < n; ++i)
            if (cs[static_cast<size_t>(i)].get() == from) at = i;
        for (int step = 1; step <= n; ++step) {
            int i = ((at + (forward ? step : -step)) % n + n) % n;
            C* c = cs[static_cast<size_t>(i)].get();
            if (c != from && isStop(*c)) return c;
        }
        return nullptr;
    }

    // The window's first stop, where the focus goes when it has none.
    C* firstStop() const { return nextStop(nullptr, true); }

    // The button Enter presses while the focus is on no other button.
    C* defaultButton() const { return default_; }
    void setDefault(C* c) {
        default_ = c;
        defaultChanged();
    }

    // A key pressed in the window; false when it is the focused control's
    // to handle (the backend then gives it to the control).
    bool dialogKey(Key k) {
        C* f = keyFocus();
        if (f && f->kind_ == Kind::ComboBox && listDropped(*f) && k != Key::Tab && k != Key::ShiftTab)
            return false;  // the open list takes Enter, Esc and the arrows
        switch (k) {
            case Key::Tab:
            case Key::ShiftTab: {
                keyboardUsed();
                if (C* to = nextStop(f, k == Key::Tab)) moveFocus(*to);
                return true;
            }
            case Key::Enter: return enter(f);
            case Key::Escape: return escape();
            case Key::Up:
            case Key::Left:
            case Key::Down:
            case Key::Right: {
                if (!f || f->kind_ != Kind::RadioButton) return false;
                keyboardUsed();
                C* to = nextRadio(*f, k == Key::Down || k == Key::Right);
                if (!to) return true;
                moveFocus(*to);
                auto* r = dynamic_cast<RadioButton*>(to);
                if (r && !r->checked()) pressControl(*to);
                return true;
            }
            case Key::Space:
                keyboardUsed();
                return false;
            case Key::AltUp:
            case Key::AltDown: return false;
        }
        return false;
    }

    // Alt with a letter: presses the shown, usable button, check box or
    // radio button whose caption underlines it; a check box or radio button
    // takes the focus too. false when no control underlines the letter.
    bool mnemonic(char letter) {
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        for (const auto& c : keyControls()) {
            Kind k = c->kind_;
            if (k != Kind::Button && k != Kind::CheckBox && k != Kind::RadioButton) continue;
            if (!TakesFocus(*c) || Mnemonic(c->text()) != letter) continue;
            keyboardUsed();
            if (k != Kind::Button) moveFocus(*c);
            pressControl(*c);
            return true;
        }
        return false;
    }

protected:
    // The form's default button, from its flags; once the controls are built.
    void initKeys() {
        for (const auto& c : keyControls())
            if (c->form && (c->form->flags & DefaultButton)) default_ = c.get();
    }

    virtual const std::vector<std::unique_ptr<C>>& keyControls() const = 0;
    virtual C* keyFocus() const = 0;
    // Gives c the focus, raising no user event (a radio button is not checked).
    virtual void moveFocus(C& c) = 0;
    // What a click of the user's on c does.
    virtual void pressControl(C& c) = 0;
    // Whether the drop-down list c shows its list.
    virtual bool listDropped(C& c) const = 0;
    // Esc without an escape button, in a window that closes on Esc.
    virtual bool closesOnEscape() const = 0;
    virtual void closeByEscape() = 0;
    // The keyboard was used: focus rectangles show from now on.
    virtual void keyboardUsed() {}
    virtual void defaultChanged() {}

private:
    // A radio button is a stop when it stands for its group: the focused
    // one of the group, else the checked one, else the group's first.
    bool isStop(const C& c) const {
        if (!TakesFocus(c)) return false;
        if (c.kind_ != Kind::RadioButton) return true;
        const C* focus = keyFocus();
        const C* checked = nullptr;
        const C* first = nullptr;
        for (const auto& o : keyControls()) {
            if (o->kind_ != Kind::RadioButton || o->parent != c.parent || !TakesFocus(*o)) continue;
            if (o.get() == focus) return o.get() == &c;
            auto* r = dynamic_cast<const RadioButton*>(o.get());
            if (!checked && r && r->checked()) checked = o.get();
            if (!first) first = o.get();
        }
        return (checked ? checked : first) == &c;
    }

    // The next radio button of from's group, round the group.
    C* nextRadio(const C& from, bool forward) const {
        std::vector<C*> group;
        int at = -1;
        for (const auto& o : keyControls()) {
            if (o->kind_ != Kind::RadioButton || o->parent != from.parent) continue;
            if (o.get() == &from) at = static_cast<int>(group.size());
            if (o.get() == &from || TakesFocus(*o)) group.push_back(o.get());
        }
        int n = static_cast<int>(group.size());
        if (n < 2 || at < 0) return nullptr;
        return group[static_cast<size_t>(((at + (forward ? 1 : -1)) % n + n) % n)];
    }

    bool enter(C* f) {
        if (f && f->kind_ == Kind::Memo && !(f->form && (f->form->flags & ReadOnly)))
            return false;  // a new line
        if (f && (f->kind_ == Kind::Edit || f->kind_ == Kind::Memo)) {
            auto* e = dynamic_cast<Edit*>(f);
            constexpr int EnterCode = 13;
            if (e && e->KeyPressed && e->KeyPressed(EnterCode)) return true;
        }
        if (f && f->kind_ == Kind::Button && TakesFocus(*f)) {
            pressControl(*f);
            return true;
        }
        if (default_ && TakesFocus(*default_)) pressControl(*default_);
        return true;
    }

    bool escape() {
        for (const auto& c : keyControls())
            if (c->form && (c->form->flags & EscapeButton)) {
                if (TakesFocus(*c)) pressControl(*c);
                return true;
            }
        if (closesOnEscape()) closeByEscape();
        return true;
    }

    C* default_ = nullptr;
};

}  // namespace platform
