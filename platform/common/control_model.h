// The rules every backend's controls follow, written once: which controls
// can be used and which are shown, which tab page a control sits on, how a
// drop-down list's selection follows its entries, and how a window's
// controls are built from its form. Each backend derives its controls from
// ControlNode and adds only what its platform needs (windows, painting).
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/ui.h"

namespace platform {

// Drop-down lists: where entries go and how the selection follows them.
namespace list_rules {

// The selection rule: a position past the last entry selects the last one,
// a negative position (or an empty list) selects nothing.
inline int Selection(int pos, int count) { return pos < 0 || count == 0 ? -1 : std::min(pos, count - 1); }

// An insert at a negative position or at or past the end appends.
inline int InsertPosition(int pos, int count) { return pos < 0 || pos >= count ? count : pos; }

// The selected entry stays selected when an entry is inserted before it.
inline int SelectionAfterInsert(int selected, int at) { return selected >= at ? selected + 1 : selected; }

// Deleting the selected entry leaves nothing selected; deleting one before
// it moves the selection with its entry.
inline int SelectionAfterDelete(int selected, int at) {
    if (selected == at) return -1;
    return selected > at ? selected - 1 : selected;
}

}  // namespace list_rules

// The state every control has, whatever the backend. Self is the backend's
// control class, so that parents are of that class.
template <class Self>
struct ControlNode {
    std::string name_;
    Kind kind_ = Kind::Label;
    Self* parent = nullptr;
    const ControlForm* form = nullptr;
    Text text_;
    bool enabled_ = true;
    bool visible_ = true;
    Place place_{};
    Color textColor_ = DefaultColor;
    Color backColor_ = DefaultColor;
    int pageIndex_ = -1;  // a tab page: its number among its tab control's pages
    int page_ = 0;        // a tab control: the page it shows
    int pageCount_ = 0;   // a tab control: how many pages it has

    // Its own enabled state and every parent's: a control inside a disabled
    // group box cannot be used.
    bool usableInTree() const {
        for (const Self* c = self(); c; c = c->parent)
            if (!c->enabled_) return false;
        return true;
    }

    // Visible on screen: itself, its parents and, inside a tab control, the
    // page it sits on.
    bool shownInTree() const {
        for (const Self* c = self(); c; c = c->parent) {
            if (!c->visible_) return false;
            if (c->kind_ == Kind::TabPage && c->parent && c->parent->kind_ == Kind::TabControl &&
                c->parent->page_ != c->pageIndex_)
                return false;
        }
        return true;
    }

    // This control or one of its parents is other.
    bool within(const Self* other) const {
        for (const Self* c = self(); c; c = c->parent)
            if (c == other) return true;
        return false;
    }

    // Radio buttons: checking one unchecks the others of the same parent.
    template <class Controls, class Uncheck>
    void forOtherRadios(const Controls& controls, Uncheck uncheck) const {
        for (const auto& c : controls)
            if (c.get() != self() && c->parent == parent && c->kind_ == Kind::RadioButton) uncheck(*c);
    }

private:
    const Self* self() const { return static_cast<const Self*>(this); }
};

// A backend's control classes: their common base, then one class per kind
// in the order of Kind (edit boxes of one and of several lines share one).
template <class BaseT, class LabelT, class ButtonT, class CheckBoxT, class RadioButtonT, class ComboBoxT,
          class EditT, class GroupBoxT, class TabControlT, class TabPageT, class ProgressBarT, class PictureBoxT,
          class CanvasT, class ShapeT, class TimerT>
struct KindClasses {
    using Base = BaseT;
    using Label = LabelT;
    using Button = ButtonT;
    using CheckBox = CheckBoxT;
    using RadioButton = RadioButtonT;
    using ComboBox = ComboBoxT;
    using Edit = EditT;
    using GroupBox = GroupBoxT;
    using TabControl = TabControlT;
    using TabPage = TabPageT;
    using ProgressBar = ProgressBarT;
    using PictureBox = PictureBoxT;
    using Canvas = CanvasT;
    using Shape = ShapeT;
    using Timer = TimerT;
};

// A new control of a form entry's kind, of the backend's class for it
// (Classes is a KindClasses).
template <class Classes>
std::unique_ptr<typename Classes::Base> MakeControlOfKind(const ControlForm& f) {
    switch (f.kind) {
        case Kind::Label: return std::make_unique<typename Classes::Label>();
        case Kind::Button: return std::make_unique<typename Classes::Button>();
        case Kind::CheckBox: return std::make_unique<typename Classes::CheckBox>();
        case Kind::RadioButton: return std::make_unique<typename Classes::RadioButton>();
        case Kind::ComboBox: return std::make_unique<typename Classes::ComboBox>();
        case Kind::Edit:
        case Kind::Memo: return std::make_unique<typename Classes::Edit>();
        case Kind::GroupBox: return std::make_unique<typename Classes::GroupBox>();
        case Kind::TabControl: return std::make_unique<typename Classes::TabControl>();
        case Kind::TabPage: return std::make_unique<typename Classes::TabPage>();
        case Kind::ProgressBar: return std::make_unique<typename Classes::ProgressBar>();
        case Kind::PictureBox: return std::make_unique<typename Classes::PictureBox>();
        case Kind::Canvas: return std::make_unique<typename Classes::Canvas>();
        case Kind::Shape: return std::make_unique<typename Classes::Shape>();
        case Kind::Timer: return std::make_unique<typename Classes::Timer>();
    }
    throw std::logic_error("unknown control kind");
}

// Builds the controls of a form, in form order, into controls and byName.
// make creates the backend's control of a form entry's kind; made finishes
// it once its state, its parent and its name are set. A parent must come
// before its children, and a name may stand only once.
template <class C>
void BuildControls(const FormSpec& form, const std::function<std::unique_ptr<C>(const ControlForm&)>& make,
                   const std::function<void(C&)>& made, std::vector<std::unique_ptr<C>>& controls,
                   std::map<std::string, C*>& byName) {
    for (const ControlForm& f : form.controls) {
        std::unique_ptr<C> c = make(f);
        c->name_ = f.name;
        c->kind_ = f.kind;
        c->form = &f;
        c->text_ = f.text;
        c->place_ = f.place;
        c->enabled_ = !(f.flags & Disabled);
        c->visible_ = !(f.flags & Hidden);
        if (*f.parent) {
            auto it = byName.find(f.parent);
            if (it == byName.end())
                throw std::logic_error(std::string("form ") + form.name + ": parent " + f.parent + " of " +
                                       f.name + " must come before it");
            c->parent = it->second;
            if (f.kind == Kind::TabPage && c->parent->kind_ == Kind::TabControl)
                c->pageIndex_ = c->parent->pageCount_++;
        }
        if (*f.name) {
            if (byName.count(f.name))
                throw std::logic_error(std::string("form ") + form.name + ": two controls named " + f.name);
            byName[f.name] = c.get();
        }
        made(*c);
        controls.push_back(std::move(c));
    }
}

// The named control of a built window, nullptr when there is none.
template <class C>
C* FindControl(const std::map<std::string, C*>& byName, const std::string& name) {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

}  // namespace platform
