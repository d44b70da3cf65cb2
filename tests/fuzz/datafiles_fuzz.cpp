// Files the game keeps in the data dir: the stand-ins' notifications.json and remote_config.json
// and the stored settings' database. The first byte picks the file, the rest is its content. A
// file that cannot be used is set aside, never lost, and the stand-in starts afresh.
#include <unistd.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/cloud/CloudSdk.h"
#include "sdk/core/ServiceConfig.h"
#include "sdk/notifications/NotificationService.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const fs::path dir = fuzz::Assets().parent_path() / "data";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* names[] = {"notifications.json", "remote_config.json", "settings.db"};
    const std::string name = names[data[0] % 3];
    {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    sdk::ServiceConfig::Get().LoadJson(zq::Json::object());
    if (name == "settings.db") {
        zq::StoredSettings settings;
        settings.Open(dir / name);
        (void)settings.GetInt("key_level", 0);
        (void)settings.GetString("skin_body", "body/basic");
        settings.SetInt("key_level", 3);
        fuzz::Check(settings.GetInt("key_level", 0) == 3, "a stored value reads back");
        return 0;
    }
    zq::Engine engine(zq::EngineConfig{.assetsDir = fuzz::Assets(), .dataDir = dir});
    if (name == "notifications.json") {
        sdk::NotificationService& service = sdk::NotificationService::Get();
        service.TickDevice(1);
        service.AddChannel({.id = "fuzz", .name = "Fuzz"});
    } else {
        sdk::CloudSdk::Get().Remote().SetDefaults({{"key_inters", 20}});
        (void)sdk::CloudSdk::Get().Remote().Value("key_inters").AsDouble();
    }
    // Whatever was there before, what is there now is the stand-in's own, readable file.
    std::ifstream in(dir / name, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!now.empty()) fuzz::Check(!zq::Json::parse(now, nullptr, false).is_discarded(), "the stand-in's file is JSON");
    return 0;
}
