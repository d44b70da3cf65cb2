/*
 * Offers the scripted run and the directory choices other run modes share.
 */
#pragma once

#include <filesystem>

#include "app/Options.h"
#include "app/Session.h"

namespace app {

std::filesystem::path DefaultDataDir();
std::filesystem::path AssetsDir(const Options& o);
int RunHeadless(const Options& o);

}  // namespace app
