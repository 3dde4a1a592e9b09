/*
 * Builds tweens for colours, alpha, texture offsets, field of view and typed text by wrapping an
 * object's getter and setter in lambdas and passing them to To or FromTo. The factories share one
 * pattern: reject a null object through Missing, capture the raw pointer, then set the object as
 * the tween's target so that the tween ends with it. Renderer versions go through MaterialOf
 * inside the lambdas, so the material is looked up again on each read and write. Typing text rests
 * on two scanners that step over tags and UTF-8 characters in the same way, one to count and one
 * to cut.
 */
#include "engine/tween/render_shortcuts.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine::Tweens {
namespace {

// Logs only when the tween log level lets errors through. The empty handle it returns resolves to
// nothing, so setters chained onto a failed shortcut do nothing.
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
  // The lambdas hold a raw pointer. Setting the target is what stops them being called once the
  // graphic is destroyed, because the system checks the target before it reads or writes.
  return To([g] { return g->color(); }, [g](engine::Color c) { g->SetColor(c); }, end, duration).SetTarget(g);
}

Tween Fade(Graphic* g, float endAlpha, float duration) {
  if (!g) return Missing("Fade", "a graphic");
  return To([g] { return g->color().a; },
            [g](float a) {
              // The whole colour is read again at each step, so red, green and blue set by other
              // code while the fade runs are kept.
              engine::Color c = g->color();
              c.a = a;
              g->SetColor(c);
            },
            endAlpha, duration)
      .SetTarget(g);
}

namespace {

// The length of the tag starting at text[i] ('<' up to its '>'), 0 when none starts there.
std::size_t TagLength(std::string_view text, std::size_t i) {
  // Needs i below text.size(). For "<b>" at 0 the '>' is at 2 and the result is 3. An unclosed '<'
  // and the pair "<>" give 0, so they count as ordinary characters.
  if (text[i] != '<') return 0;
  const std::size_t close = text.find('>', i + 1);
  if (close == std::string_view::npos || close == i + 1) return 0;
  return close - i + 1;
}

// Bytes of the UTF-8 character that starts with byte c (1 for a stray continuation byte).
std::size_t CharLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

// TypeText uses this count as its end value, so the stepping must match RevealedText. "<b>Hi</b>"
// counts 2, while "a < b" counts 5 because no '>' follows the '<'.
int VisibleCharacterCount(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t tag = TagLength(text, i)) {
      i += tag;
      continue;
    }
    i += CharLength(static_cast<unsigned char>(text[i]));
    ++n;
  }
  return n;
}

std::string RevealedText(std::string_view text, int visible) {
  std::string out;
  int shown = 0;
  int open = 0;  // tags opened in `out` and not yet closed
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t tag = TagLength(text, i)) {
      // Tags up to the cut are kept; after it only the closing tags of tags kept, so every tag
      // opened in the result is closed again.
      const bool closing = text[i + 1] == '/';
      if (shown < visible || (closing && open > 0)) {
        out.append(text.substr(i, tag));
        open += closing ? -1 : 1;
      }
      i += tag;
      continue;
    }
    // A character cut short by the end of the text takes just the bytes that are left: a final
    // lone byte 0xE2 asks for 3 bytes and gets 1.
    const std::size_t len = std::min(CharLength(static_cast<unsigned char>(text[i])), text.size() - i);
    if (shown < visible) out.append(text.substr(i, len));
    ++shown;
    i += len;
  }
  return out;
}

Tween TypeText(Text* t, std::string to, float duration) {
  if (!t) return Missing("TypeText", "a text");
  const int total = VisibleCharacterCount(to);
  // Starting at -1 makes the first step write even when it shows 0 characters, which clears the
  // label. The counter is shared so that copies of the setter agree on what was last shown.
  auto shown = std::make_shared<int>(-1);
  return FromTo(
             [t, to = std::move(to), shown, total](float v) {
               // The fraction is cut off, so with 10 characters a value of 3.9 shows 3. The clamp
               // holds eases that overshoot: 10.8 still shows 10, and a value below 0 shows none.
               const int n = std::clamp(static_cast<int>(v), 0, std::max(total, 0));
               // Many updates fall between two characters; leaving here avoids rebuilding the
               // string and setting the same text again.
               if (n == *shown) return;
               *shown = n;
               t->SetText(RevealedText(to, n));
             },
             0.f, static_cast<float>(total), duration)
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
                 // Read and write use the one material fetched above, so the colour kept here
                 // belongs to the material that receives it.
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
