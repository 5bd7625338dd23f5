#pragma once

#include <cstddef>
#include <string>

namespace oszibel {

// A file opened for reading only, for readers that must cope with whatever name the user
// types. Only a regular file is opened as one: a folder, a device or a pipe is refused with
// "File access denied" before it is read, so /dev/zero cannot feed a reader for ever and a
// FIFO without a writer cannot block it. Every failure is an InOutError.
class InputFile
{
public:
    explicit InputFile(const std::string &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // Up to size bytes into buffer; 0 at the end of the file.
    std::size_t read(char *buffer, std::size_t size);

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace oszibel
