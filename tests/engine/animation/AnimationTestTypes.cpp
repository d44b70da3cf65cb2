/*
 * Registers the animation tests' behaviours so that data can name them, and holds the recorders'
 * one visit list.
 */
#include "tests/engine/animation/AnimationTestTypes.h"

#include "engine/scene/Registry.h"

namespace animtest {

std::vector<std::string>& LeaveRecorder::Visits() {
    static std::vector<std::string> visits;
    return visits;
}

ZQ_REGISTER_STATE_BEHAVIOUR(LeaveRecorder);
ZQ_REGISTER_BEHAVIOUR(EventReceiver);
ZQ_REGISTER_BEHAVIOUR(Tinted);

}  // namespace animtest
