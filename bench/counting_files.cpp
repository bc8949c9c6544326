/*
 * Counts the bytes a program reads through its file service, for the benchmarks. CountingServices
 * wraps a Services and hands out CountingFiles in place of its files(). CountingFiles forwards
 * every call to the wrapped Files, but wraps each file that openRead or create returns in a
 * CountingFile. Each CountingFile adds what its reads return to the one bytesRead_ counter of the
 * CountingServices. Writes, seeks and folder calls pass through uncounted.
 */
#include "counting_files.h"

namespace bench {

using namespace platform;

namespace {

class CountingFile : public File {
public:
    CountingFile(std::unique_ptr<File> inner, int64_t& count) : inner_(std::move(inner)), count_(count) {}
    size_t read(void* buffer, size_t n) override {
        size_t got = inner_->read(buffer, n);
        // The count grows by what the inner read returned, not by n: asking for 4096 bytes with
        // 100 left adds 100, and a read at the end adds 0.
        count_ += static_cast<int64_t>(got);
        return got;
    }
    bool write(const void* data, size_t n) override { return inner_->write(data, n); }
    bool seek(int64_t offset) override { return inner_->seek(offset); }
    int64_t position() const override { return inner_->position(); }
    int64_t size() const override { return inner_->size(); }
    bool flush() override { return inner_->flush(); }

private:
    std::unique_ptr<File> inner_;
    // This refers to the CountingServices counter, so that object must outlive every file handed
    // out through it.
    int64_t& count_;
};

class CountingFiles : public Files {
public:
    CountingFiles(Files& inner, int64_t& count) : inner_(inner), count_(count) {}
    Text runDirectory() const override { return inner_.runDirectory(); }
    Text currentDirectory() const override { return inner_.currentDirectory(); }
    bool setCurrentDirectory(const Text& p) override { return inner_.setCurrentDirectory(p); }
    bool exists(const Text& p) const override { return inner_.exists(p); }
    std::optional<uint32_t> attributes(const Text& p) const override { return inner_.attributes(p); }
    bool findDirectory(const Text& p) const override { return inner_.findDirectory(p); }
    std::vector<Text> list(const Text& folder) const override { return inner_.list(folder); }
    bool createFolder(const Text& p) override { return inner_.createFolder(p); }
    bool removeFolder(const Text& p) override { return inner_.removeFolder(p); }
    bool copyFile(const Text& from, const Text& to, bool replace) override {
        return inner_.copyFile(from, to, replace);
    }
    bool deleteFile(const Text& p) override { return inner_.deleteFile(p); }
    bool replaceFile(const Text& from, const Text& to) override { return inner_.replaceFile(from, to); }
    bool deleteAtRestart(const Text& p) override { return inner_.deleteAtRestart(p); }
    std::unique_ptr<File> openRead(const Text& p, OpenResult* result) override {
        std::unique_ptr<File> f = inner_.openRead(p, result);
        // A failed open comes back as the inner null, unwrapped, with result as the inner call
        // left it.
        if (!f) return f;
        return std::make_unique<CountingFile>(std::move(f), count_);
    }
    std::unique_ptr<File> create(const Text& p) override {
        std::unique_ptr<File> f = inner_.create(p);
        if (!f) return f;
        // Files made by create are wrapped as well, so reads back through them count too.
        return std::make_unique<CountingFile>(std::move(f), count_);
    }

private:
    Files& inner_;
    int64_t& count_;
};

}  // namespace

CountingServices::CountingServices(Services& inner)
    : inner_(inner), files_(std::make_unique<CountingFiles>(inner.files(), bytesRead_)) {}
CountingServices::~CountingServices() = default;

Files& CountingServices::files() { return *files_; }

}  // namespace bench
