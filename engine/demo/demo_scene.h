#pragma once
// The desktop backend's demo scene, the content template kDemoTemplate: a ground plane, lit
// primitives (one spinning on an animation clip), a particle fountain, a world-space label, a
// screen-space panel with an image, a fill gauge and a text, a timer dial, and a button with a
// chime. The builder adds the behaviours: the dial's fill cycles and the button plays the chime
// when clicked (DemoButton).
namespace engine::demo {

inline constexpr const char* kDemoTemplate = "demo/desktop_demo.template.json";

// Instantiates the demo into the running engine's active scene, loading the built-in content
// first when none is loaded. Logs an error when the template is missing.
void BuildDemoScene();

}  // namespace engine::demo
