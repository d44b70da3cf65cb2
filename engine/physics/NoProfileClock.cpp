// Box2D's profiling clock, switched off. b2World::Step times every island and solver phase with
// b2Timer so that b2World::GetProfile() can report them; we never read that profile, yet Debian's
// native library reads the wall clock (gettimeofday) several times per island per step, which
// was the single busiest function of a headless game.
//
// These definitions take the place of the library's own: libbox2d.so calls its timer through the
// procedure linkage table, and a program's (or our engine library's) definitions come before the
// library's in the dynamic linker's search order. Every b2Timer then reads zero and the profile
// stays empty; nothing else in the library depends on it, so the simulation is the same step for
// step. The browser build compiles Box2D from source, where this clock is already an empty stub
// (its timer only has Windows and Linux/macOS branches), so it links the library's own.
// tests/engine/physics/profile_clock_test.cpp checks that a stepped world reports no time.

#if !defined(__EMSCRIPTEN__)
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif
