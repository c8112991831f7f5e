// The program-wide message-box switch set for the life of an object: the
// destructor puts back what it was, also when a test ends early on a failed
// ASSERT, so that the tests after it find the switch as the process had it.
#pragma once

#include "platform/afx/Types.h"
#include "util/MessageBoxes.h"

namespace testsupport
{

class ScopedMessageBoxes
{
public:
    explicit ScopedMessageBoxes(BOOL enable) : m_previous(AreMessageBoxesEnabled()) { EnableMessageBoxes(enable); }
    ~ScopedMessageBoxes() { EnableMessageBoxes(m_previous); }
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

private:
    BOOL m_previous;
};

} // namespace testsupport
