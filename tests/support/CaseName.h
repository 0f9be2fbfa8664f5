#pragma once

#include <cctype>
#include <string>

// Names a parameterised case after its readable name field, in the characters gtest allows.
struct CaseName
{
    template <class TestParamInfo> std::string operator()(const TestParamInfo& testInfo) const
    {
        std::string name = testInfo.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    }
};
