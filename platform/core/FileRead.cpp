#include "platform/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Velmora::Platform {

namespace {

// "64 MiB" for whole mebibytes, else bytes.
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t MiB = std::size_t(1) << 20;
    return bytes % MiB == 0 ? std::to_string(bytes / MiB) + " MiB" : std::to_string(bytes) + " bytes";
}

} // namespace

Result<std::vector<std::uint8_t>> FileRead::Whole(const std::filesystem::path& file, std::size_t maxBytes) {
    auto fail = [](std::string message) { return Fail(std::move(message)); };
    // Non-blocking, so that a FIFO given as the path cannot hang the game before the check.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail("cannot open " + file.string() + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail("not a regular file (a folder, a FIFO or a device): " + file.string());
    const std::string tooLarge =
        file.string() + " is larger than " + SizeText(maxBytes) + ", the most read from such a file";
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return fail(tooLarge);
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot read " + file.string() + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maxBytes - data.size()) return fail(tooLarge); // it grew
        data.insert(data.end(), buffer, buffer + n);
    }
    return data;
}

} // namespace Velmora::Platform
