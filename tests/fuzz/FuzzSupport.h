#pragma once
// What the fuzz targets share: a scratch assets folder in which the input is written as one more
// asset file beside the game's own (which it may include or extend), and a check that stops the
// run on a broken promise, so that libFuzzer reports it as a finding with its input.
//
// Each target is one LLVMFuzzerTestOneInput. Built with clang and -fsanitize=fuzzer it is a
// libFuzzer binary (make fuzz); built otherwise it links Replay.cpp and runs each file it is given
// once, which is how make test plays the seeds and the reproducers.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// The scratch folder: the game's asset folders linked in, and room for the input.
const std::filesystem::path& Assets();
// Writes `data` as assets/<resourcePath>.json of the scratch folder; the path starts with "Fuzz/".
void WriteAsset(std::string_view resourcePath, const uint8_t* data, size_t size);
std::string_view Text(const uint8_t* data, size_t size);

// Ends the run with `what` when `holds` is false.
void Check(bool holds, std::string_view what);

}  // namespace fuzz
