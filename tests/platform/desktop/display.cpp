#include "platform/desktop/display.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/platform/desktop/desktop_app.h"

namespace desktop_test {

bool HaveDisplay() {
  static const bool have = engine::desktop::DisplayAvailable();
  return have;
}

engine::Color Png::At(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

engine::Color Png::AtScreen(const engine::Vector2& p) const {
  return At(static_cast<int>(std::floor(p.x)), height - 1 - static_cast<int>(std::floor(p.y)));
}

bool LoadPng(const std::string& path, Png& out) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

float Difference(const engine::Color& a, const engine::Color& b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

std::string OutputPath(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(BRIGHTFOLD_BINARY_DIR) / "test-output" / "platform";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

}  // namespace desktop_test

namespace {

// Runs the Display* tests of this program under xvfb-run when this process has no display.
TEST(XvfbWrapper, RunsDisplayTestsUnderXvfb) {
  if (desktop_test::HaveDisplay()) GTEST_SKIP() << "a display exists; the Display* tests run directly";
  if (std::getenv("BRIGHTFOLD_XVFB_CHILD")) GTEST_FAIL() << "no display even under xvfb-run";
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(n, 0);
  // A server number per process, so wrappers of parallel test programs do not race for one.
  int server = 100 + static_cast<int>(getpid() % 800);
  // Under the sanitizers, leak checking is left out of the child: the X, D-Bus and Mesa libraries
  // keep allocations for the life of the process, and their frames cannot be unwound to be
  // suppressed. Memory errors are still caught; the tests without a display keep leak checking.
  std::string asan = "ASAN_OPTIONS=" + std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                     ":detect_leaks=0 ";
  // SDL's dummy sound driver: the device path runs, nothing is heard.
  std::string cmd = asan + "BRIGHTFOLD_XVFB_CHILD=1 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -n " + std::to_string(server) +
                    " -s '-screen 0 1280x1024x24' '" + std::string(self) + "' --gtest_filter='Display*' 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << cmd;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the Display* tests failed under xvfb-run (output above)";
}

}  // namespace
