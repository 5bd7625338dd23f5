#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace oszibel::testing {

// Sets or removes an environment variable for as long as it lives, and then gives it back
// its earlier value, or removes it again where it had none.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const std::optional<std::string> &value)
        : m_name(name)
    {
        if (const char *previous = std::getenv(name))
            m_previous = previous;
        set(value);
    }
    ~ScopedVariable() { set(m_previous); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    void set(const std::optional<std::string> &value)
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

    const char *m_name;
    std::optional<std::string> m_previous;
};

} // namespace oszibel::testing
