// Serial ports whose far ends are in-process devices attached by number.
#include <algorithm>

#include "internal.h"

namespace headless {

// The port closes (telling the device) and leaves the loop's list, so the loop never polls a
// destroyed port.
HSerialPort::~HSerialPort() {
    close();
    auto& ps = loop_.ports;
    ps.erase(std::remove(ps.begin(), ps.end(), this), ps.end());
}

// A failed attempt is still recorded with its time. open returns 0 when no device is attached at
// that number, when another open port of this loop already holds that number, or when the device
// refuses the baud rate. Success resets the line, the queue, the overrun count and the loss flags.
int HSerialPort::open() {
    close();
    machine_.serialOpenTries[portNumber()].push_back(machine_.nowMicros);
    auto it = machine_.serialDevices.find(portNumber());
    if (it == machine_.serialDevices.end() || !it->second) return 0;
    for (HSerialPort* other : loop_.ports)
        if (other != this && other->open_ && other->openedNumber_ == portNumber()) return 0;
    if (!it->second->opened(*this, baudRate())) return 0;
    open_ = true;
    openedNumber_ = portNumber();
    device_ = it->second;
    plug_ = machine_.serialPlugs[openedNumber_];
    dropAll();
    overrun_ = 0;
    lossSeen_ = lossSaid_ = false;
    lineBusyUntil_ = machine_.nowMicros;
    if (std::find(loop_.ports.begin(), loop_.ports.end(), this) == loop_.ports.end())
        loop_.ports.push_back(this);
    return 1;
}

// The device is told only if it is still the plug the port opened on; a device unplugged since
// then hears nothing.
void HSerialPort::close() {
    if (!open_) return;
    open_ = false;
    dropAll();
    bool wasPlugged = plugged();
    SerialDevice* d = device_;
    device_ = nullptr;
    if (d && wasPlugged) d->closed();
}

// This holds only while the port number's plug counter still equals the value saved at open.
bool HSerialPort::plugged() const {
    auto it = machine_.serialPlugs.find(openedNumber_);
    return device_ && it != machine_.serialPlugs.end() && it->second == plug_;
}

bool HSerialPort::send(const std::string& bytes) {
    if (!open_ || !plugged()) return false;
    machine_.serialWritten[openedNumber_].push_back({machine_.nowMicros, baudRate(), bytes});
    device_->written(*this, bytes, baudRate());
    return true;
}

void HSerialPort::toPc(const std::string& bytes, int64_t delayMicros) {
    // Ten bit times per byte: at 9600 baud, 10,000,000 / 9600 gives 1041 micros per byte after
    // integer division. With no baud rate, a byte takes 1000 micros.
    sendBurst(bytes, delayMicros, baudRate() > 0 ? 10'000'000 / baudRate() : 1000, 1);
}

// The per-byte time is kept as the fraction 1,000,000 / rate so that rounding does not add up. At
// 3 bytes per second the bytes arrive at start+333333, +666666 and +1000000.
void HSerialPort::toPcAtRate(const std::string& bytes, int64_t bytesPerSecond, int64_t delayMicros) {
    sendBurst(bytes, delayMicros, 1'000'000, std::max<int64_t>(bytesPerSecond, 1));
}

// Bursts queue behind each other: a burst starts at the later of now plus the delay and the last
// byte of the previous burst. An empty burst only holds the line busy. Each byte reserves one
// sequence number, which fixes its place among events due at the same time.
void HSerialPort::sendBurst(const std::string& bytes, int64_t delayMicros, int64_t num, int64_t den) {
    if (!open_ || !plugged()) return;
    if (bytes.empty()) {
        lineBusyUntil_ = std::max(machine_.nowMicros + delayMicros, lineBusyUntil_);
        return;
    }
    Burst b{bytes, 0, std::max(machine_.nowMicros + delayMicros, lineBusyUntil_), num, den, machine_.nextSeq};
    machine_.nextSeq += bytes.size();
    lineBusyUntil_ = b.arrival(bytes.size() - 1);
    line_.push_back(std::move(b));
}

void HSerialPort::dropAll() {
    line_.clear();
    queue_.clear();
}

// Only the front burst is drained, and only while its byte times have passed, so a later burst
// never overtakes one still arriving. The peak queue size is recorded per port number.
void HSerialPort::takeArrived() {
    while (!line_.empty()) {
        Burst& b = line_.front();
        while (b.next < b.bytes.size() && b.arrival(b.next) <= machine_.nowMicros) {
            // Past the limit the oldest waiting byte goes: what waits is
            // the newest of what came.
            if (queue_.size() == platform::ReceiveQueueLimit) {
                queue_.pop_front();
                ++overrun_;
            }
            queue_.push_back(static_cast<unsigned char>(b.bytes[b.next]));
            ++b.next;
        }
        if (b.next < b.bytes.size()) break;
        line_.pop_front();
    }
    size_t& peak = machine_.serialQueuePeak[openedNumber_];
    peak = std::max(peak, queue_.size());
}

// After an unplug, the loss is reported at the time and sequence first seen, repeatedly, until
// deliverBatch has raised LineLost. Otherwise the waiting queue's delivery slot comes first, then
// the next byte on the line.
bool HSerialPort::nextEvent(int64_t& when, uint64_t& seq) {
    if (!plugged()) {
        dropAll();  // what was on its way went with the device
        if (!open_ || lossSaid_) return false;
        // The receiver's next read fails at once: the loss is told when it
        // is first seen.
        if (!lossSeen_) {
            lossSeen_ = true;
            lossAt_ = machine_.nowMicros;
            lossSeq_ = machine_.nextSeq++;
        }
        when = lossAt_;
        seq = lossSeq_;
        return true;
    }
    if (!queue_.empty()) {
        when = deliverAt_;
        seq = deliverSeq_;
        return true;
    }
    if (line_.empty()) return false;
    const Burst& b = line_.front();
    when = b.arrival(b.next);
    seq = b.seq + b.next;
    return true;
}

// Each byte moves the virtual clock by byteHandlingMicros before DataArrived runs. At most
// ReceiveBatchLimit bytes go per call, and the rest waits for a later event.
void HSerialPort::deliverBatch() {
    if (!plugged()) {
        if (open_ && !lossSaid_) {
            lossSaid_ = true;
            if (LineLost) LineLost();
        }
        return;
    }
    takeArrived();
    // A handler that pumps events finds the rest of this batch due at once.
    deliverAt_ = machine_.nowMicros;
    deliverSeq_ = machine_.nextSeq++;
    size_t delivered = 0;
    while (delivered < platform::ReceiveBatchLimit && !queue_.empty()) {
        int byte = queue_.front();
        queue_.pop_front();
        ++delivered;
        machine_.nowMicros += machine_.byteHandlingMicros;
        if (DataArrived) DataArrived(byte);
    }
    if (delivered > 0 && BatchDelivered) BatchDelivered();
    // What still waits comes after the events due by now.
    deliverAt_ = machine_.nowMicros;
    deliverSeq_ = machine_.nextSeq++;
}

// A port joins the loop's list at creation; open adds it again only if it is missing.
std::unique_ptr<platform::SerialPort> HeadlessServices::createSerialPort() {
    auto p = std::make_unique<HSerialPort>(loop.machine, loop);
    loop.ports.push_back(p.get());
    return p;
}

}  // namespace headless
