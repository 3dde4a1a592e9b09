#pragma once
// Screen size in pixels, set by the window (or the headless configuration).
namespace engine {
class Screen {
 public:
  [[nodiscard]] static int width() { return s_width; }
  [[nodiscard]] static int height() { return s_height; }
  static void SetSize(int w, int h) {
    s_width = w > 0 ? w : 1;
    s_height = h > 0 ? h : 1;
  }
  [[nodiscard]] static float dpi() { return s_dpi; }
  static void SetDpi(float d) { s_dpi = d; }

 private:
  static inline int s_width = 1080;
  static inline int s_height = 1920;
  static inline float s_dpi = 160.f;
};
}  // namespace engine
