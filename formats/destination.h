// Where a product is installed: its folder, and the paths that the
// installer, setup.dll and the uninstaller all find in it (the uninstall
// record and the uninstaller beside it). Made once from the folder and
// handed to whoever needs a path in it.
#pragma once

#include <string>
#include <utility>

#include "package_names.h"
#include "uninstall_record.h"

namespace formats {

class Destination {
public:
    // folder: with or without one "\" at its end ("D:" and "D:\" are the
    // drive's root). Without a folder, the paths are the names alone.
    explicit Destination(std::string folder) : withSeparator_(std::move(folder)) {
        bool separated = !withSeparator_.empty() &&
                         names::LastSeparator(withSeparator_) == withSeparator_.size() - 1;
        if (!withSeparator_.empty() && !separated) withSeparator_ += '\\';
        folder_ = withSeparator_.substr(0, withSeparator_.empty() ? 0 : withSeparator_.size() - 1);
        recordFile_ = path(record::FileName);
        uninstaller_ = path(record::UninstallerName);
    }

    // Without the "\" at its end: "D:\Apps\Demo", "D:" for a drive's root.
    const std::string& folder() const { return folder_; }
    // With it: "D:\Apps\Demo\", "D:\".
    const std::string& withSeparator() const { return withSeparator_; }
    // A path below the folder; relative is the rest of it ("bin\a.dll").
    std::string path(const std::string& relative) const { return withSeparator_ + relative; }

    const std::string& recordFile() const { return recordFile_; }   // the uninstall record
    const std::string& uninstaller() const { return uninstaller_; }  // the uninstaller's own file

private:
    std::string withSeparator_;
    std::string folder_;
    std::string recordFile_;
    std::string uninstaller_;
};

}  // namespace formats
