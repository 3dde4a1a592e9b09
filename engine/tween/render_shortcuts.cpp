#include "engine/tween/render_shortcuts.h"

#include <memory>
#include <string>

#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/canvas/text_layout.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine::Tweens {
namespace {

Tween Missing(const char* shortcut, const char* what) {
  if (static_cast<int>(LogLevel::Error) >= static_cast<int>(logLevel()))
    Log::Error(std::string("Tween: ") + shortcut + " needs " + what + ", got none");
  return {};
}

// The renderer's material of the asked kind. A renderer without a shared material gives nullptr
// for Shared; the accessors below then read neutral values and write nothing.
Material* MaterialOf(Renderer* r, RendererMaterial which) {
  return which == RendererMaterial::Instance ? r->material() : r->sharedMaterial();
}

}  // namespace

Tween ToColor(Graphic* g, engine::Color end, float duration) {
  if (!g) return Missing("ToColor", "a graphic");
  return To([g] { return g->color(); }, [g](engine::Color c) { g->SetColor(c); }, end, duration).SetTarget(g);
}

Tween Fade(Graphic* g, float endAlpha, float duration) {
  if (!g) return Missing("Fade", "a graphic");
  return To([g] { return g->color().a; },
            [g](float a) {
              engine::Color c = g->color();
              c.a = a;
              g->SetColor(c);
            },
            endAlpha, duration)
      .SetTarget(g);
}

Tween RevealText(Text* t, std::string end, float duration, bool richText) {
  if (!t) return Missing("RevealText", "a text");
  const auto total = static_cast<float>(VisibleCharacterCount(end, richText));
  auto shown = std::make_shared<std::size_t>(static_cast<std::size_t>(-1));
  return FromTo(
             [t, end = std::move(end), richText, shown](float v) {
               const auto count = static_cast<std::size_t>(v < 0.f ? 0.f : v);
               if (count == *shown) return;
               *shown = count;
               t->SetText(RevealRichText(end, count, richText));
             },
             0.f, total, duration)
      .SetTarget(t);
}

Tween ToColor(Material* m, int id, engine::Color end, float duration) {
  if (!m) return Missing("ToColor", "a material");
  return To([m, id] { return m->GetColor(id); }, [m, id](engine::Color c) { m->SetColor(id, c); }, end, duration)
      .SetTarget(m);
}

Tween Fade(Material* m, int id, float endAlpha, float duration) {
  if (!m) return Missing("Fade", "a material");
  return To([m, id] { return m->GetColor(id).a; },
            [m, id](float a) {
              engine::Color c = m->GetColor(id);
              c.a = a;
              m->SetColor(id, c);
            },
            endAlpha, duration)
      .SetTarget(m);
}

Tween ToColor(Renderer* r, int id, engine::Color end, float duration, RendererMaterial which) {
  if (!r) return Missing("ToColor", "a renderer");
  return To(
             [r, id, which] {
               Material* m = MaterialOf(r, which);
               return m ? m->GetColor(id) : engine::Color::clear();
             },
             [r, id, which](engine::Color c) {
               if (Material* m = MaterialOf(r, which)) m->SetColor(id, c);
             },
             end, duration)
      .SetTarget(r);
}

Tween Fade(Renderer* r, int id, float endAlpha, float duration, RendererMaterial which) {
  if (!r) return Missing("Fade", "a renderer");
  return To(
             [r, id, which] {
               Material* m = MaterialOf(r, which);
               return m ? m->GetColor(id).a : 0.f;
             },
             [r, id, which](float a) {
               if (Material* m = MaterialOf(r, which)) {
                 engine::Color c = m->GetColor(id);
                 c.a = a;
                 m->SetColor(id, c);
               }
             },
             endAlpha, duration)
      .SetTarget(r);
}

Tween TextureOffset(Material* m, int id, Vector2 end, float duration) {
  if (!m) return Missing("TextureOffset", "a material");
  return To([m, id] { return m->GetTextureOffset(id); }, [m, id](Vector2 v) { m->SetTextureOffset(id, v); }, end,
            duration)
      .SetTarget(m);
}

Tween TextureOffset(Renderer* r, int id, Vector2 end, float duration, RendererMaterial which) {
  if (!r) return Missing("TextureOffset", "a renderer");
  return To(
             [r, id, which] {
               Material* m = MaterialOf(r, which);
               return m ? m->GetTextureOffset(id) : Vector2(0, 0);
             },
             [r, id, which](Vector2 v) {
               if (Material* m = MaterialOf(r, which)) m->SetTextureOffset(id, v);
             },
             end, duration)
      .SetTarget(r);
}

Tween FieldOfView(Camera* c, float end, float duration) {
  if (!c) return Missing("FieldOfView", "a camera");
  return To([c] { return c->fieldOfView(); }, [c](float v) { c->SetFieldOfView(v); }, end, duration).SetTarget(c);
}

}  // namespace engine::Tweens
