/*
 * Ends a relay's posting by clearing its window under the lock that Post() takes.
 */
#include "core/MessageRelay.h"

void MessageRelay::Close()
{
    std::scoped_lock lock(m_lock);
    m_window = nullptr;
}
