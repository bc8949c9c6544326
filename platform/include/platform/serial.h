// The serial port as the programs use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The receiver keeps at most this many bytes that the GUI thread has not
// taken yet. Past it, the oldest waiting bytes are dropped and counted: a
// device that sends faster than the program handles bytes (a USB adapter
// ignores the baud rate) cannot fill the memory, and what waits when it
// stops is the newest of what it sent, worked off within a fraction of a
// second (the tool handles some 15 KiB of weight frames a second under
// Wine), so the weight it sends next shows at once. The limit holds 2 s of
// a line at 9600 bit/s, the tool's fastest rate, more than arrives during
// its longest blocking pause (under a second).
inline constexpr size_t ReceiveQueueLimit = 2 * 1024;

// One delivery to the GUI thread hands over at most this many bytes (a
// batch): 30 weight frames, which the tool handles in a few tens of
// milliseconds under Wine. When more wait, the rest follows after the
// input, painting and timers that are due, so a flood cannot hold the
// window or the polls.
inline constexpr size_t ReceiveBatchLimit = 512;

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Stored for the next open; a number below 1 is taken as 1.
    void setPortNumber(int n) { portNumber_ = n < 1 ? 1 : n; }
    int portNumber() const { return portNumber_; }
    // A negative rate is taken as 0.
    void setBaudRate(int bps) { baudRate_ = bps < 0 ? 0 : bps; }
    int baudRate() const { return baudRate_; }

    // Closes the port first if it is open, then opens the device
    // exclusively with 8N1, no flow control, DTR and RTS off; discards
    // what the driver holds and starts receiving. 1 on success, 0 on
    // failure (the port then stays closed).
    virtual int open() = 0;
    // Stops receiving and releases the device; bytes not yet delivered are
    // discarded. Closing a closed port does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // One blocking write; the driver's queues are purged before it. False
    // (and nothing sent) on a closed port.
    virtual bool send(const std::string& bytes) = 0;

    // Raised on the GUI thread once per received byte, in arrival order.
    std::function<void(int byte)> DataArrived;
    // Raised on the GUI thread after the DataArrived events of one batch:
    // the bytes the receiver held when the delivery began, at most
    // ReceiveBatchLimit of them. What a handler makes of a batch (lines of
    // a log) can be shown once, here.
    std::function<void()> BatchDelivered;
    // Line errors and modem-line changes.
    std::function<void(int status)> StatusChanged;
    // Raised on the GUI thread, at most once per open, when the port's device
    // has gone (an adapter pulled out, a board's adapter switched off) while
    // the port was open. From then on the port sends and receives nothing and
    // its receiver waits without asking the device again, costing nothing,
    // until the port is closed. A device that comes back under the same
    // number is reached by opening the port again. Line errors of a device
    // that is still there (a framing error, a read ended by a send's purge)
    // never raise it.
    std::function<void()> LineLost;

    // Received bytes dropped since the open (the oldest waiting ones) because
    // ReceiveQueueLimit bytes were waiting for the GUI thread.
    virtual uint64_t overrunBytes() const = 0;

private:
    int portNumber_ = 1;
    int baudRate_ = 9600;
};

}  // namespace platform
