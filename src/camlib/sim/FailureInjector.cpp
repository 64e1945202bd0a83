/*
 * Keeps a table of failures keyed by operation and attribute: Fail fills it, and Take looks up the
 * answer, with Use counting it down.
 */
#include "camlib/sim/FailureInjector.h"

namespace camlib::sim {

void FailureInjector::Fail(std::string operation, std::string attribute, ErrorCode code, int times)
{
    if (times == 0) {
        return;
    }
    // A second call for the same pair replaces the code and the count.
    m_failures[{std::move(operation), std::move(attribute)}] = Failure{code, times};
}

ErrorCode FailureInjector::Take(std::string_view operation, const char* attribute)
{
    if (m_failures.empty()) {
        return ErrSuccess;
    }
    // A failure for this attribute goes before one for the whole operation, and only the one found
    // is counted.
    if (attribute != nullptr) {
        const auto found = m_failures.find({std::string(operation), std::string(attribute)});
        if (found != m_failures.end()) {
            return Use(found);
        }
    }
    const auto found = m_failures.find({std::string(operation), std::string()});
    return found != m_failures.end() ? Use(found) : ErrSuccess;
}

ErrorCode FailureInjector::Use(std::map<std::pair<std::string, std::string>, Failure>::iterator found)
{
    // Copied first, because erasing destroys the entry.
    const ErrorCode code = found->second.code;
    if (found->second.times != Always && --found->second.times == 0) {
        m_failures.erase(found);
    }
    return code;
}

} // namespace camlib::sim
