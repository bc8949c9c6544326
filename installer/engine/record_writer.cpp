/*
 * Collects record values in memory and writes the whole batch into the record file at each
 * hand-over.
 */
#include "record_writer.h"

namespace installer {

RecordWriter::RecordWriter(Installer& app, const formats::Destination& where)
    : app_(app), file_(where.recordFile()) {}

void RecordWriter::write(const char* section, Text key, Text value) {
    pending_.push_back({section, std::move(key), std::move(value)});
}

// An empty batch leaves the file untouched, and a second hand-over in a row writes nothing again.
void RecordWriter::handOver() {
    if (pending_.empty()) return;
    app_.sys.registry().writeProfileStrings(file_, pending_);
    pending_.clear();
}

}  // namespace installer
