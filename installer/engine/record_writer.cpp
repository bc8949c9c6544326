#include "record_writer.h"

#include "formats/uninstall_record.h"

namespace installer {

RecordWriter::RecordWriter(Installer& app) : app_(app), file_(app.InstallFolder + formats::record::FileName) {
    app_.beforeFatalEnd = [this] { handOver(); };
}

RecordWriter::~RecordWriter() { app_.beforeFatalEnd = nullptr; }

void RecordWriter::write(const char* section, Text key, Text value) {
    pending_.push_back({section, std::move(key), std::move(value)});
}

void RecordWriter::handOver() {
    if (pending_.empty()) return;
    app_.sys.registry().writeProfileStrings(file_, pending_);
    pending_.clear();
}

}  // namespace installer
