/*
 * Keeps a folder's files across visits by copying them to IndexedDB, one copy at a time. Mounting
 * is asynchronous: zq_storage_mounted installs the commit hook and then runs the caller's
 * continuation. After that a commit or a hidden page calls StartSync, and zq_storage_synced closes
 * the copy.
 */
#include "engine/platform/web/WebStorage.h"

#include <emscripten.h>

#include <utility>

#include "engine/log/Log.h"
#include "engine/storage/Durability.h"

namespace zq::web {

namespace {

std::function<void()> g_Ready;
bool g_Syncing = false;  // a copy runs
bool g_Again = false;    // another commit came while it ran: one more copy when it ends

// clang-format off
EM_JS(void, zq_storage_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    try { FS.mkdirTree(path); } catch (e) {}
    try {
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.error('zavo: cannot mount the stored files: ' + e);
        _zq_storage_mounted(0);
        return;
    }
    FS.syncfs(true, (err) => _zq_storage_mounted(err ? 0 : 1));
});
// clang-format on

// clang-format off
EM_JS(void, zq_storage_sync, (), {
    FS.syncfs(false, (err) => {
        if (err) console.error('zavo: stored files not copied: ' + err);
        _zq_storage_synced(err ? 0 : 1);
    });
});
// clang-format on

// clang-format off
EM_JS(void, zq_storage_on_hide, (), {
    document.addEventListener('visibilitychange', () => { if (document.hidden) _zq_storage_page_hidden(); });
    window.addEventListener('pagehide', () => _zq_storage_page_hidden());
});
// clang-format on

void StartSync() {
    // Any number of commits during a copy fold into one further copy, which starts after them and
    // so includes them.
    if (g_Syncing) {
        g_Again = true;
        return;
    }
    g_Syncing = true;
    g_Again = false;
    zq_storage_sync();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void zq_storage_mounted(int ok) {
    if (!ok) Log::Error("stored files cannot be kept in this browser: progress lasts for this visit only");
    // Set before ready runs, so that a commit made inside it is already copied.
    durability::SetCommitHook(StartSync);
    zq_storage_on_hide();
    if (auto ready = std::exchange(g_Ready, {})) ready();
}

EMSCRIPTEN_KEEPALIVE void zq_storage_synced(int) {
    // A failed copy ends here too, so the game is not held for good.
    g_Syncing = false;
    if (g_Again) StartSync();
}

EMSCRIPTEN_KEEPALIVE void zq_storage_page_hidden() { StartSync(); }

}  // extern "C"

void MountPersistentFolder(const std::string& folder, std::function<void()> ready) {
    // Stored first, because a failed mount calls back before zq_storage_mount returns.
    g_Ready = std::move(ready);
    zq_storage_mount(folder.c_str());
}

bool IsSyncing() { return g_Syncing; }

}  // namespace zq::web
