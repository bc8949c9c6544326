// The installation package file, as pkgbuild writes it and the installer
// reads it.
//
// Every number is a little-endian signed 32-bit integer (Int32). A Bool is
// an Int32 where any value but 0 is true. A CountedText or a ByteBlock is
// an Int32 byte count N >= 0 followed by N bytes; a text ends at its first
// zero byte. A ZeroText runs up to a zero byte, which is not part of it.
//
// The file is: Magic, FormatVersion, the descriptive part (the fields
// below, in this order), the stored files, the folder tree.
#pragma once

#include <cstdint>

namespace formats::package {

inline constexpr int32_t Magic = 45872376;  // bytes F8 F4 BB 02
inline constexpr int32_t NewestFormatVersion = 4;

enum class Encoding {
    Int32,
    Bool,
    CountedText,
    ByteBlock,
    // MenuEntryCount, then per entry: ZeroText link (relative to the
    // Programs folder), ZeroText target, Int32 kind (0 = a folder).
    MenuEntryList,
};

// What a value stands for, for whoever shows it to a person.
enum class Meaning { Text, Picture, Switch, Number, Colour, Placement, MenuEntries };

enum class Field {
    ProductName, ReadmeText, LicenseText,
    GradientOn, GradientStyle, GradientColor1, GradientColor2, GradientColor3,
    BackPictureOn, BackPicture, BackColorOn, BackColor, CaptionOn,
    PromoImage, PromoPlacement, WizardOnly, SideImage, SpareImage,
    VisualStyleOn, VisualStyle,
    ProgramShortcutOn, MenuEntries,
    DefaultFolder, UnderProgramFiles, UninstallerOn, MenuShortcutsOn, DesktopShortcutOn, RunAfterOn,
};

struct FieldEntry {
    Field field;
    const char* name;
    Encoding encoding;
    Meaning meaning;
    int32_t since;  // the lowest FormatVersion that carries the field; 0: every version

    constexpr bool carriedBy(int32_t formatVersion) const { return since == 0 || formatVersion >= since; }
};

inline constexpr FieldEntry DescriptivePart[] = {
    {Field::ProductName, "ProductName", Encoding::CountedText, Meaning::Text, 0},
    {Field::ReadmeText, "ReadmeText", Encoding::CountedText, Meaning::Text, 0},
    {Field::LicenseText, "LicenseText", Encoding::CountedText, Meaning::Text, 0},
    {Field::GradientOn, "GradientOn", Encoding::Bool, Meaning::Switch, 0},
    {Field::GradientStyle, "GradientStyle", Encoding::Int32, Meaning::Number, 0},
    {Field::GradientColor1, "GradientColor1", Encoding::Int32, Meaning::Colour, 0},
    {Field::GradientColor2, "GradientColor2", Encoding::Int32, Meaning::Colour, 0},
    {Field::GradientColor3, "GradientColor3", Encoding::Int32, Meaning::Colour, 0},
    {Field::BackPictureOn, "BackPictureOn", Encoding::Bool, Meaning::Switch, 0},
    {Field::BackPicture, "BackPicture", Encoding::ByteBlock, Meaning::Picture, 0},
    {Field::BackColorOn, "BackColorOn", Encoding::Bool, Meaning::Switch, 0},
    {Field::BackColor, "BackColor", Encoding::Int32, Meaning::Colour, 0},
    {Field::CaptionOn, "CaptionOn", Encoding::Bool, Meaning::Switch, 0},
    {Field::PromoImage, "PromoImage", Encoding::ByteBlock, Meaning::Picture, 0},
    {Field::PromoPlacement, "PromoPlacement", Encoding::Int32, Meaning::Placement, 0},
    {Field::WizardOnly, "WizardOnly", Encoding::Bool, Meaning::Switch, 0},
    {Field::SideImage, "SideImage", Encoding::ByteBlock, Meaning::Picture, 0},
    {Field::SpareImage, "SpareImage", Encoding::ByteBlock, Meaning::Picture, 0},
    {Field::VisualStyleOn, "VisualStyleOn", Encoding::Bool, Meaning::Switch, 0},
    {Field::VisualStyle, "VisualStyle", Encoding::Int32, Meaning::Number, 0},
    {Field::ProgramShortcutOn, "ProgramShortcutOn", Encoding::Bool, Meaning::Switch, 4},
    {Field::MenuEntries, "MenuEntryCount", Encoding::MenuEntryList, Meaning::MenuEntries, 3},
    {Field::DefaultFolder, "DefaultFolder", Encoding::CountedText, Meaning::Text, 0},
    {Field::UnderProgramFiles, "UnderProgramFiles", Encoding::Bool, Meaning::Switch, 0},
    {Field::UninstallerOn, "UninstallerOn", Encoding::Bool, Meaning::Switch, 0},
    {Field::MenuShortcutsOn, "MenuShortcutsOn", Encoding::Bool, Meaning::Switch, 0},
    {Field::DesktopShortcutOn, "DesktopShortcutOn", Encoding::Bool, Meaning::Switch, 0},
    {Field::RunAfterOn, "RunAfterOn", Encoding::Bool, Meaning::Switch, 0},
};

// DescriptivePart lists the fields in the order of Field, each once, so a
// check that walks it reaches every field.
inline constexpr bool ListsEveryFieldInOrder() {
    int i = 0;
    for (const FieldEntry& entry : DescriptivePart)
        if (static_cast<int>(entry.field) != i++) return false;
    return true;
}
static_assert(ListsEveryFieldInOrder(), "DescriptivePart and Field differ");

// Whether a reader that keeps every field but the menu entries (a list of
// their own) in a slot of its own has a slot for each: slotOf(field) is
// false for a field without one.
template <class SlotOf>
constexpr bool EveryFieldHasASlot(SlotOf slotOf) {
    for (const FieldEntry& entry : DescriptivePart)
        if (entry.encoding != Encoding::MenuEntryList && !slotOf(entry.field)) return false;
    return true;
}

// A menu entry whose kind is this is a folder; any other kind a shortcut.
inline constexpr int32_t MenuKindFolder = 0;
// The kind pkgbuild gives a shortcut.
inline constexpr int32_t MenuKindShortcut = 1;

// Stored files: StoredFileCount, then per record FileKind (Int32), FileName
// (CountedText, relative to the installation folder), FileParam
// (CountedText), FileSize (Int32) and that many raw bytes of content. A
// negative FileSize stores no content: the file is copied from the
// installer's current folder.
inline constexpr int32_t KindPlainFile = 0;    // installed, nothing more (the kind pkgbuild gives a file)
inline constexpr int32_t KindMainProgram = 2;  // the program the installation starts
inline constexpr int32_t KindComponent = 6;    // registered through setup.dll

// Folder tree: TreeEntryCount, then per entry ParentIndex (Int32: 0 for the
// installation folder, else the 1-based number of an earlier entry),
// EntryKind (Int32), EntryName (CountedText, one path part) and, for files
// only, EntryData (ByteBlock).
inline constexpr int32_t EntryKindFolder = 0;
// Any other kind is a file; this is the one pkgbuild writes.
inline constexpr int32_t EntryKindFile = 1;

}  // namespace formats::package
