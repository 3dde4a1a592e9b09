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

#include "engine/math/math.h"
#include "engine/tween/tweens.h"

namespace engine {

class Camera;
class Graphic;
class Text;
class Material;
class Renderer;

// Which material of a renderer a shortcut animates.
enum class RendererMaterial { Instance, Shared };

namespace Tweens {

// A user-interface graphic's colour, or its alpha alone (red, green and blue kept).
Tween ToColor(Graphic* graphic, engine::Color end, float duration);
Tween Fade(Graphic* graphic, float endAlpha, float duration);

// A text label revealing `end` one character at a time over `duration`: from none shown to all,
// with rich-text tags (when `richText`) kept whole and counted as no characters. The label is
// written only when the number of shown characters changes.
Tween RevealText(Text* text, std::string end, float duration, bool richText = true);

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
