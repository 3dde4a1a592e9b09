#pragma once
// UpgradeInfo: the pop-up panel above an upgrade station while the character stands in it: the
// station's icon and name, its current level value, the next price (or, at the top level, the
// top-level mark instead) and a button that buys the next level.
//
//   Show: every sequence killed, the panel's graphics at alpha 0, then faded to 1 (0.25 s, in-sine).
//   Hide(onFinish): every sequence killed, faded to 0 (0.25 s) and a sequence "h" (0.25 s, then
//          onFinish); IsHiding while it runs, so a Show in the meantime cancels the completion.
//   The button (OnUpgradeClicked): TryUpgrade on the station; a refusal shakes the button, a
//          purchase makes the panel fully visible at once (a fade in or out stops where it is).
// The labels follow the station's onUpgradeIndexChanged while it is set.
// A price above the balance is shown so: the button takes `unaffordableButtonColor` and the price
// `unaffordablePriceColor` (their own colours come back once the balance allows it); the button
// still takes the press, and the refusal shakes it. Checked every frame while a station is set, as
// coins picked up change the balance without a notification.
#include <functional>
#include <string_view>

#include "core/base/base.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "ui/buttons/base_button.h"
#include "ui/labels/text_with_image.h"

namespace Brightfold {

class IUpgradable;

class UpgradeInfo : public Corvo::Core::Base {
 public:
  static constexpr std::string_view HideSequenceId = "h";

  engine::Ref<Corvo::UI::BaseButton> button;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::SceneObject> maxHolder;
  engine::Ref<engine::SceneObject> priceHolder;
  engine::Ref<Corvo::UI::TextWithImage> priceText;
  engine::Ref<engine::Text> upgradeNameText;
  engine::Ref<engine::Text> upgradeLevelText;
  engine::Color unaffordableButtonColor{0.36f, 0.38f, 0.43f, 1.f};
  engine::Color unaffordablePriceColor{1.f, 0.36f, 0.33f, 1.f};

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;

  void Show();
  void Hide(std::function<void()> onFinish);
  [[nodiscard]] bool IsHiding() { return ContainsSequence(HideSequenceId); }
  [[nodiscard]] IUpgradable* GetUpgradable() const { return upgradable.Get(); }
  void SetUpgradable(IUpgradable* station);
  void RemoveUpgradable();
  void OnUpgradeIndexChanged();
  void UpdateInfo();
  void OnUpgradeClicked();
  // Whether the panel shows its price as one the balance does not reach.
  [[nodiscard]] bool ShowsUnaffordable() const { return showsUnaffordable; }

  static void Fields(engine::FieldVisitor& v, UpgradeInfo& self);

 private:
  void ApplyAffordability();
  [[nodiscard]] engine::Text* PriceAmount() const;

  engine::Ref<IUpgradable> upgradable;
  bool showsUnaffordable = false, coloursTaken = false;
  engine::Color buttonColor = engine::Color::white(), priceColor = engine::Color::white();
};

}  // namespace Brightfold
