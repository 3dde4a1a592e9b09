/*
 * Walks a JSON value in step with a type's field list: the type names its fields, and each call
 * here looks the name up in the innermost open frame, checks the value and hands it over or
 * reports why not. The frame stack mirrors the nesting of records and lists, so every successful
 * Begin call needs its End call. Frames also gather the names asked for, which is how misspelt
 * members are found once an object has been read. Errors go to a shared list and reading moves on
 * to the next field, so one pass can report several.
 */
#include "engine/content/json_field_reader.h"

#include <algorithm>
#include <cmath>

#include "engine/content/template_reader.h"

namespace engine {

using nlohmann::json;

const json JsonFieldReader::kNull;

JsonFieldReader::JsonFieldReader(const json& fields, std::string file, std::string pointer, ContentErrors& errors,
                                 FieldResolver& resolver, bool writes)
    : file_(std::move(file)), errors_(errors), resolver_(resolver), writes_(writes) {
  // The bottom frame points at the caller's JSON instead of copying it, so `fields` must outlive
  // the reader. No End call may pop this frame.
  frames_.push_back({&fields, std::move(pointer), {}});
}

// Null content still runs the visit: each lookup then finds nothing and the instance keeps its
// values. The names gathered in the bottom frame are not cleared afterwards, so use a new reader
// for each call.
void JsonFieldReader::Read(const ContentType& type, Object& instance) {
  const json& fields = *frames_.front().value;
  if (!fields.is_null() && !fields.is_object()) {
    Expected(frames_.front().pointer, "object", fields);
    return;
  }
  type.VisitFields(*this, instance);
  if (fields.is_object()) ReportUnknown(frames_.front(), type.name);
}

void JsonFieldReader::Error(const std::string& pointer, std::string message) {
  errors_.Add(file_, pointer, std::move(message));
}

void JsonFieldReader::Expected(const std::string& pointer, const std::string& what, const json& got) {
  Error(pointer, "expected " + what + ", got " + TemplateReader::KindName(got));
}

void JsonFieldReader::ReportUnknown(const Frame& frame, const std::string& typeName) {
  if (!frame.value->is_object()) return;
  for (const auto& [key, value] : frame.value->items()) {
    // Members starting with '$' are passed over, so a file can carry a key such as "$note" without
    // an error.
    if (!key.empty() && key[0] == '$') continue;
    if (std::find(frame.known.begin(), frame.known.end(), key) != frame.known.end()) continue;
    std::string known;
    // The message lists what the type does have. With speed and pivot visited, the key "sped"
    // gives "unknown field 'sped' of Spinner (fields: speed, pivot)".
    for (const auto& k : frame.known) known += (known.empty() ? "" : ", ") + k;
    std::string owner = typeName.empty() ? std::string("this record") : typeName;
    Error(JoinPointer(frame.pointer, key),
          "unknown field '" + key + "' of " + owner + (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
  }
}

// Returns null when the content does not give the field, and sets `pointer` only on success. The
// result points into the document itself, which lets BeginRecord and BeginList keep it in a frame.
const json* JsonFieldReader::Find(FieldKey key, std::string& pointer) {
  Frame& f = frames_.back();
  if (key.isIndex) {
    if (!f.value->is_array() || key.index >= f.value->size()) return nullptr;
    pointer = JoinPointer(f.pointer, key.index);
    return &(*f.value)[key.index];
  }
  std::string name(key.name);
  // Recorded before the lookup, so that fields the content leaves out still appear in the list of
  // known names.
  if (std::find(f.known.begin(), f.known.end(), name) == f.known.end()) f.known.push_back(name);
  if (!f.value->is_object()) return nullptr;
  auto it = f.value->find(name);
  if (it == f.value->end()) return nullptr;
  pointer = JoinPointer(f.pointer, name);
  return &*it;
}

bool JsonFieldReader::VisitBool(FieldKey key, bool& v) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!j->is_boolean()) {
    Expected(at, "true or false", *j);
    return false;
  }
  v = j->get<bool>();
  return true;
}

bool JsonFieldReader::VisitInteger(FieldKey key, long long& v, long long min, long long max) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!j->is_number()) {
    Expected(at, "integer", *j);
    return false;
  }
  long long value = 0;
  // This test must come first, because is_number_integer is also true for unsigned numbers.
  if (j->is_number_unsigned()) {
    auto u = j->get<std::uint64_t>();
    // Compared as unsigned before the cast. 18446744073709551615 would otherwise turn into -1 and
    // could pass the range check of a signed field.
    if (u > static_cast<std::uint64_t>(max)) {
      Error(at, "integer " + j->dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
      return false;
    }
    value = static_cast<long long>(u);
  } else if (j->is_number_integer()) {
    value = j->get<long long>();
  } else {
    double d = j->get<double>();
    // Whole numbers written as floats are accepted: 3.0 reads as 3, while 2.5 is an error. The
    // bounds lie just inside the range of long long (about 9.22e18), since casting a double beyond
    // it is undefined.
    if (!(std::floor(d) == d) || d < -9.2e18 || d > 9.2e18) {
      Error(at, "expected integer, got " + j->dump());
      return false;
    }
    value = static_cast<long long>(d);
  }
  // Visit narrows the result to the field's type without another check, so the limits are enforced
  // here. For an 8-bit unsigned field, -1 is reported as outside 0..255.
  if (value < min || value > max) {
    Error(at, "integer " + std::to_string(value) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    return false;
  }
  v = value;
  return true;
}

bool JsonFieldReader::VisitFloat(FieldKey key, float& v) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!j->is_number()) {
    Expected(at, "number", *j);
    return false;
  }
  float f = static_cast<float>(j->get<double>());
  // A number can fit a double but not a float: 1e39 is above the float maximum of about 3.4e38 and
  // becomes infinity.
  if (!std::isfinite(f)) {
    Error(at, "number " + j->dump() + " is out of range");
    return false;
  }
  v = f;
  return true;
}

bool JsonFieldReader::VisitDouble(FieldKey key, double& v) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!j->is_number()) {
    Expected(at, "number", *j);
    return false;
  }
  v = j->get<double>();
  return true;
}

bool JsonFieldReader::VisitString(FieldKey key, std::string& v) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!j->is_string()) {
    Expected(at, "string", *j);
    return false;
  }
  v = j->get<std::string>();
  return true;
}

template <int N, class V>
bool JsonFieldReader::VisitVectorN(FieldKey key, V& v) {
  std::string at, error;
  const json* j = Find(key, at);
  if (!j) return false;
  // Read into a temporary, so an array that fails halfway leaves the field's value untouched.
  V out;
  if (!TemplateReader::ReadVector(*j, N, &out.x, error)) {
    Error(at, error);
    return false;
  }
  v = out;
  return true;
}

bool JsonFieldReader::VisitVector2(FieldKey key, Vector2& v) { return VisitVectorN<2>(key, v); }
bool JsonFieldReader::VisitVector3(FieldKey key, Vector3& v) { return VisitVectorN<3>(key, v); }
bool JsonFieldReader::VisitVector4(FieldKey key, Vector4& v) { return VisitVectorN<4>(key, v); }

bool JsonFieldReader::VisitQuaternion(FieldKey key, Quaternion& v) {
  std::string at, error;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!TemplateReader::ReadRotation(*j, v, error)) {
    Error(at, error);
    return false;
  }
  return true;
}

bool JsonFieldReader::ReadColor(const json& j, Color& out, std::string& error) {
  if (j.is_string()) {
    std::string text = j.get<std::string>();
    if (Color::FromHex(text, out)) return true;
    error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"";
    return false;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
    float c[4] = {0, 0, 0, 1};
    if (!TemplateReader::ReadVector(j, static_cast<int>(j.size()), c, error)) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  error = std::string("expected a colour [r, g, b, a] or \"#RRGGBB(AA)\", got ") +
          (j.is_array() ? "an array of " + std::to_string(j.size()) : std::string(TemplateReader::KindName(j)));
  return false;
}

bool JsonFieldReader::VisitColor(FieldKey key, Color& v) {
  std::string at, error;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!ReadColor(*j, v, error)) {
    Error(at, error);
    return false;
  }
  return true;
}

bool JsonFieldReader::VisitEnum(FieldKey key, const EnumType* type, std::type_index cxxType, long long& v) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  // Tested after the lookup, so an unregistered enum is reported only when the content gives a
  // value for it.
  if (!type) {
    Error(at, std::string("the enum type of this field (") + cxxType.name() +
                  ") is not registered with ContentRegistry::RegisterEnum");
    return false;
  }
  if (!j->is_string()) {
    Expected(at, "one of " + type->Names() + " (" + type->name + ")", *j);
    return false;
  }
  std::string text = j->get<std::string>();
  // Parse writes to the temporary of FieldVisitor::Visit, which copies it into the field only when
  // this call returns true.
  if (!type->Parse(text, v)) {
    Error(at, "unknown " + type->name + " '" + text + "' (expected one of " + type->Names() + ")");
    return false;
  }
  return true;
}

// Checks the shape of the reference first, then settles which component type is wanted, and leaves
// finding and assigning the target to the resolver.
bool JsonFieldReader::VisitObjectRef(FieldKey key, const ObjectRefSlot& slot) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  // An explicit null clears the reference, whereas an absent field keeps what it had.
  if (j->is_null()) {
    slot.assign(slot.ref, nullptr);
    return true;
  }
  const char* shape = "a reference {\"ref\": path, \"type\": component type} or null";
  if (!j->is_object()) {
    Expected(at, shape, *j);
    return false;
  }
  std::string path, typeName;
  // `bad` delays the return until the loop ends, so all wrong keys of one reference are reported
  // together.
  bool hasPath = false, hasType = false, bad = false;
  for (const auto& [k, value] : j->items()) {
    if (k == "ref" && value.is_string()) {
      path = value.get<std::string>();
      hasPath = true;
    } else if (k == "type" && value.is_string()) {
      typeName = value.get<std::string>();
      hasType = true;
    } else if (k == "ref" || k == "type") {
      Expected(JoinPointer(at, k), "string", value);
      bad = true;
    } else {
      Error(JoinPointer(at, k), "unknown key '" + k + "' in reference (known: ref, type)");
      bad = true;
    }
  }
  if (bad) return false;
  if (!hasPath) {
    Error(at, "reference has no \"ref\" path (use \"\" for the template's root)");
    return false;
  }
  // Stays null for a SceneObject field, which tells the resolver to take the object itself and not
  // one of its components.
  const ContentType* type = nullptr;
  if (slot.sceneObject) {
    if (hasType && typeName != "SceneObject") {
      Error(JoinPointer(at, "type"), "this field refers to a SceneObject, not to a component of type '" + typeName + "'");
      return false;
    }
  } else {
    const ContentType* declared = ContentRegistry::FindType(slot.declared);
    if (hasType) {
      type = ContentRegistry::FindType(typeName);
      if (!type || type->kind != ContentTypeKind::Component) {
        Error(JoinPointer(at, "type"), "unknown component type '" + typeName + "'");
        return false;
      }
      // The content may name a more derived type than the field declares, such as a Spinner for a
      // Ref<Behaviour>, but not an unrelated one.
      if (declared && !type->IsA(*declared)) {
        Error(JoinPointer(at, "type"), "type '" + typeName + "' is not a " + declared->name);
        return false;
      }
    } else if (declared) {
      type = declared;
    } else {
      Error(at, std::string("the component type of this field (") + slot.declared.name() +
                    ") is not registered; give the reference a \"type\"");
      return false;
    }
  }
  std::string error = resolver_.ResolveObject(path, type, slot);
  if (!error.empty()) {
    Error(JoinPointer(at, "ref"), error);
    return false;
  }
  return true;
}

bool JsonFieldReader::VisitAssetRef(FieldKey key, const AssetRefSlot& slot) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  if (j->is_null()) {
    slot.assign(slot.ref, nullptr);
    return true;
  }
  if (!j->is_string()) {
    // The kind is looked up only to word the message. All settings classes share the "settings"
    // kind, while other assets are found by the field's declared type.
    const AssetKind* kind = slot.settings ? ContentRegistry::FindAssetKind("settings")
                                          : ContentRegistry::FindAssetKind(slot.declared);
    Expected(at, "the name of " + std::string(kind ? kind->name : "an asset"), *j);
    return false;
  }
  std::string error = resolver_.ResolveAsset(j->get<std::string>(), slot);
  if (!error.empty()) {
    Error(at, error);
    return false;
  }
  return true;
}

// On false no frame has been pushed, so the caller must not call EndRecord. Visit keeps to this.
bool JsonFieldReader::BeginRecord(FieldKey key) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!j->is_object()) {
    Expected(at, "object", *j);
    return false;
  }
  frames_.push_back({j, at, {}});
  return true;
}

void JsonFieldReader::EndRecord() {
  // Must run before the pop, while the frame still holds the names visited. The record's type is
  // not known here, hence the empty name.
  ReportUnknown(frames_.back(), "");
  frames_.pop_back();
}

bool JsonFieldReader::BeginList(FieldKey key, std::size_t& count, std::size_t fixedSize) {
  std::string at;
  const json* j = Find(key, at);
  if (!j) return false;
  if (!j->is_array()) {
    Expected(at, "array", *j);
    return false;
  }
  // A std::array needs exactly its own length: two elements for an array of three is an error, and
  // none of them is read.
  if (fixedSize != static_cast<std::size_t>(-1) && j->size() != fixedSize) {
    Error(at, "expected an array of " + std::to_string(fixedSize) + ", got " + std::to_string(j->size()));
    return false;
  }
  // Visit resizes a vector to this count, so a list in the content replaces the old length: five
  // elements become two when the content gives two.
  count = j->size();
  frames_.push_back({j, at, {}});
  return true;
}

// Elements are looked up by index, so a list has no unknown names to report.
void JsonFieldReader::EndList() { frames_.pop_back(); }

}  // namespace engine
