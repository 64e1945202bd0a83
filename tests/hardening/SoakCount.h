#pragma once
// The soak tests' round counts and their report line.

#include <QElapsedTimer>
#include <QtGlobal>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace hardening {

// The short count, multiplied by VISTREL_SOAK_SCALE, up to the long count.
inline int SoakCount(int shortCount, int longCount)
{
    const int scale = std::max(1, qEnvironmentVariableIntValue("VISTREL_SOAK_SCALE"));
    return std::min(longCount, shortCount * scale);
}

inline void Report(const char* soak, int rounds, const QElapsedTimer& clock, const std::string& more = "")
{
    std::cout << "[ soak     ] " << soak << ": " << rounds << " rounds in " << clock.elapsed() << " ms"
              << more << std::endl;
    ::testing::Test::RecordProperty("rounds", rounds);
}

} // namespace hardening
