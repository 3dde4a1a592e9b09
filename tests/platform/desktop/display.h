#pragma once
// Tests that open a window run only where a display exists. Without one, the XvfbWrapper test
// re-runs every Display* test of this program under xvfb-run (Mesa's software renderer), so they
// run in CI; run directly, they skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/math.h"

namespace desktop_test {

// Whether this process can open a window (checked once).
bool HaveDisplay();

// A decoded PNG: RGBA, row 0 at the top.
struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  [[nodiscard]] engine::Color At(int x, int y) const;  // y from the top
  // The pixel at a screen point (origin bottom-left, as the engine's screen points are).
  [[nodiscard]] engine::Color AtScreen(const engine::Vector2& p) const;
};
// False when the file is missing or not a PNG.
bool LoadPng(const std::string& path, Png& out);

// Largest channel difference.
float Difference(const engine::Color& a, const engine::Color& b);

// A file path in the build tree for test output.
std::string OutputPath(const std::string& name);

}  // namespace desktop_test

#define REQUIRE_DISPLAY()                                                                   \
  do {                                                                                      \
    if (!desktop_test::HaveDisplay()) GTEST_SKIP() << "no display (XvfbWrapper runs this under xvfb-run)"; \
  } while (0)
