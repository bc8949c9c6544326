// The sandbox disk: Windows paths mapped into a folder of the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <map>

#include "internal.h"

namespace headless {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Counts the HFile handles open on one host path, readers and writers apart; `busy` and
// `busyWriting` read these counts, and `released` erases an entry once both counts reach zero.
struct Sharing {
    int readers = 0;
    int writers = 0;
};

class HeadlessFiles;

// The device a path opens, in upper case ("COM1" for "D:\x\com1.txt");
// empty when it names a file.
Text DeviceOf(const Text& path) {
    Text last = PathLastPart(path);
    if (!IsDeviceName(last)) return Text();
    // Only the part before the first dot is kept; with no dot, `find` gives npos and the whole
    // name is kept. For example "com1.txt" gives "com1", and the steps below make it "COM1".
    Text device = last.substr(0, last.find('.'));
    while (!device.empty() && device.back() == ' ') device.pop_back();
    for (char& c : device) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return device;
}

// A device opened through a file path: takes every byte, reads nothing.
class DeviceFile : public File {
public:
    // `sink_` refers to an entry of `Machine::deviceWritten`, a std::map, so the reference stays
    // valid when other devices are added. Each write appends there and reports success.
    explicit DeviceFile(std::string& sink) : sink_(sink) {}
    size_t read(void*, size_t) override { return 0; }
    bool write(const void* data, size_t n) override {
        sink_.append(static_cast<const char*>(data), n);
        return true;
    }
    bool seek(int64_t) override { return true; }
    int64_t position() const override { return 0; }
    int64_t size() const override { return 0; }
    bool flush() override { return true; }

private:
    std::string& sink_;
};

// A file of the sandbox on a descriptor of the host, read and written at
// its own position with no buffer in between, as a Windows handle is: each
// call is one call to the host's system.
class HFile : public File {
public:
    // The position lives in `at_` and every transfer goes through pread/pwrite at that offset, so
    // the descriptor's own offset is never used. `seek` accepts any non-negative offset, past the
    // end included.
    HFile(HeadlessFiles& owner, int fd, std::string host, Text path, bool writer)
        : owner_(owner), fd_(fd), host_(std::move(host)), path_(std::move(path)), writer_(writer) {}
    ~HFile() override;
    size_t read(void* buffer, size_t n) override;
    bool write(const void* data, size_t n) override;
    bool seek(int64_t offset) override {
        if (offset < 0) return false;
        at_ = offset;
        return true;
    }
    int64_t position() const override { return at_; }
    int64_t size() const override {
        struct stat s;
        // Reports the size as the host sees it now; 0 when fstat fails.
        return fstat(fd_, &s) == 0 ? static_cast<int64_t>(s.st_size) : 0;
    }
    // Nothing written waits in the process.
    bool flush() override { return true; }

private:
    HeadlessFiles& owner_;
    int fd_;
    int64_t at_ = 0;
    std::string host_;
    Text path_;
    bool writer_;
};

// Opens a host file as fopen's mode would ("rb", or "w+b": created or
// emptied); -1 when it cannot.
int OpenHost(const std::string& host, bool writer) {
    // A writer gets read-write access to a file that is created or emptied; a reader gets
    // read-only access. The loop below retries an open interrupted by a signal.
    int flags = writer ? O_RDWR | O_CREAT | O_TRUNC : O_RDONLY;
    int fd;
    do fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

class HeadlessFiles : public Files {
public:
    explicit HeadlessFiles(Machine& m) : m_(m) {}
    Machine& machine() { return m_; }

    Text runDirectory() const override { return m_.runDirectory; }
    Text currentDirectory() const override { return m_.currentDirectory; }
    bool setCurrentDirectory(const Text& path) override {
        if (!m_.folderExists(path)) return false;
        Text abs = m_.absolute(path);
        // Drops a trailing backslash but keeps a drive root, so "C:\Work\" becomes "C:\Work" while
        // "C:\" stays as it is.
        if (abs.size() > 3 && EndsWithCharacter(abs, '\\')) abs.pop_back();
        m_.currentDirectory = abs;
        return true;
    }

    bool exists(const Text& path) const override {
        std::error_code ec;
        // An empty path is never found, and a host error counts as missing.
        return !path.empty() && fs::exists(m_.programHostPath(path), ec);
    }
    std::optional<uint32_t> attributes(const Text& path) const override {
        if (!exists(path)) return std::nullopt;
        std::error_code ec;
        // A folder gets AttributeDirectory; any other entry gets 32.
        return fs::is_directory(m_.programHostPath(path), ec) ? AttributeDirectory : 32u;
    }
    bool findDirectory(const Text& path) const override {
        std::error_code ec;
        return !path.empty() && fs::is_directory(m_.programHostPath(path), ec);
    }
    std::vector<Text> list(const Text& folder) const override {
        std::vector<Text> names;
        std::error_code ec;
        // Names come as the host stores them, in no set order; an error ends the listing with what
        // was gathered so far.
        for (auto& e : fs::directory_iterator(m_.programHostPath(folder), ec))
            names.push_back(e.path().filename().string());
        return names;
    }

    // Device names are refused. Only one level is made, so the parent must already be a folder,
    // and an existing entry makes `create_directory` return false.
    bool createFolder(const Text& path) override {
        if (!DeviceOf(path).empty()) return false;
        std::string host = m_.programHostPath(path);
        std::error_code ec;
        if (!fs::is_directory(fs::path(host).parent_path(), ec)) return false;
        if (!fs::create_directory(host, ec)) return false;
        m_.madeOnHost(host, true);
        return true;
    }
    bool removeFolder(const Text& path) override {
        std::string host = m_.programHostPath(path);
        std::error_code ec;
        // The current directory and any folder that still has entries stay in place. Each removal
        // moves the clock on by `removalMicros`.
        if (host == m_.programHostPath(m_.currentDirectory)) return false;
        if (!fs::is_directory(host, ec) || !fs::is_empty(host, ec)) return false;
        if (!fs::remove(host, ec)) return false;
        m_.goneFromHost(host);
        m_.nowMicros += m_.removalMicros;
        return true;
    }
    bool copyFile(const Text& from, const Text& to, bool replace) override {
        std::string src = m_.programHostPath(from), dst = m_.programHostPath(to);
        std::error_code ec;
        // A device target takes the whole source through `readFile` and appends it to that
        // device's bytes; none of the file checks below apply.
        if (Text device = DeviceOf(to); !device.empty()) {
            auto bytes = m_.readFile(from);
            if (bytes) m_.deviceWritten[device] += *bytes;
            return bytes.has_value();
        }
        if (!fs::is_regular_file(src, ec) || fs::is_directory(dst, ec)) return false;
        if (!replace && fs::exists(dst, ec)) return false;
        if (busy(dst) || m_.lockedHostPaths.count(src)) return false;
        // The fault hooks are asked before anything is copied, so a refused copy leaves the
        // destination untouched.
        if (m_.failCreate && m_.failCreate(m_.absolute(to))) return false;
        if (m_.failWrite && m_.failWrite(m_.absolute(to))) return false;
        if (!fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec)) return false;
        m_.madeOnHost(dst);
        return true;
    }
    bool deleteFile(const Text& path) override {
        std::string host = m_.programHostPath(path);
        std::error_code ec;
        // Files that are open, locked or the running program's image are kept.
        if (!fs::is_regular_file(host, ec) || busy(host) || host == runningImage()) return false;
        if (!fs::remove(host, ec)) return false;
        m_.goneFromHost(host);
        m_.nowMicros += m_.removalMicros;
        return true;
    }
    bool replaceFile(const Text& from, const Text& to) override {
        std::string src = m_.programHostPath(from), dst = m_.programHostPath(to);
        std::error_code ec;
        // A move stays on its drive.
        if (LowerAscii(m_.absolute(from).substr(0, 2)) != LowerAscii(m_.absolute(to).substr(0, 2))) return false;
        if (!fs::is_regular_file(src, ec) || busy(src) || busy(dst)) return false;
        // Rename replaces an existing destination.
        fs::rename(src, dst, ec);
        if (ec) return false;
        m_.goneFromHost(src);
        m_.madeOnHost(dst);
        return true;
    }
    bool deleteAtRestart(const Text& path) override {
        if (!exists(path)) return false;
        // Only records the absolute path for a later restart; nothing is deleted now.
        m_.deleteAtRestart.push_back(m_.absolute(path));
        return true;
    }

    std::unique_ptr<File> openRead(const Text& path, OpenResult* result) override {
        if (Text device = DeviceOf(path); !device.empty()) {
            // As on Windows, the device opens; this one has nothing to say.
            m_.devicesOpened.push_back(device);
            if (result) *result = OpenResult::Ok;
            return std::make_unique<DeviceFile>(m_.deviceWritten[device]);
        }
        std::string host = m_.programHostPath(path);
        std::error_code ec;
        // Lets every exit report its result even when the caller passed no `result`.
        auto set = [&](OpenResult r) { if (result) *result = r; };
        if (path.empty() || !fs::exists(host, ec)) return set(OpenResult::NotFound), nullptr;
        // Readers share a file with other readers, but a file open for writing, or locked, refuses
        // them.
        if (fs::is_directory(host, ec) || busyWriting(host) || m_.lockedHostPaths.count(host))
            return set(OpenResult::CannotOpen), nullptr;
        int fd = OpenHost(host, false);
        if (fd < 0) return set(OpenResult::CannotOpen), nullptr;
        set(OpenResult::Ok);
        ++sharing_[host].readers;
        return std::make_unique<HFile>(*this, fd, host, m_.absolute(path), false);
    }

    // A device is opened here without being added to `devicesOpened`.
    std::unique_ptr<File> create(const Text& path) override {
        if (Text device = DeviceOf(path); !device.empty())
            return std::make_unique<DeviceFile>(m_.deviceWritten[device]);
        std::string host = m_.programHostPath(path);
        // Any open handle, even a reader, or a lock stops a create.
        if (path.empty() || busy(host)) return nullptr;
        if (m_.failCreate && m_.failCreate(m_.absolute(path))) return nullptr;
        // A folder of that name, or a missing or file parent, fails the
        // open itself.
        int fd = OpenHost(host, true);
        if (fd < 0) return nullptr;
        // The entry is reported to the sandbox before the writer is counted.
        m_.madeOnHost(host);
        ++sharing_[host].writers;
        return std::make_unique<HFile>(*this, fd, host, m_.absolute(path), true);
    }

    // Called by each HFile's destructor; the entry must exist, because `openRead` and `create`
    // counted the handle when they made it.
    void released(const std::string& host, bool writer) {
        auto it = sharing_.find(host);
        (writer ? it->second.writers : it->second.readers)--;
        if (it->second.readers == 0 && it->second.writers == 0) sharing_.erase(it);
    }
    bool failsWrite(const Text& path) const { return m_.failWrite && m_.failWrite(path); }

private:
    std::string runningImage() const { return m_.programHostPath(JoinPath(m_.runDirectory, m_.programFile)); }
    bool busyWriting(const std::string& host) const {
        auto it = sharing_.find(host);
        return it != sharing_.end() && it->second.writers > 0;
    }
    bool busy(const std::string& host) {
        auto it = sharing_.find(host);
        // A path counts as busy while any handle is open on it or it is locked.
        bool open = it != sharing_.end() && (it->second.readers > 0 || it->second.writers > 0);
        return open || m_.lockedHostPaths.count(host) > 0;
    }

    Machine& m_;
    std::map<std::string, Sharing> sharing_;
};

// The descriptor is closed before the count is dropped, so the path is free only after the host
// has let go of it.
HFile::~HFile() {
    ::close(fd_);
    owner_.released(host_, writer_);
}

size_t HFile::read(void* buffer, size_t n) {
    size_t got = 0;
    // Keeps reading until n bytes arrive or the file ends or fails. A short read returns what it
    // got.
    while (got < n) {
        ssize_t r = ::pread(fd_, static_cast<char*>(buffer) + got, n - got, at_);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
        at_ += r;
    }
    Machine& m = owner_.machine();
    m.bytesRead += got;
    // The clock moves on in proportion to the bytes read: 524288 bytes at 1000 µs per MiB gives
    // 524288 × 1000 / 1048576 = 500 µs.
    m.nowMicros += static_cast<int64_t>(got) * m.readMicrosPerMiB / (int64_t(1) << 20);
    return got;
}

bool HFile::write(const void* data, size_t n) {
    // The fault hook is asked with the absolute Windows path before any byte is written.
    if (owner_.failsWrite(path_)) return false;
    size_t put = 0;
    while (put < n) {
        ssize_t w = ::pwrite(fd_, static_cast<const char*>(data) + put, n - put, at_);
        if (w < 0 && errno == EINTR) continue;
        // When pwrite fails or writes nothing, the bytes already written stay in the file and
        // `at_` stays past them.
        if (w <= 0) return false;
        put += static_cast<size_t>(w);
        at_ += w;
    }
    return true;
}

}  // namespace

std::unique_ptr<Files> MakeFiles(Machine& m) { return std::make_unique<HeadlessFiles>(m); }

}  // namespace headless
