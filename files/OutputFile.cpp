#include "files/OutputFile.h"

#include "files/InterruptCleanup.h"
#include "files/OutputPath.h"
#include "files/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace oszibel {

namespace {

// The descriptor's own copy, so that closing it leaves the process's descriptor open. One that
// was opened for reading only is refused before the work, not at its first write.
int duplicate(const std::string &name, int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0)
        throw FileCreateError(name, errno);
    if ((flags & O_ACCMODE) == O_RDONLY)
        throw FileCreateError(name, EBADF);
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        throw FileCreateError(name, errno);
    return copy;
}

// A stream the name stands for, opened, or -1 for a name that is a file to replace or make.
int openStream(const std::string &name)
{
    const OutputPath output = OutputPath::of(name);
    if (output.descriptor >= 0)
        return duplicate(name, output.descriptor);
    struct stat status
    { };
    if (::stat(output.path.c_str(), &status) != 0
        || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)))
        return -1;
    // Not made the controlling terminal of a program that has none.
    const int fd = ::open(output.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw FileCreateError(name, errno);
    return fd;
}

} // namespace

OutputFile::OutputFile(const std::string &name)
    : m_name(name)
    , m_stream(openStream(name))
{
    if (m_stream < 0)
        m_pending = std::make_unique<PendingFile>(name);
    // A stream too may be a file that a shell redirected, with a size limit.
    InterruptCleanup::install();
}

OutputFile::OutputFile(const std::string &name, int descriptor)
    : m_name(name)
    , m_stream(duplicate(name, descriptor))
{
    InterruptCleanup::install();
}

OutputFile::~OutputFile()
{
    if (m_stream >= 0)
        ::close(m_stream);
}

int OutputFile::descriptor() const
{
    return m_stream >= 0 ? m_stream : m_pending->descriptor();
}

void OutputFile::write(std::string_view bytes)
{
    if (m_pending) {
        m_pending->write(bytes);
        return;
    }
    if (const int error = writeAll(m_stream, bytes))
        throw FileCreateError(m_name, error, FileCreateError::Step::Write);
}

void OutputFile::reserve(std::uint64_t bytes)
{
    if (m_pending)
        m_pending->reserve(bytes);
}

void OutputFile::writeAt(std::uint64_t offset, std::string_view bytes)
{
    if (!m_pending)
        throw FileCreateError(m_name, ESPIPE, FileCreateError::Step::Write);
    if (const int error = writeAllAt(m_pending->descriptor(), offset, bytes))
        throw FileCreateError(m_name, error, FileCreateError::Step::Write);
}

void OutputFile::commitTogether(std::span<OutputFile *const> outputs, const std::string &doneNote)
{
    std::vector<PendingFile *> files;
    for (OutputFile *output : outputs) {
        if (output->m_pending)
            files.push_back(output->m_pending.get());
    }
    PendingFile::commitTogether(files, doneNote);
}

} // namespace oszibel
