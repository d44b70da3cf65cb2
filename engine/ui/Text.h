#pragma once
// A text label. What a player can read is observable: whenever the text shown by a visible label
// changes, the trace gets "text" {control, text}. A label changed while hidden is traced when it
// next shows, if it then reads differently from what was last traced; the text a label is built
// with is not a change. So the trace carries each countdown step and level number once, and no
// noise from labels being filled behind a closed popup.

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

enum class TextAlign : uint8_t { Left, Center, Right };

// "left", "center" or "right".
template <>
struct FieldCodec<TextAlign> {
    static bool Read(const Json& j, TextAlign& out, const BindContext& c, const std::string& p);
};

class Text : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Text", &Text::m_Text);
        b.Field("m_FontSize", &Text::m_FontSize);
        b.Field("m_Color", &Text::m_Color);
        b.Field("m_Alignment", &Text::m_Alignment);
    }

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);

    int FontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    TextAlign Alignment() const { return m_Alignment; }
    void SetAlignment(TextAlign align) { m_Alignment = align; }

    // The width `message` takes on one line in this label's font size, in reference pixels.
    // Headless runs have no font, so this is a fixed per-character advance (0.5 of the size per
    // character, counted in code points): the same on every machine.
    float PreferredWidth(std::string_view message) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void TraceIfChanged();

    std::string m_Text;
    int m_FontSize = 40;
    Color m_Color{};
    TextAlign m_Alignment = TextAlign::Center;
    std::string m_Traced;        // what the trace last showed for this label
    bool m_HasBaseline = false;  // m_Traced holds the built-with text or a traced one
};

}  // namespace zq
