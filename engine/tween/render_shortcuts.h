#pragma once
// Tween shortcuts of graphics, materials, renderers and cameras (see tweens.h for the rest).
//
// Property ids come from Shader::PropertyToID ("_Color", "_MainTex", ...). A renderer shortcut
// works on the renderer's own material instance (made on first access, so the shared material and
// other renderers are untouched) or, when asked, on its shared material; the material is fetched
// at every step, so a material swapped meanwhile is followed. Every shortcut takes the object it
// animates as the tween's target (the renderer, not its material, for renderer shortcuts) and
// dies with it; a null object logs an error and gives an empty handle.
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/tween/tweens.h"

namespace engine {

class Camera;
class Graphic;
class Material;
class Renderer;
class Text;

// Which material of a renderer a shortcut animates.
enum class RendererMaterial { Instance, Shared };

namespace Tweens {

// A user-interface graphic's colour, or its alpha alone (red, green and blue kept).
Tween ToColor(Graphic* graphic, engine::Color end, float duration);
Tween Fade(Graphic* graphic, float endAlpha, float duration);

// A text label typing `to` out over duration: from the start, one visible character more at each
// step (UTF-8 characters, never split), rich-text tags (<b>, <color=#fff>, ...) passed over and kept
// whole, so what is shown is always well formed up to the revealed point.
Tween TypeText(Text* text, std::string to, float duration);
// The first `visible` characters of `text` counted that way, with every tag up to them (and the
// closing tags right after them) kept.
[[nodiscard]] std::string RevealedText(std::string_view text, int visible);
// The characters of `text` that show, tags not counted.
[[nodiscard]] int VisibleCharacterCount(std::string_view text);

// A colour property of a material, or that colour's alpha alone.
Tween ToColor(Material* material, int propertyId, engine::Color end, float duration);
Tween Fade(Material* material, int propertyId, float endAlpha, float duration);
Tween ToColor(Renderer* renderer, int propertyId, engine::Color end, float duration,
              RendererMaterial which = RendererMaterial::Instance);
Tween Fade(Renderer* renderer, int propertyId, float endAlpha, float duration,
           RendererMaterial which = RendererMaterial::Instance);

// A texture property's offset.
Tween TextureOffset(Material* material, int propertyId, Vector2 end, float duration);
Tween TextureOffset(Renderer* renderer, int propertyId, Vector2 end, float duration,
                    RendererMaterial which = RendererMaterial::Instance);

// A camera's vertical field of view in degrees.
Tween FieldOfView(Camera* camera, float end, float duration);

}  // namespace Tweens
}  // namespace engine
