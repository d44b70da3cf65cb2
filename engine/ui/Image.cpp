/*
 * Reads a fill method's name from layout data and reports a picture being enabled or disabled,
 * because UiSystem's element list holds pointers to enabled images only.
 */
#include "engine/ui/Image.h"

#include "engine/ui/UiSystem.h"

namespace zq {

bool FieldCodec<ImageFill>::Read(const Json& j, ImageFill& out, const BindContext& c, const std::string& p) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "horizontal") return out = ImageFill::Horizontal, true;
        if (s == "vertical") return out = ImageFill::Vertical, true;
        if (s == "radial") return out = ImageFill::Radial, true;
    }
    // A string is quoted as found; another value is described by its JSON kind.
    const std::string got = j.is_string() ? "\"" + j.get<std::string>() + "\"" : JsonKind(j);
    return c.Fail(p, "expected a fill method \"horizontal\", \"vertical\" or \"radial\", got " + got), false;
}

void Image::OnEnable() { UiSystem::LayoutChanged(); }
void Image::OnDisable() { UiSystem::LayoutChanged(); }

ZQ_REGISTER_BEHAVIOUR(Image);

}  // namespace zq
