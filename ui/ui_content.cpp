/*
 * Registers the UI components with the content registry, each under a string name and with the
 * name of its parent. RegisterUiContent is the entry point: it registers the canvas and label
 * types itself, then calls the button, overlay and HUD groups. A parent registered here comes
 * before its children, so CanvasElement precedes the splash, the stamps and the screens. The
 * parent is a plain string that the compiler does not compare with the C++ base class, so a change
 * of base has to be repeated here by hand.
 */
#include "ui/ui_content.h"

#include "engine/content/content_registry.h"
#include "ui/buttons/base_button.h"
#include "ui/buttons/sound_toogle_buttons.h"
#include "ui/buttons/toogle_buttons.h"
#include "ui/canvas/canvas_element.h"
#include "ui/canvas/canvas_manager.h"
#include "ui/hud/coins.h"
#include "ui/hud/counters.h"
#include "ui/hud/screens.h"
#include "ui/hud/widgets.h"
#include "ui/labels/base_text.h"
#include "ui/labels/screen_safe_label.h"
#include "ui/labels/text_with_image.h"
#include "ui/overlays/fingers.h"
#include "ui/overlays/idle_animations.h"
#include "ui/overlays/text_holders.h"
#include "ui/overlays/video_stamp.h"
#include "ui/splash/splash.h"

namespace Brightfold {

namespace {

// Two UI namespaces meet here. The using directive makes the names inside Corvo::UI visible
// without a prefix, while UI:: still means Brightfold::UI, because this code sits in namespace
// Brightfold.
void RegisterButtons() {
  using engine::ContentRegistry;
  using namespace Corvo::UI;
  ContentRegistry::RegisterAbstractComponent<BaseButton>("BaseButton", "Base");
  ContentRegistry::RegisterComponent<ButtonPress>("ButtonPress", "BaseButton");
  ContentRegistry::RegisterComponent<ButtonColor>("ButtonColor", "BaseButton");
  ContentRegistry::RegisterComponent<ButtonImage>("ButtonImage", "BaseButton");
  ContentRegistry::RegisterComponent<ButtonScale>("ButtonScale", "BaseButton");
  ContentRegistry::RegisterAbstractComponent<BaseToogleButton>("BaseToogleButton", "Base");
  ContentRegistry::RegisterAbstractComponent<ImageToogleButton>("ImageToogleButton", "BaseToogleButton");
  ContentRegistry::RegisterAbstractComponent<SimpleToogleButton>("SimpleToogleButton", "BaseToogleButton");
  // The four concrete toggles hang under the image or the simple variant, not directly under
  // BaseToogleButton.
  ContentRegistry::RegisterComponent<UI::SoundImageToogleButton>("SoundImageToogleButton", "ImageToogleButton");
  ContentRegistry::RegisterComponent<UI::SoundSimpleToogleButton>("SoundSimpleToogleButton", "SimpleToogleButton");
  ContentRegistry::RegisterComponent<UI::VibrationImageToogleButton>("VibrationImageToogleButton", "ImageToogleButton");
  ContentRegistry::RegisterComponent<UI::VibrationSimpleToogleButton>("VibrationSimpleToogleButton", "SimpleToogleButton");
}

void RegisterOverlays() {
  using engine::ContentRegistry;
  using namespace Corvo::UI;
  ContentRegistry::RegisterComponent<UI::VideoStamp>("VideoStamp", "CanvasElement");
  // VideoSuccess and VideoLose declare no Fields of their own; background and stamp are listed by
  // VideoStamp.
  ContentRegistry::RegisterComponent<UI::VideoSuccess>("VideoSuccess", "VideoStamp");
  ContentRegistry::RegisterComponent<UI::VideoLose>("VideoLose", "VideoStamp");
  // FingerBase declares no Fields function, so its three shared settings are listed in this
  // lambda. A new setting on FingerBase has to be added here, not in the Fields of the two
  // fingers. Its protected constructor also rules out creating one directly, hence the abstract
  // registration.
  ContentRegistry::RegisterAbstractComponent<FingerBase>("FingerBase", "Base", [](engine::FieldVisitor& v, FingerBase& f) {
    v("scale", f.scale);
    v("rotation", f.rotation);
    v("time", f.time);
  });
  ContentRegistry::RegisterComponent<VideoFollowFinger>("VideoFollowFinger", "FingerBase");
  ContentRegistry::RegisterComponent<VideoPositionsFinger>("VideoPositionsFinger", "FingerBase");
  // A new Align value needs an entry here and a case in BaseHorizontalLayoutGroup::UpdateLayout,
  // whose switch has no default.
  ContentRegistry::RegisterEnum<Align>("Align", {{"Left", Align::Left}, {"Center", Align::Center}, {"Right", Align::Right}});
  // UpdateLayout is pure virtual in this type, so only a derived group such as the horizontal one
  // can be created.
  ContentRegistry::RegisterAbstractComponent<IBaseLayoutGroup>("IBaseLayoutGroup", "Base");
  ContentRegistry::RegisterComponent<BaseHorizontalLayoutGroup>("BaseHorizontalLayoutGroup", "IBaseLayoutGroup");
  ContentRegistry::RegisterComponent<ResizableTextHolder>("ResizableTextHolder", "Base");
  // Despite its name, this one derives from Base and not from ResizableTextHolder, and it has no
  // additionalSize.
  ContentRegistry::RegisterComponent<ResizableTextHolder2>("ResizableTextHolder2", "Base");
  ContentRegistry::RegisterComponent<FadeInOut>("FadeInOut", "Base");
  ContentRegistry::RegisterComponent<MoveLeftRight>("MoveLeftRight", "Base");
}

// No using directive for Corvo::UI is needed here, as the types registered below are all named
// through Brightfold::UI.
void RegisterHud() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterComponent<UI::Start>("Start", "CanvasElement");
  ContentRegistry::RegisterComponent<UI::Settings>("Settings", "CanvasElement");
  ContentRegistry::RegisterComponent<UI::SettingsPopUp>("SettingsPopUp", "CanvasElement");
  ContentRegistry::RegisterComponent<UI::Coins>("Coins", "CanvasElement");
  // CoinImage, like InfoText further down, names PoolableElement as its parent, unlike the screens
  // around it.
  ContentRegistry::RegisterComponent<UI::CoinImage>("CoinImage", "PoolableElement");
  ContentRegistry::RegisterComponent<UI::CoinsPickUpAnimation>("CoinsPickUpAnimation", "CanvasElement");
  ContentRegistry::RegisterComponent<UI::ConsumablesInfo>("ConsumablesInfo", "CanvasElement");
  ContentRegistry::RegisterAbstractComponent<UI::IConsumableCounterInfo>("IConsumableCounterInfo", "Base");
  ContentRegistry::RegisterComponent<UI::BatteryCounterInfo>("BatteryCounterInfo", "IConsumableCounterInfo");
  ContentRegistry::RegisterComponent<UI::LevelText>("LevelText", "Base");
  ContentRegistry::RegisterAbstractComponent<UI::IProgressBar>("IProgressBar", "Base");
  ContentRegistry::RegisterComponent<UI::ProgressBarFill>("ProgressBarFill", "IProgressBar");
  ContentRegistry::RegisterComponent<UI::ProgressBarWidthChange>("ProgressBarWidthChange", "IProgressBar");
  ContentRegistry::RegisterComponent<UI::InfoText>("InfoText", "PoolableElement");
  ContentRegistry::RegisterComponent<UI::Blick>("Blick", "Base");
}

}  // namespace

void RegisterUiContent() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterComponent<Corvo::UI::CanvasManager>("CanvasManager", "Base");
  // Registered ahead of the splash and the group calls below, which name it as a parent.
  ContentRegistry::RegisterAbstractComponent<Corvo::UI::CanvasElement>("CanvasElement", "Base");
  ContentRegistry::RegisterComponent<UI::Splash>("Splash", "CanvasElement");
  ContentRegistry::RegisterComponent<Corvo::UI::BaseText>("BaseText", "Base");
  ContentRegistry::RegisterComponent<Corvo::UI::TextWithImage>("TextWithImage", "Base");
  UI::RegisterScreenSafeLabelContent();
  RegisterButtons();
  RegisterOverlays();
  RegisterHud();
}

}  // namespace Brightfold
