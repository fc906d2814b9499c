/*
 * Answers questions about the Linux machine from system calls and from text files under /proc,
 * /sys and /etc. File text passes through small parsers that take a string, so the same parsing
 * works on fixed texts. Failure is reported as an empty string or zero instead of an exception of
 * its own, and several getters then fall back to a second source, such as the machine name from
 * uname. Nothing is cached: a repeated call reads the system again.
 */
#include "analytics/DeviceInfo.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

namespace Vantor::Analytics {

namespace {

// Streams to the end instead of asking for a size first, because /proc files report a size of 0. A
// file that cannot be opened gives the same empty string as an empty file.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t first = s.find_first_not_of(ws);
    // Blank input must leave here: substr with npos as its start would throw std::out_of_range.
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(ws);
    return std::string(s.substr(first, last - first + 1));
}

// Value of the first "name : value" line whose name is `name`.
std::string CpuInfoField(const std::string& cpuinfo, std::string_view name) {
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The whole trimmed name must match, so "cpu" does not pick up "cpu MHz : 2400". Only the
        // first colon splits the line, so later colons stay in the value.
        if (Trim(std::string_view(line).substr(0, colon)) == name)
            return Trim(std::string_view(line).substr(colon + 1));
    }
    return {};
}

std::string OsReleaseField(const std::string& text, std::string_view name) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The size test keeps line[name.size()] in range. Requiring '=' right after a name at
        // column 0 stops NAME from matching PRETTY_NAME=.
        if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 || line[name.size()] != '=')
            continue;
        std::string value = Trim(std::string_view(line).substr(name.size() + 1));
        // Strips one matching pair of quotes: "12" in quotes becomes 12. The size test leaves a
        // lone quote character as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

utsname Uname() {
    utsname u{};
    // Zeroed again on failure, so callers can read the fields as empty strings.
    if (uname(&u) != 0) u = utsname{};
    return u;
}

}  // namespace

LinuxDeviceInfo::LinuxDeviceInfo() = default;
LinuxDeviceInfo::LinuxDeviceInfo(Application app) : app_(std::move(app)) {}

std::string LinuxDeviceInfo::DeviceName() const {
    char host[256] = {};
    // Passing one byte less than the buffer keeps the last zero in place, so a cut-off name is
    // still terminated.
    if (gethostname(host, sizeof host - 1) != 0) return {};
    return host;
}

std::string LinuxDeviceInfo::DeviceModel() const {
    std::string model = Trim(ReadFile("/sys/devices/virtual/dmi/id/product_name"));
    return model.empty() ? std::string(Uname().machine) : model;
}

std::string LinuxDeviceInfo::ProcessorFromCpuInfo(const std::string& cpuinfo) {
    // x86 names the model; ARM kernels name the hardware or the processor.
    for (std::string_view field : {"model name", "Hardware", "Processor", "cpu model", "cpu"}) {
        // Each field searches the whole text before the next is tried, so the list order decides,
        // not the line order. Case counts: "processor : 0" is not taken for "Processor".
        std::string value = CpuInfoField(cpuinfo, field);
        if (!value.empty()) return value;
    }
    return {};
}

std::string LinuxDeviceInfo::ProcessorType() const {
    std::string cpu = ProcessorFromCpuInfo(ReadFile("/proc/cpuinfo"));
    return cpu.empty() ? std::string(Uname().machine) : cpu;
}

int LinuxDeviceInfo::ProcessorCount() const {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; the fallback may itself return 0 when the count is unknown.
    if (online > 0) return static_cast<int>(online);
    return static_cast<int>(std::thread::hardware_concurrency());
}

int64_t LinuxDeviceInfo::MemoryMbFromMemInfo(const std::string& meminfo) {
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        int64_t kib = 0;
        // The figure is in KiB: "MemTotal: 16384000 kB" gives 16000. If no number can be read, the
        // search goes on and ends at 0.
        if (fields >> kib) return kib / 1024;
    }
    return 0;
}

int64_t LinuxDeviceInfo::SystemMemoryMb() const {
    struct sysinfo info {};
    // totalram counts blocks of mem_unit bytes: 2097152 blocks of 4096 give 8192 MB. Widening
    // before the multiplication avoids overflow where unsigned long has 32 bits.
    if (sysinfo(&info) == 0 && info.totalram > 0)
        return static_cast<int64_t>(static_cast<uint64_t>(info.totalram) * info.mem_unit / (1024 * 1024));
    return MemoryMbFromMemInfo(ReadFile("/proc/meminfo"));
}

std::string LinuxDeviceInfo::DistributionFromOsRelease(const std::string& osRelease) {
    const std::string name = OsReleaseField(osRelease, "NAME");
    const std::string version = OsReleaseField(osRelease, "VERSION_ID");
    // A release without VERSION_ID is reported by name alone; PRETTY_NAME counts only when NAME is
    // missing or empty.
    if (!name.empty()) return version.empty() ? name : name + " " + version;
    return OsReleaseField(osRelease, "PRETTY_NAME");
}

std::string LinuxDeviceInfo::OperatingSystem() const {
    // Short enough for the 50-unit limit: "Linux 6.1.0-18-amd64 Debian GNU/Linux 12".
    const utsname u = Uname();
    std::string text = u.sysname[0] ? u.sysname : "Linux";
    if (u.release[0]) text += std::string(" ") + u.release;
    std::string distro = ReadFile("/etc/os-release");
    if (distro.empty()) distro = ReadFile("/usr/lib/os-release");
    distro = DistributionFromOsRelease(distro);
    if (!distro.empty()) text += " " + distro;
    return text;
}

std::string LinuxDeviceInfo::LocaleFromEnvironment(const char* lcAll, const char* lcMessages,
                                                   const char* lang) {
    // An empty variable counts as unset: LC_ALL="" with LANG="de_DE.UTF-8" gives "de_DE.UTF-8".
    for (const char* v : {lcAll, lcMessages, lang})
        if (v != nullptr && *v != '\0') return v;
    return {};
}

std::string LinuxDeviceInfo::SystemLocale() const {
    return LocaleFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace Vantor::Analytics
