// The timeline's reader of a trace file, and the page made from what it read: any file is read
// without an abort, every event taken has a text "event" and a whole "frame", and nothing of the
// trace can close the page's embedded data.
#include <filesystem>
#include <fstream>

#include "app/Timeline.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::Assets() / "Fuzz" / "trace.jsonl";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<zq::Json> events;
    std::string error, warning;
    if (!app::ReadTrace(file, events, error, warning)) {
        fuzz::Check(!error.empty(), "a refused trace says why");
        return 0;
    }
    for (const zq::Json& e : events)
        fuzz::Check(e.is_object() && e["event"].is_string() && e["frame"].is_number_unsigned(), "events are events");
    const std::string page = app::TimelinePage(events, "<title>&", fuzz::Assets());
    const size_t data_at = page.find("id=\"data\">");
    fuzz::Check(data_at != std::string::npos, "the page holds its data");
    fuzz::Check(page.find("</script>", data_at) == page.find("</script>\n<script>", data_at),
                "the data ends where the page ends it");
    return 0;
}
