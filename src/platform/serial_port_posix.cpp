#include "platform/serial_port.hpp"

#include "platform/write_all_posix.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

PortFailure classify(int err) {
    switch (err) {
    case ENOENT: case ENODEV: case ENXIO: case ENOTDIR: return PortFailure::no_device;
    case EACCES: case EPERM: return PortFailure::permission;
    case EBUSY: case EWOULDBLOCK: return PortFailure::busy;
    case ENOTTY: case EINVAL: return PortFailure::not_serial;
    default: return PortFailure::other;
    }
}

void fill(PortError* error, int err, const std::string& path) {
    if (!error) return;
    error->kind = classify(err);
    error->error_number = err;
    error->group.clear();
    error->group_may_use = true;
    if (error->kind == PortFailure::permission) {
        struct stat st{};
        if (::stat(path.c_str(), &st) == 0) {
            if (const group* g = ::getgrgid(st.st_gid)) error->group = g->gr_name;
            error->group_may_use = (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
        }
    }
}

}  // namespace

std::string port_failure_reason(const PortError& error) {
    switch (error.kind) {
    case PortFailure::none: return {};
    case PortFailure::no_device: return "No such device.";
    case PortFailure::permission:
        // Joining a group that may not read and write the device would not help.
        if (!error.group_may_use) return "Permission denied. The device is not open|to this user.";
        return "Permission denied. Your user must be in the group|that owns the device (" +
               (error.group.empty() ? std::string("usually dialout") : error.group) + ").";
    case PortFailure::busy: return "The port is in use by another program.";
    case PortFailure::not_serial: return "This is not a serial port.";
    case PortFailure::other: break;
    }
    return std::string(std::strerror(error.error_number)) + ".";
}

SerialPort::~SerialPort() { close(); }

SerialPort::SerialPort(SerialPort&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool SerialPort::open(const std::string& path, PortError* error) {
    close();
    // Non-blocking from the start: the open must not wait for carrier, and every later
    // wait is a bounded poll of our own.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fill(error, errno, path);
        return false;
    }
    auto fail = [&](int err) {
        ::close(fd);
        fill(error, err, path);
        return false;
    };
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return fail(errno == EINVAL ? ENOTTY : errno);
    // Root is not stopped by TIOCEXCL, so a second copy of the program is also kept
    // out by an advisory lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    if (::ioctl(fd, TIOCEXCL) != 0) return fail(errno);

    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        int err = errno;
        ::ioctl(fd, TIOCNXCL);
        return fail(err);
    }
    // RTS low, DTR high: the cable may draw its power from DTR. A pseudo-terminal has no
    // modem lines; the failure there means nothing.
    int rts = TIOCM_RTS, dtr = TIOCM_DTR;
    (void)::ioctl(fd, TIOCMBIC, &rts);
    (void)::ioctl(fd, TIOCMBIS, &dtr);
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    if (error) *error = PortError{};
    return true;
}

void SerialPort::close() {
    if (fd_ < 0) return;
    // The exclusive flag outlives our descriptor when someone else still holds the
    // device open; clear it so that the next open succeeds.
    (void)::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

bool SerialPort::write_all(std::string_view bytes) {
    if (fd_ < 0) return false;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(write_timeout_ms);
    return platform::write_all(fd_, bytes, [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLOUT, 0};
        return ::poll(&p, 1, static_cast<int>(left)) >= 0 || errno == EINTR;
    });
}

bool SerialPort::wait_readable(int timeout_ms) {
    if (fd_ < 0) return false;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left < 0) left = 0;
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r > 0) {
            if (p.revents & POLLIN) return true;
            // Hang-up without data (the far end of a pseudo-terminal went away): nothing
            // will arrive, but do not spin for the rest of the wait either.
            if (left == 0) return false;
            ::poll(nullptr, 0, static_cast<int>(left < 5 ? left : 5));
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        return false;
    }
}

std::string SerialPort::read_available() {
    std::string out;
    if (fd_ < 0) return out;
    char buf[512];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EAGAIN, end of file or an error: nothing more now
    }
    return out;
}

bool SerialPort::is_at(const std::string& path) const {
    struct stat named{}, held{};
    if (fd_ < 0 || ::stat(path.c_str(), &named) != 0 || ::fstat(fd_, &held) != 0) return false;
    return named.st_dev == held.st_dev && named.st_ino == held.st_ino && named.st_rdev == held.st_rdev;
}

void SerialPort::discard_input() {
    if (fd_ < 0) return;
    ::tcflush(fd_, TCIFLUSH);
    (void)read_available();
}

}  // namespace platform
