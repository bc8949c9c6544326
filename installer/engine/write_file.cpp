// Writing installed files, streamed from the package.
#include <vector>

#include "engine.h"

namespace installer {

namespace {

constexpr int64_t ChunkBytes = 1 << 20;

std::unique_ptr<platform::File> CreateOrFail(Installer& app, RecordWriter& record, const Text& path) {
    std::unique_ptr<platform::File> f = app.sys.files().create(path);
    if (!f) FatalError(app, fatal::CannotCreateFile(path), &record);
    return f;
}

[[noreturn]] void WriteFailed(Installer& app, RecordWriter& record, const Text& path) {
    FatalError(app, fatal::CannotWriteFile(path), &record);
}

}  // namespace

void WriteFileFromPackage(Installer& app, RecordWriter& record, const Text& path, ReadAhead& package,
                          int64_t n) {
    if (n > package.size() - package.position()) PackageDamaged(app, &record);
    std::unique_ptr<platform::File> f = CreateOrFail(app, record, path);
    // One buffer serves every file of a run: a fresh one for each file of
    // a large payload cost the system's work of handing out and zeroing it
    // every time.
    thread_local std::vector<char> buffer;
    for (int64_t left = n; left > 0;) {
        size_t want = static_cast<size_t>(std::min(left, ChunkBytes));
        // A small file that lies whole in the package's read-ahead is
        // written from there, without a copy.
        std::string_view held = package.take(want);
        if (!held.empty()) {
            if (!f->write(held.data(), held.size())) WriteFailed(app, record, path);
            left -= static_cast<int64_t>(held.size());
            continue;
        }
        // Anything else goes through the buffer, a large file's bytes
        // straight from the package into it.
        buffer.resize(std::max(buffer.size(), want));
        size_t got = 0;
        while (got < want) {
            size_t r = package.read(buffer.data() + got, want - got);
            if (r == 0) PackageDamaged(app, &record);
            got += r;
        }
        if (!f->write(buffer.data(), got)) WriteFailed(app, record, path);
        left -= static_cast<int64_t>(got);
    }
    // No flush to the disk per file: a write the system took is reported
    // by write itself, and forcing each file out of the cache cost a
    // third of the copying.
}

}  // namespace installer
