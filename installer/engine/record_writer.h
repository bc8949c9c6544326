// The uninstall record (uninstall.ini in the installation folder) as the
// installation writes it: the values gather in memory and go into the file
// together, so writing n values reads and rewrites the file a few times,
// not n times. What lands on disk is what writing each value with the
// profile writer in turn leaves.
#pragma once

#include <vector>

#include "core/installer.h"
#include "formats/destination.h"

namespace installer {

class RecordWriter : public WrittenBeforeEnd {
public:
    // The record of the installation in where. Handed in to a fatal end,
    // it hands the record over before the installer ends.
    RecordWriter(Installer& app, const formats::Destination& where);
    RecordWriter(const RecordWriter&) = delete;

    void write(const char* section, Text key, Text value);

    // Puts what was written so far into the file. Called before anything
    // outside the installer that may read or change the record (setup.dll),
    // where what the record holds must be on disk before a step that may
    // fill the disk, and at the end; the next values go into the file as
    // that call left it. A failed write is ignored, as every profile write
    // of the installer.
    void handOver();
    void writeBeforeEnd() override { handOver(); }

private:
    Installer& app_;
    Text file_;
    std::vector<platform::ProfileValue> pending_;
};

}  // namespace installer
