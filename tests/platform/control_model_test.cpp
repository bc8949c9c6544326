// The control rules both backends share: the selection of drop-down lists,
// which controls can be used and are shown, the building of a window from
// its form, and the binding of controls by name.
#include <gtest/gtest.h>

#include "control_model.h"
#include "dialog_keys.h"
#include "headless/session.h"
#include "platform/services.h"

using namespace platform;

namespace {

// A position past the end selects the last entry: 99 of 3 gives 2. A negative position or an empty
// list gives -1.
TEST(ListRules, SelectionFollowsTheEntries) {
    struct Case {
        int pos, count, selected;
    } select[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, 2}, {99, 3, 2}, {-1, 3, -1}, {-5, 3, -1}, {0, 0, -1}, {4, 0, -1}};
    for (const Case& c : select)
        EXPECT_EQ(list_rules::Selection(c.pos, c.count), c.selected) << c.pos << " of " << c.count;

    // A position past the end, or a negative one, appends at count.
    struct Insert {
        int pos, count, at;
    } insert[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, 3}, {9, 3, 3}, {-1, 3, 3}, {0, 0, 0}};
    for (const Insert& c : insert)
        EXPECT_EQ(list_rules::InsertPosition(c.pos, c.count), c.at) << c.pos << " of " << c.count;

    // selected, position inserted or deleted, selected afterwards
    const int afterInsert[][3] = {{1, 0, 2}, {1, 1, 2}, {1, 2, 1}, {-1, 0, -1}};
    // An insertion at or before the selected index shifts it up by one, and one after it leaves it
    // alone. With no selection (-1) it stays -1.
    for (auto [selected, at, after] : afterInsert)
        EXPECT_EQ(list_rules::SelectionAfterInsert(selected, at), after) << selected << " insert at " << at;
    const int afterDelete[][3] = {{1, 1, -1}, {2, 0, 1}, {1, 2, 1}, {-1, 0, -1}};
    // Deleting the selected entry clears the selection, deleting one before it shifts it down, and
    // deleting one after it leaves it unchanged.
    for (auto [selected, at, after] : afterDelete)
        EXPECT_EQ(list_rules::SelectionAfterDelete(selected, at), after) << selected << " delete at " << at;
}

// Adds nothing to ControlNode, so the tests see only the base's fields, such as enabled_, visible_
// and page_.
struct Node : ControlNode<Node> {};

// controls owns every built node in form order, anonymous ones included. byName holds the named
// ones, and operator[] throws std::out_of_range for an unknown name.
struct Built {
    std::vector<std::unique_ptr<Node>> controls;
    std::map<std::string, Node*> byName;
    Node& operator[](const std::string& name) { return *byName.at(name); }
};

// The factory makes a bare Node for each form entry, and the second callback does nothing.
Built Build(const FormSpec& form) {
    Built b;
    BuildControls<Node>(form, [](const ControlForm&) { return std::make_unique<Node>(); }, [](Node&) {},
                        b.controls, b.byName);
    return b;
}

// Nine entries: Group starts disabled, OnSecond starts hidden, and the last two have no name.
const FormSpec TreeForm = {
    .name = "TreeWindow",
    .controls =
        {
            {.name = "Group", .kind = Kind::GroupBox, .flags = Disabled},
            {.name = "InGroup", .kind = Kind::Button, .parent = "Group"},
            {.name = "Tabs", .kind = Kind::TabControl},
            {.name = "First", .kind = Kind::TabPage, .parent = "Tabs"},
            {.name = "OnFirst", .kind = Kind::Label, .parent = "First"},
            {.name = "Second", .kind = Kind::TabPage, .parent = "Tabs"},
            {.name = "OnSecond", .kind = Kind::Label, .parent = "Second", .flags = Hidden},
            {.kind = Kind::Label, .text = "anonymous"},
            {.kind = Kind::Label, .text = "another anonymous"},
        },
};

TEST(ControlTree, UsableAndShownThroughParentsAndPages) {
    Built b = Build(TreeForm);
    ASSERT_EQ(b.controls.size(), 9u);
    // A tab control counts its TabPage children, and each page gets its index in form order.
    EXPECT_EQ(b["Tabs"].pageCount_, 2);
    EXPECT_EQ(b["First"].pageIndex_, 0);
    EXPECT_EQ(b["Second"].pageIndex_, 1);
    EXPECT_EQ(b["OnFirst"].text_, "");
    EXPECT_EQ(b.controls[7]->text_, "anonymous");

    // A control of a disabled group box is enabled itself but cannot be used.
    EXPECT_TRUE(b["InGroup"].enabled_);
    // usableInTree also needs every parent to be enabled, so flipping only Group changes the
    // answer.
    EXPECT_FALSE(b["InGroup"].usableInTree());
    b["Group"].enabled_ = true;
    EXPECT_TRUE(b["InGroup"].usableInTree());

    // Only the page the tab control shows is shown, with what is on it.
    EXPECT_TRUE(b["OnFirst"].shownInTree());
    // The second page is not shown while the tab control's page_ is 0.
    EXPECT_FALSE(b["Second"].shownInTree());
    b["Tabs"].page_ = 1;
    EXPECT_FALSE(b["OnFirst"].shownInTree());
    EXPECT_TRUE(b["Second"].shownInTree());
    EXPECT_FALSE(b["OnSecond"].shownInTree());  // hidden itself
    b["OnSecond"].visible_ = true;
    EXPECT_TRUE(b["OnSecond"].shownInTree());
    b["Tabs"].visible_ = false;
    EXPECT_FALSE(b["OnSecond"].shownInTree());

    // within looks through every ancestor: OnSecond sits in Second, which sits in Tabs.
    EXPECT_TRUE(b["OnSecond"].within(&b["Tabs"]));
    EXPECT_FALSE(b["OnFirst"].within(&b["Second"]));
}

// A parent named before it is built, and a name used twice, both throw std::logic_error.
TEST(ControlTree, FormsThatCannotBeBuilt) {
    const FormSpec childFirst = {.name = "Bad",
                                 .controls = {{.name = "Child", .kind = Kind::Button, .parent = "Box"},
                                              {.name = "Box", .kind = Kind::GroupBox}}};
    const FormSpec twice = {.name = "Bad",
                            .controls = {{.name = "Same", .kind = Kind::Button}, {.name = "Same", .kind = Kind::Label}}};
    EXPECT_THROW(Build(childFirst), std::logic_error);
    EXPECT_THROW(Build(twice), std::logic_error);
}

// A program that binds a control its window's form does not have, or has
// as another kind, fails when it binds it: at window creation.
TEST(ControlBinding, AMissingOrMistypedNameFailsAtOnce) {
    const FormSpec form = {.name = "BindWindow", .controls = {{.name = "OkButton", .kind = Kind::Button}}};
    struct Case {
        const char* what;
        std::function<void(Window&)> bind;
        bool fails;
    } cases[] = {
        {"the button as a button", [](Window& w) { w.get<Button>("OkButton"); }, false},
        {"a name the form lacks", [](Window& w) { w.get<Button>("CancelButton"); }, true},
        {"the button as a label", [](Window& w) { w.get<Label>("OkButton"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::Machine machine;
        headless::Session session(machine);
        // The bind runs inside createWindow's caller, so a bad name's std::logic_error comes out
        // of session.start.
        auto program = [&](Services& s) {
            Window& w = s.ui().createWindow(form);
            c.bind(w);
            return 0;
        };
        if (c.fails)
            EXPECT_THROW(session.start(program), std::logic_error);
        else
            EXPECT_NO_THROW(session.start(program));
    }
}

}  // namespace

// "&&" is a literal ampersand and gives no letter. In "&&&x" the pair is skipped and "&x" gives
// 'X'. A trailing '&' gives 0, a lower-case letter is raised, and double-byte text before the
// mnemonic is passed over.
TEST(Mnemonic, TheLetterAfterASingleAmpersandInUpperCase) {
    const std::pair<const char*, char> cases[] = {
        {"Next>>(&N)", 'N'}, {"Esc(&c)", 'C'}, {"Finish(&F)", 'F'}, {"...", 0},
        {"a&&b", 0},          {"&&&x", 'X'},    {"end&", 0},          {"确定(&O)", 'O'},
    };
    for (const auto& [caption, letter] : cases) EXPECT_EQ(platform::Mnemonic(caption), letter) << caption;
}
