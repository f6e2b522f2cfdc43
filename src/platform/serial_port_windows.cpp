#include "platform/serial_port.hpp"

#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/in_process_port.hpp"

#include "platform/serial_devices.hpp"
#include "platform/windows_text.hpp"

namespace platform {

namespace {

HANDLE h_of(void* handle) { return static_cast<HANDLE>(handle); }

// "COM5", "com5" or "\\.\COM5" all name the port; the device namespace reaches COM10 and up.
std::string port_name(const std::string& path) {
    std::string name = path.rfind("\\\\.\\", 0) == 0 ? path.substr(4) : path;
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

std::string ports_present() {
    std::string out;
    for (const SerialDevice& d : list_serial_devices())
        out += (out.empty() ? "" : ", ") + d.path + (d.product.empty() ? "" : " (" + d.product + ")");
    return out.empty() ? "none" : out;
}

}  // namespace

std::string port_failure_reason(const PortError& error) {
    const std::string name = error.name.empty() ? std::string("The port") : error.name;
    switch (error.kind) {
    case PortFailure::none: return {};
    case PortFailure::no_device: return "No such COM port; the ports present are|" + error.present + ".";
    case PortFailure::permission: return name + ": access denied.";
    case PortFailure::busy: return name + " is in use by another program.";
    case PortFailure::not_serial: return "This is not a serial port.";
    case PortFailure::other: break;
    }
    return windows_error_text(static_cast<unsigned long>(error.error_number)) + ".";
}

SerialPort::~SerialPort() { close(); }

SerialPort::SerialPort(SerialPort&& other) noexcept
    : handle_(other.handle_), pending_(std::move(other.pending_)), read_wait_(other.read_wait_),
      peer_(std::move(other.peer_)), peer_name_(std::move(other.peer_name_)), com_name_(std::move(other.com_name_)),
      taken_(other.taken_) {
    other.handle_ = nullptr;
    other.taken_ = nullptr;
    other.peer_.reset();
}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        pending_ = std::move(other.pending_);
        read_wait_ = other.read_wait_;
        peer_ = std::move(other.peer_);
        peer_name_ = std::move(other.peer_name_);
        com_name_ = std::move(other.com_name_);
        taken_ = other.taken_;
        other.handle_ = nullptr;
        other.taken_ = nullptr;
        other.peer_.reset();
    }
    return *this;
}

bool SerialPort::open(const std::string& path, PortError* error) {
    close();
    bool peer_busy = false;
    if (auto peer = find_in_process_port(path, peer_busy)) {
        peer_ = std::move(peer);
        peer_name_ = path;
        if (error) *error = PortError{};
        return true;
    }
    if (peer_busy) {
        if (error) {
            *error = PortError{};
            error->kind = PortFailure::busy;
            error->name = path;
        }
        return false;
    }
    const std::string name = port_name(path);
    // No sharing: Windows refuses a second opener of a COM port.
    HANDLE h = ::CreateFileW(widen("\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    auto failed = [&](PortFailure kind, DWORD code) {
        if (error) {
            error->kind = kind;
            error->error_number = static_cast<int>(code);
            error->name = name;
            error->present = kind == PortFailure::no_device ? ports_present() : std::string();
        }
        return false;
    };
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return failed(PortFailure::no_device, code);
        // A COM port another program holds answers access denied.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return failed(PortFailure::busy, code);
        default: return failed(PortFailure::other, code);
        }
    }
    // Windows refuses a second opener itself; wine does not. A name per port, held while
    // it is open, tells this program's other copies that the port is taken either way.
    HANDLE taken = ::CreateMutexW(nullptr, FALSE, widen("Local\\kt730r-port-" + name).c_str());
    if (taken && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(taken);
        ::CloseHandle(h);
        return failed(PortFailure::busy, ERROR_ACCESS_DENIED);
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(h, &dcb)) {
        if (taken) ::CloseHandle(taken);
        const DWORD code = ::GetLastError();
        ::CloseHandle(h);
        return failed(PortFailure::not_serial, code);
    }
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!::SetCommState(h, &dcb)) {
        // A pseudo-port that refuses the modem lines still carries the bytes.
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        if (!::SetCommState(h, &dcb)) {
            const DWORD code = ::GetLastError();
            if (taken) ::CloseHandle(taken);
            ::CloseHandle(h);
            return failed(PortFailure::not_serial, code);
        }
    }
    ::EscapeCommFunction(h, SETDTR);  // may be refused; not an error
    ::EscapeCommFunction(h, CLRRTS);
    ::PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
    handle_ = h;
    taken_ = taken;
    com_name_ = name;
    pending_.clear();
    read_wait_ = ~0ul;
    if (!set_read_wait(0)) {
        const DWORD code = ::GetLastError();
        close();
        return failed(PortFailure::not_serial, code);
    }
    if (error) *error = PortError{};
    return true;
}

// 0: a read returns at once with what is there (interval MAXDWORD, no total). Otherwise a
// read of one byte returns at its arrival or after ms; both honoured by Windows and wine.
bool SerialPort::set_read_wait(unsigned long ms) {
    if (ms == read_wait_) return true;
    COMMTIMEOUTS t{};
    if (ms == 0) {
        t.ReadIntervalTimeout = MAXDWORD;
    } else {
        t.ReadIntervalTimeout = 0;
        t.ReadTotalTimeoutConstant = ms;
    }
    t.WriteTotalTimeoutConstant = write_timeout_ms;
    if (!::SetCommTimeouts(h_of(handle_), &t)) return false;
    read_wait_ = ms;
    return true;
}

void SerialPort::close() {
    if (peer_) release_in_process_port(peer_name_);
    peer_.reset();
    if (handle_) ::CloseHandle(h_of(handle_));
    if (taken_) ::CloseHandle(h_of(taken_));
    handle_ = nullptr;
    taken_ = nullptr;
    com_name_.clear();
    pending_.clear();
}

bool SerialPort::is_at(const std::string& path) const {
    if (peer_) return path == peer_name_ && in_process_port_is(path, peer_.get());
    // The name it was opened by, and a device that still answers: the handle of a USB
    // adapter pulled out is refused by every call, and one plugged in again is another
    // handle's.
    if (!handle_ || port_name(path) != com_name_) return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    return ::GetCommState(h_of(handle_), &dcb) != 0;
}

bool SerialPort::write_all(std::string_view bytes) {
    if (peer_) {
        peer_->receive(bytes, std::chrono::steady_clock::now());
        return true;
    }
    if (!handle_) return false;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(write_timeout_ms);
    while (!bytes.empty()) {
        DWORD n = 0;
        if (!::WriteFile(h_of(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) return false;
        bytes.remove_prefix(n);
        if (n == 0 && clock::now() >= deadline) return false;
    }
    return true;
}

bool SerialPort::wait_readable(int timeout_ms) {
    if (!pending_.empty()) return true;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    if (peer_) {
        // The device answers only what was written, so the next arrival is known now.
        const auto next = peer_->next_arrival();
        if (!next || *next > deadline) {
            std::this_thread::sleep_until(deadline);
            return false;
        }
        // A sleep may end a little early: again until the character is there.
        while (pending_.empty()) {
            std::this_thread::sleep_until(*next);
            pending_ = peer_->take(clock::now());
        }
        return true;
    }
    if (!handle_) return false;
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        char c = 0;
        DWORD n = 0;
        if (!set_read_wait(left > 0 ? static_cast<unsigned long>(left) : 0)) return false;
        if (!::ReadFile(h_of(handle_), &c, 1, &n, nullptr)) return false;
        if (n == 1) {
            pending_.push_back(c);
            return true;
        }
        if (left <= 0 || clock::now() >= deadline) return false;
    }
}

std::string SerialPort::read_available() {
    std::string out = std::move(pending_);
    pending_.clear();
    if (peer_) return out + peer_->take(std::chrono::steady_clock::now());
    if (!handle_) return out;
    // What is queued already is read as it is, whatever the time-outs: no call to change
    // them per character (under wine each call is a trip to its server).
    for (;;) {
        COMSTAT status{};
        DWORD errors = 0;
        if (!::ClearCommError(h_of(handle_), &errors, &status) || status.cbInQue == 0) break;
        std::string chunk(status.cbInQue, '\0');
        DWORD n = 0;
        if (!::ReadFile(h_of(handle_), chunk.data(), status.cbInQue, &n, nullptr) || n == 0) break;
        out.append(chunk.data(), n);
        if (n < status.cbInQue) break;
    }
    if (!out.empty() || !set_read_wait(0)) return out;
    char buf[512];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h_of(handle_), buf, sizeof buf, &n, nullptr) || n == 0) break;
        out.append(buf, n);
    }
    return out;
}

void SerialPort::discard_input() {
    if (peer_) {
        pending_.clear();
        (void)peer_->take(std::chrono::steady_clock::now());
        return;
    }
    if (!handle_) return;
    ::PurgeComm(h_of(handle_), PURGE_RXCLEAR);
    (void)read_available();
}

}  // namespace platform
