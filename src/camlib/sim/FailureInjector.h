#pragma once
// Failures a test asks for: an operation, optionally only for one attribute, answers a
// given code a number of times or until cleared. Not locked: the library's mutex guards it.

#include "camlib/ErrorCode.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace camlib::sim {

class FailureInjector {
public:
    static constexpr int Always = -1;

    // An empty attribute stands for every attribute (and operations without one).
    void Fail(std::string operation, std::string attribute, ErrorCode code, int times);
    void Clear() { m_failures.clear(); }
    // The code the operation must answer now, or ErrSuccess; counts one use.
    ErrorCode Take(std::string_view operation, const char* attribute);

private:
    struct Failure {
        ErrorCode code;
        int times;
    };
    ErrorCode Use(std::map<std::pair<std::string, std::string>, Failure>::iterator found);

    std::map<std::pair<std::string, std::string>, Failure> m_failures;
};

} // namespace camlib::sim
