// The engine's component types, enums and asset kinds as content knows them. Field names follow the
// components' accessors (camelCase), so a template reads like the code that uses it.
#include "engine/content/engine_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/font.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/layout.h"
#include "engine/canvas/text.h"
#include "engine/content/content_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigidbody_2d.h"
#include "engine/render/animation_clip.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/tween/ease.h"

namespace engine {
namespace {

using R = ContentRegistry;

// Gives each enum value the spelling used for it in content, so a field such as a light's type can
// be written as "Spot" and not as a number. The strings are separate from the C++ enumerators:
// renaming an enumerator leaves content valid, while changing a string here breaks content that
// uses the old spelling. An enumerator added to one of the hand-written lists' types has no name
// in content until it gets a pair here.
void RegisterEnums() {
  {
    // Ease is filled in by hand because its list is walked at run time from Eases::All() and
    // Eases::Name(), where the enums below spell out their pairs. An ease that All() returns
    // therefore gets its content name without an edit here. The braces limit e to this block, as
    // it is moved from at the end.
    EnumType e;
    e.name = "Ease";
    e.type = std::type_index(typeid(Ease));
    // Each value is widened to long long, so the entry holds plain numbers, and the type_index
    // above is what ties them back to Ease.
    for (Ease ease : Eases::All()) e.values.emplace_back(std::string(Eases::Name(ease)), static_cast<long long>(ease));
    R::AddEnum(std::move(e));
  }
  R::RegisterEnum<LightType>("LightType", {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
  R::RegisterEnum<LightShadows>("LightShadows", {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
  R::RegisterEnum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                         {"SolidColor", CameraClearFlags::SolidColor},
                                                         {"Depth", CameraClearFlags::Depth},
                                                         {"Nothing", CameraClearFlags::Nothing}});
  R::RegisterEnum<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", AnimatorUpdateMode::Normal},
                                                             {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
  R::RegisterEnum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace",
                                                 {{"Local", ParticleSystemSimulationSpace::Local},
                                                  {"World", ParticleSystemSimulationSpace::World}});
  R::RegisterEnum<ParticleSystemShapeType>("ParticleSystemShapeType", {{"Cone", ParticleSystemShapeType::Cone},
                                                                       {"Sphere", ParticleSystemShapeType::Sphere}});
  R::RegisterEnum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                             {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                             {"WorldSpace", RenderMode::WorldSpace}});
  R::RegisterEnum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                           {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
  R::RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                       {"Expand", ScreenMatchMode::Expand},
                                                       {"Shrink", ScreenMatchMode::Shrink}});
  R::RegisterEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced},
                                           {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}});
  R::RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                                             {"Radial90", FillMethod::Radial90}, {"Radial180", FillMethod::Radial180},
                                             {"Radial360", FillMethod::Radial360}});
  R::RegisterEnum<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold},
                                           {"Italic", FontStyle::Italic}, {"BoldAndItalic", FontStyle::BoldAndItalic}});
  R::RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                                             {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                                             {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                                             {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                                             {"LowerRight", TextAnchor::LowerRight}});
  R::RegisterEnum<HorizontalWrapMode>("HorizontalWrapMode", {{"Wrap", HorizontalWrapMode::Wrap},
                                                             {"Overflow", HorizontalWrapMode::Overflow}});
  R::RegisterEnum<VerticalWrapMode>("VerticalWrapMode", {{"Truncate", VerticalWrapMode::Truncate},
                                                         {"Overflow", VerticalWrapMode::Overflow}});
  R::RegisterEnum<CollisionDetectionMode>("CollisionDetectionMode",
                                          {{"Discrete", CollisionDetectionMode::Discrete},
                                           {"Continuous", CollisionDetectionMode::Continuous},
                                           {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                           {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});
  // Holds both the six single axes and the combined flags, so content can write either form. None
  // has no name here; an empty list stands for it, as the setter in RigidbodyFields starts from
  // None.
  R::RegisterEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                        {{"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                         {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                         {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                         {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                         {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                         {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                         {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                         {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                         {"FreezeAll", RigidbodyConstraints::FreezeAll}});
  R::RegisterEnum<RigidbodyType2D>("RigidbodyType2D", {{"Dynamic", RigidbodyType2D::Dynamic},
                                                       {"Kinematic", RigidbodyType2D::Kinematic},
                                                       {"Static", RigidbodyType2D::Static}});
}

// ---- rendering

void RendererFields(FieldVisitor& v, Renderer& r) {
  // Written as a pair of lambdas because the two sides differ in type: content handles a list of
  // Ref<Material>, while the renderer takes and returns raw Material pointers.
  v.Property(
      "materials", r,
      [](Renderer& self) {
        std::vector<Ref<Material>> out;
        // Wraps every pointer, without skipping any, so the position of a material in the list is
        // the same as in the renderer.
        for (Material* m : self.sharedMaterials()) out.emplace_back(m);
        return out;
      },
      [](Renderer& self, const std::vector<Ref<Material>>& list) {
        std::vector<Material*> raw;
        // An empty Ref is not filtered out. Dropping it would move later materials down: with
        // three entries and the middle one empty, the third would land at index 1 instead of 2.
        for (const auto& m : list) raw.push_back(m.Get());
        // The whole list is handed over in one call, so it takes the place of the previous one and
        // is not merged with it. The vector itself dies when the lambda returns.
        self.SetSharedMaterials(raw);
      });
  v.Property("castShadows", r, &Renderer::castShadows, &Renderer::SetCastShadows);
  v.Property("receiveShadows", r, &Renderer::receiveShadows, &Renderer::SetReceiveShadows);
  v.Property("sortingOrder", r, &Renderer::sortingOrder, &Renderer::SetSortingOrder);
}

void MeshFilterFields(FieldVisitor& v, MeshFilter& f) {
  v.Property("mesh", f, &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh);
}

// The content key is "mesh", the same as on MeshFilter, though the accessor is sharedMesh. A
// skinned renderer holds its mesh itself, while MeshRenderer has no mesh field and leaves that to
// MeshFilter.
void SkinnedMeshRendererFields(FieldVisitor& v, SkinnedMeshRenderer& r) {
  v.Property("mesh", r, &SkinnedMeshRenderer::sharedMesh, &SkinnedMeshRenderer::SetSharedMesh);
}

// Values pass through the camera's getters and setters, one property at a time. Nothing here
// compares fields with each other, for example the near plane with the far plane, so such a rule
// would have to live in Camera.
void CameraFields(FieldVisitor& v, Camera& c) {
  v.Property("fieldOfView", c, &Camera::fieldOfView, &Camera::SetFieldOfView);
  v.Property("nearClipPlane", c, &Camera::nearClipPlane, &Camera::SetNearClipPlane);
  v.Property("farClipPlane", c, &Camera::farClipPlane, &Camera::SetFarClipPlane);
  v.Property("orthographic", c, &Camera::orthographic, &Camera::SetOrthographic);
  v.Property("orthographicSize", c, &Camera::orthographicSize, &Camera::SetOrthographicSize);
  v.Property("backgroundColor", c, &Camera::backgroundColor, &Camera::SetBackgroundColor);
  v.Property("clearFlags", c, &Camera::clearFlags, &Camera::SetClearFlags);
  v.Property("depth", c, &Camera::depth, &Camera::SetDepth);
  v.Property("cullingMask", c, &Camera::cullingMask, &Camera::SetCullingMask);
}

void LightFields(FieldVisitor& v, Light& l) {
  v.Property("type", l, &Light::type, &Light::SetType);
  v.Property("color", l, &Light::color, &Light::SetColor);
  v.Property("intensity", l, &Light::intensity, &Light::SetIntensity);
  v.Property("range", l, &Light::range, &Light::SetRange);
  v.Property("spotAngle", l, &Light::spotAngle, &Light::SetSpotAngle);
  v.Property("shadows", l, &Light::shadows, &Light::SetShadows);
  v.Property("shadowStrength", l, &Light::shadowStrength, &Light::SetShadowStrength);
}

// The members are handed to the visitor by reference, unlike the getter and setter pairs used for
// most components. A write lands straight in the struct and no setter runs, so code that must
// react to a change can't rely on being called from here.
void ParticleMainFields(FieldVisitor& v, ParticleSystem::MainSettings& m) {
  v("duration", m.duration);
  v("loop", m.loop);
  v("playOnAwake", m.playOnAwake);
  v("startDelay", m.startDelay);
  v("startLifetime", m.startLifetime);
  v("startSpeed", m.startSpeed);
  v("startSize", m.startSize);
  v("startColor", m.startColor);
  v("gravityModifier", m.gravityModifier);
  v("maxParticles", m.maxParticles);
  v("simulationSpace", m.simulationSpace);
  v("useUnscaledTime", m.useUnscaledTime);
  v("randomSeed", m.randomSeed);
}
void ParticleEmissionFields(FieldVisitor& v, ParticleSystem::EmissionSettings& m) {
  v("enabled", m.enabled);
  v("rateOverTime", m.rateOverTime);
  v("burstCount", m.burstCount);
  v("burstTime", m.burstTime);
}
void ParticleShapeFields(FieldVisitor& v, ParticleSystem::ShapeSettings& m) {
  v("shapeType", m.shapeType);
  v("angle", m.angle);
  v("radius", m.radius);
}

// The particle modules are nested records of the engine's own structs; a small wrapper gives each
// its field list without touching the structs.
template <class T, void (*F)(FieldVisitor&, T&)>
struct RecordOf {
  // Borrowed, not owned. It has to be set before the visit, since Fields dereferences it without a
  // null test.
  T* target;
  static void Fields(FieldVisitor& v, RecordOf& r) { F(v, *r.target); }
};

// The three wrappers are locals that point into p, so the visitor edits the component's own
// settings and nothing has to be copied back afterwards. For a "duration" inside "main", the path
// is RecordOf::Fields, then ParticleMainFields, then p.main.duration. The wrappers end with this
// function, so a visitor must be finished with them when its call returns.
void ParticleSystemFields(FieldVisitor& v, ParticleSystem& p) {
  RecordOf<ParticleSystem::MainSettings, ParticleMainFields> main{&p.main};
  RecordOf<ParticleSystem::EmissionSettings, ParticleEmissionFields> emission{&p.emission};
  RecordOf<ParticleSystem::ShapeSettings, ParticleShapeFields> shape{&p.shape};
  v("main", main);
  v("emission", emission);
  v("shape", shape);
}

// An animator's states: {"name", "clip", "speed"}; the first is the default state unless
// "defaultState" names another.
struct AnimatorStateRecord {
  std::string name;
  Ref<AnimationClip> clip;
  // The speed a state has if the visitor doesn't fill the field, so an entry with just a name and
  // a clip plays at normal rate.
  float speed = 1.f;
  // Optional. Left empty, it means no parameter, and AnimatorFields then skips
  // SetStateTimeParameter for this state.
  std::string timeParameter;
  static void Fields(FieldVisitor& v, AnimatorStateRecord& s) {
    v("name", s.name);
    v("clip", s.clip);
    v("speed", s.speed);
    v("timeParameter", s.timeParameter);
  }
};

// Turns the list of states into calls on the animator. The order matters: states are added first,
// then the first one becomes the default, then "defaultState" may replace it, and the plain
// properties come last.
void AnimatorFields(FieldVisitor& v, Animator& a) {
  std::vector<AnimatorStateRecord> states;
  // Field stands on the left of && so that it runs for every visitor, including one that only
  // looks at the fields. The animator is touched only if Field succeeded and the visitor writes.
  if (v.Field("states", states) && v.writes()) {
    for (const auto& s : states) {
      a.AddState(s.name, s.clip.Get(), s.speed);
      // The state is looked up by name here, so this has to follow the AddState call for the same
      // name.
      if (!s.timeParameter.empty()) a.SetStateTimeParameter(s.name, s.timeParameter);
    }
    // The check for an empty list is needed because front() on an empty vector is undefined
    // behaviour. With no states in content, no default is chosen here.
    if (!states.empty()) a.SetDefaultState(states.front().name);
  }
  std::string defaultState;
  // Runs after the states are in place, so that an explicit name wins. With states "Idle" and
  // "Run" and a defaultState of "Run", the default is set to "Idle" above and then to "Run" here.
  // Without the field, "Idle" stays.
  if (v.Field("defaultState", defaultState) && v.writes()) a.SetDefaultState(defaultState);
  v.Property("speed", a, &Animator::speed, &Animator::SetSpeed);
  v.Property("updateMode", a, &Animator::updateMode, &Animator::SetUpdateMode);
}

// ---- physics

void ColliderFields(FieldVisitor& v, Collider& c) { v.Property("isTrigger", c, &Collider::isTrigger, &Collider::SetIsTrigger); }
void BoxColliderFields(FieldVisitor& v, BoxCollider& c) {
  v.Property("center", c, &BoxCollider::center, &BoxCollider::SetCenter);
  v.Property("size", c, &BoxCollider::size, &BoxCollider::SetSize);
}
void SphereColliderFields(FieldVisitor& v, SphereCollider& c) {
  v.Property("center", c, &SphereCollider::center, &SphereCollider::SetCenter);
  v.Property("radius", c, &SphereCollider::radius, &SphereCollider::SetRadius);
}
void CapsuleColliderFields(FieldVisitor& v, CapsuleCollider& c) {
  v.Property("center", c, &CapsuleCollider::center, &CapsuleCollider::SetCenter);
  v.Property("radius", c, &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
  v.Property("height", c, &CapsuleCollider::height, &CapsuleCollider::SetHeight);
  v.Property("direction", c, &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

void RigidbodyFields(FieldVisitor& v, Rigidbody& b) {
  v.Property("mass", b, &Rigidbody::mass, &Rigidbody::SetMass);
  v.Property("isKinematic", b, &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
  v.Property("useGravity", b, &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
  v.Property("drag", b, &Rigidbody::drag, &Rigidbody::SetDrag);
  v.Property("angularDrag", b, &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
  v.Property("collisionDetectionMode", b, &Rigidbody::collisionDetectionMode, &Rigidbody::SetCollisionDetectionMode);
  // Constraints as a list of flag names: ["FreezeRotation", "FreezePositionY"].
  v.Property(
      "constraints", b,
      [](Rigidbody& self) {
        // Breaks the mask up into single flags, the reverse of the setter below.
        std::vector<RigidbodyConstraints> out;
        // Only the six single axes are tested, so a combined flag is reported as its axes and not
        // under its own name; testing the combined ones too would list the same axis more than
        // once. The result follows this loop's order, not the order in content: FreezeRotationZ
        // and FreezePositionX come back with FreezePositionX first.
        for (auto f : {RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                       RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
                       RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ})
          if (HasAll(self.constraints(), f)) out.push_back(f);
        return out;
      },
      [](Rigidbody& self, const std::vector<RigidbodyConstraints>& flags) {
        // Starts from None, so the list replaces the old constraints, and an empty list clears
        // them all.
        RigidbodyConstraints c = RigidbodyConstraints::None;
        // Flags are joined with |, so order and repeats don't matter: FreezePositionY listed twice
        // gives the same mask as once, and FreezeRotation next to FreezeRotationX adds nothing
        // new.
        for (auto f : flags) c = c | f;
        self.SetConstraints(c);
      });
}

// In 2D the offset belongs to the shared base, so the box and circle lists below hold just their
// size or radius. The 3D shapes differ in this, each with a "center" of its own.
void Collider2DFields(FieldVisitor& v, Collider2D& c) {
  v.Property("isTrigger", c, &Collider2D::isTrigger, &Collider2D::SetIsTrigger);
  v.Property("offset", c, &Collider2D::offset, &Collider2D::SetOffset);
}
void BoxCollider2DFields(FieldVisitor& v, BoxCollider2D& c) { v.Property("size", c, &BoxCollider2D::size, &BoxCollider2D::SetSize); }
void CircleCollider2DFields(FieldVisitor& v, CircleCollider2D& c) {
  v.Property("radius", c, &CircleCollider2D::radius, &CircleCollider2D::SetRadius);
}
// A polygon can have several outlines, so "paths" is a list of point lists. The collider reaches
// them by index, and the two lambdas translate between that and one nested vector.
void PolygonCollider2DFields(FieldVisitor& v, PolygonCollider2D& c) {
  v.Property(
      "paths", c,
      [](PolygonCollider2D& self) {
        std::vector<std::vector<Vector2>> out;
        for (int i = 0; i < self.pathCount(); ++i) out.push_back(self.GetPath(i));
        return out;
      },
      [](PolygonCollider2D& self, const std::vector<std::vector<Vector2>>& paths) {
        // The count is set before any path, so that every index used below exists. Two paths set
        // the count to 2 and then fill indices 0 and 1. A shorter list than before also drops the
        // surplus paths, and an empty list sets the count to 0 and skips the loop.
        self.SetPathCount(static_cast<int>(paths.size()));
        for (std::size_t i = 0; i < paths.size(); ++i) self.SetPath(static_cast<int>(i), paths[i]);
      });
}
void Rigidbody2DFields(FieldVisitor& v, Rigidbody2D& b) {
  v.Property("bodyType", b, &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType);
  v.Property("simulated", b, &Rigidbody2D::simulated, &Rigidbody2D::SetSimulated);
  v.Property("mass", b, &Rigidbody2D::mass, &Rigidbody2D::SetMass);
  v.Property("gravityScale", b, &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale);
}

// ---- canvas

void CanvasFields(FieldVisitor& v, Canvas& c) {
  v.Property("renderMode", c, &Canvas::renderMode, &Canvas::SetRenderMode);
  v.Property("sortingOrder", c, &Canvas::sortingOrder, &Canvas::SetSortingOrder);
  v.Property("worldCamera", c, &Canvas::worldCamera, &Canvas::SetWorldCamera);
  v.Property("planeDistance", c, &Canvas::planeDistance, &Canvas::SetPlaneDistance);
  v.Property("referencePixelsPerUnit", c, &Canvas::referencePixelsPerUnit, &Canvas::SetReferencePixelsPerUnit);
}
void CanvasScalerFields(FieldVisitor& v, CanvasScaling& s) {
  v.Property("uiScaleMode", s, &CanvasScaling::uiScaleMode, &CanvasScaling::SetUiScaleMode);
  v.Property("referenceResolution", s, &CanvasScaling::referenceResolution, &CanvasScaling::SetReferenceResolution);
  v.Property("screenMatchMode", s, &CanvasScaling::screenMatchMode, &CanvasScaling::SetScreenMatchMode);
  v.Property("matchWidthOrHeight", s, &CanvasScaling::matchWidthOrHeight, &CanvasScaling::SetMatchWidthOrHeight);
  v.Property("constantScaleFactor", s, &CanvasScaling::constantScaleFactor, &CanvasScaling::SetConstantScaleFactor);
}
void GraphicFields(FieldVisitor& v, Graphic& g) {
  // The setter is a lambda because it makes an ordinary call with one argument, which lets the
  // compiler settle overloads and default arguments at this point. A plain member pointer has to
  // match exactly.
  v.Property("color", g, &Graphic::color, [](Graphic& self, const Color& c) { self.SetColor(c); });
  v.Property("raycastTarget", g, &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
  v.Property("material", g, &Graphic::material, &Graphic::SetMaterial);
}
// The fill fields are visited whatever "type" holds, with no check between them, so content may
// give a fillAmount for an image that is not Filled. Colour, material and raycastTarget come from
// the Graphic parent.
void ImageFields(FieldVisitor& v, Image& i) {
  v.Property("sprite", i, &Image::sprite, &Image::SetSprite);
  v.Property("type", i, &Image::type, &Image::SetType);
  v.Property("fillAmount", i, &Image::fillAmount, &Image::SetFillAmount);
  v.Property("fillMethod", i, &Image::fillMethod, &Image::SetFillMethod);
  v.Property("fillOrigin", i, &Image::fillOrigin, &Image::SetFillOrigin);
  v.Property("fillClockwise", i, &Image::fillClockwise, &Image::SetFillClockwise);
  v.Property("preserveAspect", i, &Image::preserveAspect, &Image::SetPreserveAspect);
}
void TextFields(FieldVisitor& v, Text& t) {
  v.Property("text", t, &Text::text, &Text::SetText);
  // The font set in content; reading back gives the default font when none is set, which is
  // not written back.
  Ref<Font> font;
  // Uses a local Ref with Field instead of Property, so the getter is never consulted. If Field
  // returns false, SetFont is not called and the text keeps the font state it had.
  if (v.Field("font", font) && v.writes()) t.SetFont(font.Get());
  v.Property("fontSize", t, &Text::fontSize, &Text::SetFontSize);
  v.Property("fontStyle", t, &Text::fontStyle, &Text::SetFontStyle);
  v.Property("alignment", t, &Text::alignment, &Text::SetAlignment);
  v.Property("lineSpacing", t, &Text::lineSpacing, &Text::SetLineSpacing);
  v.Property("supportRichText", t, &Text::supportRichText, &Text::SetSupportRichText);
  v.Property("horizontalOverflow", t, &Text::horizontalOverflow, &Text::SetHorizontalOverflow);
  v.Property("verticalOverflow", t, &Text::verticalOverflow, &Text::SetVerticalOverflow);
}
// The seven size and layout values and the priority are passed on independently. No rule such as
// minimum not above preferred is applied here.
void LayoutElementFields(FieldVisitor& v, LayoutSizeOverride& e) {
  v.Property("ignoreLayout", e, &LayoutSizeOverride::ignoreLayout, &LayoutSizeOverride::SetIgnoreLayout);
  v.Property("minWidth", e, &LayoutSizeOverride::minWidth, &LayoutSizeOverride::SetMinWidth);
  v.Property("preferredWidth", e, &LayoutSizeOverride::preferredWidth, &LayoutSizeOverride::SetPreferredWidth);
  v.Property("flexibleWidth", e, &LayoutSizeOverride::flexibleWidth, &LayoutSizeOverride::SetFlexibleWidth);
  v.Property("minHeight", e, &LayoutSizeOverride::minHeight, &LayoutSizeOverride::SetMinHeight);
  v.Property("preferredHeight", e, &LayoutSizeOverride::preferredHeight, &LayoutSizeOverride::SetPreferredHeight);
  v.Property("flexibleHeight", e, &LayoutSizeOverride::flexibleHeight, &LayoutSizeOverride::SetFlexibleHeight);
  v.Property("layoutPriority", e, &LayoutSizeOverride::layoutPriority, &LayoutSizeOverride::SetLayoutPriority);
}
// Shows the four sides of a Padding as a nested record, in the same way RecordOf does for the
// particle settings. The pointer is borrowed and must be set before Fields runs.
struct RectOffsetRecord {
  Padding* target;
  static void Fields(FieldVisitor& v, RectOffsetRecord& r) {
    v("left", r.target->left);
    v("right", r.target->right);
    v("top", r.target->top);
    v("bottom", r.target->bottom);
  }
};
void LayoutGroupFields(FieldVisitor& v, LayoutGroup& g) {
  // Works on a copy that starts with the group's current values, so sides the visitor leaves alone
  // keep them. With a padding of 4 on all sides and content that gives only a left of 10, the
  // result is left 10 and 4 for the rest. A blank Padding here would lose those other values.
  Padding padding = g.padding();
  RectOffsetRecord record{&padding};
  // The record points at the local copy, so without SetPadding the edits would be lost. The group
  // gets all four sides in one call instead of one per side.
  if (v.Field("padding", record) && v.writes()) g.SetPadding(padding);
  v.Property("childAlignment", g, &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment);
}
// Just the settings of the horizontal arrangement. Padding and child alignment belong to the
// LayoutGroup parent, so a further kind of group could share them.
void HorizontalLayoutGroupFields(FieldVisitor& v, HorizontalLayoutGroup& g) {
  v.Property("spacing", g, &HorizontalLayoutGroup::spacing, &HorizontalLayoutGroup::SetSpacing);
  v.Property("childControlWidth", g, &HorizontalLayoutGroup::childControlWidth, &HorizontalLayoutGroup::SetChildControlWidth);
  v.Property("childControlHeight", g, &HorizontalLayoutGroup::childControlHeight, &HorizontalLayoutGroup::SetChildControlHeight);
  v.Property("childForceExpandWidth", g, &HorizontalLayoutGroup::childForceExpandWidth,
             &HorizontalLayoutGroup::SetChildForceExpandWidth);
  v.Property("childForceExpandHeight", g, &HorizontalLayoutGroup::childForceExpandHeight,
             &HorizontalLayoutGroup::SetChildForceExpandHeight);
  v.Property("reverseArrangement", g, &HorizontalLayoutGroup::reverseArrangement, &HorizontalLayoutGroup::SetReverseArrangement);
}

// ---- audio

void AudioSourceFields(FieldVisitor& v, AudioSource& s) {
  v.Property("clip", s, &AudioSource::clip, &AudioSource::SetClip);
  v.Property("volume", s, &AudioSource::volume, &AudioSource::SetVolume);
  v.Property("pitch", s, &AudioSource::pitch, &AudioSource::SetPitch);
  v.Property("loop", s, &AudioSource::loop, &AudioSource::SetLoop);
  v.Property("playOnAwake", s, &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake);
  v.Property("mute", s, &AudioSource::mute, &AudioSource::SetMute);
  v.Property("spatialBlend", s, &AudioSource::spatialBlend, &AudioSource::SetSpatialBlend);
}

// Each call gives the type's name in content, the name of its parent and, where it has fields of
// its own, the function that visits them. Parents are linked by string, so a misspelt one is not
// caught by the compiler. Within this function a base comes before the types that name it, as with
// Collider before BoxCollider; keep that order when adding types.
void RegisterComponents() {
  // Bases such as Renderer, Collider, Graphic and LayoutGroup are registered as abstract: they
  // carry shared fields and serve as parents for the concrete types.
  R::RegisterAbstractComponent<Renderer>("Renderer", "Behaviour", RendererFields);
  // Has no field function because it adds nothing to the fields of its Renderer parent.
  R::RegisterComponent<MeshRenderer>("MeshRenderer", "Renderer");
  R::RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer", "Renderer", SkinnedMeshRendererFields);
  R::RegisterComponent<MeshFilter>("MeshFilter", "Component", MeshFilterFields);
  R::RegisterComponent<Camera>("Camera", "Behaviour", CameraFields);
  R::RegisterComponent<Light>("Light", "Behaviour", LightFields);
  R::RegisterComponent<ParticleSystem>("ParticleSystem", "Behaviour", ParticleSystemFields);
  R::RegisterComponent<Animator>("Animator", "Behaviour", AnimatorFields);

  R::RegisterAbstractComponent<Collider>("Collider", "Behaviour", ColliderFields);
  R::RegisterComponent<BoxCollider>("BoxCollider", "Collider", BoxColliderFields);
  R::RegisterComponent<SphereCollider>("SphereCollider", "Collider", SphereColliderFields);
  R::RegisterComponent<CapsuleCollider>("CapsuleCollider", "Collider", CapsuleColliderFields);
  R::RegisterComponent<Rigidbody>("Rigidbody", "Behaviour", RigidbodyFields);

  R::RegisterAbstractComponent<Collider2D>("Collider2D", "Behaviour", Collider2DFields);
  R::RegisterComponent<BoxCollider2D>("BoxCollider2D", "Collider2D", BoxCollider2DFields);
  R::RegisterComponent<CircleCollider2D>("CircleCollider2D", "Collider2D", CircleCollider2DFields);
  R::RegisterComponent<PolygonCollider2D>("PolygonCollider2D", "Collider2D", PolygonCollider2DFields);
  // The parent is "Component" here, while the 3D Rigidbody is under "Behaviour". The two entries
  // are not interchangeable as patterns to copy, so check the base when adding a body type.
  R::RegisterComponent<Rigidbody2D>("Rigidbody2D", "Component", Rigidbody2DFields);

  R::RegisterComponent<Canvas>("Canvas", "Behaviour", CanvasFields);
  // The registered name is CanvasScaling, after the class, though the field function is called
  // CanvasScalerFields. The same holds for LayoutSizeOverride and LayoutElementFields below.
  R::RegisterComponent<CanvasScaling>("CanvasScaling", "Behaviour", CanvasScalerFields);
  R::RegisterAbstractComponent<Graphic>("Graphic", "Behaviour", GraphicFields);
  R::RegisterComponent<Image>("Image", "Graphic", ImageFields);
  R::RegisterComponent<Text>("Text", "Graphic", TextFields);
  R::RegisterComponent<LayoutSizeOverride>("LayoutSizeOverride", "Behaviour", LayoutElementFields);
  R::RegisterAbstractComponent<LayoutGroup>("LayoutGroup", "Behaviour", LayoutGroupFields);
  R::RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup", "LayoutGroup", HorizontalLayoutGroupFields);

  R::RegisterComponent<AudioSource>("AudioSource", "Behaviour", AudioSourceFields);
}

}  // namespace

void RegisterEngineComponents() {
  // A function-local static keeps its value between calls, which is what makes a second call
  // return at once. It guards this function only: calling RegisterEngineAssets directly is not
  // covered by it.
  static bool done = false;
  if (done) return;
  // Set before the registrations, not after, so that a call back into this function from one of
  // them returns immediately instead of starting the whole sequence again.
  done = true;
  // Enums go first and components last, so the value names that component fields use, such as
  // those of LightType for a light, are already in the registry when the components are added.
  RegisterEnums();
  RegisterEngineAssets();
  RegisterComponents();
}

}  // namespace engine
