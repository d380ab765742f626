#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lunavek::test {

// Names for the cases of parameterised tests that read the same on every
// run (test names carry no printed parameter, whose pointers would change
// from build to build), so that runs can be compared test by test.

// A row of a case table, by its `name`.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

// A language tag as a name: "zh-Hans" -> "zhHans".
struct LanguageName {
    std::string operator()(const ::testing::TestParamInfo<const char*>& info) const
    {
        std::string name = info.param;
        std::erase(name, '-');
        return name;
    }
};

} // namespace lunavek::test
