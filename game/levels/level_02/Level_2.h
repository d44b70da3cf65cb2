#pragma once
// Level 2: the gang's hideout and Rose's rescue. The hero slips past the gang's door to the deck,
// pulls Rose up from the pier's edge with his lasso and takes his leave of her. Situation 3 plays
// where situation 2 ended, so the hero walks only to the door and from the deck to the pier.

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "game/core/Level.h"

namespace game {

class Character;

class Level_2 : public Level {
public:
    // Where a rescue on the pier (situations 2 and 3) puts the hero, whatever the template says.
    static constexpr zq::Vec3 kPierPosition{124.5f, -2, 0};

    void InitGame() override;
    void MoveToCurrentSituation() override;

    void OnStartingSituation2();

    // The hero stops at once, without the exit of the walk he may be in, and stands idle on the pier.
    static void PutHeroBackOnPier(Character& hero);
};

}  // namespace game
