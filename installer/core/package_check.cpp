#include "package_check.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "formats/package_layout.h"
#include "formats/package_trailer.h"

namespace installer {

namespace {

namespace trailer = formats::package::trailer;
using formats::package::EntryKindFolder;

// Follows the payload's counts and lengths through its bytes, as the
// payload walk will read them, to find where the folder tree ends.
class PayloadExtent {
public:
    // The next bytes of the payload, in order.
    void feed(const unsigned char* p, size_t n) {
        // The last entry's name, when it is a folder's, comes after the
        // payload's end is known.
        while (n > 0 && !finished()) {
            if (skip_ > 0) {
                size_t s = static_cast<size_t>(std::min<int64_t>(skip_, static_cast<int64_t>(n)));
                if (keeping_ != Kept::None) keep(p, s);
                skip_ -= static_cast<int64_t>(s);
                consumed_ += static_cast<int64_t>(s);
                p += s;
                n -= s;
                if (skip_ == 0) textDone();
                continue;
            }
            number_ |= static_cast<uint32_t>(*p++) << (8 * have_);
            --n;
            ++consumed_;
            if (++have_ < 4) continue;
            int32_t v = static_cast<int32_t>(number_);
            number_ = 0;
            have_ = 0;
            take(v);
        }
    }
    bool ended() const { return next_ == Next::Ended; }
    // A length no package builder writes: where the payload ends is not
    // known, and the payload walk refuses the package when it gets there.
    bool unknown() const { return next_ == Next::Unknown; }
    // The payload's length, once it has ended.
    int64_t length() const { return end_; }
    // The names met on the way, up to where the payload is damaged.
    PayloadNames& names() { return names_; }
    // Nothing more to learn from the bytes that follow.
    bool finished() const { return keeping_ == Kept::None && (ended() || unknown()); }

private:
    enum class Next {
        FileCount, FileKind, FileNameLength, FileParamLength, FileSize,
        EntryCount, EntryParent, EntryKind, EntryNameLength, EntryDataLength,
        Ended, Unknown,
    };
    // The text a run of bytes is, for the names.
    enum class Kept { None, FileName, FileParam, EntryName };

    void run(int32_t n, Next then) {
        if (n < 0) {
            next_ = Next::Unknown;
            return;
        }
        skip_ = n;
        next_ = then;
    }
    // A run of text the names take: kept (up to its first zero byte) as it
    // goes by.
    void textRun(int32_t n, Next then, Kept which) {
        run(n, then);
        if (next_ == Next::Unknown || namesEnded_) return;
        keeping_ = which;
        kept_.clear();
        zeroSeen_ = false;
        if (n == 0) textDone();
    }
    void keep(const unsigned char* p, size_t n) {
        if (zeroSeen_) return;
        const auto* zero = static_cast<const unsigned char*>(std::memchr(p, 0, n));
        if (zero) {
            n = static_cast<size_t>(zero - p);
            zeroSeen_ = true;
        }
        kept_.append(reinterpret_cast<const char*>(p), n);
    }
    void textDone() {
        Kept which = keeping_;
        keeping_ = Kept::None;
        switch (which) {
            case Kept::None: return;
            case Kept::FileName: fileName_ = std::move(kept_); return;
            case Kept::FileParam: fileParam_ = std::move(kept_); return;
            case Kept::EntryName:
                // A parent must be an earlier entry; the names end at one
                // that is not, as the copying refuses the package there.
                if (entryParent_ < 0 || entryParent_ >= entryNumber_) {
                    namesEnded_ = true;
                    return;
                }
                names_.tree.push_back({std::move(kept_), entryParent_, entryKind_ == EntryKindFolder});
                return;
        }
    }
    void recordDone(Next more, Next after) {
        --left_;
        next_ = left_ > 0 ? more : after;
        if (next_ == Next::Ended) end_ = consumed_ + skip_;
    }
    void counted(int32_t count, Next first, Next none) {
        left_ = count;
        next_ = count > 0 ? first : none;
        if (next_ == Next::Ended) end_ = consumed_;
    }

    void take(int32_t v) {
        switch (next_) {
            case Next::FileCount: return counted(v, Next::FileKind, Next::EntryCount);
            case Next::FileKind:
                fileKind_ = v;
                next_ = Next::FileNameLength;
                return;
            case Next::FileNameLength: return textRun(v, Next::FileParamLength, Kept::FileName);
            case Next::FileParamLength: return textRun(v, Next::FileSize, Kept::FileParam);
            case Next::FileSize:
                if (!namesEnded_) names_.storedFiles.push_back({std::move(fileName_), fileKind_, std::move(fileParam_)});
                // A negative size stores no content.
                skip_ = std::max<int32_t>(v, 0);
                return recordDone(Next::FileKind, Next::EntryCount);
            case Next::EntryCount: return counted(v, Next::EntryParent, Next::Ended);
            case Next::EntryParent:
                entryParent_ = v;
                ++entryNumber_;
                next_ = Next::EntryKind;
                return;
            case Next::EntryKind:
                entryKind_ = v;
                next_ = Next::EntryNameLength;
                return;
            case Next::EntryNameLength:
                textRun(v, Next::EntryDataLength, Kept::EntryName);
                if (next_ != Next::Unknown && entryKind_ == EntryKindFolder)
                    recordDone(Next::EntryParent, Next::Ended);
                return;
            case Next::EntryDataLength:
                run(v, Next::EntryDataLength);
                if (next_ != Next::Unknown) recordDone(Next::EntryParent, Next::Ended);
                return;
            case Next::Ended:
            case Next::Unknown: return;
        }
    }

    Next next_ = Next::FileCount;
    int32_t left_ = 0;
    int32_t entryKind_ = 0;
    int32_t fileKind_ = 0;
    int32_t entryParent_ = 0;
    int32_t entryNumber_ = 0;  // of the tree entry under way, from 1
    PayloadNames names_;
    bool namesEnded_ = false;
    Kept keeping_ = Kept::None;  // the run under way is this text
    std::string kept_;
    bool zeroSeen_ = false;
    std::string fileName_, fileParam_;
    int64_t skip_ = 0;
    uint32_t number_ = 0;
    int have_ = 0;
    int64_t consumed_ = 0;
    int64_t end_ = 0;
};

// Reads up to n bytes at the position; fewer only at the end of the file.
size_t ReadFull(platform::File& f, unsigned char* into, size_t n) {
    size_t got = 0;
    while (got < n) {
        size_t r = f.read(into + got, n - got);
        if (r == 0) break;
        got += r;
    }
    return got;
}

constexpr size_t BlockSize = size_t(1) << 20;

}  // namespace

PackageCheck CheckPackage(platform::File& f, int64_t payloadOffset, bool descriptiveWhole,
                          const std::function<void(int64_t, int64_t)>& progress) {
    PackageCheck result;
    const int64_t size = f.size();

    // The last bytes: a trailer, or the start of one cut short.
    unsigned char tail[trailer::Size] = {};
    const size_t tailLength = static_cast<size_t>(std::min<int64_t>(size, trailer::Size));
    if (!f.seek(size - static_cast<int64_t>(tailLength)) || ReadFull(f, tail, tailLength) != tailLength) {
        result.damaged = true;
        return result;
    }
    std::optional<trailer::Trailer> found;
    if (tailLength == trailer::Size) found = trailer::Decode(tail);
    result.trailer = found.has_value();
    int64_t covered = size;
    if (found) {
        covered = size - static_cast<int64_t>(trailer::Size);
        if (found->version != trailer::Version || found->coveredLength != covered) {
            result.damaged = true;
            return result;
        }
    }

    PayloadExtent payload;
    uint32_t digest = trailer::Start;
    std::vector<unsigned char> block(BlockSize);
    int64_t at = 0;
    if (!f.seek(0)) {
        result.damaged = true;
        return result;
    }
    while (at < size) {
        size_t want = static_cast<size_t>(std::min<int64_t>(size - at, static_cast<int64_t>(block.size())));
        size_t got = ReadFull(f, block.data(), want);
        if (got == 0) break;
        if (found && at < covered)
            digest = trailer::Continue(digest, block.data(),
                                       static_cast<size_t>(std::min<int64_t>(covered - at, static_cast<int64_t>(got))));
        int64_t from = std::max<int64_t>(payloadOffset - at, 0);
        if (from < static_cast<int64_t>(got))
            payload.feed(block.data() + from, got - static_cast<size_t>(from));
        at += static_cast<int64_t>(got);
        if (progress) progress(at, size);
    }

    result.names = std::move(payload.names());
    if (at != size) result.damaged = true;  // the file got shorter while it was read
    if (found && digest != found->digest) result.damaged = true;
    // Without a trailer, where the payload lies is known only when the
    // descriptive part before it was whole.
    if (!found && !descriptiveWhole) return result;
    if (!payload.ended() && !payload.unknown()) result.damaged = true;  // the file ends inside the payload
    if (payload.ended()) {
        int64_t end = payloadOffset + payload.length();
        if (end > covered) result.damaged = true;
        // No trailer at the end, but the bytes after the folder tree are
        // the start of one: the package was cut inside its trailer.
        int64_t after = size - end;
        if (!found && after > 0 && after < static_cast<int64_t>(trailer::Size) &&
            trailer::StartsCutTrailer(tail + tailLength - after, static_cast<size_t>(after)))
            result.damaged = true;
    }
    return result;
}

PayloadNames ReadPayloadNames(platform::Files& files, const PackageInfo& info) {
    PayloadExtent payload;
    std::unique_ptr<platform::File> f = files.openRead(info.PackagePath);
    if (!f || !f->seek(info.PayloadOffset)) return {};
    std::vector<unsigned char> block(BlockSize);
    while (!payload.finished()) {
        size_t got = ReadFull(*f, block.data(), block.size());
        if (got == 0) break;
        payload.feed(block.data(), got);
    }
    return std::move(payload.names());
}

}  // namespace installer
