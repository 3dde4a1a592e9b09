#pragma once
// Registers the framework's content types (settings assets, components, enumerations) with the
// content system. Call once before loading content; calling again is harmless.
namespace Corvo {
void RegisterCoreContent();
}
