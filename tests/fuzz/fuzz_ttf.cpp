// libFuzzer target: arbitrary bytes into FontFace, the TrueType reader behind Font and the
// content loader of *.ttf files, then the queries text layout makes (glyphs, advances, kerning of
// code points found in the input) and a small glyph atlas. Besides "no crash, no sanitizer
// report", a font that reads must have a positive em size, and one that does not must name itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/canvas/font_face.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  try {
    const engine::FontFace face(std::move(bytes), "fuzz");
    if (face.unitsPerEm() <= 0) std::abort();
    // Code points: the Latin ones the constructor caches, plus a few taken from the input's tail.
    std::vector<int> codepoints = {'A', 'B', 'g', 0x20AC, 0x1F600};
    for (std::size_t i = size >= 8 ? size - 8 : 0; i + 2 <= size; i += 2) codepoints.push_back(data[i] << 8 | data[i + 1]);
    int previous = -1;
    for (int cp : codepoints) {
      const int glyph = face.GlyphIndex(static_cast<char32_t>(cp));
      (void)face.AdvanceUnits(glyph);
      (void)face.CodepointAdvanceUnits(static_cast<char32_t>(cp));
      if (previous >= 0) (void)face.KerningUnits(previous, glyph);
      previous = glyph;
    }
    // Rendering walks the glyph outlines; a small size keeps each run fast.
    engine::FontAtlas atlas;
    (void)face.PackAtlas(6.f, {'A', 'B', 'g'}, atlas);
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).rfind("Font 'fuzz'", 0) != 0) std::abort();
  }
  return 0;
}
