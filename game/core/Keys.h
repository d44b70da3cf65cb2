#pragma once
// Every stored-settings key of the game, and the one remote-configuration key.

namespace game {

struct Keys {
    static constexpr const char* key_level = "key_level";                // int, highest passed level, 0
    static constexpr const char* key_select_level = "key_select_level";  // int, level of the next build, 1
    static constexpr const char* key_sound = "key_sound";                // int, 1 = on
    static constexpr const char* key_music = "key_music";                // int, 1 = on
    static constexpr const char* key_skin_head = "skin_mask";            // string, "default"
    static constexpr const char* key_skin_body = "skin_body";            // string, "body/basic"
    static constexpr const char* key_skin_pant = "skin_quan";            // string, "quan/basic"
    static constexpr const char* key_skin_shoes = "skin_shoes";          // string, "shoes/basic"
    static constexpr const char* key_rate_game = "k_rate_game";          // int, 0 never answered, 1 rated, 2 declined
    // Remote configuration, not stored: the interstitial pacing interval in seconds.
    static constexpr const char* key_remote_interstitial_time = "key_inters";
};

}  // namespace game
