/*
 * Describes the framework's own types to the content registry, so that content can refer to them
 * by name. RegisterCoreContent lists enumerations, settings types and components, giving each
 * component the name of its parent. A type with content fields also passes a visitor from the
 * anonymous namespace, which ties a field name to the member behind it. Within the list a parent
 * or an enumeration comes before the type that uses it: Base before PoolableElement, UpdateType
 * before Rotator.
 */
#include "core/bootstrap/core_content.h"

#include "core/base/base.h"
#include "core/bootstrap/scriptable_manager.h"
#include "core/pool/pooled_particles.h"
#include "core/pool/poolable_element.h"
#include "core/services/corvo_log_type_scriptable.h"
#include "core/services/target_frame_rate.h"
#include "core/utils/rotator.h"
#include "engine/content/content_registry.h"

namespace Corvo {

namespace {
void TargetFrameRateFields(engine::FieldVisitor& v, Utils::TargetFrameRate& self) { v("frameRate", self.frameRate); }
// The quoted field names are separate from the C++ members, so renaming a member does not change
// them. self is not const, which lets a visitor write the members as well as read them.
void RotatorFields(engine::FieldVisitor& v, Utils::Rotator& self) {
  v("resetRotationOnEnable", self.resetRotationOnEnable);
  v("isLocal", self.isLocal);
  v("angularVelocity", self.angularVelocity);
  v("updateType", self.updateType);
}
}  // namespace

void RegisterCoreContent() {
  using engine::ContentRegistry;
  using Utils::CorvoLogType;
  // Names and values are paired by hand: an enumerator added to CorvoLogType has no name in the
  // registry until a pair is added here.
  ContentRegistry::RegisterEnum<CorvoLogType>("CorvoLogType", {{"Singleton", CorvoLogType::Singleton},
                                                               {"Analytics", CorvoLogType::Analytics},
                                                               {"Monetization", CorvoLogType::Monetization},
                                                               {"Events", CorvoLogType::Events},
                                                               {"IAP", CorvoLogType::IAP}});
  ContentRegistry::RegisterSettings<Scriptable::IAutoLoadableScriptable>("IAutoLoadableScriptable");
  // The log manager uses the first one it finds, so several are allowed.
  ContentRegistry::RegisterSettings<Scriptable::CorvoLogTypeScriptable>("CorvoLogTypeScriptable", "SettingsAsset",
                                                                        {.allowMultiple = true});

  // A plain Base is placeable: templates put one on graphics that are shown, hidden and faded.
  ContentRegistry::RegisterComponent<Core::Base>("Base", "Behaviour");
  ContentRegistry::RegisterComponent<Core::CustomFadeAll>("CustomFadeAll", "Base");
  // Abstract types serve as links in the parent chain: CapacityUpgradeParticle reaches Base
  // through AutoReturnablePoolableParticle and then PoolableElement.
  ContentRegistry::RegisterAbstractComponent<Pool::PoolableElement>("PoolableElement", "Base");
  ContentRegistry::RegisterAbstractComponent<Core::AutoReturnablePoolableParticle>("AutoReturnablePoolableParticle",
                                                                                  "PoolableElement");
  ContentRegistry::RegisterComponent<Core::CapacityUpgradeParticle>("CapacityUpgradeParticle",
                                                                    "AutoReturnablePoolableParticle");
  ContentRegistry::RegisterComponent<Core::PowerUpgradeParticle>("PowerUpgradeParticle",
                                                                 "AutoReturnablePoolableParticle");
  ContentRegistry::RegisterComponent<Core::PlayOnEnableParticle>("PlayOnEnableParticle", "Base");
  // The last argument is the field visitor. The components registered above pass none, so no
  // members of theirs are tied to field names here.
  ContentRegistry::RegisterComponent<Utils::TargetFrameRate>("TargetFrameRate", "Behaviour", &TargetFrameRateFields);
  // Turning parts of models (blades, wheels) are content: which step turns them is named.
  ContentRegistry::RegisterEnum<Utils::UpdateType>(
      "UpdateType", {{"Normal", Utils::UpdateType::Normal}, {"Late", Utils::UpdateType::Late}, {"Fixed", Utils::UpdateType::Fixed}});
  ContentRegistry::RegisterComponent<Utils::Rotator>("Rotator", "Behaviour", &RotatorFields);
}

}  // namespace Corvo
