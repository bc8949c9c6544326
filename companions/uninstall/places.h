// Where the uninstaller may remove things. A record can name any path; the
// uninstaller, run as administrator, follows only those that lie in the
// product's own places and leaves every other one alone.
#pragma once

#include "platform/services.h"
#include "platform/text.h"

namespace uninstall {

using platform::Text;

struct Places {
    Text installFolder;   // the uninstaller's own folder, without a trailing "\"
    Text programsFolder;  // the current user's Programs folder; may be empty
    Text desktopFolder;   // the current user's desktop; may be empty
    Text windowsFolder;   // the Windows folder; may be empty
};

// The places of this uninstaller: its own folder, and the Programs folder
// and the desktop the installer and setup.dll made their shortcuts in.
Places FindPlaces(platform::Services& s);

// A full path spelled plainly: a drive and its root, then names; no "/", no
// ":" past the drive, no empty name, no name of dots and blanks only ("."
// or ".."), no device name. Only such a path is followed.
bool IsPlainFullPath(const Text& path);

// The uninstaller may remove path: it lies in the installation folder (or is
// it), or below the Programs folder or the desktop, or it is a folder above
// the installation folder (made by the installer on the way to it, and
// removed only when empty, never a drive's root). Nothing in the Windows
// folder, whatever else holds.
bool MayRemove(const Places& places, const Text& path);

// The uninstaller follows the record's path: a place it may remove, and,
// below the Programs folder or the desktop, where other programs and the
// user keep their own things too, only a shortcut whose target lies in the
// installation folder, or a folder (removed only when empty). A path that
// is gone already is followed: there is nothing to do.
bool Follows(const Places& places, platform::Shell& shell, platform::Files& files, const Text& path);

// The record named path below the Programs folder or the desktop.
bool IsInShellFolder(const Places& places, const Text& path);

// The uninstaller's own folder may go at the end, when nothing else is in
// it: not a drive's root, and none of the user's or the system's folders
// lies in it.
bool OwnFolderMayGo(const Places& places, const Text& windowsDirectory);

}  // namespace uninstall
