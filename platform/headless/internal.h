// Internals of the headless backend, shared by its source files.
#pragma once

#include "service_set.h"

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "headless/machine.h"
#include "headless/session.h"
#include "platform/services.h"

namespace headless {

class HWindow;
class HTimer;
class HSerialPort;

class HeadlessUi;

std::unique_ptr<platform::Files> MakeFiles(Machine& m);
std::unique_ptr<platform::Registry> MakeRegistry(Machine& m, platform::Files& files);
std::unique_ptr<platform::Shell> MakeShell(Machine& m, platform::Files& files);
std::unique_ptr<platform::Libraries> MakeLibraries(Machine& m);
std::unique_ptr<platform::Processes> MakeProcesses(Machine& m);
// The program has ended: its claims (Processes::claim) end with it.
void EndClaims(platform::Processes& processes);
std::unique_ptr<platform::Clock> MakeClock(Machine& m);

// What a click of the user's does: a button's Clicked; a check box toggled,
// a radio button checked, then their Clicked.
void ClickAsUser(platform::Control& c);

// The event loop: one queue of everything that can happen on the program's
// thread, ordered by virtual time and then by the order it was scheduled.
class EventLoop {
public:
    EventLoop(Machine& m, Session& s) : machine(m), session(s) {}

    // Dispatches one event due now, or a posted test action; false if none.
    bool dispatchOne();
    // Runs events in time order up to the target time, then sets the clock.
    void runUntil(int64_t targetMicros);
    // Waits in a (nested) message loop until done() holds.
    void loopUntil(const std::function<bool()>& done);

    Machine& machine;
    Session& session;
    std::vector<HWindow*> windows;  // live windows
    std::vector<HTimer*> timers;
    std::vector<HSerialPort*> ports;
    std::vector<HWindow*> modalStack;  // innermost last
    std::deque<std::function<void()>> internal;  // backend events posted now

private:
    // The earliest scheduled event at or before limit; false if none.
    bool nextDue(int64_t limit, int64_t& when);
    bool runDueAt(int64_t now);
    void fireIdle();
};

// A port's receiving side: the bytes on their way over the line, each
// with the time it arrives; the receiver's queue of bytes that arrived and
// wait for the program thread (at most platform::ReceiveQueueLimit, the
// rest dropped as an overrun); and deliveries of batches of at most
// platform::ReceiveBatchLimit bytes, each an event of the loop. The line is
// moved into the queue when a delivery runs: until then nothing leaves the
// queue, so the queue holds what it would have held had every byte been
// taken at its arrival.
class HSerialPort : public platform::SerialPort, public SerialLink {
public:
    HSerialPort(Machine& m, EventLoop& l) : machine_(m), loop_(l) {}
    ~HSerialPort() override;
    int open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool send(const std::string& bytes) override;
    uint64_t overrunBytes() const override { return overrun_; }
    // SerialLink, for the device at the far end
    void toPc(const std::string& bytes, int64_t delayMicros) override;
    void toPcAtRate(const std::string& bytes, int64_t bytesPerSecond, int64_t delayMicros) override;
    int baud() const override { return baudRate(); }
    int64_t nowMicros() const override { return machine_.nowMicros; }

    // The device this port was opened on is still plugged in.
    bool plugged() const;
    // When the port next has work on the program thread (a byte arriving
    // or bytes waiting), and its place among events due at the same time;
    // false if none.
    bool nextEvent(int64_t& when, uint64_t& seq);
    // Takes in what has arrived by now and delivers one batch; on a port
    // whose device has gone, raises LineLost instead (once per open).
    void deliverBatch();

private:
    // Bytes sent in one go: byte i arrives at start + (i + 1) * num / den
    // microseconds and takes its place seq + i among the events.
    struct Burst {
        std::string bytes;
        size_t next = 0;  // the first byte not yet arrived
        int64_t start, num, den;
        uint64_t seq;
        int64_t arrival(size_t i) const { return start + static_cast<int64_t>(i + 1) * num / den; }
    };
    void sendBurst(const std::string& bytes, int64_t delayMicros, int64_t num, int64_t den);
    void takeArrived();
    void dropAll();

    Machine& machine_;
    EventLoop& loop_;
    bool open_ = false;
    int openedNumber_ = 0;
    SerialDevice* device_ = nullptr;
    uint64_t plug_ = 0;  // Machine::serialPlugs of the port at the open
    int64_t lineBusyUntil_ = 0;
    std::deque<Burst> line_;
    std::deque<unsigned char> queue_;
    int64_t deliverAt_ = 0;  // the next delivery while the queue holds bytes
    uint64_t deliverSeq_ = 0;
    uint64_t overrun_ = 0;
    // The device went while the port was open: when the loss was first seen
    // (its place among the events due then), and whether LineLost was raised.
    bool lossSeen_ = false;
    bool lossSaid_ = false;
    int64_t lossAt_ = 0;
    uint64_t lossSeq_ = 0;
};

class HeadlessServices : public platform::ServiceSet {
public:
    HeadlessServices(Machine& m, Session& s);
    ~HeadlessServices() override;
    platform::Ui& ui() override;
    std::unique_ptr<platform::SerialPort> createSerialPort() override;

    EventLoop loop;
    HeadlessUi& headlessUi() { return *ui_; }

private:
    std::unique_ptr<HeadlessUi> ui_;
};

// Controls and windows, as seen by the session's checks.
platform::Window* FindWindow(HeadlessServices& s, const std::string& formName);
bool WindowAcceptsInput(HeadlessServices& s, platform::Window& w);

}  // namespace headless
