/*
 * Binds content type names to the input classes, giving each the name of its parent type.
 * SmartInput comes before the three sources that name it as parent, so keep that order when adding
 * a source.
 */
#include "input/input_content.h"

#include "engine/content/content_registry.h"
#include "input/manager/input_manager.h"
#include "input/sources/fixed_joystick.h"
#include "input/sources/follow_joystick.h"
#include "input/sources/smart_input.h"
#include "input/sources/touchpad.h"
#include "input/sources/ui_pointer_move_direction.h"

namespace Brightfold {

void RegisterInputContent() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterComponent<Corvo::Core::InputManager>("InputManager", "Base");
  // Registered as abstract because its axis getters are pure virtual and no instance can be
  // created.
  ContentRegistry::RegisterAbstractComponent<Corvo::UI::SmartInput>("SmartInput", "Base");
  ContentRegistry::RegisterComponent<Corvo::UI::FixedJoystick>("FixedJoystick", "SmartInput");
  ContentRegistry::RegisterComponent<Corvo::UI::FollowJoystick>("FollowJoystick", "SmartInput");
  ContentRegistry::RegisterComponent<Corvo::UI::Touchpad>("Touchpad", "SmartInput");
  ContentRegistry::RegisterComponent<Corvo::Utils::UIPointerMoveDirection>("UIPointerMoveDirection", "Behaviour");
}

}  // namespace Brightfold
