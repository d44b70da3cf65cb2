#pragma once
// What the three dressing situations share: two outfits, each stored as one of the hero's skin
// parts and shown on him at the tap, both right; where the template gives a third picture, the
// third option that starts the level over behind the tap-to-start screen. A result only marks
// the panel: no "Pass" pose, no lose routine.

#include <string>

#include "engine/routine/Routine.h"
#include "game/core/Situation.h"

namespace game {

class DressingSituation : public Situation {
public:
    DressingSituation() { m_PassPose.clear(); }  // every result is right, and no pose goes with it

    std::string m_Skin1;
    std::string m_Skin2;

    void DoOption1() override;
    void DoOption2() override;
    void DoOption3() override;
    // Passed on its right path, the situation has dressed the hero in the first outfit, stored.
    void SetUpAsPassed() override;

    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    // Destroys the level it runs in, so it reaches nothing of the situation that started it.
    static zq::Routine coStartingOver();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Skin1", &DressingSituation::m_Skin1);
        b.Field("m_Skin2", &DressingSituation::m_Skin2);
    }

protected:
    // Stores `skinName` as this situation's skin part.
    virtual void StoreSkin(const std::string& skinName) = 0;

private:
    void PutOn(const std::string& skinName);
};

}  // namespace game
