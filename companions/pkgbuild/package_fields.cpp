// The model's home for each field of the descriptive part.
#include "package_model.h"

namespace pkgbuild {

using formats::package::Field;

namespace {

// Maps each field to the Package member that holds it. MenuEntries, which has no slot of its own,
// and any field without a case give a null int32_t pointer. Being constexpr, it can be evaluated
// at compile time inside the static_assert below.
constexpr FieldSlot SlotOf(Package& p, Field field) {
    switch (field) {
        case Field::ProductName: return &p.productName;
        case Field::ReadmeText: return &p.readmeText;
        case Field::LicenseText: return &p.licenseText;
        case Field::GradientOn: return &p.gradientOn;
        case Field::GradientStyle: return &p.gradientStyle;
        case Field::GradientColor1: return &p.gradientColor1;
        case Field::GradientColor2: return &p.gradientColor2;
        case Field::GradientColor3: return &p.gradientColor3;
        case Field::BackPictureOn: return &p.backPictureOn;
        case Field::BackPicture: return &p.backPicture;
        case Field::BackColorOn: return &p.backColorOn;
        case Field::BackColor: return &p.backColor;
        case Field::CaptionOn: return &p.captionOn;
        case Field::PromoImage: return &p.promoImage;
        case Field::PromoPlacement: return &p.promoPlacement;
        case Field::WizardOnly: return &p.wizardOnly;
        case Field::SideImage: return &p.sideImage;
        case Field::SpareImage: return &p.spareImage;
        case Field::VisualStyleOn: return &p.visualStyleOn;
        case Field::VisualStyle: return &p.visualStyle;
        case Field::ProgramShortcutOn: return &p.programShortcutOn;
        case Field::DefaultFolder: return &p.defaultFolder;
        case Field::UnderProgramFiles: return &p.underProgramFiles;
        case Field::UninstallerOn: return &p.uninstallerOn;
        case Field::MenuShortcutsOn: return &p.menuShortcutsOn;
        case Field::DesktopShortcutOn: return &p.desktopShortcutOn;
        case Field::RunAfterOn: return &p.runAfterOn;
        case Field::MenuEntries: break;
    }
    return static_cast<int32_t*>(nullptr);
}

// The lambda tells, for one field, whether SlotOf finds a member of a fresh Package. If
// EveryFieldHasASlot returns false, the build stops with the message below.
static_assert(formats::package::EveryFieldHasASlot([](Field f) {
                  Package p;
                  return std::visit([](auto* slot) { return slot != nullptr; }, SlotOf(p, f));
              }),
              "a field of the descriptive part has no slot in Package");

}  // namespace

// Forwards to SlotOf; a writer or reader can then set or get the field through std::visit,
// whichever of the three pointer types the slot holds.
FieldSlot Where(Package& p, Field field) { return SlotOf(p, field); }

// const_cast only lets the one mapping in SlotOf serve both overloads. Each pointer is then
// converted to its const counterpart, so nothing can be written through the result.
ConstFieldSlot Where(const Package& p, Field field) {
    // The same slots, only to be read.
    return std::visit([](auto* slot) -> ConstFieldSlot { return slot; }, Where(const_cast<Package&>(p), field));
}

}  // namespace pkgbuild
