#pragma once
// Registers the input room's content types: InputManager, the abstract SmartInput and its sources
// FixedJoystick, FollowJoystick and Touchpad, and UIPointerMoveDirection. Needs the framework's
// types (Corvo::RegisterCoreContent) registered first; calling it again is harmless.
namespace Brightfold {

void RegisterInputContent();

}  // namespace Brightfold
