#pragma once
// Files that outlast the page: a folder of emscripten's IndexedDB-backed file system. Its files
// live in memory while the page runs; a copy to IndexedDB makes them last. The copy is made after
// every committed write (durability::NotifyCommitted), and the game is held still (IsSyncing)
// until the copy is done, so that what the game counts as stored is stored: a tab closed right
// after a win keeps the win. A page that is hidden copies once more.

#include <functional>
#include <string>

namespace zq::web {

// Mounts `folder` (created if needed) and reads back what earlier visits stored; `ready` runs when
// that is done (or failed: then the game plays on files that last only for this visit).
void MountPersistentFolder(const std::string& folder, std::function<void()> ready);
// A copy to IndexedDB is under way or due.
bool IsSyncing();

}  // namespace zq::web
