#pragma once
// Device class from the screen's shape.
namespace Corvo::Utils {

class CorvoDeviceManagment {
 public:
  // True when width / height (as floats) is above 0.7: 1536 x 2048 is a tablet, 1080 x 1920 is not.
  [[nodiscard]] static bool IsTablet();
};

}  // namespace Corvo::Utils
