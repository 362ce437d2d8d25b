#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport
{

/** Sets (or, with nullptr, clears) an environment variable for one test and puts the previous value
    back. Only for tests that run no other threads which read the environment meanwhile. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, const char* value) : name (variableName)
    {
        if (const char* old = std::getenv (variableName))
            previous = old;

        apply (value);
    }

    ~ScopedEnvironment() { apply (previous ? previous->c_str() : nullptr); }

private:
    void apply (const char* value) const
    {
        if (value != nullptr)
            ::setenv (name.c_str(), value, 1);
        else
            ::unsetenv (name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;
};

} // namespace testsupport
