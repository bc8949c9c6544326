// The uninstall record (uninstall.ini in the installation folder) as the
// installation writes it: the values gather in memory and go into the file
// together, so writing n values reads and rewrites the file a few times,
// not n times. What lands on disk is what writing each value with the
// profile writer in turn leaves.
#pragma once

#include <vector>

#include "core/installer.h"

namespace installer {

class RecordWriter {
public:
    // The record of app.InstallFolder (which ends with "\"). Until the
    // writer goes, a fatal error hands the record over before it ends the
    // installer.
    explicit RecordWriter(Installer& app);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;  // the hook names this one

    void write(const char* section, Text key, Text value);

    // Puts what was written so far into the file. Called before anything
    // outside the installer that may read or change the record (setup.dll),
    // where what the record holds must be on disk before a step that may
    // fill the disk, and at the end; the next values go into the file as
    // that call left it. A failed write is ignored, as every profile write
    // of the installer.
    void handOver();

private:
    Installer& app_;
    Text file_;
    std::vector<platform::ProfileValue> pending_;
};

}  // namespace installer
