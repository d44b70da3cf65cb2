/*
 * Decides when a label's text reaches the trace, and estimates the width of a line. SetText and
 * OnEnable share m_Traced: whichever runs first stores the built-with text there as the baseline,
 * and later texts are compared with it. A text set while the label is hidden waits in m_Text until
 * OnEnable.
 */
#include "engine/ui/Text.h"

#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace zq {

bool FieldCodec<TextAlign>::Read(const Json& j, TextAlign& out, const BindContext& c, const std::string& p) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "left") return out = TextAlign::Left, true;
        if (s == "center") return out = TextAlign::Center, true;
        if (s == "right") return out = TextAlign::Right, true;
    }
    const std::string got = j.is_string() ? "\"" + j.get<std::string>() + "\"" : JsonKind(j);
    return c.Fail(p, "expected an alignment \"left\", \"center\" or \"right\", got " + got), false;
}

void Text::SetText(std::string text) {
    // Fields are bound before any code runs, so the first text replaced is the built-with one.
    if (!m_HasBaseline) {
        m_Traced = m_Text;
        m_HasBaseline = true;
    }
    if (text == m_Text) return;
    m_Text = std::move(text);
    if (IsActiveAndEnabled()) TraceIfChanged();
}

void Text::OnEnable() {
    UiSystem::LayoutChanged();
    if (!m_HasBaseline) {
        m_Traced = m_Text;
        m_HasBaseline = true;
        return;
    }
    // Built as "Ready", then set to "3" and "2" while hidden, the label traces only "2" here; set
    // back to "Ready", it traces nothing.
    TraceIfChanged();
}

void Text::OnDisable() { UiSystem::LayoutChanged(); }

void Text::TraceIfChanged() {
    if (m_Text == m_Traced) return;
    m_Traced = m_Text;
    Trace::Emit("text", {{"control", Object().Name()}, {"text", m_Text}});
}

float Text::PreferredWidth(std::string_view message) const {
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "3é" is three bytes but
    // two characters, so at size 40 it measures 2 * 40 * 0.5 = 40.
    size_t codePoints = 0;
    for (unsigned char ch : message)
        if ((ch & 0xC0) != 0x80) ++codePoints;
    return static_cast<float>(codePoints) * static_cast<float>(m_FontSize) * 0.5f;
}

ZQ_REGISTER_BEHAVIOUR(Text);

}  // namespace zq
