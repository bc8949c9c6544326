// COM ports: "\\.\COMn" opened exclusively with overlapped I/O; a receiver
// thread reads the bytes, queues them and wakes the GUI thread once a burst
// has come, which raises one data-arrival event per byte, a batch at a time.
#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "internal.h"
#include "line_settings.h"

#include <dbt.h>

namespace win32 {

using namespace platform;

namespace {

class W32SerialPort;

// Ports the GUI thread can deliver to; a wake-up for a port that is gone
// finds nothing.
std::map<WPARAM, W32SerialPort*> livePorts;
WPARAM nextPortId = 1;

constexpr DWORD WatchedEvents = EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD | EV_BREAK | EV_ERR | EV_RING;
constexpr DWORD PurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

// The errors with which reads and the line's state fail once the device has
// gone: a USB adapter pulled out or switched off with its board; under Wine
// a pseudo-terminal whose far end has closed (a broken pipe).
bool DeviceGoneError(DWORD error) {
    switch (error) {
        case ERROR_BAD_COMMAND:
        case ERROR_ACCESS_DENIED:
        case ERROR_DEVICE_REMOVED:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_GEN_FAILURE:
        case ERROR_BROKEN_PIPE:
            return true;
        default:
            return false;
    }
}

// Reads that keep failing for another reason are tried again after a pause
// that doubles from the first to the last, so that a line that refuses every
// read is asked a few times a second at most.
constexpr DWORD RetryFirstMs = 5;
constexpr DWORD RetryLastMs = 250;

class W32SerialPort : public SerialPort {
public:
    explicit W32SerialPort(HWND wake) : wake_(wake), id_(nextPortId++) { livePorts[id_] = this; }
    ~W32SerialPort() override {
        close();
        livePorts.erase(id_);
    }

    int open() override {
        close();
        std::wstring device = L"\\\\.\\COM" + std::to_wstring(portNumber());
        HANDLE h = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
        if (h == INVALID_HANDLE_VALUE) return 0;
        if (!configure(h)) {
            CloseHandle(h);
            return 0;
        }
        PurgeComm(h, PurgeAll);
        handle_ = h;
        overrun_ = 0;
        wakePending_ = false;
        gone_ = false;
        lossSaid_ = false;
        ++opens_;
        openedNumber_ = portNumber();
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        receiver_ = std::thread([this] { receive(); });
        return 1;
    }

    void close() override {
        if (handle_ == INVALID_HANDLE_VALUE) return;
        SetEvent(stop_);
        if (receiver_.joinable()) receiver_.join();
        CloseHandle(stop_);
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        KillTimer(wake_, id_);
        std::lock_guard<std::mutex> lk(mutex_);
        queue_.clear();
        statuses_.clear();
    }

    bool isOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
    uint64_t overrunBytes() const override { return overrun_; }

    bool send(const std::string& bytes) override {
        if (!isOpen() || gone_) return false;
        // The purge ends the receiver's pending read: the count, odd while
        // a purge runs, tells the receiver that this abort was no loss.
        ++purges_;
        PurgeComm(handle_, PurgeAll);
        ++purges_;
        if (bytes.empty()) return true;
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD written = 0;
        BOOL ok = WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &ov);
        if (!ok && GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(handle_, &ov, &written, TRUE);
        CloseHandle(ov.hEvent);
        return ok && written == bytes.size();
    }

    // On the GUI thread: one event per byte of a batch, in order, then the
    // batch's end. A batch is what the queue held when the delivery began,
    // at most ReceiveBatchLimit bytes. When more waited, the next batch
    // comes on a timer message, which the message loop hands out only
    // after input, painting and the other due timers: a device that sends
    // faster than the handlers take bytes cannot hold the window. Until
    // then the receiver wakes the GUI thread no more. A handler may pump
    // messages or close the port; the queue is read afresh for each byte.
    void deliver() {
        KillTimer(wake_, id_);
        size_t batch;
        bool more;
        {
            std::lock_guard<std::mutex> lk(mutex_);
            batch = std::min(queue_.size(), ReceiveBatchLimit);
            more = queue_.size() > ReceiveBatchLimit;
            if (!more) wakePending_ = false;
        }
        size_t delivered = 0;
        for (; delivered < batch; ++delivered) {
            int byte;
            {
                std::lock_guard<std::mutex> lk(mutex_);
                if (queue_.empty()) break;
                byte = queue_.front();
                queue_.pop_front();
            }
            if (DataArrived) DataArrived(byte);
        }
        if (delivered > 0 && BatchDelivered) BatchDelivered();
        if (more && isOpen()) SetTimer(wake_, id_, USER_TIMER_MINIMUM, nullptr);
    }

    // On the GUI thread: the device has gone (seen by the receiver of the
    // open it names, or told by the system). Said once per open.
    void deliverLoss(uint32_t open) {
        if (!isOpen() || open != opens_ || lossSaid_) return;
        lossSaid_ = true;
        gone_ = true;
        if (LineLost) LineLost();
    }

    // The system says a port device was removed: this port's, when the name
    // is "COM" + its number.
    void deviceRemoved(const wchar_t* name) {
        std::wstring own = L"COM" + std::to_wstring(openedNumber_);
        for (size_t i = 0; i <= own.size(); ++i) {
            wchar_t c = name[i];
            if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
            if (c != own.c_str()[i]) return;
        }
        if (isOpen()) deliverLoss(opens_);
    }

    void deliverStatus() {
        for (;;) {
            int status;
            {
                std::lock_guard<std::mutex> lk(mutex_);
                if (statuses_.empty()) return;
                status = statuses_.front();
                statuses_.pop_front();
            }
            if (StatusChanged) StatusChanged(status);
        }
    }

private:
    bool configure(HANDLE h) {
        COMMTIMEOUTS t{1000, 1000, 1000, 1000, 1000};
        if (!SetCommTimeouts(h, &t)) return false;
        if (!SetCommMask(h, WatchedEvents)) return false;
        return ApplyLineSettings(h, static_cast<DWORD>(baudRate()));
    }

    // Cancels the pending request and waits for the driver to end it; a
    // driver that does not within a second may still write into the
    // request, which is then left to it (abandoned). False then.
    bool cancel(OVERLAPPED& ov) {
        CancelIo(handle_);
        if (WaitForSingleObject(ov.hEvent, 1000) == WAIT_OBJECT_0) return true;
        abandoned_ = true;
        return false;
    }

    // A read of bytes the driver had counted, but which a send's purge took
    // away meanwhile, may wait longer than the timeouts say (Wine on a
    // pseudo-terminal never ends it). After a short while it is cancelled;
    // bytes it got before the cancel are kept. False on stop.
    bool waitRead(OVERLAPPED& ov, DWORD& got) {
        HANDLE both[2] = {ov.hEvent, stop_};
        DWORD r = WaitForMultipleObjects(2, both, FALSE, ReadPatienceMs);
        if (r == WAIT_OBJECT_0) {
            if (!GetOverlappedResult(handle_, &ov, &got, FALSE)) got = 0;
            return true;
        }
        if (!cancel(ov)) return false;
        if (!GetOverlappedResult(handle_, &ov, &got, FALSE)) got = 0;
        return r != WAIT_OBJECT_0 + 1;  // not stopped
    }
    static constexpr DWORD ReadPatienceMs = 100;

    // What the receiver thread reads into, on the heap: a driver that never
    // completes a cancelled request may still write into it after the
    // thread has gone.
    struct Reading {
        OVERLAPPED ov{};
        unsigned char first = 0;
        std::vector<unsigned char> buffer;
    };

    // The receiver thread. A read of one byte stays pending while the line
    // is quiet, which costs nothing (under Wine a wait for the port's
    // events is a thread that asks the line every millisecond, started
    // afresh for every wait). When a byte comes, the receiver takes what
    // else the driver holds at once, and so on while bytes come, so that a
    // purge before a send finds little in the driver. The GUI thread is
    // woken when a burst has ended: when the line has been quiet for a few
    // byte times, or BurstLimitMs after the first byte not yet handed over
    // on a line that never falls quiet (continuous transmission). The
    // window then does its work once for several frames instead of once
    // for each. Line errors and modem-line changes are looked for whenever
    // a burst is handed over or a read ends without a byte.
    //
    // When the device has gone, the receiver hands over what it holds,
    // tells the GUI thread and then only waits to be stopped: a vanished
    // device is asked nothing more. A read that fails for another reason is
    // made again after a pause that grows while the reads keep failing
    // (retryAfter); a read that a send's purge ended is made again at once.
    void receive() {
        Reading& r = *new Reading;
        r.ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const uint32_t open = opens_;
        const DWORD gapMs = std::max<DWORD>(BurstGapMs, 30'000 / std::max(baudRate(), 1));
        DWORD errors = 0, modem = 0;
        GetCommModemStatus(handle_, &modem);
        bool pending = false;  // the one-byte read
        bool holding = false;  // bytes queued, the GUI thread not woken yet
        ULONGLONG burstStart = 0;
        uint32_t purgesAtRead = 0;  // purges_ when the one-byte read was made
        int failures = 0;           // reads failed in a row, purges aside
        bool gone = false;
        for (;;) {
            DWORD got = 0;
            if (!pending) {
                ResetEvent(r.ov.hEvent);
                purgesAtRead = purges_;
                if (!ReadFile(handle_, &r.first, 1, &got, &r.ov)) {
                    DWORD error = GetLastError();
                    if (error != ERROR_IO_PENDING) {
                        // The driver refuses the read.
                        if (holding) wakeGui();
                        holding = false;
                        if ((gone = lost(error, purgesAtRead, errors))) break;
                        if (!retryAfter(failures, RetryFirstMs)) break;
                        continue;
                    }
                    pending = true;
                }
            }
            if (pending) {
                DWORD timeout = INFINITE;
                if (holding) {
                    ULONGLONG held = GetTickCount64() - burstStart;
                    timeout = held >= BurstLimitMs ? 0 : std::min<DWORD>(gapMs, BurstLimitMs - static_cast<DWORD>(held));
                }
                HANDLE both[2] = {r.ov.hEvent, stop_};
                DWORD w = WaitForMultipleObjects(2, both, FALSE, timeout);
                if (w == WAIT_TIMEOUT) {  // the burst is over; the read stays pending
                    wakeGui();
                    holding = false;
                    if ((gone = !lookAtLine(errors, modem))) {
                        cancel(r.ov);
                        break;
                    }
                    continue;
                }
                if (w != WAIT_OBJECT_0) {
                    cancel(r.ov);
                    break;
                }
                pending = false;
                if (GetOverlappedResult(handle_, &r.ov, &got, FALSE)) {
                    failures = 0;
                } else {
                    // A read ended by a purge brings nothing and is made
                    // again at once.
                    got = 0;
                    DWORD error = GetLastError();
                    if ((gone = lost(error, purgesAtRead, errors))) break;
                    if (!purgedSince(purgesAtRead) && !retryAfter(failures, 0)) break;
                }
            }
            bool came = got == 1;
            if (came) queueBytes(&r.first, 1);
            int more = readAvailable(r.ov, r.buffer, errors);
            if ((gone = more == Gone) || more < 0) break;
            if ((came || more > 0) && !holding) {
                holding = true;
                burstStart = GetTickCount64();
            }
            if (holding && GetTickCount64() - burstStart >= BurstLimitMs) {  // a line that never falls quiet
                wakeGui();
                holding = false;
            }
            if (!holding && (gone = !lookAtLine(errors, modem))) break;
        }
        if (gone) {
            wakeGui();
            PostMessageW(wake_, WM_SERIAL_LOST, id_, static_cast<LPARAM>(open));
            WaitForSingleObject(stop_, INFINITE);
        }
        if (!abandoned_) {
            CloseHandle(r.ov.hEvent);
            delete &r;
        }
        abandoned_ = false;
    }
    static constexpr DWORD BurstGapMs = 5;
    static constexpr DWORD BurstLimitMs = 100;

    // A send has purged the driver since the count was taken, or was
    // purging it then.
    bool purgedSince(uint32_t purgesBefore) const { return purges_ != purgesBefore || (purgesBefore & 1); }

    // Whether a read that failed with this error means that the device has
    // gone: one of the errors of a vanished device, or an abort that no
    // line error explains (a driver set to abort on errors), or a line
    // whose state cannot be read any more; in each case with no purge of a
    // send since the read was made. A read that a purge ended may fail in
    // other ways than an abort: under Wine, a pseudo-terminal flooded with
    // bytes answers it as a broken pipe. A device that has gone fails the
    // next read too, which no purge explains. Line errors found are added
    // to errors.
    bool lost(DWORD error, uint32_t purgesAtRead, DWORD& errors) {
        if (purgedSince(purgesAtRead)) return false;
        if (DeviceGoneError(error)) return true;
        if (error != ERROR_OPERATION_ABORTED) return false;
        DWORD now = 0;
        if (!ClearCommError(handle_, &now, nullptr)) return true;
        errors |= now;
        return now == 0;
    }

    // Waits before a failed read is made again: firstMs after the first
    // failure, then from RetryFirstMs on twice as long each time, up to
    // RetryLastMs. False on stop.
    bool retryAfter(int& failures, DWORD firstMs) {
        DWORD ms = failures == 0 ? firstMs
                                 : std::min<DWORD>(RetryLastMs, RetryFirstMs << std::min(failures - 1, 8));
        ++failures;
        return ms == 0 || WaitForSingleObject(stop_, ms) != WAIT_OBJECT_0;
    }

    // Raises a status event for line errors (taken by every ClearCommError
    // since the last look) and modem lines that changed. False when the
    // line's state cannot be read: the device has gone.
    bool lookAtLine(DWORD& errors, DWORD& modem) {
        DWORD more = 0, now = 0;
        if (!ClearCommError(handle_, &more, nullptr)) return false;
        errors |= more;
        DWORD status = 0;
        if (GetCommModemStatus(handle_, &now)) {
            DWORD changed = now ^ modem;
            modem = now;
            if (changed & MS_CTS_ON) status |= EV_CTS;
            if (changed & MS_DSR_ON) status |= EV_DSR;
            if (changed & MS_RLSD_ON) status |= EV_RLSD;
            if (changed & MS_RING_ON) status |= EV_RING;
        }
        if (errors & CE_BREAK) status |= EV_BREAK;
        if (errors & ~static_cast<DWORD>(CE_BREAK)) status |= EV_ERR;
        if (!status) return true;
        {
            std::lock_guard<std::mutex> lk(mutex_);
            statuses_.push_back(static_cast<int>(status | (errors << 16)));
        }
        errors = 0;
        PostMessageW(wake_, WM_SERIAL_STATUS, id_, 0);
        return true;
    }

    // Takes the bytes the driver holds, as many as it counted in one read,
    // until it holds none or a few reads were made (a flood never lets it
    // fall empty). The number of bytes taken; -1 on stop, Gone when the
    // device has gone (the line's state cannot be read, or a read fails as
    // on a vanished device). Line errors the driver reported meanwhile are
    // added to errors.
    static constexpr int Gone = -2;
    int readAvailable(OVERLAPPED& ov, std::vector<unsigned char>& buffer, DWORD& errors) {
        int taken = 0;
        for (int round = 0; round < 8; ++round) {
            if (WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) return -1;
            DWORD more = 0;
            COMSTAT stat{};
            if (!ClearCommError(handle_, &more, &stat)) return Gone;
            errors |= more;
            if (stat.cbInQue == 0) break;
            buffer.resize(stat.cbInQue);
            DWORD got = 0;
            bool stopped = false;
            ResetEvent(ov.hEvent);
            uint32_t purges = purges_;
            if (!ReadFile(handle_, buffer.data(), stat.cbInQue, &got, &ov)) {
                DWORD error = GetLastError();
                if (DeviceGoneError(error) && !purgedSince(purges)) return Gone;
                if (error != ERROR_IO_PENDING) break;
                stopped = !waitRead(ov, got);
            }
            if (got > 0) queueBytes(buffer.data(), got);
            taken += static_cast<int>(got);
            if (stopped) return -1;
            if (got == 0) break;
        }
        return taken;
    }

    // Queues received bytes; past the limit the oldest waiting ones go (an
    // overrun), so what waits is always the newest of what came.
    void queueBytes(const unsigned char* bytes, size_t n) {
        std::lock_guard<std::mutex> lk(mutex_);
        size_t skipped = n > ReceiveQueueLimit ? n - ReceiveQueueLimit : 0;
        queue_.insert(queue_.end(), bytes + skipped, bytes + n);
        size_t stale = queue_.size() > ReceiveQueueLimit ? queue_.size() - ReceiveQueueLimit : 0;
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(stale));
        overrun_ += skipped + stale;
    }

    // Hands the queued bytes over: wakes the GUI thread unless a wake-up or
    // the next batch's timer is on its way.
    void wakeGui() {
        {
            std::lock_guard<std::mutex> lk(mutex_);
            if (wakePending_) return;
            wakePending_ = true;
        }
        PostMessageW(wake_, WM_SERIAL_DATA, id_, 0);
    }

    HWND wake_;
    WPARAM id_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    int openedNumber_ = 0;
    uint32_t opens_ = 0;           // opens so far; set before the receiver starts
    bool lossSaid_ = false;        // GUI thread
    std::atomic<bool> gone_{false};  // the loss was told: nothing more is sent
    std::atomic<uint32_t> purges_{0};  // two for every purge of a send
    HANDLE stop_ = nullptr;
    std::thread receiver_;
    bool abandoned_ = false;  // receiver thread only
    std::mutex mutex_;
    std::deque<unsigned char> queue_;  // at most ReceiveQueueLimit bytes
    bool wakePending_ = false;  // a wake-up or the next batch's timer is on its way
    std::atomic<uint64_t> overrun_{0};
    std::deque<int> statuses_;
};

}  // namespace

void DeliverSerial(WPARAM portId) {
    auto it = livePorts.find(portId);
    if (it != livePorts.end()) it->second->deliver();
}

void DeliverSerialStatus(WPARAM portId, LPARAM) {
    auto it = livePorts.find(portId);
    if (it != livePorts.end()) it->second->deliverStatus();
}

void DeliverSerialLoss(WPARAM portId, LPARAM open) {
    auto it = livePorts.find(portId);
    if (it != livePorts.end()) it->second->deliverLoss(static_cast<uint32_t>(open));
}

void NoticeDeviceChange(WPARAM event, LPARAM data) {
    auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (event != DBT_DEVICEREMOVECOMPLETE || !header || header->dbch_devicetype != DBT_DEVTYP_PORT) return;
    const wchar_t* name = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(header)->dbcp_name;
    // A handler may close or destroy ports; each is looked up afresh.
    std::vector<WPARAM> ids;
    for (const auto& [id, port] : livePorts) ids.push_back(id);
    for (WPARAM id : ids) {
        auto it = livePorts.find(id);
        if (it != livePorts.end()) it->second->deviceRemoved(name);
    }
}

std::unique_ptr<SerialPort> MakeSerialPort(HWND messageWindow) {
    return std::make_unique<W32SerialPort>(messageWindow);
}

}  // namespace win32
