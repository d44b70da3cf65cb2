// The entry point of the window module (zavo-window.so), which zavo opens when a window is
// wanted (app/main.cpp).
#include "app/Window.h"

extern "C" __attribute__((visibility("default"))) int zq_run_window(const app::Options& options) {
    return app::RunWindow(options);
}
