// ReceiveBox takes the lines that a batch of received bytes brought in one
// edit. It must show what it showed when every weight reply appended its own
// line: a recorded stream of the virtual board (data/board_stream.bin: weight
// frames, version and settings replies, noise inside frames), fed three
// times over so that the box trims itself again and again, goes in through
// batches of many shapes, and at every 4096th byte the box is compared with
// what the tool showed at that byte when it appended line by line
// (data/receive_box_golden.txt, see its head).
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "link/reply_processing.h"
#include "link_fixture.h"

namespace {

std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(BOARDTOOL_TEST_DATA) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing test data " + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Checkpoint {
    size_t offset;
    std::string expected;  // length, hash and last line as the golden file writes them
};

std::vector<Checkpoint> Golden() {
    std::vector<Checkpoint> out;
    std::istringstream in(ReadData("receive_box_golden.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        out.push_back({std::stoul(line.substr(0, space)), line.substr(space + 1)});
    }
    return out;
}

uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Escaped(const std::string& s) {
    std::string out;
    char hex[8];
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

std::string LastLine(const std::string& box) {
    size_t end = box.size() >= 2 && box.compare(box.size() - 2, 2, "\r\n") == 0 ? box.size() - 2 : box.size();
    size_t start = end == 0 ? std::string::npos : box.rfind("\r\n", end - 1);
    start = start == std::string::npos || start >= end ? 0 : start + 2;
    return box.substr(start, end - start);
}

// The box as the golden file describes it.
std::string Described(const std::string& box) {
    char head[64];
    std::snprintf(head, sizeof head, "%zu %016" PRIx64 " \"", box.size(), Fnv1a(box));
    return head + Escaped(LastLine(box)) + "\"";
}

// How the bytes between two checkpoints reach the tool.
enum class Feed {
    LineRate,      // over the line at 9600 bit/s: a batch for nearly every byte
    AfterPause,    // over the line during a blocking pause: batches of ReceiveBatchLimit bytes
    RandomBatches  // straight into the handlers, batches of 1 to 3000 bytes
};

struct FeedCase {
    const char* name;
    Feed feed;
};

TEST_F(LinkTest, ReceiveBoxShowsWhatLineByLineAppendsShowed) {
    std::string one = ReadData("board_stream.bin");
    std::string stream = one + one + one;
    std::vector<Checkpoint> golden = Golden();
    ASSERT_EQ(golden.back().offset, stream.size());

    const FeedCase cases[] = {
        {"line rate", Feed::LineRate},
        {"after a blocking pause", Feed::AfterPause},
        {"random batches", Feed::RandomBatches},
    };
    for (const FeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        startAndOpen();
        session->advance(3000);  // the open sequence and its report
        ASSERT_EQ(text("ReceiveBox"), "");
        std::mt19937 random(17);
        int edits = get<headless::HEdit>("ReceiveBox").appends;
        size_t at = 0;
        for (const Checkpoint& point : golden) {
            std::string part = stream.substr(at, point.offset - at);
            at = point.offset;
            switch (c.feed) {
                case Feed::LineRate:
                    inject(part, static_cast<int>(part.size() * 10'000 / 9600) + 5);
                    break;
                case Feed::AfterPause:
                    // Pauses of at most what the receiver holds (a blocking
                    // pause of the tool is under a second).
                    for (size_t from = 0; from < part.size(); from += platform::ReceiveQueueLimit) {
                        std::string piece = part.substr(from, platform::ReceiveQueueLimit);
                        session->onProgramThread([&] {
                            device.link->toPc(piece, 0);
                            tool().ui.sleep(static_cast<int>(piece.size() * 10'000 / 9600) + 5);
                        });
                    }
                    break;
                case Feed::RandomBatches:
                    session->onProgramThread([&] {
                        size_t batchEnd = 0;
                        for (size_t i = 0; i < part.size(); ++i) {
                            if (i == batchEnd) batchEnd = i + 1 + random() % 3000;
                            boardtool::ByteArrived(tool(), static_cast<unsigned char>(part[i]));
                            if (i + 1 == batchEnd || i + 1 == part.size()) boardtool::BatchArrived(tool());
                        }
                    });
                    break;
            }
            ASSERT_EQ(Described(text("ReceiveBox")), point.expected) << "after byte " << point.offset;
        }
        // One edit per batch at most: far fewer than there are replies.
        edits = get<headless::HEdit>("ReceiveBox").appends - edits;
        if (c.feed != Feed::LineRate) {
            EXPECT_LE(static_cast<size_t>(edits), stream.size() / platform::ReceiveBatchLimit + golden.size());
        }
        session.reset();
    }
}

}  // namespace
