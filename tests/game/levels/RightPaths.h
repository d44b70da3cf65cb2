#pragma once
// The right option of each situation of every level, as its story has it: the path that wins
// the level without a failure.

#include <array>
#include <string>

namespace zqtest {

struct RightPath {
    int level;
    std::array<int, 3> options;
    // The first options show in the tap to start's own frame (no walk before them).
    bool optionsAtTheTap = false;
};

inline const RightPath kRightPaths[] = {
    {1, {1, 1, 2}},  {2, {2, 2, 2}},       {3, {2, 2, 2}},  {4, {2, 1, 2}},  {5, {1, 1, 2}},
    {6, {2, 1, 2}},  {7, {1, 1, 1}, true}, {8, {2, 2, 1}},  {9, {1, 2, 1}},  {10, {1, 2, 2}},
    {11, {2, 2, 1}}, {12, {1, 2, 1}},      {13, {2, 1, 1}}, {14, {1, 2, 1}}, {15, {1, 2, 1}},
};

inline std::string RightPathName(const RightPath& p) { return "Level" + std::to_string(p.level); }

}  // namespace zqtest
