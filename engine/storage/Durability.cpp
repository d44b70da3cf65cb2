/*
 * Holds one process-wide callback and runs it synchronously in the caller at each reported commit;
 * while empty, nothing happens.
 */
#include "engine/storage/Durability.h"

#include <utility>

namespace zq::durability {

namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetCommitHook(std::function<void()> hook) { Hook() = std::move(hook); }

void NotifyCommitted() {
    if (auto& hook = Hook()) hook();
}

}  // namespace zq::durability
