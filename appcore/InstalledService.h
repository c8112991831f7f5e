#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

// A service the program installs at start-up. Reaching it before then throws
// std::logic_error with the caller's message (which names the service), so
// that such code fails loudly instead of working on a state of its own.
template <class T>
class InstalledService
{
public:
    constexpr InstalledService() = default;

    T& Get(const char* whatIfMissing) const
    {
        if (!m_service)
            throw std::logic_error(whatIfMissing);
        return *m_service;
    }

    void Install(std::unique_ptr<T> service) { m_service = std::move(service); }

private:
    std::unique_ptr<T> m_service;
};
