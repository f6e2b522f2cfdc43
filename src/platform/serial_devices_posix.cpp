/*
 * Finds serial ports by reading dev, sys and etc under a given root, and works out for each one
 * its driver, USB identity and whether the given user may open it. Names from dev are filtered and
 * sorted first; then sysfs, or the probe as a last resort, decides which are real, and only those
 * get their details filled in. Links are resolved by hand so that absolute targets stay under the
 * root. The two text functions at the end work from the finished record alone.
 */
#include "platform/serial_devices.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* prefixes[] = {"ttyUSB", "ttyACM", "ttyS"};

bool port_name(const std::string& name) {
    for (std::string_view p : prefixes) {
        // At least one digit must follow the prefix and nothing else may: "ttyUSB0" passes, "ttyS"
        // and "ttyS0x" do not.
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
            std::all_of(name.begin() + static_cast<long>(p.size()), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// ttyACM0 < ttyACM2 < ttyACM10 < ttyS0 < ...
bool name_less(const std::string& a, const std::string& b) {
    // Compares the number as a number: "ttyUSB10" becomes {"ttyUSB", 10} and sorts after
    // {"ttyUSB", 2}, which plain text order would reverse. The name must contain a digit, which
    // port_name has made sure of.
    auto split = [](const std::string& n) {
        std::size_t i = n.find_first_of("0123456789");
        return std::pair{n.substr(0, i), std::stol(n.substr(i))};
    };
    return split(a) < split(b);
}

// A file that is missing or cannot be read gives an empty string, which the callers take as "not
// known".
std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// A symbolic link's target inside the tree: a relative target from the link's directory,
// an absolute one from root.
fs::path link_target(const fs::path& root, const fs::path& link) {
    std::error_code ec;
    fs::path target = fs::read_symlink(link, ec);
    if (ec) return {};
    // relative_path drops the leading slash; joining an absolute path would replace root
    // altogether, so "/fake" and "/sys/x" must become "/fake/sys/x".
    if (target.is_absolute()) return (root / target.relative_path()).lexically_normal();
    return (link.parent_path() / target).lexically_normal();
}

// Follows links (each resolved inside the tree) a few times.
fs::path resolve(const fs::path& root, fs::path p) {
    // The limit ends a circle of links; an empty path then reports failure. A path that is no
    // link, even one that does not exist, comes back unchanged.
    for (int i = 0; i < 16; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec)) return p;
        p = link_target(root, p);
        if (p.empty()) return {};
    }
    return {};
}

// The sysfs directory of a device, with every link on its way resolved inside the tree.
fs::path resolve_all(const fs::path& root, const fs::path& p) {
    fs::path out;
    // resolve looks at the last component only, so the path is built up part by part. A link in
    // the middle, such as sys/class/tty/ttyUSB0, has to be replaced by its target before the
    // relative "device" link below it is read. The result has no links left, so climbing with
    // parent_path follows the real device tree.
    for (const auto& part : p.lexically_relative(root)) {
        out = out.empty() ? root / part : out / part;
        out = resolve(root, out);
        if (out.empty()) return {};
    }
    return out;
}

// Turns a path under root back into the one a user would see: "/fake/dev/ttyS0" with root "/fake"
// gives "/dev/ttyS0".
std::string in_tree(const fs::path& root, const fs::path& p) {
    return "/" + p.lexically_relative(root).generic_string();
}

// Reads the tree's own group file, so a test tree gives its own names. user_listed tells whether
// the matching entry names the user as a member; an id without an entry is returned as digits, for
// example "20".
std::string group_name(const fs::path& root, gid_t gid, const std::string& user, bool& user_listed) {
    user_listed = false;
    std::ifstream in(root / "etc/group");
    std::string line;
    while (std::getline(in, line)) {
        // name:password:gid:members
        std::vector<std::string> parts;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, ':');) parts.push_back(part);
        // Three parts are enough: getline yields no empty part after a final colon, so
        // "dialout:x:20:" splits into three, with no member list.
        if (parts.size() < 3) continue;
        char* end = nullptr;
        const unsigned long id = std::strtoul(parts[2].c_str(), &end, 10);
        // The whole field must be a number; an empty field or one like "20x" is skipped.
        if (end == parts[2].c_str() || *end || id != gid) continue;
        if (parts.size() > 3 && !user.empty()) {
            std::stringstream members(parts[3]);
            for (std::string m; std::getline(members, m, ',');)
                if (m == user) user_listed = true;
        }
        return parts[0];
    }
    return std::to_string(gid);
}

void usb_attributes(const fs::path& root, const fs::path& sysfs_device, SerialDevice& d) {
    std::error_code ec;
    // The USB device is the first directory above the port with a vendor id.
    for (fs::path p = sysfs_device; !p.empty() && p != root && p.lexically_relative(root) != "."; p = p.parent_path()) {
        if (fs::exists(p / "idVendor", ec)) {
            d.vendor_id = first_line(p / "idVendor");
            d.product_id = first_line(p / "idProduct");
            d.manufacturer = first_line(p / "manufacturer");
            d.product = first_line(p / "product");
            d.serial = first_line(p / "serial");
            return;
        }
        // The parent of a file system's root is that root itself, so without this the climb could
        // go on forever.
        if (p == p.parent_path()) return;
    }
}

// The driver of the device, above the serial core's own "port" and "ctrl" devices that
// newer kernels put between a UART and its tty.
fs::path driver_of(const fs::path& root, fs::path device) {
    // Looks at the device and at most two directories above it, enough to pass one "port" and one
    // "ctrl" level.
    for (int up = 0; up < 3 && !device.empty(); ++up, device = device.parent_path()) {
        std::error_code ec;
        if (!fs::is_symlink(device / "driver", ec)) continue;
        fs::path driver = resolve(root, device / "driver");
        const std::string name = driver.filename().string();
        if (name != "port" && name != "ctrl") return driver;
    }
    return {};
}

// Only the first class that fits counts, as in the kernel: an owner is judged by the owner bits
// even when the group has more. With mode 0460 a member of the group may read and write, but the
// owner may not. Both bits are needed because a port is used in both directions.
bool may_open(const struct stat& st, const Identity& who) {
    if (who.uid == 0) return true;
    if (st.st_uid == who.uid) return (st.st_mode & S_IRUSR) && (st.st_mode & S_IWUSR);
    if (std::find(who.groups.begin(), who.groups.end(), st.st_gid) != who.groups.end())
        return (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
    return (st.st_mode & S_IROTH) && (st.st_mode & S_IWOTH);
}

}  // namespace

Identity current_identity() {
    Identity who;
    who.uid = ::geteuid();
    // getgroups need not include the effective group, so it is added on its own; a duplicate does
    // no harm to the search in may_open.
    who.groups.push_back(::getegid());
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> more(static_cast<std::size_t>(n));
        // The list is taken only when the second call returns the count the first one gave.
        if (::getgroups(n, more.data()) == n) who.groups.insert(who.groups.end(), more.begin(), more.end());
    }
    // The name belongs to the real user, while access is judged by the effective ids above.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) who.user = pw->pw_name;
    return who;
}

bool serial_type_known(const std::string& device_path) {
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port
    // from becoming the controlling terminal.
    const int fd = ::open(device_path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    serial_struct info{};
    const bool known = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return known;
}

std::vector<SerialDevice> list_serial_devices(const fs::path& root, const Identity& who, const PortProbe& probe) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the loop through ec, so a tree without dev gives an empty list and no
    // exception.
    for (fs::directory_iterator it(root / "dev", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (port_name(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), name_less);

    // by-id names, by the device they lead to
    std::vector<std::pair<fs::path, std::string>> by_id;
    const fs::path by_id_dir = root / "dev/serial/by-id";
    for (fs::directory_iterator it(by_id_dir, ec), end; !ec && it != end; it.increment(ec)) {
        fs::path target = resolve(root, it->path());
        if (!target.empty()) by_id.emplace_back(target, in_tree(root, it->path()));
    }
    // Sorting by target and then by name gives a device with several links its names in a steady
    // order.
    std::sort(by_id.begin(), by_id.end());

    std::vector<SerialDevice> out;
    for (const std::string& name : names) {
        const fs::path node = root / "dev" / name;
        const fs::path sysfs = root / "sys/class/tty" / name;
        const fs::path device_link = sysfs / "device";
        // exists follows the link on the real file system, where an absolute target may be absent
        // though it is there under root. The is_symlink test lets such a link through to
        // resolve_all.
        const fs::path device = fs::exists(device_link, ec) || fs::is_symlink(device_link, ec)
                                    ? resolve_all(root, device_link) : fs::path();
        const fs::path driver = device.empty() ? fs::path() : driver_of(root, device);

        // The serial core's own word on the port comes first: type 0 is PORT_UNKNOWN, the
        // placeholder every ttyS of the 8250 driver has whether a UART is there or not.
        const bool legacy = name.rfind("ttyS", 0) == 0;
        bool real = false;
        // The first source that has an answer decides. A type of "4" keeps the port and "0" drops
        // it. Without a type, a device directory is enough, except for a ttyS that hangs on the
        // "serial8250" placeholder. With neither, the probe is asked, and without a probe the port
        // is left out.
        if (const std::string type = first_line(sysfs / "type"); !type.empty()) real = type != "0";
        else if (!device.empty()) real = !(legacy && device.filename() == "serial8250");
        else real = probe && probe(node.string());
        if (!real) continue;

        SerialDevice d;
        d.path = "/dev/" + name;
        if (!driver.empty()) d.driver = driver.filename().string();
        if (!device.empty()) usb_attributes(root, device, d);
        // Link targets come back normalized from resolve, so the node must be normalized too for
        // the comparison to match.
        const fs::path normal_node = node.lexically_normal();
        for (const auto& [target, link] : by_id)
            if (target == normal_node) d.by_id.push_back(link);

        struct stat st{};
        // When stat fails the defaults stay: may_open is false and the group is empty, which
        // access_hint turns into "no permission to open it".
        if (::stat(node.c_str(), &st) == 0) {
            d.may_open = may_open(st, who);
            bool listed = false;
            d.group = group_name(root, st.st_gid, who.user, listed);
            // The group file is current while the session's groups date from login, so a user
            // added to the group since then is listed but still refused.
            d.member_elsewhere = !d.may_open && listed;
            d.group_may_use = (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<SerialDevice> list_serial_devices() {
    return list_serial_devices("/", current_identity(), serial_type_known);
}

std::string access_hint(const SerialDevice& d) {
    if (d.may_open) return {};
    // Asked before the membership tests, since neither joining the group nor a new login helps
    // when the group lacks the rights.
    if (!d.group_may_use) return "the device is not open to this user (its group may not read and write it)";
    if (d.member_elsewhere)
        return "you are in the group " + d.group + ", but not in this session: log in again";
    if (d.group.empty()) return "no permission to open it";
    return "join the group " + d.group + " (sudo usermod -aG " + d.group + " $USER, then log in again)";
}

std::string device_line(const SerialDevice& d) {
    std::string line = d.path + ":";
    // The vendor id marks a USB port. A port without one reads, for example, "/dev/ttyS0: serial
    // port (serial8250); can be opened".
    if (!d.vendor_id.empty()) {
        line += " USB " + d.vendor_id + ":" + d.product_id;
        if (!d.manufacturer.empty()) line += " " + d.manufacturer;
        if (!d.product.empty()) line += " " + d.product;
        if (!d.serial.empty()) line += ", serial " + d.serial;
    } else {
        line += " serial port";
    }
    if (!d.driver.empty()) line += " (" + d.driver + ")";
    for (const std::string& link : d.by_id) line += "; " + link;
    line += d.may_open ? "; can be opened" : "; cannot be opened: " + access_hint(d);
    return line;
}

}  // namespace platform
