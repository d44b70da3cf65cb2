#pragma once
// What has to happen once a write is committed to a file before the game may count on it. On a
// desktop, nothing: the file system keeps what was written and the write itself was made safe
// against a killed process. In the browser the files live in memory and last only once copied to
// the page's IndexedDB, which the web back end does when it hears of a commit (and holds the game
// still until the copy is done).
//
// Every writer of a file that must outlive the app (stored settings, the service stand-ins' files)
// calls NotifyCommitted right after its write has been committed.

#include <functional>

namespace zq::durability {

void SetCommitHook(std::function<void()> hook);  // empty: none (the default)
void NotifyCommitted();

}  // namespace zq::durability
