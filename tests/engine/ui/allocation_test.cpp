/*
 * Checks that hit tests and name lookups stop using the heap once warm. The same probe runs with a
 * popup hidden, shown and hidden again, first to warm up and then under an AllocationProbe.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/AllocationProbe.h"
#include "tests/engine/ui/UiBuilders.h"

using namespace zq;
using uitest::Element;
using uitest::MakeButton;
using uitest::Ui;

TEST(UiAllocation, HitTestingDoesNotAllocateOnceWarm) {
    zqtest::EngineFixture fx;
    std::vector<std::string> clicks;
    SceneObject* panel = Element("Panel", {0, 0, 1080, 1920});
    for (int i = 0; i < 15; ++i) {
        Button* b = MakeButton("Level" + std::to_string(i + 1), {float(i % 5) * 200, float(i / 5) * 200, 180, 180},
                               clicks, panel);
        Element("Label", {0, 0, 180, 180}, &b->Object())->Add<Text>();
        if (i % 2) b->SetInteractable(false);
    }
    SceneObject* popup = Element("Popup", {0, 0, 1080, 1920});
    popup->Add<Image>();
    popup->SetActive(false);
    auto probe = [&] {
        size_t found = 0;
        for (float y = 0; y < 1920; y += 97)
            for (float x = 0; x < 1080; x += 53) found += Ui().ButtonAt({x, y}) ? 1 : 0;
        // The pointer query and the name lookup add one each. That is the 2 expected while the
        // popup's image keeps ButtonAt from finding a button.
        found += Ui().IsPointerOverInterface({10, 10});
        found += Ui().FindControl("Panel/Level7").has_value();
        return found;
    };
    // Warm up, including a rebuild of the element list after a popup shows and hides.
    probe();
    popup->SetActive(true);
    probe();
    popup->SetActive(false);
    probe();

    size_t steady = 0, covered = 0, allocations = 0;
    {
        // The scope holds just the measured calls; results are copied out so that the checks,
        // which may allocate, run after the probe has ended.
        uitest::AllocationProbe allocs;
        steady = probe();
        popup->SetActive(true);
        covered = probe();
        popup->SetActive(false);
        probe();
        allocations = allocs.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(steady, 0u);
    EXPECT_EQ(covered, 2u);  // under the popup's backdrop only the queries by name still answer
}
