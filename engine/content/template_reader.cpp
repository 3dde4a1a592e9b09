/*
 * Walks a parsed JSON document recursively and fills a tree of TemplateNode, gathering errors as
 * it goes instead of stopping at the first. Parse hands the document to Reader::Node, which sends
 * each key to the helper for its kind of value and calls itself for children. The helpers report
 * into one shared error list, each with the JSON pointer of the value at fault, and the siblings
 * of a bad value are still read. ReadVector and ReadRotation hand their message back instead,
 * because they do not know the pointer.
 */
#include "engine/content/template_reader.h"

#include "engine/content/content_json.h"

#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

using nlohmann::json;

// An empty key is not a comment, so it ends up in the callers' unknown-key errors.
bool IsComment(const std::string& key) { return !key.empty() && key[0] == '$'; }

std::string KeyList(std::initializer_list<const char*> keys) {
  std::string out;
  for (const char* k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
  return out;
}

// The key lists only feed the error texts. The if chains in Reader decide what is accepted, so a
// new key has to be added in both places.
constexpr std::initializer_list<const char*> kNodeKeys = {"name",       "active",   "layer",    "tag",
                                                          "transform",  "rect",     "components", "children",
                                                          "template",   "overrides"};
constexpr std::initializer_list<const char*> kTransformKeys = {"position", "rotation", "scale"};
constexpr std::initializer_list<const char*> kRectKeys = {"anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                                          "sizeDelta"};
constexpr std::initializer_list<const char*> kComponentKeys = {"type", "enabled", "fields"};
constexpr std::initializer_list<const char*> kOverrideKeys = {"path", "type", "fields", "name", "active",
                                                              "layer", "tag", "transform", "rect"};

// Borrows the file name and the error list, so it must not outlive either; Parse keeps it on the
// stack beside the result it fills.
struct Reader {
  const std::string& file;
  ContentErrors& errors;

  void Error(const std::string& pointer, std::string message) { errors.Add(file, pointer, std::move(message)); }

  void Expected(const std::string& pointer, const char* what, const json& got) {
    Error(pointer, std::string("expected ") + what + ", got " + TemplateReader::KindName(got));
  }

  // Writes `out` only on success, so a value of the wrong kind leaves the caller's default in
  // place.
  bool String(const json& j, const std::string& pointer, std::string& out) {
    if (!j.is_string()) {
      Expected(pointer, "string", j);
      return false;
    }
    out = j.get<std::string>();
    return true;
  }

  bool Bool(const json& j, const std::string& pointer, std::optional<bool>& out) {
    if (!j.is_boolean()) {
      Expected(pointer, "true or false", j);
      return false;
    }
    out = j.get<bool>();
    return true;
  }

  // Sets the name or the index, never both, and neither on an error. A name is taken as it stands.
  // 3.0 is stored as a float, so it is refused as neither name nor index.
  void Layer(const json& j, const std::string& pointer, std::optional<std::string>& name, std::optional<int>& index) {
    if (j.is_string()) {
      name = j.get<std::string>();
    } else if (j.is_number_integer()) {
      // The range is tested in the stored width, before narrowing: 4294967296 cut down to int
      // first could become 0 and pass as a layer.
      bool inRange = j.is_number_unsigned() ? j.get<std::uint64_t>() <= 31u
                                            : (j.get<long long>() >= 0 && j.get<long long>() <= 31);
      if (!inRange) Error(pointer, "layer index " + j.dump() + " is outside 0..31");
      else index = j.get<int>();
    } else {
      Expected(pointer, "a layer name or index", j);
    }
  }

  // `out` is the first of n consecutive floats; callers pass &v.x and rely on the vector's members
  // lying in order. On failure some of them may already be written, so the caller must look at
  // `ok` before using the vector.
  void Vector(const json& j, const std::string& pointer, int n, float* out, bool& ok) {
    std::string error;
    ok = TemplateReader::ReadVector(j, n, out, error);
    if (!ok) Error(pointer, error);
  }

  // Serves both "transform" and "rect", with `rect` choosing which keys are known. Each call
  // touches only its own group of values, so a node or override may give both and they share one
  // TemplatePlacement.
  void Placement(const json& j, const std::string& pointer, TemplatePlacement& p, bool rect) {
    if (!j.is_object()) {
      Expected(pointer, "object", j);
      return;
    }
    for (const auto& [key, value] : j.items()) {
      if (IsComment(key)) continue;
      std::string at = JoinPointer(pointer, key);
      bool ok = false;
      if (!rect) {
        if (key == "position") {
          Vector3 v;
          Vector(value, at, 3, &v.x, ok);
          if (ok) p.position = v;
        } else if (key == "scale") {
          Vector3 v;
          Vector(value, at, 3, &v.x, ok);
          // Only an exact zero is refused: [1, 0, 1] is reported and leaves p.scale unset, while a
          // negative scale passes.
          if (ok && (v.x == 0.f || v.y == 0.f || v.z == 0.f)) {
            Error(at, "a scale of 0 flattens the object and its colliders to nothing; give every axis a size");
            ok = false;
          }
          if (ok) p.scale = v;
        } else if (key == "rotation") {
          Quaternion q;
          std::string error;
          if (TemplateReader::ReadRotation(value, q, error)) p.rotation = q;
          else Error(at, error);
        } else {
          Error(at, "unknown key '" + key + "' in transform (known: " + KeyList(kTransformKeys) + ")");
        }
      } else {
        // A slot still null after the chain marks an unknown key. Otherwise it names the member to
        // fill, so the five keys share one read.
        std::optional<Vector2>* slot = nullptr;
        if (key == "anchorMin") slot = &p.anchorMin;
        else if (key == "anchorMax") slot = &p.anchorMax;
        else if (key == "pivot") slot = &p.pivot;
        else if (key == "anchoredPosition") slot = &p.anchoredPosition;
        else if (key == "sizeDelta") slot = &p.sizeDelta;
        if (!slot) {
          Error(at, "unknown key '" + key + "' in rect (known: " + KeyList(kRectKeys) + ")");
          continue;
        }
        Vector2 v;
        Vector(value, at, 2, &v.x, ok);
        if (ok) *slot = v;
      }
    }
  }

  // Appends the component only when it has a usable type. Errors in its other keys are reported
  // but do not drop it.
  void Component(const json& j, const std::string& pointer, std::vector<TemplateComponent>& out) {
    if (!j.is_object()) {
      Expected(pointer, "a component object", j);
      return;
    }
    TemplateComponent c;
    c.pointer = pointer;
    // Null stands for "no fields given"; an explicit "fields": null in the file ends up the same.
    c.fields = json();
    bool hasType = false;
    for (const auto& [key, value] : j.items()) {
      if (IsComment(key)) continue;
      std::string at = JoinPointer(pointer, key);
      if (key == "type") {
        hasType = String(value, at, c.type);
        if (hasType && c.type.empty()) {
          Error(at, "component type is empty");
          hasType = false;
        }
      } else if (key == "enabled") {
        Bool(value, at, c.enabled);
      } else if (key == "fields") {
        if (value.is_object()) c.fields = value;
        else if (!value.is_null()) Expected(at, "object", value);
      } else {
        Error(at, "unknown key '" + key + "' in component (known: " + KeyList(kComponentKeys) + ")");
      }
    }
    if (!hasType) {
      // A type that is empty or not a string was already reported at its own pointer, so only an
      // absent key is reported here.
      if (!j.contains("type")) Error(pointer, "component has no \"type\"");
      return;
    }
    out.push_back(std::move(c));
  }

  // Reads one change, which may set object values, component fields or both. The checks that
  // relate keys to each other wait until the loop ends, since "fields" can be visited before
  // "type".
  void Override(const json& j, const std::string& pointer, std::vector<TemplateOverride>& out) {
    if (!j.is_object()) {
      Expected(pointer, "an override object", j);
      return;
    }
    TemplateOverride o;
    o.pointer = pointer;
    o.fields = json();
    bool hasPath = false, hasFields = false;
    for (const auto& [key, value] : j.items()) {
      if (IsComment(key)) continue;
      std::string at = JoinPointer(pointer, key);
      if (key == "path") {
        hasPath = String(value, at, o.path);
      } else if (key == "type") {
        String(value, at, o.type);
      } else if (key == "fields") {
        // Null is an error here, unlike in a component. An empty object counts as given.
        if (value.is_object()) {
          o.fields = value;
          hasFields = true;
        } else {
          Expected(at, "object", value);
        }
      } else if (key == "name") {
        std::string n;
        if (String(value, at, n)) o.name = n;
      } else if (key == "active") {
        Bool(value, at, o.active);
      } else if (key == "layer") {
        Layer(value, at, o.layerName, o.layerIndex);
      } else if (key == "tag") {
        std::string t;
        if (String(value, at, t)) o.tag = t;
      } else if (key == "transform") {
        Placement(value, at, o.placement, false);
      } else if (key == "rect") {
        Placement(value, at, o.placement, true);
      } else {
        Error(at, "unknown key '" + key + "' in override (known: " + KeyList(kOverrideKeys) + ")");
      }
    }
    // hasPath records that a string was read, not that it has content, because "" is a valid path.
    if (!hasPath) {
      if (!j.contains("path")) Error(pointer, "override has no \"path\" (use \"\" for the instance's root)");
      return;
    }
    if (hasFields && o.type.empty()) {
      Error(pointer, "override \"fields\" need the component \"type\" they belong to");
      return;
    }
    if (!o.type.empty() && !hasFields) {
      Error(pointer, "override names component type '" + o.type + "' but gives no \"fields\"");
      return;
    }
    out.push_back(std::move(o));
  }

  // Returns false only when the node is not an object or lies too deep. Errors in its keys still
  // give true, so the caller keeps the node and must consult the error list too.
  bool Node(const json& j, const std::string& pointer, TemplateNode& node, int depth) {
    node.pointer = pointer;
    if (!j.is_object()) {
      Expected(pointer.empty() ? std::string() : pointer, "a node object", j);
      return false;
    }
    // The root has depth 0, so depth 128 is read and 129 refused. This bounds the recursion, and
    // with it the stack a file can use.
    if (depth > TemplateReader::kMaxDepth) {
      Error(pointer, "objects nested deeper than " + std::to_string(TemplateReader::kMaxDepth) + " levels");
      return false;
    }
    // Held back until every key is read, because whether the node has a "template" may not be
    // known yet when "overrides" comes up. It points into `j`, which outlives it.
    const json* overrides = nullptr;
    for (const auto& [key, value] : j.items()) {
      if (IsComment(key)) continue;
      std::string at = JoinPointer(pointer, key);
      if (key == "name") {
        std::string n;
        if (String(value, at, n)) node.name = n;
      } else if (key == "active") {
        Bool(value, at, node.active);
      } else if (key == "layer") {
        Layer(value, at, node.layerName, node.layerIndex);
      } else if (key == "tag") {
        std::string t;
        if (String(value, at, t)) node.tag = t;
      } else if (key == "transform") {
        Placement(value, at, node.placement, false);
      } else if (key == "rect") {
        // Set before the contents are read, so an empty "rect": {} is enough to mark the node.
        node.rect = true;
        Placement(value, at, node.placement, true);
      } else if (key == "template") {
        if (String(value, at, node.templateName) && node.templateName.empty()) Error(at, "template name is empty");
      } else if (key == "overrides") {
        overrides = &value;
      } else if (key == "components") {
        if (!value.is_array()) {
          Expected(at, "array", value);
          continue;
        }
        for (std::size_t i = 0; i < value.size(); ++i) Component(value[i], JoinPointer(at, i), node.components);
      } else if (key == "children") {
        if (!value.is_array()) {
          Expected(at, "array", value);
          continue;
        }
        node.children.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
          TemplateNode child;
          // A refused child is left out, so positions in node.children can differ from those in
          // the file. If the second of three is a string, the third becomes children[1] but keeps
          // the pointer "/children/2".
          if (Node(value[i], JoinPointer(at, i), child, depth + 1)) node.children.push_back(std::move(child));
        }
      } else {
        Error(at, "unknown key '" + key + "' in object (known: " + KeyList(kNodeKeys) + ")");
      }
    }
    if (overrides) {
      std::string at = JoinPointer(pointer, "overrides");
      if (node.templateName.empty()) {
        Error(at, "overrides apply to an instance of a template; the object has no \"template\"");
      } else if (!overrides->is_array()) {
        Expected(at, "array", *overrides);
      } else {
        for (std::size_t i = 0; i < overrides->size(); ++i) Override((*overrides)[i], JoinPointer(at, i), node.overrides);
      }
    }
    return true;
  }
};

}  // namespace

const char* TemplateReader::KindName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "number";
    case json::value_t::string: return "string";
    case json::value_t::array: return "array";
    case json::value_t::object: return "object";
    default: return "binary";
  }
}

// Fills `out` element by element, so a failure at index 2 leaves the first two written. `out`
// needs room for n floats; an n outside 1..4 only makes the messages less exact.
bool TemplateReader::ReadVector(const json& j, int n, float* out, std::string& error) {
  static const char* const kShapes[] = {"", "[x]", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
  const char* shape = n >= 1 && n <= 4 ? kShapes[n] : "numbers";
  if (!j.is_array()) {
    error = std::string("expected ") + shape + ", got " + KindName(j);
    return false;
  }
  if (j.size() != static_cast<std::size_t>(n)) {
    error = std::string("expected ") + shape + ", got an array of " + std::to_string(j.size());
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const json& e = j[static_cast<std::size_t>(i)];
    if (!e.is_number()) {
      error = std::string("expected ") + shape + ", got " + KindName(e) + " at index " + std::to_string(i);
      return false;
    }
    double d = e.get<double>();
    float f = static_cast<float>(d);
    // Tested after narrowing, since 1e39 fits a double but not a float.
    if (!std::isfinite(f)) {
      error = "number at index " + std::to_string(i) + " is out of range";
      return false;
    }
    out[i] = f;
  }
  return true;
}

// The array length picks the form: four numbers are a quaternion, three are Euler angles. `out`
// changes only on success.
bool TemplateReader::ReadRotation(const json& j, Quaternion& out, std::string& error) {
  if (j.is_array() && j.size() == 4) {
    float v[4];
    if (!ReadVector(j, 4, v, error)) return false;
    // The file puts w last, the constructor takes it first.
    Quaternion q(v[3], v[0], v[1], v[2]);
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // The negated comparison also catches NaN. The finite test catches squares that overflow, as
    // with [1e20, 0, 0, 0].
    if (!(len > 1e-6f) || !std::isfinite(len)) {
      error = "quaternion [x, y, z, w] has no length";
      return false;
    }
    // Any usable length is accepted and scaled to 1, so [0, 0, 0, 2] gives w = 1, the identity.
    out = Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
    return true;
  }
  float e[3];
  // The length is checked here, ahead of ReadVector, so that the message can offer both forms.
  if (!j.is_array() || j.size() != 3) {
    error = std::string("expected Euler angles [x, y, z] or a quaternion [x, y, z, w], got ") +
            (j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(KindName(j)));
    return false;
  }
  if (!ReadVector(j, 3, e, error)) return false;
  out = Quat::Euler(Vector3(e[0], e[1], e[2]));
  return true;
}

TemplateParseResult TemplateReader::Parse(std::string_view text, const std::string& fileName) {
  TemplateParseResult result;
  json doc;
  ContentJsonError error;
  // Text that does not parse yields this single error, an empty root and ok still false.
  if (!ParseContentJson(text, doc, error)) {
    result.errors.Add(fileName, error.pointer, error.message);
    return result;
  }
  Reader reader{fileName, result.errors};
  result.ok = reader.Node(doc, "", result.root, 0);
  return result;
}

}  // namespace engine
