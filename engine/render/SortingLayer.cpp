/*
 * Joins the layer names into one line and reads a layer from a JSON string, reporting what it
 * cannot accept.
 */
#include "engine/render/SortingLayer.h"

namespace zq {

std::string SortingLayer::NameList() {
    std::string out;
    for (auto n : kNames) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// On failure the message goes to c.Fail under path p and out keeps its previous layer.
bool FieldCodec<SortingLayer>::Read(const Json& j, SortingLayer& out, const BindContext& c, const std::string& p) {
    if (!j.is_string()) return c.Fail(p, "expected a sorting layer name, got " + JsonKind(j)), false;
    auto layer = SortingLayer::FromName(j.get<std::string>());
    if (!layer)
        return c.Fail(p, "unknown sorting layer \"" + j.get<std::string>() + "\" (layers: " + SortingLayer::NameList() +
                             ")"),
               false;
    out = *layer;
    return true;
}

}  // namespace zq
