/*
 * Checks game content without running it and adds each problem to a ContentErrors list with the
 * file and the place in it. Place first expands a template into a tree of plain PlacedObject
 * values, with nested instances and overrides applied, and the checks then query that tree by
 * component type name. CheckGameContentRules looks for the managers in the game scene, then checks
 * the settings, then each level: whether a plot unlocks the finish, whether prices can be paid,
 * and whether places and colliders fit the walls. The settings are needed before the levels
 * because they give the coin value of each item.
 */
#include "game/level/level_rules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/content/content_registry.h"
#include "engine/content/template.h"
#include "engine/content/template_reader.h"
#include "game/scene/game_scene.h"
#include "game/settings/content_bounds.h"
#include "game/settings/game_settings.h"

namespace Brightfold {
namespace {

using nlohmann::json;

// A component of a level as it will be made: the template's fields with the level's overrides
// applied over them, each field remembering the file and place that gives it.
struct PlacedComponent {
  std::string type;
  json fields = json::object();
  std::string file, pointer;  // the component's "fields" in its template
  std::map<std::string, std::pair<std::string, std::string>> givenBy;  // field -> (file, pointer) of an override

  // Goes through the registry so that a derived type also matches its base's name. A type that is
  // not registered matches nothing.
  [[nodiscard]] bool IsA(std::string_view name) const {
    const engine::ContentType* t = engine::ContentRegistry::FindType(type);
    return t && t->IsA(name);
  }
  // An override wins over the template here, so an error points at the file that really supplies
  // the value.
  [[nodiscard]] std::pair<std::string, std::string> Where(const std::string& field) const {
    if (auto it = givenBy.find(field); it != givenBy.end()) return it->second;
    return {file, engine::JoinPointer(pointer, field)};
  }
  // The readers below never report a missing field or one of the wrong type; they return the
  // fallback. JSON keeps 12 and 12.0 apart: Int accepts only the first, while Number accepts both.
  [[nodiscard]] long long Int(const char* field, long long otherwise = 0) const {
    auto it = fields.find(field);
    return it != fields.end() && it->is_number_integer() ? it->get<long long>() : otherwise;
  }
  [[nodiscard]] double Number(const char* field, double otherwise = 0) const {
    auto it = fields.find(field);
    return it != fields.end() && it->is_number() ? it->get<double>() : otherwise;
  }
  // A missing field reads as false, so a collider that does not mention isTrigger counts as solid.
  [[nodiscard]] bool Bool(const char* field) const {
    auto it = fields.find(field);
    return it != fields.end() && it->is_boolean() && it->get<bool>();
  }
  [[nodiscard]] std::string String(const char* field) const {
    auto it = fields.find(field);
    return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
  }
  [[nodiscard]] engine::Vector3 Vector(const char* field, engine::Vector3 otherwise) const {
    auto it = fields.find(field);
    float v[3];
    std::string error;
    if (it == fields.end() || !engine::TemplateReader::ReadVector(*it, 3, v, error)) return otherwise;
    return {v[0], v[1], v[2]};
  }
};

// An object of a level as it will be made, nested instances expanded.
struct PlacedObject {
  std::string name;
  std::string file, pointer;  // the node (or the instance) that places it
  // Rotation is not kept, so the geometry checks below treat each object as aligned with the axes.
  engine::Vector3 position{0, 0, 0}, scale{1, 1, 1};
  std::vector<PlacedComponent> components;
  std::vector<PlacedObject> children;

  // Looks at this object's own components only and returns the first match. The pointer leads into
  // the vector, so it holds only while the tree stays unchanged.
  [[nodiscard]] const PlacedComponent* Find(std::string_view type) const {
    for (const auto& c : components)
      if (c.IsA(type)) return &c;
    return nullptr;
  }
  // Searches the object itself and then its whole subtree.
  [[nodiscard]] bool Contains(std::string_view type) const {
    if (Find(type)) return true;
    for (const auto& c : children)
      if (c.Contains(type)) return true;
    return false;
  }
};

constexpr int kMaxNesting = 64;  // deeper is a loop, already reported by the loader

// A part that the placement does not give keeps its present value, so an instance that sets only a
// position keeps the scale of the nested template's root.
void ApplyPlacement(PlacedObject& o, const engine::TemplatePlacement& p) {
  if (p.position) o.position = *p.position;
  if (p.scale) o.scale = *p.scale;
}

// Walks child names separated by slashes: "a/b" is child b of child a, and an empty path is the
// root itself. Among children of the same name the first one wins, and a name with no match gives
// nullptr.
PlacedObject* FindPath(PlacedObject& root, const std::string& path) {
  PlacedObject* at = &root;
  std::size_t start = 0;
  // The bound includes path.size() so that a trailing slash is looked up as a child with an empty
  // name instead of being ignored.
  while (!path.empty() && start <= path.size()) {
    std::size_t slash = path.find('/', start);
    const std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    PlacedObject* next = nullptr;
    for (auto& c : at->children)
      if (c.name == seg) {
        next = &c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// Builds an object in layers, each written over the one before: the nested template if there is
// one, this node's name and placement, its components, its overrides, and last its children. The
// recursion covers both nested templates and children, and depth counts both.
PlacedObject Place(const engine::Template& t, const engine::TemplateNode& node, bool isRoot, int depth) {
  PlacedObject o;
  const std::string& file = t.displayPath();
  // The nested template's root becomes this object, not a child of it, so the instance adds no
  // extra level to the tree or to override paths.
  if (node.nested && depth < kMaxNesting) {
    o = Place(*node.nested, node.nested->root(), true, depth + 1);
  } else {
    o.name = isRoot ? t.name() : engine::Template::kUnnamedChildName;
  }
  // The object takes the place of the node that puts it here, while components from a nested
  // template keep that template's file. An error about a position thus leads to the instance, and
  // one about a field to where the field is written.
  o.file = file;
  o.pointer = node.pointer;
  if (node.name) o.name = *node.name;
  ApplyPlacement(o, node.placement);
  for (const auto& c : node.components) {
    PlacedComponent pc;
    pc.type = c.type;
    if (c.fields.is_object()) pc.fields = c.fields;
    pc.file = file;
    pc.pointer = engine::JoinPointer(c.pointer, "fields");
    o.components.push_back(std::move(pc));
  }
  // Overrides run before this node's own children are added, so their paths can reach only objects
  // that came from the nested template.
  for (const auto& ov : node.overrides) {
    PlacedObject* target = FindPath(o, ov.path);
    if (!target) continue;
    if (ov.name) target->name = *ov.name;
    ApplyPlacement(*target, ov.placement);
    if (ov.type.empty() || !ov.fields.is_object()) continue;
    const engine::ContentType* named = engine::ContentRegistry::FindType(ov.type);
    // Matching by IsA lets an override name a base type. Only the first matching component is
    // changed, hence the break.
    for (auto& c : target->components) {
      if (!named || !c.IsA(named->name)) continue;
      for (const auto& [key, value] : ov.fields.items()) {
        // A field is replaced whole and not merged: an override that gives an array drops every
        // entry of the template's array.
        c.fields[key] = value;
        c.givenBy[key] = {file, engine::JoinPointer(engine::JoinPointer(ov.pointer, "fields"), key)};
      }
      break;
    }
  }
  if (depth < kMaxNesting)
    for (const auto& child : node.children) o.children.push_back(Place(t, child, false, depth + 1));
  return o;
}

// Rounds to one decimal for messages: 12.34 becomes 12.3, and 12.0 is printed as 12.
std::string Number(double v) {
  std::ostringstream s;
  s << std::round(v * 10.0) / 10.0;
  return s.str();
}

// What one item of each kind is worth in coins, from the game's settings.
struct Values {
  std::map<long long, long long> coinsPerItem;  // by ConsumableType
  // An empty kind name counts as battery. A kind without a settings entry is worth 0 coins.
  [[nodiscard]] long long Of(const std::string& kindName) const {
    const engine::EnumType* e = engine::FindEnumType(std::type_index(typeid(ConsumableType)));
    long long kind = static_cast<long long>(ConsumableType::battery);
    if (e && !kindName.empty()) (void)e->Parse(kindName, kind);
    auto it = coinsPerItem.find(kind);
    return it == coinsPerItem.end() ? 0 : it->second;
  }
};

struct Price {
  long long amount;
  std::string what;
  std::pair<std::string, std::string> where;
};

// Prices asked and coins given by a tree of placed objects.
struct Economy {
  long long oneOffCoins = 0;       // coin piles
  long long bestChargeReward = 0;  // coins one charge pays, at best
  std::vector<Price> prices;
};

// Adds one tree to the running totals in `out`. Pile coins are summed because each pile pays once,
// while for chargers only the highest reward is kept. The inLevel flag is false for templates that
// plots turn into, which leaves out the price of any plot inside them.
void CollectEconomy(const PlacedObject& o, const Values& values, Economy& out, bool inLevel) {
  const PlacedComponent* pile = o.Find("InstantProductionPlaceSaveable");
  const PlacedComponent* place = o.Find("ProductionPlace");
  // Both components must sit on the same object. A pile that starts with 20 items worth 5 coins
  // each adds 100.
  if (pile && place) out.oneOffCoins += pile->Int("startAmount") * values.Of(place->String("consumableType"));
  if (const PlacedComponent* charger = o.Find("VehicleCharger"))
    out.bestChargeReward = std::max(out.bestChargeReward, charger->Int("softRewardCount") * values.Of("soft"));
  for (const auto& c : o.components) {
    if (c.IsA("PurchasablePlace") && inLevel)
      out.prices.push_back({c.Int("price"), "the plot '" + o.name + "'", c.Where("price")});
    // An upgrade is recognised by its base type or by "Upgrade" in its type name. Each entry of
    // its settings array that has an integer price becomes one price, and the index serves as the
    // level in the message.
    if ((c.IsA("IUpgradable") || c.type.find("Upgrade") != std::string::npos) && c.fields.contains("settings") &&
        c.fields["settings"].is_array()) {
      const json& settings = c.fields["settings"];
      for (std::size_t i = 0; i < settings.size(); ++i)
        if (settings[i].is_object() && settings[i].contains("price") && settings[i]["price"].is_number_integer())
          out.prices.push_back({settings[i]["price"].get<long long>(),
                                "level " + std::to_string(i) + " of '" + o.name + "' (" + c.type + ")",
                                {c.file, engine::JoinPointer(engine::JoinPointer(engine::JoinPointer(c.pointer, "settings"), i), "price")}});
    }
  }
  for (const auto& child : o.children) CollectEconomy(child, values, out, inLevel);
}

struct Walls {
  float minX, maxX, minZ, maxZ;
  // The edges count as inside, so a place exactly on the line between two wall centres passes.
  [[nodiscard]] bool Inside(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
  [[nodiscard]] float Area() const { return (maxX - minX) * (maxZ - minZ); }
  [[nodiscard]] std::string Text() const {
    return "x " + Number(minX) + " to " + Number(maxX) + ", z " + Number(minZ) + " to " + Number(maxZ);
  }
};

// The level's walls: of the objects just below its root holding two or more solid box colliders,
// the one whose colliders' centres span the largest area; the play area spans those centres.
std::optional<Walls> FindWalls(const PlacedObject& level, const PlacedObject** wallsObject) {
  std::optional<Walls> best;
  for (const auto& o : level.children) {
    std::vector<engine::Vector3> centres;
    for (const auto& c : o.components)
      if (c.type == "BoxCollider" && !c.Bool("isTrigger")) {
        const engine::Vector3 centre = c.Vector("center", {0, 0, 0});
        // The collider's centre is scaled by its object before the position is added: position 2,
        // centre 3 and scale 2 give x = 8.
        centres.push_back({o.position.x + centre.x * o.scale.x, 0, o.position.z + centre.z * o.scale.z});
      }
    // A single collider spans nothing, so it cannot enclose a play area.
    if (centres.size() < 2) continue;
    Walls w{centres[0].x, centres[0].x, centres[0].z, centres[0].z};
    for (const auto& p : centres) {
      w.minX = std::min(w.minX, p.x);
      w.maxX = std::max(w.maxX, p.x);
      w.minZ = std::min(w.minZ, p.z);
      w.maxZ = std::max(w.maxZ, p.z);
    }
    // Centres that lie on one line along x or z enclose no area, so such an object is not taken
    // for the walls.
    if (w.maxX - w.minX <= 0.f || w.maxZ - w.minZ <= 0.f) continue;
    // On equal areas the earlier object stays chosen. When nothing qualifies, the result is empty
    // and wallsObject is left as the caller set it.
    if (best && best->Area() >= w.Area()) continue;
    best = w;
    *wallsObject = &o;
  }
  return best;
}

constexpr const char* kPlaceTypes[] = {"PurchasablePlace", "ProductionPlace", "SpendPlace", "PlayerSpawnPoint",
                                       "PlayerCarryableBagCapacityUpgradePlace", "VehicleCharger"};

// Looks through the whole subtree, so an object that merely groups a place deeper down counts as a
// place too.
bool IsPlace(const PlacedObject& o) {
  for (const char* t : kPlaceTypes)
    if (o.Contains(t)) return true;
  return false;
}

// Walks down the tree with the parent's accumulated position and scale, and reports colliders that
// are too wide for the play area. The walls object is left out together with its children, because
// its own colliders are expected to be long.
void CheckColliders(const PlacedObject& o, engine::Vector3 position, engine::Vector3 scale, const Walls& walls,
                    const PlacedObject* wallsObject, engine::ContentErrors& errors) {
  if (&o == wallsObject) return;
  const engine::Vector3 here{position.x + o.position.x * scale.x, position.y + o.position.y * scale.y,
                             position.z + o.position.z * scale.z};
  const engine::Vector3 s{scale.x * o.scale.x, scale.y * o.scale.y, scale.z * o.scale.z};
  for (const auto& c : o.components) {
    float width = 0, depth = 0, top = 0;
    if (c.type == "BoxCollider") {
      const engine::Vector3 size = c.Vector("size", {1, 1, 1}), centre = c.Vector("center", {0, 0, 0});
      width = std::abs(size.x * s.x);
      depth = std::abs(size.z * s.z);
      // The top decides whether the collider stands above the ground. A box 1 m high, centred on
      // an object at y -0.5 with scale 1, has its top at 0 and is skipped below as ground.
      top = here.y + (centre.y + std::abs(size.y) / 2.f) * s.y;
    } else if (c.type == "SphereCollider") {
      const float r = static_cast<float>(c.Number("radius", 0.5));
      // A sphere stays round, so the larger of the x and z scales sets both sides: radius 0.5 at
      // scale 3 measures 3 by 3.
      width = depth = std::abs(2.f * r * std::max(std::abs(s.x), std::abs(s.z)));
      top = here.y + (c.Vector("center", {0, 0, 0}).y + r) * s.y;
    } else {
      continue;
    }
    if (top <= 0.01f) continue;  // the ground, or something flat on it
    // For walls spanning 20 by 10 the limit is 50 square metres, so a collider of 10 by 5 is
    // already reported.
    if (width * depth >= 0.25f * walls.Area()) {
      const auto where = c.Where(c.type == "BoxCollider" ? "size" : "radius");
      errors.Add(where.first, where.second,
                 "a " + c.type + " of " + Number(width) + " x " + Number(depth) + " m on '" + o.name +
                     "' covers a quarter or more of the play area (" + walls.Text() +
                     "): it would block or trigger over the whole level");
    }
  }
  for (const auto& child : o.children) CheckColliders(child, here, s, walls, wallsObject, errors);
}

// Finish and prices are checked first because they need no walls; the geometry checks come last
// and are left out when no walls are found.
void CheckLevel(const engine::ContentDatabase& db, const engine::Template& level, const Values& values,
                engine::ContentErrors& errors) {
  const PlacedObject root = Place(level, level.root(), true, 0);
  const std::string& file = level.displayPath();

  // A finish, behind a plot.
  bool finishBehindPlot = false;
  Economy economy;
  CollectEconomy(root, values, economy, true);
  std::vector<const PlacedObject*> plots;
  // An explicit stack visits each object of the level once. It holds pointers into `root`, which
  // is const and outlives the loop.
  std::vector<const PlacedObject*> stack = {&root};
  while (!stack.empty()) {
    const PlacedObject* o = stack.back();
    stack.pop_back();
    if (const PlacedComponent* plot = o->Find("PurchasablePlace")) {
      const std::string turnsInto = plot->String("onPurchasedTemplate");
      // A plot that names no template, or one the database does not have, adds nothing here.
      if (const engine::Template* t = turnsInto.empty() ? nullptr : db.GetTemplate(turnsInto)) {
        // What the plot turns into is expanded like a level, since its piles, chargers and
        // upgrades become part of the economy once it is bought. The search goes one step: plots
        // inside the bought template are not followed in turn.
        const PlacedObject bought = Place(*t, t->root(), true, 1);
        if (bought.Contains("LevelFinish")) finishBehindPlot = true;
        Economy after;
        CollectEconomy(bought, values, after, false);
        economy.oneOffCoins += after.oneOffCoins;
        // Rewards are combined with max, as in CollectEconomy, so two chargers paying 5 and 8
        // leave 8 as the best charge and not 13.
        economy.bestChargeReward = std::max(economy.bestChargeReward, after.bestChargeReward);
        for (auto& p : after.prices) {
          p.what += " (on what '" + o->name + "' turns into)";
          economy.prices.push_back(std::move(p));
        }
      }
    }
    for (const auto& c : o->children) stack.push_back(&c);
  }
  // The two messages separate a finish that is already placed in the level, with no plot leading
  // to it, from a level that has none at all.
  if (!finishBehindPlot)
    errors.Add(file, "",
               root.Contains("LevelFinish")
                   ? "no plot turns into the finish (a template with a LevelFinish): nothing unlocks it, so the level can "
                     "never be won"
                   : "the level has no finish: no plot turns into a template with a LevelFinish, so it can never be won");

  // Prices the level can pay.
  const long long reach = economy.oneOffCoins + kMaxChargesToPay * economy.bestChargeReward;
  // Each price is compared with the total by itself, not with the sum of all prices. If the piles
  // held 100 coins, a charge paid 5 and 40 charges were allowed, a price of 300 would pass and 301
  // would be reported.
  for (const Price& p : economy.prices) {
    if (p.amount < 0) {
      errors.Add(p.where.first, p.where.second,
                 "the price of " + p.what + " is " + std::to_string(p.amount) + ": a negative price would pay coins");
    } else if (p.amount > reach) {
      errors.Add(p.where.first, p.where.second,
                 "the price of " + p.what + " is " + std::to_string(p.amount) + ", more than the level can ever earn (" +
                     std::to_string(economy.oneOffCoins) + " coins from its piles, and " +
                     std::to_string(economy.bestChargeReward) + " a charge at best for " +
                     std::to_string(kMaxChargesToPay) + " charges): it can never be paid");
    }
  }

  // Places inside the walls, and no collider over the level.
  const PlacedObject* wallsObject = nullptr;
  const std::optional<Walls> walls = FindWalls(root, &wallsObject);
  if (!walls) return;
  for (const auto& o : root.children) {
    // Only direct children of the root are tested, each by its own position, even when the place
    // itself lies deeper inside.
    if (&o == wallsObject || !IsPlace(o)) continue;
    const float x = o.position.x * root.scale.x, z = o.position.z * root.scale.z;
    if (!walls->Inside(x, z))
      errors.Add(o.file, engine::JoinPointer(engine::JoinPointer(o.pointer, "transform"), "position"),
                 "'" + o.name + "' at (" + Number(x) + ", " + Number(z) + ") stands outside the walls (" + walls->Text() +
                     "): the character cannot reach it");
  }
  CheckColliders(root, {0, 0, 0}, {1, 1, 1}, *walls, wallsObject, errors);
}

// Checks value ranges in the settings. Errors carry the path of the settings file and a pointer
// below "/fields/", with list entries addressed by their index.
void CheckSettings(const engine::ContentDatabase& db, const GameSettings& self, engine::ContentErrors& errors) {
  const std::string file = (std::filesystem::path(db.directory()) / self.sourcePath()).generic_string();
  const auto error = [&](const std::string& field, const std::string& message) {
    errors.Add(file, "/fields/" + field, message);
  };
  const CharacterSettings& character = self.characterSettings;
  // The range test is written as a negation so that a NaN speed, for which every comparison is
  // false, is reported as well.
  for (const auto& [field, speed] : {std::pair<const char*, float>{"speed", character.speed},
                                     std::pair<const char*, float>{"walkToFinishSpeed", character.walkToFinishSpeed}})
    if (!(speed > 0.f && speed <= kMaxWalkSpeed)) {
      std::ostringstream text;
      text << field << " is " << speed << ": a walking speed is above 0 and at most " << kMaxWalkSpeed
           << " m/s (at 0 or less the character never gets anywhere)";
      error(std::string("characterSettings/") + field, text.str());
    }
  if (character.capacitySettings.empty())
    error("characterSettings/capacitySettings",
          "the carry-capacity table is empty: the character could carry nothing (entry 0 is the starting capacity)");
  for (std::size_t i = 0; i < character.capacitySettings.size(); ++i) {
    const CapacitySettings& entry = character.capacitySettings[i];
    const std::string at = "characterSettings/capacitySettings/" + std::to_string(i);
    // Both ends are allowed: a capacity of 1 and one of exactly kMaxPlaceItems pass.
    if (entry.capacity < 1 || entry.capacity > kMaxPlaceItems)
      error(at + "/capacity", "capacity is " + std::to_string(entry.capacity) + ": the character carries 1 to " +
                                  std::to_string(kMaxPlaceItems) + " items");
    // Zero is accepted, so an entry may be free.
    if (entry.price < 0) error(at + "/price", "price must not be negative (buying it would pay coins)");
  }
  const auto& consumables = self.consumablesSettings.consumables;
  for (std::size_t i = 0; i < consumables.size(); ++i)
    if (consumables[i].priceValue < 0)
      error("consumablesSettings/consumables/" + std::to_string(i) + "/priceValue",
            "priceValue must not be negative (picking the item up would take coins)");
}

}  // namespace

// Entry point of the checks. Problems are collected in `errors` and do not stop the run, so one
// pass can report several of them.
void CheckGameContentRules(const engine::ContentDatabase& db, engine::ContentErrors& errors) {
  // The managers play needs, in the game scene.
  if (const engine::Template* scene = db.GetTemplate(kGameSceneTemplate)) {
    // The managers may sit at any depth of the scene, and a type derived from one of them
    // satisfies the check.
    const PlacedObject root = Place(*scene, scene->root(), true, 0);
    for (const char* manager : {"GameManager", "LevelsManager", "GenerationManager", "SaveManager", "CoinsManager",
                                "PlayerManager", "UpgradesManager"})
      if (!root.Contains(manager))
        errors.Add(scene->displayPath(), "",
                   std::string("the game scene has no ") + manager + ": the game cannot play a level without it");
  }
  const GameSettings* settings = db.TryGetSettings<GameSettings>();
  // Without settings there are no coin values and no level list, so only the scene check above has
  // run.
  if (!settings) return;
  CheckSettings(db, *settings, errors);
  Values values;
  // If two entries share a type, the later one sets the value.
  for (const ConsumableInfo& info : settings->consumablesSettings.consumables)
    values.coinsPerItem[static_cast<long long>(info.consumableType)] = info.priceValue;
  // A list entry whose template is not set is passed over here.
  for (const auto& ref : settings->levelSettings.levels)
    if (const engine::Template* level = ref.Get()) CheckLevel(db, *level, values, errors);
}

}  // namespace Brightfold
