#pragma once
// Counts heap allocations made while armed. Global operator new is replaced for the whole test
// program (AllocationProbe.cpp) and otherwise just forwards to malloc.

#include <cstddef>

namespace uitest {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    size_t Count() const;
};

}  // namespace uitest
