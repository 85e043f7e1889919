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

// Reads into the container's own storage: a text is not copied again on its way out.
template <class Bytes> Result<Bytes> ReadWhole(const std::filesystem::path& file, std::size_t maxBytes) {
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
    Bytes data;
    // A byte more than the size, so the end is seen without growing; a file that grows is read on.
    data.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == data.size()) data.resize(data.size() * 2);
        ssize_t n = ::read(fd, data.data() + filled, data.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot read " + file.string() + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maxBytes - filled) return fail(tooLarge); // it grew
        filled += static_cast<std::size_t>(n);
    }
    data.resize(filled);
    return data;
}

} // namespace

Result<std::vector<std::uint8_t>> FileRead::Whole(const std::filesystem::path& file, std::size_t maxBytes) {
    return ReadWhole<std::vector<std::uint8_t>>(file, maxBytes);
}

Result<std::string> FileRead::WholeText(const std::filesystem::path& file, std::size_t maxBytes) {
    return ReadWhole<std::string>(file, maxBytes);
}

} // namespace Velmora::Platform
